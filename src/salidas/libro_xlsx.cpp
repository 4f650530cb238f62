#include "salidas/libro_xlsx.h"

#include "salidas/archivo_salida.h"

#include <QDate>
#include <QTime>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>
#include <cerrno>
#include <map>
#include <optional>
#include <tuple>
#include <xlsxwriter.h>

namespace {

// The widest a column is made, in characters: a long text wraps on screen
// rather than push the next columns out of sight.
constexpr int AnchoMaximo = 80;
constexpr int AnchoMinimo = 6;
// The longest text a cell holds.
constexpr int LargoCelda = 32767;
// A heading row's lines at the most, and a line's height in points.
constexpr int RenglonesEncabezado = 3;
constexpr double AltoRenglon = 15;
constexpr uint8_t PapelCarta = 1;
// How large a chart is, in the spreadsheet's own scale of its default chart.
constexpr double EscalaGrafico = 1.6;

// The number the two to four digits at `desde` write; -1 when any is no digit.
int cifras(const QString& texto, int desde, int cuantas)
{
    int numero = 0;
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
    if (texto.size() != (conHora ? 19 : 10)) {
        return std::nullopt;
    }
    const QChar separador = texto[2];
    if ((separador != u'-' && separador != u'/') || texto[5] != separador) {
        return std::nullopt;
    }
    const QDate fecha(cifras(texto, 6, 4), cifras(texto, 3, 2), cifras(texto, 0, 2));
    QTime hora(0, 0);
    if (conHora) {
        hora = texto[10] == u' ' && texto[13] == u':' && texto[16] == u':'
                   ? QTime(cifras(texto, 11, 2), cifras(texto, 14, 2), cifras(texto, 17, 2))
                   : QTime();
    }
    if (!fecha.isValid() || !hora.isValid()) {
        return std::nullopt;
    }
    return lxw_datetime{fecha.year(), fecha.month(), fecha.day(), hora.hour(), hora.minute(), double(hora.second())};
}

std::optional<double> leeNumero(const QString& texto)
{
    bool numero = false;
    const double valor = texto.trimmed().toDouble(&numero);
    return numero ? std::optional<double>(valor) : std::nullopt;
}

QByteArray utf8(const QString& texto)
{
    return texto.left(LargoCelda).toUtf8();
}

}  // namespace

// The workbook being made, of one sheet: a temporary file only its owner
// can read, the first failure, its cell formats, and at the end the copy of
// the whole workbook into the destination.
class LibroTemporal {
public:
    // `filaAFila`: the rows are written in order and leave memory as they go.
    LibroTemporal(const QString& nombre, bool filaAFila)
    {
        // QTemporaryFile makes the file for its owner alone; the workbook is
        // then written over it, keeping that.
        if (!archivo_.open()) {
            motivo_ = MotivoArchivo(archivo_);
            return;
        }
        archivo_.close();
        lxw_workbook_options opciones = {};
        opciones.constant_memory = filaAFila ? LXW_TRUE : LXW_FALSE;
        const QByteArray ruta = QFile::encodeName(archivo_.fileName());
        libro = workbook_new_opt(ruta.constData(), &opciones);
        if (!libro) {
            motivo_ = QStringLiteral("no fue posible crear la planilla");
            return;
        }
        hoja = workbook_add_worksheet(libro, LibroXlsx::nombreHoja(nombre).toUtf8().constData());
        nombreHoja_ = LibroXlsx::nombreHoja(nombre).toUtf8();
        // Printed from the spreadsheet program: Letter, landscape, no
        // column ever on a page of its own.
        worksheet_set_paper(hoja, PapelCarta);
        worksheet_set_landscape(hoja);
        worksheet_center_horizontally(hoja);
    }

    ~LibroTemporal()
    {
        if (libro) {
            workbook_close(libro);
        }
    }

    LibroTemporal(const LibroTemporal&) = delete;
    LibroTemporal& operator=(const LibroTemporal&) = delete;

    void anota(lxw_error resultado)
    {
        if (error_ == LXW_NO_ERROR) {
            error_ = resultado;
        }
    }

