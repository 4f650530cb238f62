/*
 * Builds the Archivos Planos panel. Here a clerk picks the licences file or the denials file, a
 * start and end application date, and the folder to copy into, then presses Generar. Presenta
 * resets both dates to today and selects the option before MuestraPlanos shows the panel as a
 * modal. Form_Load fills in the folder from the workstation's saved choice. Cmd_Generar_Click
 * checks the dates and asks before using a reversed range. It then makes the folder absolute and
 * saves it, and runs the generation under a wait cursor, showing each message in a box.
 */
#include "planos/frm_planos.h"

#include "plataforma/caja_fecha.h"
#include "planos/carpeta_planos.h"
#include "planos/generacion_planos.h"
#include "shell/aplicacion.h"
#include "shell/configuracion_estacion.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Sets the Qt object name and returns the same pointer, so a control can be created and named in
// one expression.
template <class W>
W* nombrado(W* control, const char* nombre)
{
    control->setObjectName(QString::fromLatin1(nombre));
    return control;
}

// The wait cursor while the files are written, the normal one over each
// message box.
class CursorEspera {
public:
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    template <class F>
    void sinEspera(F&& f)
    {
        // This restores the single override set in the constructor, so the box shows the normal
        // cursor. Setting it again afterwards keeps the destructor's restore balanced.
        QGuiApplication::restoreOverrideCursor();
        f();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
};

// A message box wraps its text at blanks only: a long path gets a place to
// break after each of its separators, which the clerk does not see.
QString PartibleEnSeparadores(QString texto)
{
    // U+200B is a zero-width space: an invisible place where a line may break.
    static const QChar SinAncho(0x200B);
    // Example: C:\planos\LPVN000 keeps its look but gains a zero-width space after each backslash,
    // so the box may wrap the path there.
    return texto.replace(QLatin1Char('/'), QStringLiteral("/") + SinAncho)
        .replace(QLatin1Char('\\'), QStringLiteral("\\") + SinAncho);
}

}  // namespace

Frm_Planos::Frm_Planos(Aplicacion& app)
    : Forma(app, QStringLiteral("Frm_Planos"), QStringLiteral("Archivos Planos"))
{
    auto* archivos =
        nombrado(new QGroupBox(QStringLiteral("Archivos Planos"), this), "Frm_Archivos");
    Opt_LicenciasDuplicadosSinAnotaciones = nombrado(
        new QRadioButton(QStringLiteral("Licencias y Duplicados Sin Anotaciones"), archivos),
        "Opt_LicenciasDuplicadosSinAnotaciones");
    Opt_DenegacionesLicencias =
        nombrado(new QRadioButton(QStringLiteral("Licencias Denegadas"), archivos),
                 "Opt_DenegacionesLicencias");
    // The licences option starts checked so that one option is always selected. Presenta sets the
    // option again on each showing.
    Opt_LicenciasDuplicadosSinAnotaciones->setChecked(true);
    DTP_FechaFolio = nombrado(new CajaFecha(archivos), "DTP_FechaFolio");
    DTP_FechaFolioFin = nombrado(new CajaFecha(archivos), "DTP_FechaFolioFin");
    Text_CarpetaPlanos = nombrado(new QLineEdit(archivos), "Text_CarpetaPlanos");
    Text_CarpetaPlanos->setToolTip(
        QStringLiteral("Carpeta de este equipo donde se copian los archivos generados"));

    auto* opciones = new QVBoxLayout;
    opciones->addWidget(Opt_LicenciasDuplicadosSinAnotaciones);
    opciones->addWidget(Opt_DenegacionesLicencias);
    auto* campos = new QFormLayout;
    campos->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    campos->addRow(QStringLiteral("Fecha de Solicitud Inicio"), DTP_FechaFolio);
    campos->addRow(QStringLiteral("Fecha de Solicitud Término"), DTP_FechaFolioFin);
    campos->addRow(QStringLiteral("Copiar en la carpeta"), Text_CarpetaPlanos);
    auto* capaArchivos = new QVBoxLayout(archivos);
    capaArchivos->addLayout(opciones);
    capaArchivos->addSpacing(8);
    capaArchivos->addLayout(campos);

    Cmd_Generar = nombrado(new QPushButton(QStringLiteral("Generar"), this), "Cmd_Generar");
    Cmd_Copiar = nombrado(new QPushButton(QStringLiteral("Copiar"), this), "Cmd_Copiar");
    Cmd_AbortaFolio = nombrado(new QPushButton(QStringLiteral("Salir"), this), "Cmd_AbortaFolio");
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {Cmd_Generar, Cmd_Copiar, Cmd_AbortaFolio}) {
        // Auto-default is off on all three buttons, so focus alone never makes one of them the
        // button that Enter presses.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(archivos);
    capa->addLayout(botones);
    setMinimumWidth(460);

    alPulsar(Cmd_Generar, [this] { Cmd_Generar_Click(); });
    // "Copiar" does nothing: "Generar" already copies the files.
    alPulsar(Cmd_AbortaFolio, [this] { Cmd_AbortaFolio_Click(); });
}

void Frm_Planos::Form_Load()
{
    // The folder is shown with native separators. Cmd_Generar_Click converts it back before
    // saving.
    Text_CarpetaPlanos->setText(QDir::toNativeSeparators(CarpetaPlanosEstacion()));
}

