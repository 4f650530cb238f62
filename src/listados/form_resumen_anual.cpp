/*
 * Shows one year's summary as a chart and a table of series by month with a total column, and
 * saves it as PDF, PNG, CSV or Excel. Form_Load puts the current year in the year box and computes
 * at once. Cmd_Mostrar_Click checks the year, computes resumen_ through CalculaResumen, and
 * muestra rebuilds the chart and the table from it. Each save button writes that held resumen_
 * with the function of its Documentos entry.
 */
#include "listados/form_resumen_anual.h"

#include "plataforma/caja_mascara.h"
#include "plataforma/mensajes.h"
#include "shell/aplicacion.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The documents the summary is saved as.
const struct {
    const char* nombre;
    const char* texto;
    const char* filtro;
    const char* extension;
    // Writes the summary into the open destination, returning whether it succeeded.
    bool (*escribe)(QIODevice& destino, const ResumenAnual& resumen);
} Documentos[] = {
    {"Cmd_GuardarPdf", "Guardar PDF", "Documento PDF (*.pdf)", "pdf", GuardaPdfResumen},
    {"Cmd_GuardarPng", "Guardar Imagen", "Imagen PNG (*.png)", "png", GuardaPngResumen},
    {"Cmd_GuardarCsv", "Guardar CSV", "Valores separados por comas (*.csv)", "csv", GuardaCsvResumenPlanilla},
    {"Cmd_GuardarExcel", "Guardar Excel", "Planilla Excel (*.xlsx)", "xlsx", GuardaXlsxResumen},
};

}  // namespace

Form_ResumenAnual::Form_ResumenAnual(Aplicacion& app)
    : FormaListado(app, QStringLiteral("Form_ResumenAnual"), QStringLiteral("Resumen anual"))
{
    MEd_Ano = CajaMascara::digitos(4, QLatin1Char(' '), this);
    MEd_Ano->setObjectName(QStringLiteral("MEd_Ano"));
    // The box is as wide as five zeros plus 16 pixels.
    MEd_Ano->setMaximumWidth(MEd_Ano->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    auto* mostrar = new QPushButton(QStringLiteral("Mostrar"), this);
    mostrar->setObjectName(QStringLiteral("Cmd_Mostrar"));
    // Enter in the year box presses Mostrar.
    mostrar->setDefault(true);
    alPulsar(mostrar, [this] { Cmd_Mostrar_Click(); });
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Año"), this));
    arriba->addWidget(MEd_Ano);
    arriba->addWidget(mostrar);
    arriba->addStretch();

    grafico_ = new QChartView(this);
    grafico_->setObjectName(QStringLiteral("Grafico"));
    grafico_->setRenderHint(QPainter::Antialiasing);
    grafico_->setMinimumHeight(320);
    tabla_ = new QTableWidget(this);
    tabla_->setObjectName(QStringLiteral("Tabla"));
    tabla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(arriba);
    // The chart gets three parts of the height to the table's two.
    capa->addWidget(grafico_, 3);
    capa->addWidget(tabla_, 2);
    capa->addWidget(creaBotones());
    resize(1100, 820);
}

QWidget* Form_ResumenAnual::creaBotones()
{
    auto* fila = new QWidget(this);
    auto* capa = new QHBoxLayout(fila);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(&lineaEstado(), 1);
    for (const auto& d : Documentos) {
        auto* boton = new QPushButton(QString::fromUtf8(d.texto), fila);
        boton->setObjectName(QLatin1String(d.nombre));
        boton->setAutoDefault(false);
        capa->addWidget(boton);
        // d refers to an entry of the namespace-level Documentos array, which lives as long as the
        // program, so capturing it by reference stays valid in both lambdas.
        alPulsar(boton, [this, &d] {
            // Spaces in the summary's title become underscores; a title "A B" suggests "A_B.pdf".
            const QString sugerido = QStringLiteral("%1.%2").arg(resumen_.titulo().replace(QLatin1Char(' '), QLatin1Char('_')),
                                                                 QLatin1String(d.extension));
            eligeYGuarda(QString::fromUtf8(d.texto), QString::fromUtf8(d.filtro), sugerido,
                         [this, &d](const QString& archivo) { return guarda(archivo, QString::fromUtf8(d.texto), d.escribe); });
        });
    }
    auto* salir = new QPushButton(QStringLiteral("Salir"), fila);
    salir->setObjectName(QStringLiteral("Cmd_Salir"));
    salir->setAutoDefault(false);
    capa->addWidget(salir);
    alPulsar(salir, [this] { close(); });
    return fila;
}

void Form_ResumenAnual::Form_Load()
{
    MEd_Ano->fijaTexto(QString::number(app().reloj().ahora().date().year()));
    Cmd_Mostrar_Click();
}

void Form_ResumenAnual::Cmd_Mostrar_Click()
{
    // The year as the monthly statistics check it, with their messages.
    if (const auto falla = ValidaMesAnio(0, MEd_Ano->texto())) {
        app().mensajes().muestra(falla->texto, falla->titulo, Botones::Aceptar, Icono::Ninguno);
        MEd_Ano->setFocus();
        return;
    }
    // The trimmed year text becomes the first of January of that year.
    const QDate enero(MEd_Ano->texto().trimmed().toInt(), 1, 1);
    // The range passed runs from January 1 to December 1, eleven months on, together with today's
    // date from the application clock.
    resumen_ = CalculaResumen(app().conexion(), enero, enero.addMonths(11), app().reloj().ahora().date());
    muestra();
}

void Form_ResumenAnual::muestra()
{
    grafico_->setChart(CreaGraficoResumen(resumen_));
    const std::vector<SerieResumen>& series = SeriesResumen();
    // Clearing drops the previous items and header labels before the table is resized.
    tabla_->clear();
    tabla_->setRowCount(int(series.size()));
    const int meses = int(resumen_.meses.size());
    // One column per month of the summary, plus the last one for the Total.
    tabla_->setColumnCount(meses + 1);
    QStringList encabezados;
    for (const MesResumen& m : resumen_.meses) {
        encabezados << resumen_.etiquetaMes(m.mes);
    }
    tabla_->setHorizontalHeaderLabels(encabezados << QStringLiteral("Total"));
    QStringList titulos;
    for (int f = 0; f < int(series.size()); ++f) {
        const SerieResumen& serie = series[size_t(f)];
        titulos << serie.titulo;
        for (int c = 0; c <= meses; ++c) {
            // Month columns take TextoResumen's text, and the last column takes the series' total
            // as a number.
            auto* celda = new QTableWidgetItem(c < meses ? TextoResumen(resumen_, resumen_.meses[size_t(c)], serie)
                                                         : QString::number(TotalResumen(resumen_, serie)));
            celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tabla_->setItem(f, c, celda);
        }
    }
    tabla_->setVerticalHeaderLabels(titulos);
}

bool Form_ResumenAnual::guarda(const QString& archivo, const QString& titulo,
                               bool (*escribe)(QIODevice& destino, const ResumenAnual& resumen))
{
    // The writer gets resumen_ as it stands, which is the year last shown.
    return guardaDiciendo(archivo, titulo, [this, escribe](QIODevice& destino) { return escribe(destino, resumen_); });
}
