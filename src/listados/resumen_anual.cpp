/*
 * Counts licence applications month by month over a range of months and writes the summary as CSV,
 * as a spreadsheet with a chart, as a chart image, and as a PDF page with a chart and a table.
 * CalculaResumen makes one MesResumen per month and counts alternate months in two halves, one of
 * them through TrabajoAparte. Each month is counted over its own day keys by cuentaEstados and
 * cuentaDenegaciones. SeriesResumen is one list, built once, of the values read from a month, and
 * every output walks it in the same order so headers, rows, totals and chart lines line up. Months
 * for which transcurrido is false are left blank and kept out of totals and charts, except in the
 * CSV rows of FilasResumen.
 */
#include "listados/resumen_anual.h"

#include "listados/informe_folios.h"
#include "listados/modos_listado.h"
#include "salidas/archivo_salida.h"
#include "salidas/csv.h"
#include "dominio/clave_fecha.h"
#include "datos/conexion.h"
#include "datos/fila.h"
#include "datos/trabajo_aparte.h"
#include "salidas/libro_xlsx.h"
#include "plataforma/medidas_impresion.h"

#include <QBuffer>
#include <algorithm>
#include <QChart>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QBarCategoryAxis>
#include <QPainter>
#include <QPen>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QValueAxis>

namespace {

// The most months one summary covers.
constexpr int MesesMaximos = 120;
// The denials the registry's denial file takes.
const QString DenegadaSql = QStringLiteral("Denegada = ?");
// Bound as the third parameter, after the two day keys, to the ? of DenegadaSql.
const QString Denegada = QStringLiteral("si");

int mesesEntre(const QDate& desde, const QDate& hasta)
{
    // Counts whole months between two dates and ignores their days: from month 11 of one year to
    // month 2 of the next gives 12 + 2 - 11 = 3.
    return (hasta.year() - desde.year()) * 12 + hasta.month() - desde.month();
}

// The place in the summary of the month of a date key (yyyymm or
// yyyymmdd); -1 outside it.
int indiceDeClave(const ResumenAnual& resumen, const QString& clave)
{
    // Characters 0–3 are the year and 4–5 the month, so a six-character and an eight-character key
    // of one month give the same place. A month before desde gives a negative place, which callers
    // treat as outside, just like -1.
    const int i = mesesEntre(resumen.desde, QDate(clave.left(4).toInt(), clave.mid(4, 2).toInt(), 1));
    return i < int(resumen.meses.size()) ? i : -1;
}

QDate primerDia(const QDate& dia)
{
    return QDate(dia.year(), dia.month(), 1);
}

std::vector<SerieResumen> series()
{
    // Each series reads one value from a month, and the int passed in is the series' own indice. A
    // series with a colour is charted.
    std::vector<SerieResumen> s = {
        {QStringLiteral("Otorgadas"), [](const MesResumen& m, int) { return m.otorgadas; }, 0, "#1f5fa8"},
        {QStringLiteral("Reprobadas"), [](const MesResumen& m, int) { return m.reprobadas; }, 0, "#c62828"},
        {QStringLiteral("Anuladas"), [](const MesResumen& m, int) { return m.anuladas; }, 0, "#ef8f00"},
        {QStringLiteral("Eliminadas"), [](const MesResumen& m, int) { return m.eliminadas; }, 0, "#6d6d6d"},
        {QStringLiteral("Denegaciones"), [](const MesResumen& m, int) { return m.denegaciones; }, 0, "#7b3fa0"},
    };
    for (int k = 0; k < NumeroClases; ++k) {
        const CodigoClase& c = CodigosClase[size_t(k)];
        // One series per class, with " prof." after a professional class's heading. These have no
        // colour, so they appear in the tables but not in the charts.
        s.push_back({QStringLiteral("Otorgadas %1%2")
                         .arg(QLatin1String(c.encabezado), c.profesional ? QStringLiteral(" prof.") : QString()),
                     [](const MesResumen& m, int i) { return m.porClase[size_t(i)]; }, k, nullptr});
    }
    const char* const ColoresSexo[NumeroSexos] = {"#00897b", "#d81b60"};
    for (int i = 0; i < NumeroSexos; ++i) {
        // The two sex series are charted, and their true last value draws them dashed.
        s.push_back({QStringLiteral("Otorgadas ") + QLatin1String(CodigosSexo[size_t(i)].sexo),
                     [](const MesResumen& m, int i) { return m.porSexo[size_t(i)]; }, i, ColoresSexo[i], true});
    }
    return s;
}

// Every month's applications by state, marks and sex, counted in the
// database; the granted ones go through the granted sheet's counting. A
// group is the applications of a day alike in every column the counts
// read, grouped in the order of the month's index that holds those columns:
// the range is read from the index alone and grouped without a sort.
void cuentaEstados(Conexion& conexion, const QVariantList& rango, ResumenAnual& resumen)
{
    // Mes takes the first six characters of the date key, the month's yyyymm.
    const QString clave = ClaveFechaSql();
    std::vector<ConteoMes> conteos(resumen.meses.size());
    conexion.recorre(
        QStringLiteral("SELECT substr(%1,1,6) AS Mes, trim(Estado) AS Situacion, %2, count(*) AS Cantidad "
                       "FROM TLicencias WHERE %1 >= ? AND %1 <= ? GROUP BY %1, trim(Estado), %3")
            .arg(clave, LecturaSolicitudSql(), ColumnasContadas().join(QStringLiteral(", "))),
        rango, [&](const Fila& fila) {
            // Each row is one group, so several rows of one month add up. A key outside the
            // summary is skipped.
            const int i = indiceDeClave(resumen, fila.texto(QStringLiteral("Mes")));
            if (i < 0) {
                return;
            }
            MesResumen& m = resumen.meses[size_t(i)];
            const int cantidad = fila.valor(QStringLiteral("Cantidad")).toInt();
            const QString situacion = fila.texto(QStringLiteral("Situacion"));
            // Only "Ok" counts as granted: it counts by sex when the sex is known (s.sexo >= 0)
            // and also in the month's sheet counting. "Reprobado", "Anulado" and "Eliminado" go to
            // their own counts, and any other state goes to none.
            if (situacion == QLatin1String("Ok")) {
                const SolicitudContada s = LeeSolicitudContada(fila);
                m.otorgadas += cantidad;
                if (s.sexo >= 0) {
                    m.porSexo[size_t(s.sexo)] += cantidad;
                }
                conteos[size_t(i)].cuenta(s, TipoEstadistica::Otorgadas, cantidad);
            } else if (situacion == QLatin1String("Reprobado")) {
                m.reprobadas += cantidad;
            } else if (situacion == QLatin1String("Anulado")) {
                m.anuladas += cantidad;
            } else if (situacion == QLatin1String("Eliminado")) {
                m.eliminadas += cantidad;
            }
        });
    // A class's granted count is the sum, over every petition row and every sex, of that class's
    // column in the month's sheet counting.
    for (size_t i = 0; i < conteos.size(); ++i) {
        for (size_t k = 0; k < size_t(NumeroClases); ++k) {
            for (const auto& fila : conteos[i].peticion) {
                for (const int porSexo : fila[k]) {
                    resumen.meses[i].porClase[k] += porSexo;
                }
            }
        }
    }
}

void cuentaDenegaciones(Conexion& conexion, QVariantList rango, ResumenAnual& resumen)
{
    // rango is taken by value because the denial value is appended to it as the query's third
    // parameter, which leaves the caller's two keys alone.
    const QString clave = ClaveFechaSql();
    // By day, in the order of the date index, which holds the denial mark:
    // no sort and no row read.
    conexion.recorre(QStringLiteral("SELECT %1 AS Dia, count(*) AS Cantidad FROM TLicencias "
                                    "WHERE %1 >= ? AND %1 <= ? AND %2 GROUP BY %1")
                         .arg(clave, DenegadaSql),
                     rango << Denegada, [&](const Fila& fila) {
                         // Day keys are yyyymmdd, and indiceDeClave reads only their month.
                         const int i = indiceDeClave(resumen, fila.texto(QStringLiteral("Dia")));
                         if (i >= 0) {
                             resumen.meses[size_t(i)].denegaciones += fila.valor(QStringLiteral("Cantidad")).toInt();
                         }
                     });
}

// MM-AAAA, the month of one or two digits, "-", "/" or "." between them.
std::optional<QDate> leeMes(const QString& texto)
{
    // Only a one- or two-digit month and a four-digit year, with blanks allowed only around them.
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})[-/.](\\d{4})$"));
    const QRegularExpressionMatch leido = forma.match(texto.trimmed());
    const QDate dia = leido.hasMatch() ? QDate(leido.captured(2).toInt(), leido.captured(1).toInt(), 1) : QDate();
    // A month of 0 or above 12 gives an invalid date, so nothing is returned; a year before 1900
    // is turned away as well.
    if (!dia.isValid() || dia.year() < 1900) {
        return std::nullopt;
    }
    return dia;
}

}  // namespace

