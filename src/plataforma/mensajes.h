#pragma once

#include <QString>

// A message box: text, title, buttons and icon; returns the button pressed.
// A Yes/No question has Yes as its default (Enter), or No when Yes would
// go on with what may be a mistake or undo work.
enum class Botones { Aceptar, SiNo, SiNoPorOmisionNo };
enum class Icono { Ninguno, Informacion, Critico };
enum class Respuesta { Aceptar, Si, No };

class Mensajes {
public:
    virtual ~Mensajes() = default;
    virtual Respuesta muestra(const QString& texto, const QString& titulo,
                              Botones botones = Botones::Aceptar,
                              Icono icono = Icono::Ninguno) = 0;
};

class QWidget;

class MensajesQt : public Mensajes {
public:
    Respuesta muestra(const QString& texto, const QString& titulo, Botones botones,
                      Icono icono) override;
};
