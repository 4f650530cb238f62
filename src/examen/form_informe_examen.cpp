/*
 * Shows the exam report for a date range as one tab per table and saves it in three formats.
 * Cmd_Mostrar_Click checks the two dates, reads the report and passes it to muestra. muestra keeps
 * the report in informe_, rebuilds the tabs and enables the save buttons. Each save button comes
 * from one Documentos entry, and its handler writes the stored informe_ with that entry's writer.
 * The buttons stay disabled until the first report is shown, so informe_ always holds a value when
 * a save dereferences it.
 */
#include "examen/form_informe_examen.h"

#include "plataforma/caja_fecha.h"
#include "shell/aplicacion.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// Adapts the CSV writer to the Documentos signature: it writes UTF-8 and flushes, so a failed
// write shows in status(); it returns true only when status() is Ok.
bool guardaCsv(QIODevice& destino, const InformeExamen& informe)
{
    QTextStream salida(&destino);
    salida.setEncoding(QStringConverter::Utf8);
    EscribeCsvInforme(salida, informe);
    salida.flush();
    return salida.status() == QTextStream::Ok;
}

// The documents the figures are saved as.
const struct {
    // Object name of the button.
    const char* nombre;
    // Button caption, also used as the save dialog's title.
    const char* texto;
    // File-type filter offered by the save dialog.
    const char* filtro;
    // Extension added to the suggested file name.
    const char* extension;
    // Writes the report to the open device and reports success.
    bool (*escribe)(QIODevice& destino, const InformeExamen& informe);
} Documentos[] = {
    {"Cmd_GuardarPdf", "Guardar PDF", "Documento PDF (*.pdf)", "pdf", GuardaPdfInformeExamen},
    {"Cmd_GuardarCsv", "Guardar CSV", "Valores separados por comas (*.csv)", "csv", guardaCsv},
    {"Cmd_GuardarExcel", "Guardar Excel", "Planilla Excel (*.xlsx)", "xlsx", GuardaXlsxInforme},
};

QTableWidget* tablaDe(const TablaInforme& tabla)
{
    // Created without a parent; addTab in muestra gives the tab widget ownership.
    auto* grilla = new QTableWidget(int(tabla.filas.size()), int(tabla.encabezados.size()));
    grilla->setObjectName(QStringLiteral("Tabla_%1").arg(tabla.titulo));
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->setHorizontalHeaderLabels(tabla.encabezados);
    grilla->verticalHeader()->hide();
    for (int f = 0; f < int(tabla.filas.size()); ++f) {
        // Each row fills only as many cells as it has values; cells past a short row stay empty.
        for (int c = 0; c < tabla.filas[size_t(f)].size(); ++c) {
            grilla->setItem(f, c, new QTableWidgetItem(tabla.filas[size_t(f)][c]));
        }
    }
    grilla->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grilla->horizontalHeader()->setStretchLastSection(true);
    return grilla;
}

}  // namespace