QString ResumenAnual::titulo() const
{
    // A range from January to December of one year is named by that year alone; any other range is
    // named by its first and last month.
    if (desde.month() == 1 && hasta.month() == 12 && desde.year() == hasta.year()) {
        return QStringLiteral("Resumen anual %1").arg(desde.year());
    }
    return QStringLiteral("Resumen %1 a %2")
        .arg(desde.toString(QStringLiteral("MM-yyyy")), hasta.toString(QStringLiteral("MM-yyyy")));
}

QString ResumenAnual::etiquetaMes(const QDate& mes) const
{
    // The first three letters of the month's name. A two-digit year follows when the range spans
    // more than one year.
    const QString nombre = NombresMeses().at(mes.month() - 1).left(3);
    return desde.year() == hasta.year() ? nombre : nombre + mes.toString(QStringLiteral(" yy"));
}

const std::vector<SerieResumen>& SeriesResumen()
{
    // Built on the first call and then kept.
    static const std::vector<SerieResumen> todas = series();
    return todas;
}

namespace {

// Every other month of the summary from its `primero`-th, each counted by
// itself through one connection.
std::vector<MesResumen> cuentaAlternos(Conexion& conexion, const ResumenAnual& resumen, size_t primero)
{
    // resumen is only read here and its months are already dated, so both halves can use it at
    // once.
    std::vector<MesResumen> contados;
    for (size_t i = primero; i < resumen.meses.size(); i += 2) {
        ResumenAnual mes;
        mes.desde = mes.hasta = resumen.meses[i].mes;
        // Starts from the month's entry as CalculaResumen made it, zero counts and its date, and
        // counts into that entry alone.
        mes.meses = {resumen.meses[i]};
        // The month's first and last day keys, both bounds inclusive.
        const QVariantList dias = {ClaveFecha(mes.desde), ClaveFecha(mes.desde.addMonths(1).addDays(-1))};
        cuentaEstados(conexion, dias, mes);
        cuentaDenegaciones(conexion, dias, mes);
        contados.push_back(mes.meses.front());
    }
    return contados;
}

}  // namespace