    // The format of a cell: bold, centred, with a number format; made once.
    lxw_format* formato(bool negrita, bool centrada = false, const char* numeros = nullptr)
    {
        if (!negrita && !centrada && !numeros) {
            return nullptr;
        }
        lxw_format*& hecho = formatos_[std::make_tuple(negrita, centrada, QByteArray(numeros))];
        if (!hecho) {
            hecho = workbook_add_format(libro);
            if (negrita) {
                format_set_bold(hecho);
            }
            if (centrada) {
                format_set_align(hecho, LXW_ALIGN_CENTER);
            }
            if (numeros) {
                format_set_num_format(hecho, numeros);
            }
        }
        return hecho;
    }

    const char* nombreHoja() const { return nombreHoja_.constData(); }

    bool termina(QIODevice& destino)
    {
        if (!hoja) {
            return false;
        }
        errno = 0;
        anota(workbook_close(libro));
        libro = nullptr;
        if (error_ != LXW_NO_ERROR) {
            // The library writes through the system: its failure is the
            // system's when the system says why (a full disk, say).
            motivo_ = errno != 0 ? MotivoSistema(errno)
                                 : QStringLiteral("no se pudo armar la planilla (%1)")
                                       .arg(QString::fromUtf8(lxw_strerror(error_)));
            return false;
        }
        QFile hecho(archivo_.fileName());
        if (!hecho.open(QIODevice::ReadOnly)) {
            motivo_ = MotivoArchivo(hecho);
            return false;
        }
        while (!hecho.atEnd()) {
            const QByteArray trozo = hecho.read(1 << 16);
            if (trozo.isEmpty() || destino.write(trozo) != trozo.size()) {
                motivo_ = trozo.isEmpty() ? MotivoArchivo(hecho) : MotivoArchivo(destino);
                return false;
            }
        }
        return true;
    }

    QString motivo() const { return motivo_; }

    lxw_workbook* libro = nullptr;
    lxw_worksheet* hoja = nullptr;

private:
    QTemporaryFile archivo_{QDir(QDir::tempPath()).filePath(QStringLiteral("licencias-XXXXXX.xlsx"))};
    QByteArray nombreHoja_;
    lxw_error error_ = LXW_NO_ERROR;
    QString motivo_;
    std::map<std::tuple<bool, bool, QByteArray>, lxw_format*> formatos_;
};

struct LibroXlsx::Estado {
    Estado(const QString& nombre, std::vector<ColumnaXlsx> c) : libro(nombre, true), columnas(std::move(c)) {}

    LibroTemporal libro;
    std::vector<ColumnaXlsx> columnas;
    std::vector<int> anchos;
    lxw_row_t fila = 0;
    bool conFiltro = false;

    // The filter spans the header and the rows written so far; a row of
    // totals after them stays out of it, under the rows however sorted. Set
    // while the last of them is the row being written, as a workbook
    // written row by row requires.
    void filtra()
    {
        if (!conFiltro && !columnas.empty()) {
            conFiltro = true;
            libro.anota(worksheet_autofilter(libro.hoja, 0, 0, fila, lxw_col_t(columnas.size() - 1)));
        }
    }

    void escribe(lxw_col_t columna, const QString& texto, bool negrita)
    {
        if (texto.isEmpty()) {
            return;
        }
        anchos[columna] = std::max(anchos[columna], int(texto.size()));
        lxw_worksheet* hoja = libro.hoja;
        const TipoCelda tipo = columnas[columna].tipo;
        if (tipo == TipoCelda::Numero) {
            if (const auto valor = leeNumero(texto)) {
                libro.anota(worksheet_write_number(hoja, fila, columna, *valor, libro.formato(negrita)));
                return;
            }
        } else if (tipo == TipoCelda::Fecha || tipo == TipoCelda::FechaHora) {
            if (auto dia = leeFecha(texto.trimmed(), tipo)) {
                libro.anota(worksheet_write_datetime(
                    hoja, fila, columna, &*dia,
                    libro.formato(negrita, false, tipo == TipoCelda::Fecha ? "dd-mm-yyyy" : "dd-mm-yyyy hh:mm:ss")));
                return;
            }
        }
        libro.anota(worksheet_write_string(hoja, fila, columna, utf8(texto).constData(), libro.formato(negrita)));
    }
};

