/*
 * Runs the registry-file export from the command line. It reads --tipo, --desde, --hasta and
 * --planos and opens a connection. It passes the range and both folders to the generation
 * functions the panel also uses, and turns their result into an exit code. Messages from the
 * generators go through avisa: critical ones go to FallaComando, the rest go to standard output.
 */
#include "planos/comando_planos.h"

#include "planos/carpeta_planos.h"
#include "planos/generacion_planos.h"
#include "shell/comando.h"
#include "datos/conexion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <optional>

int ComandoPlanos(ContextoComando& contexto)
{
    QCommandLineParser parser;
    const QCommandLineOption planos(QStringLiteral("planos"), QString(), QStringLiteral("DIR"));
    parser.addOptions({QCommandLineOption(QStringLiteral("tipo"), QString(), QStringLiteral("TIPO")),
                       QCommandLineOption(QStringLiteral("desde"), QString(), QStringLiteral("FECHA")),
                       QCommandLineOption(QStringLiteral("hasta"), QString(), QStringLiteral("FECHA")), planos});
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    if (!SinArgumentosDeMas(parser, contexto)) {
        return Salida::Uso;
    }
    const auto clase = ValorDeLista(parser, QStringLiteral("tipo"),
                                    {QStringLiteral("licencias"), QStringLiteral("denegaciones")}, contexto);
    // On the command line a reversed range is a mistyped date, not a month
    // without applications: nothing is written over the earlier files.
    const auto rango = clase ? RangoDeOpciones(parser, contexto) : std::nullopt;
    // rango is also empty when clase is, so an unknown --tipo ends here with Salida::Uso as well.
    if (!rango) {
        return Salida::Uso;
    }
    const QString salida =
        parser.isSet(planos) ? parser.value(planos).trimmed() : CarpetaPlanosEstacion();
    if (salida.isEmpty()) {
        return FallaComando(contexto, QStringLiteral("Falta la carpeta de --planos"), Salida::Uso);
    }

    // What the panel says with a critical box (a failure, a file without
    // data) goes to standard error.
    const Avisa avisa = [&contexto](const AvisoPlano& aviso) {
        if (aviso.icono == Icono::Critico) {
            FallaComando(contexto, aviso.texto);
        } else {
            contexto.salida << aviso.texto << "\n";
            contexto.salida.flush();
        }
    };
    try {
        const auto conexion = contexto.abre();
        const RangoSolicitud solicitudes{rango->desde, rango->hasta};
        // Files are written in the process's working folder and then copied into the output
        // folder, given with forward slashes.
        const CarpetasPlanos carpetas{QDir::currentPath(), QDir::fromNativeSeparators(salida)};
        const auto filas = *clase == QLatin1String("licencias")
            ? GeneraPlanoLicencias(*conexion, solicitudes, carpetas, avisa)
            : GeneraPlanoDenegaciones(*conexion, solicitudes, carpetas, avisa);
        if (!filas) {
            return Salida::Fallo;
        }
        // An empty optional is a failure. Zero rows gives SinDatos, so an empty range is told
        // apart from a success.
        return *filas > 0 ? Salida::Exito : Salida::SinDatos;
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, e.texto());
    }
}