ResumenAnual CalculaResumen(Conexion& conexion, const QDate& desde, const QDate& hasta, const QDate& hoy)
{
    ResumenAnual resumen;
    // Each bound moves to its month's first day, so the loop adds one entry per month from desde
    // to hasta inclusive.
    resumen.desde = primerDia(desde);
    resumen.hasta = primerDia(hasta);
    resumen.mesEnCurso = primerDia(hoy);
    for (QDate mes = resumen.desde; mes <= resumen.hasta; mes = mes.addMonths(1)) {
        resumen.meses.push_back({});
        resumen.meses.back().mes = mes;
    }
    // A year of a million applications is counted in two halves at once:
    // every other month apart, so that the halves weigh alike also when the
    // applications crowd into some months.
    TrabajoAparte<std::vector<MesResumen>> impares(
        conexion, [&](Conexion& suya) { return cuentaAlternos(suya, resumen, 1); });
    // This thread counts the even positions while TrabajoAparte counts the odd ones; the odd
    // result is read only after the even half is done.
    const std::vector<MesResumen> pares = cuentaAlternos(conexion, resumen, 0);
    const std::vector<MesResumen> otros = impares.resultado();
    for (size_t i = 0; i < resumen.meses.size(); ++i) {
        // The halves merge by position: with 12 months, pares holds months 0, 2, … 10 and otros
        // holds 1, 3, … 11, so month 5 is otros[2].
        resumen.meses[i] = i % 2 == 0 ? pares[i / 2] : otros[i / 2];
    }
    return resumen;
}

