/*
 * Exports the audit log as plain text, CSV or an XLSX workbook. ComandoBitacora reads the options,
 * opens the database and the output destination, and streams each entry from LeeBitacora into the
 * chosen format, filtered by the dates and folio given. A data error ends as a command failure.
 */
#include "register/comando_bitacora.h"

#include "shell/archivo_salida.h"
#include "shell/bitacora.h"
#include "shell/comando.h"
#include "shell/csv.h"
#include "shell/datos/conexion.h"
#include "shell/libro_xlsx.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

const QStringList Encabezado = {QStringLiteral("Momento"), QStringLiteral("Estacion"),
                                QStringLiteral("Usuario"), QStringLiteral("Accion"),
                                QStringLiteral("Folio"),   QStringLiteral("Cambios")};

std::vector<ColumnaXlsx> columnasXlsx()
{
    std::vector<ColumnaXlsx> columnas;
    for (const QString& nombre : Encabezado) {
        // Only the first column, Momento, is typed as a date-time; every other column is text.
        columnas.push_back({nombre, columnas.empty() ? TipoCelda::FechaHora : TipoCelda::Texto});
    }
    return columnas;
}

QStringList campos(const EntradaBitacora& e)
{
    return {e.momento.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")), e.estacion, e.usuario, e.accion,
            e.folio, e.cambios};
}

// One line per entry, each change below it, indented.
void escribeTexto(QTextStream& salida, const EntradaBitacora& e)
{
    // The header line holds the first five fields joined by two spaces. Cambios is split on its
    // line breaks and each change is written below it, indented by four spaces, with empty lines
    // dropped, so an entry with no changes takes a single line.
    QStringList cabeza = campos(e);
    cabeza.removeLast();
    salida << cabeza.join(QStringLiteral("  ")) << "\n";
    for (const QString& cambio : e.cambios.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        salida << "    " << cambio << "\n";
    }
}

}  // namespace

int ComandoBitacora(ContextoComando& contexto)
{
    QCommandLineParser parser;
    const QCommandLineOption desde(QStringLiteral("desde"), QString(), QStringLiteral("FECHA"));
    const QCommandLineOption hasta(QStringLiteral("hasta"), QString(), QStringLiteral("FECHA"));
    const QCommandLineOption folio(QStringLiteral("folio"), QString(), QStringLiteral("FOLIO"));
    const QCommandLineOption formato(QStringLiteral("formato"), QString(), QStringLiteral("FORMATO"));
    const QCommandLineOption archivo(QStringLiteral("salida"), QString(), QStringLiteral("ARCHIVO"));
    parser.addOptions({desde, hasta, folio, formato, archivo});
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    // The format is matched case-insensitively; without --formato the output is text, and an
    // unknown value is a usage error.
    const QString pedido = parser.value(formato).toLower();
    const bool csv = pedido == QLatin1String("csv");
    const bool xlsx = pedido == QLatin1String("xlsx");
    if (parser.isSet(formato) && !csv && !xlsx) {
        return FallaComando(contexto, QStringLiteral("--formato debe ser csv o xlsx"), Salida::Uso);
    }
    QDate inicio;
    QDate termino;
    // Each date option that is given is parsed into its own QDate, and the first one that cannot
    // be read ends with a usage exit; an absent option leaves its QDate null.
    for (const auto& [opcion, fecha] : {std::pair{&desde, &inicio}, {&hasta, &termino}}) {
        if (parser.isSet(*opcion)) {
            const auto leida = FechaDeOpcion(parser, *opcion, contexto);
            if (!leida) {
                return Salida::Uso;
            }
            *fecha = *leida;
        }
    }
    try {
        const auto conexion = contexto.abre();
        DestinoComando destino(contexto, parser.value(archivo), ArchivosDeLaBase(*conexion));
        if (!destino.abre()) {
            return Salida::Fallo;
        }
        if (xlsx) {
            // The whole workbook is built before anything is written, and writing it to the
            // destination at the end decides the result.
            LibroXlsx libro(QStringLiteral("Bitácora"), columnasXlsx());
            LeeBitacora(*conexion, inicio, termino, parser.value(folio),
                        [&](const EntradaBitacora& e) { libro.agregaFila(campos(e)); });
            return destino.termina(libro.termina(destino.dispositivo()));
        }
        QTextStream salida(&destino.dispositivo());
        // Text and CSV are written as UTF-8, and the CSV header row comes first.
        salida.setEncoding(QStringConverter::Utf8);
        if (csv) {
            salida << LineaCsv(Encabezado);
        }
        LeeBitacora(*conexion, inicio, termino, parser.value(folio), [&](const EntradaBitacora& e) {
            if (csv) {
                salida << LineaCsv(campos(e));
            } else {
                escribeTexto(salida, e);
            }
        });
        salida.flush();
        // The stream is flushed first so that a write error shows in its status before the
        // destination is finished.
        return destino.termina(salida.status() == QTextStream::Ok);
    } catch (const ErrorDatos& error) {
        return FallaComando(contexto, error.texto());
    }
}