void Frm_Planos::Presenta(OpcionPlanos opcion)
{
    // Both dates come from the application's clock and are reset on each showing, so an earlier
    // range does not carry over.
    const QDate hoy = app().reloj().hoy();
    DTP_FechaFolio->setDate(hoy);
    DTP_FechaFolioFin->setDate(hoy);
    (opcion == OpcionPlanos::Denegaciones ? Opt_DenegacionesLicencias
                                          : Opt_LicenciasDuplicadosSinAnotaciones)
        ->setChecked(true);
}

void Frm_Planos::Cmd_Generar_Click()
{
    const auto fechas = LeeRangoParaUsar(*DTP_FechaFolio, QStringLiteral("Fecha de Solicitud Inicio"),
                                         *DTP_FechaFolioFin,
                                         QStringLiteral("Fecha de Solicitud Término"),
                                         app().mensajes(), windowTitle());
    // An empty result ends the click without generating anything.
    if (!fechas) {
        return;
    }
    const auto [desde, hasta] = *fechas;
    const bool licencias = Opt_LicenciasDuplicadosSinAnotaciones->isChecked();
    // Equal dates are a valid one-day range. Only a start strictly after the end triggers the
    // question, and declining puts the focus back on the start date.
    if (desde > hasta && !confirmaRangoVacio(desde, hasta, licencias)) {
        DTP_FechaFolio->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString escrita = Text_CarpetaPlanos->text().trimmed();
    // A folder named relative to the program's working folder ("~",
    // "planos") would be made there and remembered so.
    const QString carpeta = RutaAbsoluta(QDir::fromNativeSeparators(escrita));
    // Empty covers both a blank box and a path RutaAbsoluta could not resolve. The message tells
    // the two apart by whether anything was typed.
    if (carpeta.isEmpty()) {
        app().mensajes().muestra(
            escrita.isEmpty()
                ? QStringLiteral("Indique la carpeta donde se copian los archivos planos")
                : QStringLiteral("Indique la carpeta con su ruta completa (%1) o a partir de su carpeta "
                                 "personal (~/planos), no «%2»")
                      .arg(QDir::toNativeSeparators(CarpetaPlanosPredeterminada()), escrita),
            windowTitle());
        Text_CarpetaPlanos->setFocus();
        Text_CarpetaPlanos->selectAll();
        return;
    }
    // The resolved path is shown and saved before generating, so the folder is remembered even if
    // the generation then fails.
    Text_CarpetaPlanos->setText(QDir::toNativeSeparators(carpeta));
    GuardaCarpetaPlanos(carpeta);
    const RangoSolicitud rango{desde, hasta};
    const CarpetasPlanos carpetas{QDir::currentPath(), carpeta};
    // Declared before the calls so the wait cursor covers the whole generation. The destructor
    // restores it on every exit, including an exception.
    CursorEspera espera;
    // avisa captures espera by reference, so it is only valid during the generation call below.
    const Avisa avisa = [this, &espera](const AvisoPlano& aviso) {
        espera.sinEspera([&] {
            app().mensajes().muestra(PartibleEnSeparadores(aviso.texto), aviso.titulo,
                                     Botones::Aceptar, aviso.icono);
        });
    };
    // The generator's result is not used here; the messages shown through avisa are the clerk's
    // only report.
    if (licencias) {
        GeneraPlanoLicencias(app().conexion(), rango, carpetas, avisa);
    } else {
        GeneraPlanoDenegaciones(app().conexion(), rango, carpetas, avisa);
    }
}

// A start after the end selects nothing and writes files without data over
// the earlier ones: the clerk, who most likely mistyped a date, says so first.
bool Frm_Planos::confirmaRangoVacio(const QDate& desde, const QDate& hasta, bool licencias)
{
    // The licences option writes two files and the denials option writes one, so the wording
    // differs in number.
    const QString texto =
        licencias ? QStringLiteral("LPVN000 y RPVN000 quedarán sin datos. ¿Desea generarlos")
                  : QStringLiteral("DPVN000 quedará sin datos. ¿Desea generarlo");
    // Only a Si answer returns true; any other answer counts as declining.
    return app().mensajes().muestra(
               QStringLiteral("La fecha de inicio (%1) es posterior a la de término (%2): ninguna "
                              "solicitud cabe en ese rango y %3 de todos modos?")
                   .arg(CajaFecha::formatea(desde), CajaFecha::formatea(hasta), texto),
               windowTitle(), Botones::SiNoPorOmisionNo) == Respuesta::Si;
}

void Frm_Planos::Cmd_AbortaFolio_Click()
{
    close();
}

// Escape leaves the panel as "Salir" does.
void Frm_Planos::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        // Accepting the event and returning keeps it from reaching Forma's handler.
        evento->accept();
        Cmd_AbortaFolio_Click();
        return;
    }
    Forma::keyPressEvent(evento);
}

void MuestraPlanos(Aplicacion& app, QWidget* menu, OpcionPlanos opcion)
{
    // Presenta is called on the instance app.forma returns, before muestraModal shows the panel.
    app.forma<Frm_Planos>().Presenta(opcion);
    app.muestraModal<Frm_Planos>(menu);
}