Form_InformeExamen::Form_InformeExamen(Aplicacion& app)
    : Forma(app, QStringLiteral("Form_InformeExamen"), QStringLiteral("Informe del examen teórico"))
{
    DTP_Desde = new CajaFecha(this);
    DTP_Desde->setObjectName(QStringLiteral("DTP_Desde"));
    DTP_Hasta = new CajaFecha(this);
    DTP_Hasta->setObjectName(QStringLiteral("DTP_Hasta"));
    auto* mostrar = new QPushButton(QStringLiteral("Mostrar"), this);
    mostrar->setObjectName(QStringLiteral("Cmd_Mostrar"));
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Exámenes terminados desde"), this));
    arriba->addWidget(DTP_Desde);
    arriba->addWidget(new QLabel(QStringLiteral("hasta"), this));
    arriba->addWidget(DTP_Hasta);
    arriba->addWidget(mostrar);
    arriba->addStretch(1);
    Tablas = new QTabWidget(this);
    Tablas->setObjectName(QStringLiteral("Tablas"));
    Lbl_Estado = new QLabel(this);
    Lbl_Estado->setObjectName(QStringLiteral("Lbl_Estado"));
    auto* pie = new QHBoxLayout;
    pie->addWidget(Lbl_Estado, 1);
    for (const auto& d : Documentos) {
        auto* boton = new QPushButton(QString::fromUtf8(d.texto), this);
        boton->setObjectName(QLatin1String(d.nombre));
        // Enabled in muestra, once informe_ holds a report.
        boton->setEnabled(false);
        pie->addWidget(boton);
        guardar_.push_back(boton);
        // d refers to an element of the namespace-scope Documentos array, so capturing it by
        // reference stays valid after the loop ends.
        alPulsar(boton, [this, &d] {
            const QString titulo = QString::fromUtf8(d.texto);
            // Both ends are formatted yyyyMMdd, giving e.g. examen_teorico_<desde>_<hasta>.csv.
            const QString sugerido = QStringLiteral("examen_teorico_%1_%2.%3")
                                         .arg(informe_->desde.toString(QStringLiteral("yyyyMMdd")),
                                              informe_->hasta.toString(QStringLiteral("yyyyMMdd")),
                                              QLatin1String(d.extension));
            eligeYGuarda(titulo, QString::fromUtf8(d.filtro), sugerido, [&](const QString& archivo) {
                const bool guardado = guardaArchivo(archivo, titulo, [&](QIODevice& destino) {
                    return d.escribe(destino, *informe_);
                });
                // The status line changes only on success; the result goes back to eligeYGuarda.
                if (guardado) {
                    Lbl_Estado->setText(QStringLiteral("Guardado en %1").arg(archivo));
                }
                return guardado;
            });
        });
    }
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("Cmd_Cerrar"));
    pie->addWidget(cerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(arriba);
    capa->addWidget(Tablas, 1);
    capa->addLayout(pie);
    resize(1000, 700);
    alPulsar(mostrar, [this] { Cmd_Mostrar_Click(); });
    alPulsar(cerrar, [this] { close(); });
}

// The month so far, as the chief most often asks.
void Form_InformeExamen::Form_Load()
{
    const QDate hoy = app().reloj().hoy();
    // Day 1 of the current month, taken from the application's clock.
    DTP_Desde->setDate(QDate(hoy.year(), hoy.month(), 1));
    DTP_Hasta->setDate(hoy);
}

void Form_InformeExamen::Cmd_Mostrar_Click()
{
    const auto desde = DTP_Desde->fechaLeida();
    const auto hasta = DTP_Hasta->fechaLeida();
    QString problema;
    if (!desde || !hasta) {
        // When both dates are unreadable, only the "desde" box's reason is shown.
        problema = (!desde ? DTP_Desde : DTP_Hasta)->motivoRechazo();
    } else if (*desde > *hasta) {
        problema = QStringLiteral("La fecha \"desde\" es posterior a la fecha \"hasta\".");
    }
    if (!problema.isEmpty()) {
        app().mensajes().muestra(problema, windowTitle(), Botones::Aceptar, Icono::Critico);
        return;
    }
    // Reached only with both dates present and in order.
    muestra(LeeInformeExamen(app().conexion(), *desde, *hasta));
}

void Form_InformeExamen::muestra(const InformeExamen& informe)
{
    informe_ = informe;
    // removeTab does not delete the page, so each page is deleted here; index 0 is taken until no
    // tabs are left.
    while (Tablas->count() > 0) {
        QWidget* pagina = Tablas->widget(0);
        Tablas->removeTab(0);
        delete pagina;
    }
    for (const TablaInforme& tabla : TablasInforme(informe)) {
        Tablas->addTab(tablaDe(tabla), tabla.titulo);
    }
    Lbl_Estado->setText(TituloInforme(informe));
    // Once enabled, the buttons stay enabled for every later report.
    for (QPushButton* boton : guardar_) {
        boton->setEnabled(true);
    }
}
