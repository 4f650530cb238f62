/*
 * Runs the registry-file command from the command line. It reads the file kind, the date range and
 * the output folder, checks them, opens the database and has the licence or denial files written.
 * Every usage mistake returns Salida::Uso before the database is opened. After that, the exit code
 * tells apart a failed generation, a range without rows and written rows.
 */
#include "registry_files/comando_planos.h"

#include "registry_files/carpeta_planos.h"
#include "registry_files/generacion_planos.h"
#include "shell/comando.h"
#include "shell/datos/conexion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <optional>

int ComandoPlanos(ContextoComando& contexto)
{
    QCommandLineParser parser;
    const QCommandLineOption tipo(QStringLiteral("tipo"), QString(), QStringLiteral("TIPO"));
    const QCommandLineOption desde(QStringLiteral("desde"), QString(), QStringLiteral("FECHA"));
    const QCommandLineOption hasta(QStringLiteral("hasta"), QString(), QStringLiteral("FECHA"));
    const QCommandLineOption planos(QStringLiteral("planos"), QString(), QStringLiteral("DIR"));
    parser.addOptions({tipo, desde, hasta, planos});
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    if (!SinArgumentosDeMas(parser, contexto)) {
        return Salida::Uso;
    }
    // Only --planos may be left out; without it the station's folder is used.
    for (const QCommandLineOption* obligatoria : {&tipo, &desde, &hasta}) {
        if (!parser.isSet(*obligatoria)) {
            return FallaComando(
                contexto, QStringLiteral("Falta la opción --%1").arg(obligatoria->names().first()),
                Salida::Uso);
        }
    }
    const QString clase = parser.value(tipo).trimmed();
    if (clase != QLatin1String("licencias") && clase != QLatin1String("denegaciones")) {
        return FallaComando(
            contexto,
            QStringLiteral("--tipo debe ser 'licencias' o 'denegaciones', no «%1»").arg(clase),
            Salida::Uso);
    }
    const auto inicio = FechaDeOpcion(parser, desde, contexto);
    // --hasta is read only when --desde gave a date; either date missing or unreadable leaves
    // termino empty and the command stops with Salida::Uso.
    const auto termino = inicio ? FechaDeOpcion(parser, hasta, contexto) : std::nullopt;
    if (!termino) {
        return Salida::Uso;
    }
    // On the command line a reversed range is a mistyped date, not a month
    // without applications: nothing is written over the earlier files.
    if (*inicio > *termino) {
        return FallaComando(contexto,
                            QStringLiteral("--desde (%1) es posterior a --hasta (%2): el rango no "
                                           "tiene días")
                                .arg(parser.value(desde).trimmed(), parser.value(hasta).trimmed()),
                            Salida::Uso);
    }
    // --planos takes precedence over the station's folder; an empty text after trimming, from
    // either source, is refused.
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
        const RangoSolicitud rango{*inicio, *termino};
        // The first folder is the process's working directory; the output folder is given with '/'
        // separators whatever the user typed.
        const CarpetasPlanos carpetas{QDir::currentPath(), QDir::fromNativeSeparators(salida)};
        const auto filas = clase == QLatin1String("licencias")
            ? GeneraPlanoLicencias(*conexion, rango, carpetas, avisa)
            : GeneraPlanoDenegaciones(*conexion, rango, carpetas, avisa);
        // An empty result is a failed generation; otherwise the row count chooses Exito for one or
        // more rows and SinDatos for zero.
        if (!filas) {
            return Salida::Fallo;
        }
        return *filas > 0 ? Salida::Exito : Salida::SinDatos;
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, e.texto());
    }
}
