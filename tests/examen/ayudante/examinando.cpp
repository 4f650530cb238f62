// A workstation of the exam room that is killed half way through a
// sitting: opens the sitting of an application and answers its first
// questions, each stored as it is given, then waits to be killed.
//   examinando --db CONEXION --posicion N --examinador USUARIO --estacion NOMBRE --respuestas K
// Prints "respondida I R" after answer R to question I is stored, then
// "listo"; any failure ends it with 1.

#include "datos/conexion.h"
#include "examen/servicio_examen.h"
#include "plataforma/reloj.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

namespace {

QString opcion(const QStringList& argumentos, const QString& nombre)
{
    const qsizetype i = argumentos.indexOf(nombre);
    return i >= 0 ? argumentos.value(i + 1) : QString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    const QStringList argumentos = aplicacion.arguments();
    QString problema;
    const auto origen = OrigenDatos::interpreta(opcion(argumentos, QStringLiteral("--db")), &problema);
    QTextStream salida(stdout);
    if (!origen) {
        QTextStream(stderr) << problema << '\n';
        return 1;
    }
    try {
        const auto conexion = Conexion::abre(*origen);
        RelojQt reloj;
        ServicioExamen servicio(*conexion, reloj, opcion(argumentos, QStringLiteral("--estacion")));
        SesionExamen sesion = servicio.abre(opcion(argumentos, QStringLiteral("--examinador")),
                                            opcion(argumentos, QStringLiteral("--posicion")).toLongLong());
        const int respuestas = opcion(argumentos, QStringLiteral("--respuestas")).toInt();
        for (int i = 0; i < respuestas && i < int(sesion.preguntas.size()); ++i) {
            const int respuesta = i % int(sesion.preguntas[size_t(i)].orden.size());
            servicio.responde(sesion, i, respuesta);
            salida << "respondida " << i << ' ' << respuesta << '\n' << Qt::flush;
            QThread::msleep(1100);
        }
        salida << "listo\n" << Qt::flush;
        for (;;) {
            QThread::sleep(60);
        }
    } catch (const std::exception& falla) {
        QTextStream(stderr) << falla.what() << '\n';
        return 1;
    }
}
