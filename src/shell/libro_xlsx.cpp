/*
 * Builds a one-sheet xlsx workbook with libxlsxwriter in a temporary file and then copies it into
 * the caller's device. The constructor creates the temporary file, opens the workbook over it and
 * writes the bold header in row 0. `agregaFila` writes each later row, turning a cell's text into
 * a number or a date when its column asks for one, and records each column's widest text.
 * `termina` sets the widths, freezes and filters the header, closes the workbook and copies the
 * file across. `Estado` holds everything these calls share; the order is constructor, any number
 * of `agregaFila`, then `termina` once.
 */
#include "shell/libro_xlsx.h"

#include <QDate>
#include <QTime>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>
#include <xlsxwriter.h>

namespace {

// The widest a column is made, in characters: a long text wraps on screen
// rather than push the next columns out of sight.
constexpr int AnchoMaximo = 80;
// The narrowest a column is made, in characters; every column's width starts here and only grows.
constexpr int AnchoMinimo = 6;
// The longest text a cell holds.
constexpr int LargoCelda = 32767;

// The number the two to four digits at `desde` write; -1 when any is no digit.
int cifras(const QString& texto, int desde, int cuantas)
{
    int numero = 0;
    // No bounds are checked here; `leeFecha` calls it only after the length test. For example,
    // cifras("25-12-2023", 6, 4) gives 2023, and a "2a" in the range gives -1.
    for (int i = desde; i < desde + cuantas; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9') {
            return -1;
        }
        numero = numero * 10 + (c - u'0');
    }
    return numero;
}

// A cell's date, DD-MM-AAAA or DD/MM/AAAA, with its time of day HH:MM:SS
// for a date-and-time column. Read by its places: a parse by pattern per
// cell costs more than the cell's writing, and a moment of the local clock
// would consult the system's zone file every time.
std::optional<lxw_datetime> leeFecha(const QString& texto, TipoCelda tipo)
{
    const bool conHora = tipo == TipoCelda::FechaHora;
    // A date alone is exactly 10 characters and a date with time exactly 19, so a date with extra
    // text around it stays text.
    if (texto.size() != (conHora ? 19 : 10)) {
        return std::nullopt;
    }
    const QChar separador = texto[2];
    // Both separators must be the same character: "07/03/2024" reads as a date, and "07-03/2024"
    // does not.
    if ((separador != u'-' && separador != u'/') || texto[5] != separador) {
        return std::nullopt;
    }
    // A -1 from `cifras` makes the QDate invalid, so a non-digit in any place ends in nullopt
    // below; "07/03/2024" becomes year 2024, month 3, day 7.
    const QDate fecha(cifras(texto, 6, 4), cifras(texto, 3, 2), cifras(texto, 0, 2));
    QTime hora(0, 0);
    if (conHora) {
        // For "07-03-2024 14:05:09" the blank sits at index 10 and the colons at 13 and 16. Any
        // other layout gives a null QTime, which is not valid, so the cell stays text.
        hora = texto[10] == u' ' && texto[13] == u':' && texto[16] == u':'
                   ? QTime(cifras(texto, 11, 2), cifras(texto, 14, 2), cifras(texto, 17, 2))
                   : QTime();
    }
    if (!fecha.isValid() || !hora.isValid()) {
        return std::nullopt;
    }
    return lxw_datetime{fecha.year(), fecha.month(), fecha.day(), hora.hour(), hora.minute(), double(hora.second())};
}

}  // namespace

struct LibroXlsx::Estado {
    // The XXXXXX is replaced by a unique part when the file is opened, and QTemporaryFile removes
    // the file when Estado is destroyed.
    QTemporaryFile archivo{QDir(QDir::tempPath()).filePath(QStringLiteral("licencias-XXXXXX.xlsx"))};
    // The sheet and the formats are made by `libro` and belong to it; none is freed separately.
    lxw_workbook* libro = nullptr;
    lxw_worksheet* hoja = nullptr;
    lxw_format* encabezado = nullptr;
    lxw_format* fecha = nullptr;
    lxw_format* fechaHora = nullptr;
    std::vector<ColumnaXlsx> columnas;
    std::vector<int> anchos;
    // The last row written. Row 0 is the header, so the first `agregaFila` writes row 1, and at
    // `termina` this is the autofilter's last row.
    lxw_row_t fila = 0;
    lxw_error error = LXW_NO_ERROR;

    // Keeps only the first library error; later results are ignored, so the reason reported is the
    // earliest failure.
    void anota(lxw_error resultado)
    {
        if (error == LXW_NO_ERROR) {
            error = resultado;
        }
    }

    // An empty text writes no cell and leaves the width alone. The width is measured on the
    // untrimmed text, before any conversion.
    void escribe(lxw_col_t columna, const QString& texto)
    {
        if (texto.isEmpty()) {
            return;
        }
        anchos[columna] = std::max(anchos[columna], int(texto.size()));
        const TipoCelda tipo = columnas[columna].tipo;
        if (tipo == TipoCelda::Numero) {
            bool numero = false;
            const double valor = texto.trimmed().toDouble(&numero);
            if (numero) {
                anota(worksheet_write_number(hoja, fila, columna, valor, nullptr));
                return;
            }
        } else if (tipo == TipoCelda::Fecha || tipo == TipoCelda::FechaHora) {
            if (auto dia = leeFecha(texto.trimmed(), tipo)) {
                anota(worksheet_write_datetime(hoja, fila, columna, &*dia,
                                               tipo == TipoCelda::Fecha ? fecha : fechaHora));
                return;
            }
        }
        // Texts longer than the cell limit are cut to it; the width was already taken from the
        // full length and is capped later by AnchoMaximo.
        anota(worksheet_write_string(hoja, fila, columna, texto.left(LargoCelda).toUtf8().constData(),
                                     nullptr));
    }
};