std::optional<RangoMeses> RangoDeAnio(const QString& anio, QString* error)
{
    // Reads the year as January of it through leeMes, giving January to December. error must not
    // be null.
    if (const auto enero = leeMes(QStringLiteral("01-") + anio.trimmed())) {
        return RangoMeses{*enero, enero->addMonths(11)};
    }
    *error = QStringLiteral("El año debe ser AAAA: «%1»").arg(anio);
    return std::nullopt;
}

std::optional<RangoMeses> RangoDeMeses(const QString& desde, const QString& hasta, QString* error)
{
    const auto primero = leeMes(desde);
    const auto ultimo = leeMes(hasta);
    if (!primero || !ultimo) {
        *error = QStringLiteral("Los meses deben ser MM-AAAA: «%1»").arg(primero ? hasta : desde);
    } else if (*primero > *ultimo) {
        *error = QStringLiteral("El mes de --desde es posterior al de --hasta");
    } else if (mesesEntre(*primero, *ultimo) >= MesesMaximos) {
        *error = QStringLiteral("Un resumen abarca a lo más %1 meses").arg(MesesMaximos);
    } else {
        return RangoMeses{*primero, *ultimo};
    }
    return std::nullopt;
}

QStringList EncabezadoResumen()
{
    // "Mes" comes first, then one column per series in SeriesResumen order.
    QStringList encabezado = {QStringLiteral("Mes")};
    for (const SerieResumen& s : SeriesResumen()) {
        encabezado << s.titulo;
    }
    return encabezado;
}

std::vector<QStringList> FilasResumen(const ResumenAnual& resumen)
{
    std::vector<QStringList> filas;
    for (const MesResumen& m : resumen.meses) {
        // Every month is written with its counts, whether or not it has happened.
        QStringList fila = {m.mes.toString(QStringLiteral("MM-yyyy"))};
        for (const SerieResumen& s : SeriesResumen()) {
            fila << QString::number(s.valor(m, s.indice));
        }
        filas.push_back(fila);
    }
    return filas;
}

QString CsvResumen(const ResumenAnual& resumen)
{
    QString texto = LineaCsv(EncabezadoResumen());
    for (const QStringList& fila : FilasResumen(resumen)) {
        texto += LineaCsv(fila);
    }
    return texto;
}

bool GuardaCsvResumen(QIODevice& destino, const ResumenAnual& resumen)
{
    return EscribeTextoUtf8(destino, [&](QTextStream& salida) { salida << CsvResumen(resumen); });
}

bool GuardaCsvResumenPlanilla(QIODevice& destino, const ResumenAnual& resumen)
{
    return EscribeTextoUtf8(destino, [&](QTextStream& salida) {
        // The one difference from GuardaCsvResumen is EscribeMarcaUtf8, written before the text.
        EscribeMarcaUtf8(salida);
        salida << CsvResumen(resumen);
    });
}

QString TextoResumen(const ResumenAnual& resumen, const MesResumen& mes, const SerieResumen& serie)
{
    // Empty for a month that has not happened, so it shows blank rather than zero.
    return resumen.transcurrido(mes.mes) ? QString::number(serie.valor(mes, serie.indice)) : QString();
}

int TotalResumen(const ResumenAnual& resumen, const SerieResumen& serie)
{
    int total = 0;
    for (const MesResumen& m : resumen.meses) {
        // Only months that have happened add to the total.
        total += resumen.transcurrido(m.mes) ? serie.valor(m, serie.indice) : 0;
    }
    return total;
}

bool GuardaXlsxResumen(QIODevice& destino, const ResumenAnual& resumen)
{
    std::vector<ColumnaXlsx> columnas;
    for (const QString& titulo : EncabezadoResumen()) {
        // Column 0, the month, is text; every series column is a number.
        columnas.push_back({titulo, columnas.empty() ? TipoCelda::Texto : TipoCelda::Numero});
    }
    LibroXlsx libro(resumen.titulo(), std::move(columnas));
    QStringList total = {QStringLiteral("Total")};
    // The chart draws the months that have happened, no later one as zero.
    const auto transcurridos = std::count_if(resumen.meses.begin(), resumen.meses.end(),
                                             [&](const MesResumen& m) { return resumen.transcurrido(m.mes); });
    // The chart's last value is the count of months that have happened, where its lines stop.
    GraficoXlsx grafico{resumen.titulo(), QStringLiteral("Mes"), QStringLiteral("Solicitudes"), {}, int(transcurridos)};
    for (size_t s = 0; s < SeriesResumen().size(); ++s) {
        const SerieResumen& serie = SeriesResumen()[s];
        total << QString::number(TotalResumen(resumen, serie));
        if (serie.color) {
            // Only coloured series are charted, each by its column: series s is column s + 1,
            // after "Mes".
            grafico.series.push_back({int(s) + 1, QLatin1String(serie.color), serie.trazos});
        }
    }
    for (const MesResumen& m : resumen.meses) {
        QStringList fila = {m.mes.toString(QStringLiteral("MM-yyyy"))};
        for (const SerieResumen& serie : SeriesResumen()) {
            fila << TextoResumen(resumen, m, serie);
        }
        libro.agregaFila(fila);
    }
    // The total row comes after every month and is flagged true.
    libro.agregaFila(total, true);
    libro.agregaGrafico(grafico);
    return libro.termina(destino);
}

