#pragma once

#include "plataforma/mensajes.h"

#include <QTextStream>

// Message boxes are counted, never shown: a search that finds nothing
// must not wait for a click. What would be a critical box goes to standard
// error, for the one who runs the bench.
class MensajesMudos : public Mensajes {
public:
    Respuesta muestra(const QString& texto, const QString&, Botones, Icono icono) override
    {
        if (icono == Icono::Critico && !texto.startsWith(QLatin1String("No hay información"))) {
            QTextStream(stderr) << "rendimiento: " << texto << "\n";
        }
        return Respuesta::No;
    }
};
