/*
 * Builds the listing form with two panels: one for a folio date range and sort order, one for a
 * month and a year. Only the panel the current listing mode asks for is shown. Form_Load reads the
 * mode, fills the month panel's boxes or relabels the folio panel for the falling-due listing, and
 * makes the shown panel's Aceptar the default button. The folio Aceptar checks the range and opens
 * FormCRFolios with a PeticionFolios. The month Aceptar normalises FechaActual1, checks month and
 * year and opens HojaEstadistica with the month's counted sheet.
 */
#include "listados/form_listados.h"

#include "listados/form_crfolios.h"
#include "listados/hoja_estadistica.h"
#include "listados/modos_listado.h"
#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "shell/aplicacion.h"
#include "shell/emblema.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Form_Listados::Form_Listados(Aplicacion& app)
    : FormaListado(app, QStringLiteral("Form_Listados"), QString())
{
    // Both panels are always built; Form_Load decides which one is shown.
    Frm_Folios = creaPanelFolios();
    Frm_Licen = creaPanelMes();
    auto* panel = new QVBoxLayout;
    panel->addWidget(Frm_Folios);
    panel->addWidget(Frm_Licen);
    panel->addStretch();
    auto* capa = new QHBoxLayout(this);
    capa->addWidget(new Emblema(this));
    capa->addLayout(panel, 1);
    setMinimumWidth(760);
}

QPushButton* Form_Listados::boton(const QString& nombre, const QString& texto, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // All four buttons share this minimum width, so the two panels' button rows line up.
    b->setMinimumWidth(110);
    return b;
}

namespace {

QHBoxLayout* filaBotones(QPushButton* aceptar, QPushButton* salir)
{
    auto* fila = new QHBoxLayout;
    // The leading stretch pushes Aceptar and Salir to the right edge of their row.
    fila->addStretch();
    fila->addWidget(aceptar);
    fila->addWidget(salir);
    return fila;
}

}  // namespace

QGroupBox* Form_Listados::creaPanelFolios()
{
    auto* marco = new QGroupBox(this);
    marco->setObjectName(QStringLiteral("Frm_Folios"));
    DTP_FechaFolio = new CajaFecha(marco);
    DTP_FechaFolio->setObjectName(QStringLiteral("DTP_FechaFolio"));
    DTP_FechaFolioFin = new CajaFecha(marco);
    DTP_FechaFolioFin->setObjectName(QStringLiteral("DTP_FechaFolioFin"));
    Opt_OrdenadoPorFolios = new QRadioButton(QStringLiteral("Registros Ordenado por Folios"), marco);
    Opt_OrdenadoPorFolios->setObjectName(QStringLiteral("Opt_OrdenadoPorFolios"));
    Opt_OrdenadoPorRut = new QRadioButton(QStringLiteral("Registros Ordenado por Rut"), marco);
    Opt_OrdenadoPorRut->setObjectName(QStringLiteral("Opt_OrdenadoPorRut"));
    // The group keeps the two sort options mutually exclusive, and the folio order is checked from
    // the start.
    auto* orden = new QButtonGroup(marco);
    orden->addButton(Opt_OrdenadoPorFolios);
    orden->addButton(Opt_OrdenadoPorRut);
    Opt_OrdenadoPorFolios->setChecked(true);
    Cmd_AceptaFolio = boton(QStringLiteral("Cmd_AceptaFolio"), QStringLiteral("Aceptar"), marco);
    QPushButton* salir = boton(QStringLiteral("Cmd_AbortaFolio"), QStringLiteral("Salir"), marco);

    auto* rejilla = new QGridLayout(marco);
    etiquetaInicio_ = new QLabel(QStringLiteral("Fecha de Solicitud Inicio"), marco);
    etiquetaTermino_ = new QLabel(QStringLiteral("Fecha de Solicitud Término"), marco);
    rejilla->addWidget(etiquetaInicio_, 0, 0);
    rejilla->addWidget(DTP_FechaFolio, 0, 1);
    rejilla->addWidget(etiquetaTermino_, 1, 0);
    rejilla->addWidget(DTP_FechaFolioFin, 1, 1);
    rejilla->addWidget(Opt_OrdenadoPorFolios, 2, 0, 1, 2);
    rejilla->addWidget(Opt_OrdenadoPorRut, 3, 0, 1, 2);
    // An empty row of 12 pixels separates the options from the buttons.
    rejilla->setRowMinimumHeight(4, 12);
    rejilla->addLayout(filaBotones(Cmd_AceptaFolio, salir), 5, 0, 1, 2);
    rejilla->setColumnStretch(1, 1);
    alPulsar(Cmd_AceptaFolio, [this] { Cmd_AceptaFolio_Click(); });
    alPulsar(salir, [this] { Cmd_AbortaFolio_Click(); });
    return marco;
}