LibroXlsx::LibroXlsx(const QString& nombre, std::vector<ColumnaXlsx> columnas)
    : estado_(std::make_unique<Estado>(nombre, std::move(columnas)))
{
    Estado& e = *estado_;
    e.anchos.assign(e.columnas.size(), AnchoMinimo);
    if (!e.libro.hoja) {
        return;
    }
    // A heading wraps between its words rather than widen its column past
    // its values: the table stays legible printed as wide as one sheet.
    lxw_format* encabezado = workbook_add_format(e.libro.libro);
    format_set_bold(encabezado);
    format_set_text_wrap(encabezado);
    format_set_align(encabezado, LXW_ALIGN_VERTICAL_BOTTOM);
    int renglones = 1;
    for (lxw_col_t c = 0; c < e.columnas.size(); ++c) {
        const QString& texto = e.columnas[c].encabezado;
        int palabra = 0;
        for (const QString& p : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            palabra = std::max(palabra, int(p.size()));
        }
        e.anchos[c] = std::max(e.anchos[c], palabra + 3);  // and the filter's arrow
        renglones = std::max(renglones, std::min(RenglonesEncabezado, int(texto.size()) / e.anchos[c] + 1));
    }
    e.libro.anota(worksheet_set_row(e.libro.hoja, 0, AltoRenglon * renglones, nullptr));
    for (lxw_col_t c = 0; c < e.columnas.size(); ++c) {
        e.libro.anota(worksheet_write_string(e.libro.hoja, 0, c, e.columnas[c].encabezado.toUtf8().constData(),
                                             encabezado));
    }
    // As wide as one sheet, as long as it takes; the header on every page.
    worksheet_fit_to_pages(e.libro.hoja, 1, 0);
    e.libro.anota(worksheet_repeat_rows(e.libro.hoja, 0, 0));
}

LibroXlsx::~LibroXlsx() = default;

void LibroXlsx::agregaFila(const QStringList& textos, bool totales)
{
    Estado& e = *estado_;
    if (!e.libro.hoja) {
        return;
    }
    if (totales) {
        e.filtra();
    }
    ++e.fila;
    for (lxw_col_t c = 0; c < e.columnas.size(); ++c) {
        e.escribe(c, textos.value(int(c)), totales);
    }
}

void LibroXlsx::agregaGrafico(const GraficoXlsx& g)
{
    Estado& e = *estado_;
    if (!e.libro.hoja || g.series.empty() || g.filas < 1) {
        return;
    }
    lxw_chart* grafico = workbook_add_chart(e.libro.libro, LXW_CHART_LINE);
    const lxw_row_t ultima = lxw_row_t(g.filas);
    for (const GraficoXlsx::Serie& s : g.series) {
        lxw_chart_series* serie = chart_add_series(grafico, nullptr, nullptr);
        const lxw_col_t columna = lxw_col_t(s.columna);
        chart_series_set_categories(serie, e.libro.nombreHoja(), 1, 0, ultima, 0);
        chart_series_set_values(serie, e.libro.nombreHoja(), 1, columna, ultima, columna);
        chart_series_set_name_range(serie, e.libro.nombreHoja(), 0, columna);
        lxw_chart_line linea = {};
        linea.color = lxw_color_t(s.color.mid(1).toUInt(nullptr, 16));
        linea.width = 2.25;
        linea.dash_type = s.trazos ? LXW_CHART_LINE_DASH_DASH : LXW_CHART_LINE_DASH_SOLID;
        chart_series_set_line(serie, &linea);
        chart_series_set_marker_type(serie, LXW_CHART_MARKER_CIRCLE);
    }
    chart_title_set_name(grafico, g.titulo.toUtf8().constData());
    chart_axis_set_name(grafico->x_axis, g.tituloCategorias.toUtf8().constData());
    chart_axis_set_name(grafico->y_axis, g.tituloValores.toUtf8().constData());
    chart_legend_set_position(grafico, LXW_CHART_LEGEND_BOTTOM);
    chart_show_blanks_as(grafico, LXW_CHART_BLANKS_AS_GAP);
    lxw_chart_options opciones = {};
    opciones.x_scale = EscalaGrafico;
    opciones.y_scale = EscalaGrafico;
    // Under the table, a row apart: printed as wide as one sheet, a chart
    // beside a wide table would make both small.
    e.libro.anota(worksheet_insert_chart_opt(e.libro.hoja, e.fila + 2, 0, grafico, &opciones));
}

