/*
 * Implements the 'respaldo' command, which copies the command's SQLite database to a backup file.
 * The target is --destino or, without it, the file that RespaldosDiarios names for the current
 * time in CarpetaRespaldos. That target's folder must exist and ArchivoSalida::rechazo must raise
 * no objection before RespaldaSqlite runs. A server database gets pg_dump instructions instead,
 * and any ErrorDatos ends as the command's failure message.
 */
#include "shell/comando_respaldo.h"

#include "salidas/archivo_salida.h"
#include "shell/comando.h"
#include "datos/conexion.h"
#include "datos/respaldo.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

QString ayudaServidor(const OrigenDatos& origen)
{
    // Unset parts appear as SERVIDOR, USUARIO or BASE, so the printed example stays a complete
    // command line.
    const QString servidor = origen.servidor.isEmpty() ? QStringLiteral("SERVIDOR") : origen.servidor;
    const QString usuario = origen.usuario.isEmpty() ? QStringLiteral("USUARIO") : origen.usuario;
    const QString base = origen.base.isEmpty() ? QStringLiteral("BASE") : origen.base;
    return QStringLiteral("La base de datos %1 es de un servidor PostgreSQL: su respaldo se hace "
                          "con pg_dump, por ejemplo\n"
                          "    pg_dump -Fc -h %2 -U %3 -f licencias.dump %4\n"
                          "y se restaura con pg_restore (vea «Respaldos» en el manual).")
        .arg(origen.nombreVisible(), servidor, usuario, base);
}

}  // namespace

int ComandoRespaldo(ContextoComando& contexto)
{
    QCommandLineParser parser;
    const QCommandLineOption destino(QStringLiteral("destino"), QString(), QStringLiteral("ARCHIVO"));
    parser.addOption(destino);
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    // Position 0 is the command's name, so any further word is refused with Salida::Uso.
    if (parser.positionalArguments().size() > 1) {
        return FallaComando(contexto, QStringLiteral("'respaldo' no lleva más argumentos"), Salida::Uso);
    }
    try {
        const auto conexion = contexto.abre();
        const QString archivo = conexion->archivoSqlite();
        // An empty SQLite path means a server database; the help text is printed and the exit
        // status is Fallo, not Uso.
        if (archivo.isEmpty()) {
            return FallaComando(contexto, ayudaServidor(contexto.origen));
        }
        QString copia = parser.value(destino);
        if (copia.isEmpty()) {
            const QString carpeta = CarpetaRespaldos();
            copia = RespaldosDiarios(archivo, carpeta).archivoDelMomento(QDateTime::currentDateTime());
        }
        // The folder is checked by absolute path, and the message names that folder in native
        // form.
        if (!QFileInfo(copia).absoluteDir().exists()) {
            return FallaComando(contexto, QStringLiteral("No existe la carpeta %1 del respaldo")
                                              .arg(QDir::toNativeSeparators(
                                                  QFileInfo(copia).absolutePath())));
        }
        // The copy is renamed over its destination: never over a device, a
        // folder or the database's own files.
        if (const auto rechazo = ArchivoSalida::rechazo(copia, ArchivosDeLaBase(archivo))) {
            return FallaComando(contexto, QStringLiteral("No fue posible hacer el respaldo en «%1»: %2.")
                                              .arg(QDir::toNativeSeparators(copia), *rechazo));
        }
        RespaldaSqlite(archivo, copia);
        // The confirmation shows both paths in native form, with the copy's path made absolute.
        contexto.salida << QStringLiteral("Respaldo de %1 escrito en %2\n")
                               .arg(QDir::toNativeSeparators(archivo),
                                    QDir::toNativeSeparators(QFileInfo(copia).absoluteFilePath()));
        contexto.salida.flush();
        return Salida::Exito;
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, e.texto());
    }
}