QGroupBox* Form_Listados::creaPanelMes()
{
    auto* marco = new QGroupBox(this);
    marco->setObjectName(QStringLiteral("Frm_Licen"));
    Cbo_Mes = new CajaLista(marco);
    Cbo_Mes->setObjectName(QStringLiteral("Cbo_Mes"));
    Cbo_Mes->setMinimumContentsLength(12);
    MEd_Ano = CajaMascara::digitos(4, QLatin1Char(' '), marco);
    MEd_Ano->setObjectName(QStringLiteral("MEd_Ano"));
    MEd_Ano->setMaximumWidth(80);
    Cmd_Aceptar = boton(QStringLiteral("Cmd_Aceptar"), QStringLiteral("Aceptar"), marco);
    QPushButton* salir = boton(QStringLiteral("Cmd_Finalizar"), QStringLiteral("Salir"), marco);
    // An editable list keeps Enter for itself.
    Cbo_Mes->installEventFilter(this);

    auto* rejilla = new QGridLayout(marco);
    rejilla->addWidget(new QLabel(QStringLiteral("Seleccione Mes:"), marco), 0, 0);
    rejilla->addWidget(Cbo_Mes, 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Seleccione Año:"), marco), 1, 0);
    rejilla->addWidget(MEd_Ano, 1, 1, Qt::AlignLeft);
    rejilla->setRowMinimumHeight(2, 12);
    rejilla->addLayout(filaBotones(Cmd_Aceptar, salir), 3, 0, 1, 2);
    rejilla->setColumnStretch(1, 1);
    alPulsar(Cmd_Aceptar, [this] { Cmd_Aceptar_Click(); });
    alPulsar(salir, [this] { Cmd_Finalizar_Click(); });
    return marco;
}

void Form_Listados::Form_Load()
{
    // Both dates start at today, as the application's clock gives it.
    const QDate hoy = app().reloj().ahora().date();
    DTP_FechaFolio->setDate(hoy);
    DTP_FechaFolioFin->setDate(hoy);
    // Both panels are hidden first, so only the mode's panel is shown at the end.
    Frm_Folios->hide();
    Frm_Licen->hide();
    const ModoListadoForm& modo = BuscaModoListado(app().ModoListado.recortado());
    QGroupBox* panel = modo.panelFolios ? Frm_Folios : Frm_Licen;
    if (!modo.panelFolios) {
        // The month list and the year box are filled only for the month panel: the first month and
        // the current year.
        Cbo_Mes->llena(NombresMeses());
        Cbo_Mes->fijaTexto(NombresMeses().first());
        MEd_Ano->fijaTexto(QString::number(hoy.year()));
    }
    if (modo.porVencer) {
        // Whose control falls due in the coming month, in date order.
        DTP_FechaFolioFin->setDate(hoy.addMonths(1));
        etiquetaInicio_->setText(QStringLiteral("Próximo Control Desde"));
        etiquetaTermino_->setText(QStringLiteral("Próximo Control Hasta"));
        Opt_OrdenadoPorFolios->hide();
        Opt_OrdenadoPorRut->hide();
    }
    setWindowTitle(QString::fromUtf8(modo.tituloForm));
    panel->setTitle(QString::fromUtf8(modo.tituloPanel));
    panel->show();
    // Enter in a box of the panel presses its "Aceptar".
    Cmd_AceptaFolio->setDefault(modo.panelFolios);
    Cmd_Aceptar->setDefault(!modo.panelFolios);
}

bool Form_Listados::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only Enter and Return on the month list are taken. Returning true keeps the list from
    // handling them, and every other event goes to the base form.
    if (objeto == Cbo_Mes && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Cmd_Aceptar->click();
            return true;
        }
    }
    return FormaListado::eventFilter(objeto, evento);
}

void Form_Listados::Cmd_Aceptar_Click()
{
    // The normalisation runs before either count, and it still runs when the mode is neither
    // statistic.
    NormalizaFechaActual1(app().conexion());
    const QString modo = app().ModoListado.recortado();
    if (modo == ModoEstadistica) {
        GeneraEstadisticaOtorgadas();
    }
    if (modo == ModoDenegada) {
        GeneraEstadisticaDenegadas();
    }
}

void Form_Listados::generaEstadistica(TipoEstadistica tipo)
{
    SeleccionaEnLista(*Cbo_Mes);
    // A failed check shows its message and title and opens no sheet.
    if (const auto falla = ValidaMesAnio(Cbo_Mes->posicion(), MEd_Ano->texto())) {
        app().mensajes().muestra(falla->texto, falla->titulo, Botones::Aceptar, Icono::Ninguno);
        return;
    }
    app().muestraPorUso<HojaEstadistica>(
        this, EstadisticaMensual(app().conexion(), tipo, Cbo_Mes->posicion(), MEd_Ano->texto()));
}

void Form_Listados::Cmd_AceptaFolio_Click()
{
    // The labels and the window title are passed along for the range check's messages; an empty
    // result means the range was refused and nothing opens.
    const auto rango = LeeRangoParaUsar(*DTP_FechaFolio, etiquetaInicio_->text(), *DTP_FechaFolioFin,
                                        etiquetaTermino_->text(), app().mensajes(), windowTitle());
    if (!rango) {
        return;
    }
    app().muestraPorUso<FormCRFolios>(
        this, PeticionFolios{app().ModoListado.recortado(), rango->first, rango->second,
                             Opt_OrdenadoPorRut->isChecked() ? OrdenFolios::PorRut
                                                             : OrdenFolios::PorFolio});
}