bool LibroXlsx::termina(QIODevice& destino)
{
    Estado& e = *estado_;
    if (!e.libro.hoja) {
        return false;
    }
    for (lxw_col_t c = 0; c < e.columnas.size(); ++c) {
        e.libro.anota(worksheet_set_column(e.libro.hoja, c, c, std::min(e.anchos[c] + 1, AnchoMaximo), nullptr));
    }
    worksheet_freeze_panes(e.libro.hoja, 1, 0);
    e.filtra();
    return e.libro.termina(destino);
}

QString LibroXlsx::motivo() const
{
    return estado_->libro.motivo();
}

QString LibroXlsx::nombreHoja(const QString& titulo)
{
    constexpr int LargoNombre = 31;
    QString nombre = titulo.simplified();
    static const QString Prohibidos = QStringLiteral("[]:*?/\\");
    nombre.removeIf([](QChar c) { return Prohibidos.contains(c); });
    nombre.remove(QLatin1Char('\''));
    if (nombre.size() > LargoNombre) {
        const int blanco = nombre.lastIndexOf(QLatin1Char(' '), LargoNombre);
        nombre = nombre.left(blanco > 0 ? blanco : LargoNombre);
    }
    return nombre.isEmpty() ? QStringLiteral("Hoja1") : nombre;
}

HojaXlsx::HojaXlsx(const QString& nombre) : libro_(std::make_unique<LibroTemporal>(nombre, true))
{
    if (libro_->hoja) {
        worksheet_fit_to_pages(libro_->hoja, 1, 1);
    }
}

HojaXlsx::~HojaXlsx() = default;

void HojaXlsx::texto(int fila, int columna, const QString& texto, EstiloCelda estilo)
{
    lxw_worksheet* hoja = libro_->hoja;
    if (!hoja) {
        return;
    }
    lxw_format* formato = libro_->formato(estilo.negrita, estilo.centrada);
    if (estilo.columnas > 1) {
        libro_->anota(worksheet_merge_range(hoja, lxw_row_t(fila), lxw_col_t(columna), lxw_row_t(fila),
                                            lxw_col_t(columna + estilo.columnas - 1), utf8(texto).constData(),
                                            formato));
    } else if (!texto.isEmpty()) {
        libro_->anota(worksheet_write_string(hoja, lxw_row_t(fila), lxw_col_t(columna), utf8(texto).constData(), formato));
    }
}

void HojaXlsx::numero(int fila, int columna, const QString& cantidad, EstiloCelda estilo)
{
    const std::optional<double> valor = leeNumero(cantidad);
    if (!libro_->hoja || !valor) {
        texto(fila, columna, cantidad, estilo);
        return;
    }
    libro_->anota(worksheet_write_number(libro_->hoja, lxw_row_t(fila), lxw_col_t(columna), *valor,
                                         libro_->formato(estilo.negrita, estilo.centrada)));
}

void HojaXlsx::anchoColumna(int columna, double caracteres)
{
    if (libro_->hoja) {
        libro_->anota(worksheet_set_column(libro_->hoja, lxw_col_t(columna), lxw_col_t(columna), caracteres, nullptr));
    }
}

bool HojaXlsx::termina(QIODevice& destino)
{
    return libro_->termina(destino);
}

QString HojaXlsx::motivo() const
{
    return libro_->motivo();
}
