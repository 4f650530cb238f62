/*
 * Implements 'servidor preparar', which readies a shared PostgreSQL database's tables, accounts
 * and permissions through PreparaCuentas, using the system user that UsuarioDelSistema returns,
 * and prints what was done. The command line must carry exactly that one word after the command's
 * name. A SQLite origin is refused as a usage fault. Database errors and std::invalid_argument
 * both end as failure messages with exit status Fallo.
 */
#include "shell/comando_servidor.h"

#include "shell/comando.h"
#include "shell/cuentas_servidor.h"
#include "shell/datos/conexion.h"
#include "shell/usuarios.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <stdexcept>

namespace {

QString lista(const QStringList& nombres)
{
    // An empty list is printed as "ninguno" so that no report line ends blank.
    return nombres.isEmpty() ? QStringLiteral("ninguno") : nombres.join(QStringLiteral(", "));
}

}  // namespace

int ComandoServidor(ContextoComando& contexto)
{
    QCommandLineParser parser;
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    // The comparison is exact: a missing word, a different word or extra words all print the usage
    // line.
    if (parser.positionalArguments().mid(1) != QStringList{QStringLiteral("preparar")}) {
        return FallaComando(contexto, QStringLiteral("Use: licencias servidor preparar --db "
                                                     "postgresql://DUEÑO@servidor/base"),
                            Salida::Uso);
    }
    if (contexto.origen.motor != OrigenDatos::Motor::PostgreSQL) {
        return FallaComando(contexto,
                            QStringLiteral("'servidor preparar' es para una base PostgreSQL compartida "
                                           "(--db postgresql://DUEÑO@servidor/base); en un archivo SQLite "
                                           "el programa revisa las claves por sí mismo."),
                            Salida::Uso);
    }
    try {
        const auto conexion = contexto.abre();
        // The three report lines come from the returned PreparacionServidor: created accounts,
        // accounts without a password, and the count of erased old-form passwords.
        const PreparacionServidor hecho = PreparaCuentas(*conexion, UsuarioDelSistema());
        contexto.salida << "Tablas, cuentas, permisos y bitácora del servidor al día en "
                        << contexto.origen.nombreVisible() << ".\n"
                        << "Cuentas creadas con su clave anterior: " << lista(hecho.cuentasCreadas) << "\n"
                        << "Cuentas sin clave (asígnela con 'licencias usuario clave USUARIO'): "
                        << lista(hecho.sinClave) << "\n"
                        << "Claves en la forma anterior borradas de TUsuarios: " << hecho.clavesBorradas << "\n";
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, e.texto());
    } catch (const std::invalid_argument& e) {
        return FallaComando(contexto, QString::fromStdString(e.what()));
    }
    return Salida::Exito;
}