QChart* CreaGraficoResumen(const ResumenAnual& resumen)
{
    // In the printed typeface, as the page it is drawn on.
    auto* grafico = new QChart;
    // The chart is returned without a parent, so the caller owns it. Axes and series take the
    // chart as their parent.
    grafico->setTitle(resumen.titulo());
    grafico->setTitleFont(FuenteImpresa(14, true));
    grafico->legend()->setAlignment(Qt::AlignBottom);
    grafico->legend()->setFont(FuenteImpresa(9));
    auto* meses = new QBarCategoryAxis(grafico);
    for (const MesResumen& m : resumen.meses) {
        meses->append(resumen.etiquetaMes(m.mes));
    }
    auto* cantidades = new QValueAxis(grafico);
    cantidades->setLabelFormat(QStringLiteral("%d"));
    const struct {
        QAbstractAxis* eje;
        const char* titulo;
    } ejes[] = {{meses, "Mes"}, {cantidades, "Solicitudes"}};
    for (const auto& e : ejes) {
        e.eje->setTitleText(QString::fromUtf8(e.titulo));
        e.eje->setTitleFont(FuenteImpresa(10, true));
        e.eje->setLabelsFont(FuenteImpresa(9));
    }
    grafico->addAxis(meses, Qt::AlignBottom);
    grafico->addAxis(cantidades, Qt::AlignLeft);
    int mayor = 0;
    for (const SerieResumen& s : SeriesResumen()) {
        if (!s.color) {
            continue;
        }
        auto* linea = new QLineSeries(grafico);
        linea->setName(s.titulo);
        linea->setPen(QPen(QColor(QLatin1String(s.color)), 2.5, s.trazos ? Qt::DashLine : Qt::SolidLine));
        linea->setPointsVisible(true);
        // A month that has not happened has no point: it is no zero.
        for (int i = 0; i < int(resumen.meses.size()); ++i) {
            const MesResumen& m = resumen.meses[size_t(i)];
            if (!resumen.transcurrido(m.mes)) {
                break;
            }
            const int valor = s.valor(m, s.indice);
            // A point's x is the month's position, which is also its category's index on the month
            // axis.
            linea->append(i, valor);
            mayor = std::max(mayor, valor);
        }
        grafico->addSeries(linea);
        linea->attachAxis(meses);
        linea->attachAxis(cantidades);
    }
    // The range is at least 0 to 4 even when nothing was counted, and is then widened to round
    // steps.
    cantidades->setRange(0, std::max(mayor, 4));
    cantidades->applyNiceNumbers();
    return grafico;
}

