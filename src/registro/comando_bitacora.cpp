/*
 * Reads the audit trail for a date range and an optional folio, and writes it as indented plain
 * text, as CSV or as an XLSX workbook through EscribeDocumento, which hands over the connection
 * and the destination. The options are parsed and checked first; only then is the database read,
 * entry by entry, through LeeBitacora. Every format takes its values from campos, so all three
 * show the same six fields in the order of Encabezado, each text passed through TextoVisible. The
 * callback's optional result reports whether the output was written completely.
 */
#include "registro/comando_bitacora.h"

#include "salidas/archivo_salida.h"
#include "cuentas/bitacora.h"
#include "shell/comando.h"
#include "salidas/csv.h"
#include "datos/conexion.h"
#include "salidas/libro_xlsx.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// The six column names. campos returns its values in this order, and the CSV heading and the XLSX
// columns are both built from this list.
const QStringList Encabezado = {QStringLiteral("Momento"), QStringLiteral("Estacion"),
                                QStringLiteral("Usuario"), QStringLiteral("Accion"),
                                QStringLiteral("Folio"),   QStringLiteral("Cambios")};

std::vector<ColumnaXlsx> columnasXlsx()
{
    std::vector<ColumnaXlsx> columnas;
    for (const QString& nombre : Encabezado) {
        // columnas.empty() is true only on the first pass, so Momento is the only date-and-time
        // column and the other five are text.
        columnas.push_back({nombre, columnas.empty() ? TipoCelda::FechaHora : TipoCelda::Texto});
    }
    return columnas;
}

// The changes, one a line, each line made visible.
QStringList lineasCambios(const EntradaBitacora& e)
{
    // SkipEmptyParts drops blank lines, so "a\n\nb\n" gives the two changes "a" and "b".
    QStringList lineas = e.cambios.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& linea : lineas) {
        linea = TextoVisible(linea);
    }
    return lineas;
}

QStringList campos(const EntradaBitacora& e)
{
    // Momento is written day first on a 24-hour clock with seconds, and the changes are joined
    // back with single newlines after the blank lines were dropped.
    return {e.momento.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")),
            TextoVisible(e.estacion),
            TextoVisible(e.usuario),
            TextoVisible(e.accion),
            TextoVisible(e.folio),
            lineasCambios(e).join(QLatin1Char('\n'))};
}

// One line per entry, each change below it, indented.
void escribeTexto(QTextStream& salida, const EntradaBitacora& e)
{
    QStringList cabeza = campos(e);
    // Cambios, the last field, is left out of the head line and written below it, one indented
    // line per change.
    cabeza.removeLast();
    salida << cabeza.join(QStringLiteral("  ")) << "\n";
    for (const QString& cambio : lineasCambios(e)) {
        salida << "    " << cambio << "\n";
    }
}

}  // namespace

int ComandoBitacora(ContextoComando& contexto)
{
    QCommandLineParser parser;
    const QCommandLineOption folio(QStringLiteral("folio"), QString(), QStringLiteral("FOLIO"));
    const QCommandLineOption archivo(QStringLiteral("salida"), QString(), QStringLiteral("ARCHIVO"));
    parser.addOptions({QCommandLineOption(QStringLiteral("desde"), QString(), QStringLiteral("FECHA")),
                       QCommandLineOption(QStringLiteral("hasta"), QString(), QStringLiteral("FECHA")), folio,
                       QCommandLineOption(QStringLiteral("formato"), QString(), QStringLiteral("FORMATO")),
                       archivo});
    // A parse failure ends the command before the database is opened.
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    // Without --formato the text form is used. If the format check gives nothing, the range is not
    // checked, and both cases end in Salida::Uso.
    const auto pedido = ValorDeLista(parser, QStringLiteral("formato"), {QStringLiteral("csv"), QStringLiteral("xlsx")},
                                     contexto, QStringLiteral("texto"));
    const auto rango = pedido ? RangoDeOpciones(parser, contexto, false) : std::nullopt;
    if (!rango) {
        return Salida::Uso;
    }
    // Plain text is used when neither csv nor xlsx was asked for.
    const bool csv = *pedido == QLatin1String("csv");
    const bool xlsx = *pedido == QLatin1String("xlsx");
    return EscribeDocumento(contexto, parser.value(archivo), [&](Conexion& conexion, QIODevice& destino) {
        if (xlsx) {
            LibroXlsx libro(QStringLiteral("Bitácora"), columnasXlsx());
            LeeBitacora(conexion, rango->desde, rango->hasta, parser.value(folio),
                        [&](const EntradaBitacora& e) { libro.agregaFila(campos(e)); });
            // The workbook is written only when termina runs, so its result is the outcome of the
            // whole write.
            return std::optional<bool>(libro.termina(destino));
        }
        QTextStream salida(&destino);
        // UTF-8 is set explicitly, so accented names are written the same way whatever the system
        // locale.
        salida.setEncoding(QStringConverter::Utf8);
        if (csv) {
            // The CSV heading is written once, before any entry; the plain text has no heading.
            salida << LineaCsv(Encabezado);
        }
        LeeBitacora(conexion, rango->desde, rango->hasta, parser.value(folio), [&](const EntradaBitacora& e) {
            if (csv) {
                salida << LineaCsv(campos(e));
            } else {
                escribeTexto(salida, e);
            }
        });
        // The stream is flushed before its status is read, so a failed write of buffered text is
        // reflected in the result.
        salida.flush();
        return std::optional<bool>(salida.status() == QTextStream::Ok);
    });
}