LibroXlsx::LibroXlsx(const QString& nombre, std::vector<ColumnaXlsx> columnas)
    : estado_(std::make_unique<Estado>())
{
    Estado& e = *estado_;
    e.columnas = std::move(columnas);
    // Width counts in characters, one per column, all starting at the minimum.
    e.anchos.assign(e.columnas.size(), AnchoMinimo);
    // QTemporaryFile makes the file for its owner alone; the workbook is
    // then written over it, keeping that.
    if (!e.archivo.open()) {
        // With `hoja` still null, `agregaFila` does nothing and `termina` returns false, so the
        // caller sees this reason.
        motivo_ = e.archivo.errorString();
        return;
    }
    // Closed so the library can write to the path itself; QTemporaryFile keeps the file until
    // Estado goes away.
    e.archivo.close();
    lxw_workbook_options opciones = {};
    // In constant-memory mode each row is flushed to disk once the next one starts, so rows must
    // be written in increasing order, which `fila` only ever does.
    opciones.constant_memory = LXW_TRUE;
    const QByteArray ruta = QFile::encodeName(e.archivo.fileName());
    e.libro = workbook_new_opt(ruta.constData(), &opciones);
    if (!e.libro) {
        motivo_ = QStringLiteral("no fue posible crear la planilla");
        return;
    }
    e.hoja = workbook_add_worksheet(e.libro, nombreHoja(nombre).toUtf8().constData());
    e.encabezado = workbook_add_format(e.libro);
    format_set_bold(e.encabezado);
    e.fecha = workbook_add_format(e.libro);
    format_set_num_format(e.fecha, "dd-mm-yyyy");
    e.fechaHora = workbook_add_format(e.libro);
    format_set_num_format(e.fechaHora, "dd-mm-yyyy hh:mm:ss");
    for (lxw_col_t c = 0; c < e.columnas.size(); ++c) {
        const QString& texto = e.columnas[c].encabezado;
        // A header "Fecha" gives 5 + 3 = 8, wider than the minimum of 6.
        e.anchos[c] = std::max(e.anchos[c], int(texto.size()) + 3);  // and the filter's arrow
        e.anota(worksheet_write_string(e.hoja, 0, c, texto.toUtf8().constData(), e.encabezado));
    }
}

// The workbook is closed here only when `termina` never ran; its file then goes away with the
// temporary file, so nothing reaches a destination.
LibroXlsx::~LibroXlsx()
{
    if (estado_->libro) {
        workbook_close(estado_->libro);
    }
}

void LibroXlsx::agregaFila(const QStringList& textos)
{
    Estado& e = *estado_;
    if (!e.hoja) {
        return;
    }
    ++e.fila;
    for (lxw_col_t c = 0; c < e.columnas.size(); ++c) {
        // QStringList::value gives an empty string past the list's end, so a short list leaves the
        // last cells empty; texts beyond the columns are ignored.
        e.escribe(c, textos.value(int(c)));
    }
}

bool LibroXlsx::termina(QIODevice& destino)
{
    Estado& e = *estado_;
    if (!e.hoja) {
        return false;
    }
    for (lxw_col_t c = 0; c < e.columnas.size(); ++c) {
        // One character of margin, capped: a widest text of 10 gives 11, and one of 120 gives 80.
        e.anota(worksheet_set_column(e.hoja, c, c, std::min(e.anchos[c] + 1, AnchoMaximo), nullptr));
    }
    worksheet_freeze_panes(e.hoja, 1, 0);
    if (!e.columnas.empty()) {
        // Skipped with no columns, where size() - 1 would wrap around to the largest column
        // number.
        e.anota(worksheet_autofilter(e.hoja, 0, 0, e.fila, lxw_col_t(e.columnas.size() - 1)));
    }
    e.anota(workbook_close(e.libro));
    // Cleared so the destructor does not close the workbook a second time.
    e.libro = nullptr;
    if (e.error != LXW_NO_ERROR) {
        motivo_ = QString::fromUtf8(lxw_strerror(e.error));
        return false;
    }
    // Opened again by name because the temporary file was closed for the library.
    QFile hecho(e.archivo.fileName());
    if (!hecho.open(QIODevice::ReadOnly)) {
        motivo_ = hecho.errorString();
        return false;
    }
    while (!hecho.atEnd()) {
        // Copied in 64 KiB pieces. An empty read before the end is a read failure, and a short
        // write is a destination failure; each reports its own error text.
        const QByteArray trozo = hecho.read(1 << 16);
        if (trozo.isEmpty() || destino.write(trozo) != trozo.size()) {
            motivo_ = trozo.isEmpty() ? hecho.errorString() : destino.errorString();
            return false;
        }
    }
    return true;
}

QString LibroXlsx::nombreHoja(const QString& titulo)
{
    constexpr int LargoNombre = 31;
    QString nombre = titulo.simplified();
    static const QString Prohibidos = QStringLiteral("[]:*?/\\");
    nombre.removeIf([](QChar c) { return Prohibidos.contains(c); });
    nombre.remove(QLatin1Char('\''));
    if (nombre.size() > LargoNombre) {
        // Cut at the last blank at or before index 31: with blanks at 20 and 33 in a 40-character
        // title, the first 20 characters remain. With no blank, or one only at index 0, the name
        // is cut at 31.
        const int blanco = nombre.lastIndexOf(QLatin1Char(' '), LargoNombre);
        nombre = nombre.left(blanco > 0 ? blanco : LargoNombre);
    }
    return nombre.isEmpty() ? QStringLiteral("Hoja1") : nombre;
}