namespace {

// Draws the chart into a rectangle of a painter, off any screen.
void pintaGrafico(QPainter& pintor, const ResumenAnual& resumen, const QRectF& lugar, const QSizeF& tamano)
{
    QGraphicsScene escena;
    QChart* grafico = CreaGraficoResumen(resumen);
    // The scene owns the chart once it is added, and deletes it when the scene goes at the end of
    // this function.
    escena.addItem(grafico);
    // The chart is laid out at tamano and then scaled into lugar by render, so tamano sets the
    // size of text against the plot.
    grafico->setGeometry(QRectF(QPointF(0, 0), tamano));
    escena.setSceneRect(grafico->geometry());
    escena.render(&pintor, lugar, escena.sceneRect());
}

// The table below the chart: a series a row, a month a column, and the
// range's total last.
void pintaTabla(QPainter& pintor, const ResumenAnual& resumen, const QRectF& lugar)
{
    const std::vector<SerieResumen>& todas = SeriesResumen();
    const int meses = int(resumen.meses.size());
    const int columnas = meses + 2;
    // One row for the month names and one per series.
    const double alto = lugar.height() / double(todas.size() + 1);
    const double porPulgada = pintor.device()->logicalDpiY();
    // The font is 62% of a row's height, turned from device units into points at the device's
    // pixels per inch.
    const QFont letra = FuenteImpresa(alto * 0.62 * 72 / porPulgada);
    const QFont negrita = FuenteImpresa(letra.pointSizeF(), true);
    const double anchoTitulo = lugar.width() * 0.18;
    // Titles take 18% of the width, and the months and the total share the rest equally: with 12
    // months, 13 columns of 82% / 13 each.
    const double ancho = (lugar.width() - anchoTitulo) / double(columnas - 1);
    // Each value cell leaves 8% of its column clear on the right, so right-aligned numbers in
    // neighbouring columns never touch.
    const double margen = ancho * 0.08;
    const auto celda = [&](int fila, int columna) {
        const double x = columna == 0 ? lugar.left() : lugar.left() + anchoTitulo + (columna - 1) * ancho;
        return QRectF(x, lugar.top() + fila * alto, columna == 0 ? anchoTitulo : ancho - margen, alto);
    };
    const auto escribe = [&](int fila, int columna, const QString& texto, bool total) {
        DibujaTextoImpreso(pintor, porPulgada, celda(fila, columna),
                           Qt::AlignVCenter | (columna == 0 ? Qt::AlignLeft : Qt::AlignRight), total ? negrita : letra,
                           texto);
    };
    for (int c = 1; c <= meses; ++c) {
        escribe(0, c, resumen.etiquetaMes(resumen.meses[size_t(c - 1)].mes), false);
    }
    escribe(0, columnas - 1, QStringLiteral("Total"), true);
    for (int f = 0; f < int(todas.size()); ++f) {
        const SerieResumen& s = todas[size_t(f)];
        escribe(f + 1, 0, s.titulo, false);
        for (int c = 1; c <= meses; ++c) {
            escribe(f + 1, c, TextoResumen(resumen, resumen.meses[size_t(c - 1)], s), false);
        }
        escribe(f + 1, columnas - 1, QString::number(TotalResumen(resumen, s)), true);
        // A rule above each series row sets it apart from the row before.
        pintor.drawLine(celda(f + 1, 0).topLeft(), celda(f + 1, columnas - 1).topRight());
    }
}

}  // namespace

QImage ImagenResumen(const ResumenAnual& resumen, const QSize& tamano)
{
    QImage imagen(tamano, QImage::Format_ARGB32);
    // The image starts white, and the chart is laid out at the image's own size over it.
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintaGrafico(pintor, resumen, QRectF(QPointF(0, 0), tamano), tamano);
    return imagen;
}

bool GuardaPdfResumen(QIODevice& destino, const ResumenAnual& resumen)
{
    QPdfWriter pdf(&destino);
    pdf.setTitle(resumen.titulo());
    pdf.setPageLayout(PaginaInforme());
    QPainter pintor;
    if (!pintor.begin(&pdf)) {
        return false;
    }
    // Sizes are in the writer's device units. The chart takes the top 55% of the page, a 3% gap
    // follows, and the table takes the remaining 42%.
    const QRectF pagina(0, 0, pdf.width(), pdf.height());
    const QRectF arriba(pagina.topLeft(), QSizeF(pagina.width(), pagina.height() * 0.55));
    // The chart laid out at the size of a screen, then drawn to the page.
    pintaGrafico(pintor, resumen, arriba, QSizeF(1100, 1100 * arriba.height() / arriba.width()));
    pintaTabla(pintor, resumen, QRectF(pagina.left(), arriba.bottom() + pagina.height() * 0.03, pagina.width(),
                                       pagina.height() * 0.42));
    return pintor.end();
}

bool GuardaPngResumen(QIODevice& destino, const ResumenAnual& resumen)
{
    // A 1600 × 900 image; false when it cannot be written.
    return ImagenResumen(resumen, QSize(1600, 900)).save(&destino, "PNG");
}
