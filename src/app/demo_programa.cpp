/*
 * Fills the demo database: PreparaDemo's data and, only when that call filled it now, the sample
 * question bank, written to a temporary folder and imported from there.
 */
#include "app/demo_programa.h"

#include "demo/banco_muestra.h"
#include "demo/demo.h"
#include "examen/banco_importacion.h"
#include "datos/error_datos.h"

#include <QTemporaryDir>

bool PreparaDemoPrograma(Conexion& conexion, const Reloj& reloj)
{
    if (!PreparaDemo(conexion, reloj)) {
        return false;
    }
    // The folder and the bank files in it go away when carpeta leaves scope, which is after
    // ImportaBanco has read them.
    QTemporaryDir carpeta;
    if (!carpeta.isValid() || !EscribeBancoMuestra(carpeta.path())) {
        throw ErrorDatos(QStringLiteral("No fue posible preparar el banco de preguntas de demostración en una "
                                        "carpeta temporal."));
    }
    ImportaBanco(conexion, carpeta.path(), UsuarioDemo, false);
    return true;
}
