#include "registro/form_licencia.h"

#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/caja_texto.h"
#include "plataforma/grilla.h"
#include "plataforma/tecla_como_tab.h"
#include "registro/campos_licencia.h"
#include "registro/controles_licencia.h"
#include "registro/form_denegacion.h"
#include "registro/form_detalle.h"
#include "registro/marcos_licencia.h"
#include "dominio/reglas_solicitud.h"
#include "shell/aplicacion.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The least height of the form whose browser shows ten rows: a 1366x768
// screen at 100% less a task bar and a title bar.
constexpr int AltoParaDiezFilas = 680;

struct Boton {
    const char* nombre;
    const char* texto;
};

const Boton BotonesComando[] = {
    {"Cmd_Registrar", " Registrar"}, {"Cmd_Modificar", "Modificar"},
    {"Cmd_Eliminar", "Eliminar"},    {"Cmd_Anular", "Anular"},
    {"Cmd_Imprimir", "Imprimir"},    {"Cmd_Limpiar", "Limpiar Campos"},
    {"Cmd_Firma", "Firma"},          {"Cmd_Salir", "Salir"},
};

}  // namespace

Form_Licencia::Form_Licencia(Aplicacion& app)
    : Forma(app, QStringLiteral("Form_Licencia"),
            QStringLiteral("Ingreso, Modificación y Eliminación de Licencias"))
{
    CreaCamposLicencia(*this);
    examenes_ = std::make_unique<ExamenesLicencia>(*this);
    labelAviso_ = new QLabel(QStringLiteral("Indefinida"), this);
    labelAviso_->setObjectName(QStringLiteral("Label_Aviso"));
    QFont aviso = labelAviso_->font();
    aviso.setBold(true);
    aviso.setPointSize(aviso.pointSize() + 2);
    labelAviso_->setFont(aviso);
    labelAviso_->setStyleSheet(QStringLiteral("color: #1f4e8c;"));

    buscador_ = std::make_unique<BuscadorLicencias>(app, *this);
    impresion_ = std::make_unique<ImpresionSolicitud>(
        app, *this, [this] { return solicitudDelFormulario(); },
        [this](const ErrorImpresion& falla, const QString& pregunta) { return ofreceImpresora(falla, pregunta); });
    muestraFilas(10);
    // The search bar on top; the browser, the fields and the signature
    // panel under it; the command buttons at the right of both, always in
    // view.
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(&MSHF_Licencias(), 1);
    izquierda->addWidget(CreaMarcosLicencia(*this), 4);
    izquierda->addWidget(creaFirma());
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izquierda, 1);
    cuerpo->addWidget(creaBotones());
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->addWidget(buscador_->creaBarra());
    principal->addLayout(cuerpo, 1);
    // The clerk's main form takes the whole screen.
    setWindowState(Qt::WindowMaximized);

    conectaBotones();
    alSenal(&MSHF_Licencias(), &Grilla::Click, [this] { MSHF_Licencias_Click(); });
    alSenal(&MSHF_Licencias(), &Grilla::RowColChange, [this] { MSHF_Licencias_Click(); });
    for (const char* nombre : {"NE_Edad", "Text_RestriccionActual", "Text_RestriccionAnterior"}) {
        control(QLatin1String(nombre)).installEventFilter(this);
    }
    alSenal(&numero(QStringLiteral("NE_Edad")), &QSpinBox::editingFinished, [this] { NE_Edad_Calcula(); });
    OrdenaTabulacionComoSeLee(*this);
    TeclaComoTab::instala(*this);
}

// The browser shows ten rows at least; on a form less tall than a
// 1366x768 screen it keeps six, and the fields take the rest. The fields
// take what they need before the browser grows beyond that.
void Form_Licencia::resizeEvent(QResizeEvent* evento)
{
    muestraFilas(height() >= AltoParaDiezFilas ? 10 : 6);
    Forma::resizeEvent(evento);
}

void Form_Licencia::muestraFilas(int filas)
{
    Grilla& grilla = MSHF_Licencias();
    // (the header is not laid out yet: it counts as one more row)
    const int alto = (filas + 1) * grilla.verticalHeader()->defaultSectionSize() +
                     grilla.horizontalScrollBar()->sizeHint().height() + 2 * grilla.frameWidth() + 2;
    if (grilla.minimumHeight() != alto) {
        grilla.setMinimumHeight(alto);
        // The form lays itself out again with it now: from a resize, the
        // layout has already placed the browser by its earlier height.
        if (layout()) {
            layout()->invalidate();
            layout()->activate();
        }
    }
}

QWidget* Form_Licencia::creaBotones()
{
    auto* columna = new QWidget(this);
    auto* pila = new QVBoxLayout(columna);
    pila->setContentsMargins(0, 0, 0, 0);
    for (const Boton& b : BotonesComando) {
        pila->addWidget(CreaBoton(QLatin1String(b.nombre), QString::fromUtf8(b.texto), this));
    }
    pila->addStretch();
    return columna;
}

// Every button of the form, its own and its parts', runs its event
// procedure.
void Form_Licencia::conectaBotones()
{
    const QPair<const char*, std::function<void()>> reacciones[] = {
        {"Cmd_Registrar", [this] { Cmd_Registrar_Click(); }},
        {"Cmd_Modificar", [this] { Cmd_Modificar_Click(); }},
        {"Cmd_Eliminar", [this] { Cmd_Eliminar_Click(); }},
        {"Cmd_Anular", [this] { Cmd_Anular_Click(); }},
        {"Cmd_Imprimir", [this] { Cmd_Imprimir_Click(); }},
        {"Cmd_Limpiar", [this] { Cmd_Limpiar_Click(); }},
        {"Cmd_Firma", [this] { Cmd_Firma_Click(); }},
        {"Cmd_Salir", [this] { Cmd_Salir_Click(); }},
        {"Cmd_FrmAceptar", [this] { Cmd_FrmAceptar_Click(); }},
        {"Cmd_FrmSalir", [this] { Cmd_FrmSalir_Click(); }},
        {"Cmd_Detalle1", [this] { app().muestraModal<Form_Detalle>(this); }},
        {"Cmd_Denegacion", [this] { app().muestraModal<Form_Denegacion>(this); }},
        {"Cmd_BuscaTexto", [this] { Cmd_BuscaTexto_Click(); }},
        {"Cmd_BuscaRut", [this] { Cmd_BuscaRut_Click(); }},
        {"Cmd_Todos", [this] { Cmd_Todos_Click(); }},
        {"Cmd_Anterior", [this] { Cmd_Anterior_Click(); }},
        {"Cmd_Proximos", [this] { Cmd_Proximos_Click(); }},
    };
    for (const auto& [boton, reaccion] : reacciones) {
        alPulsar(&control<QPushButton>(QLatin1String(boton)), reaccion);
    }
}

// The signature panel opens under the fields, across them, so that it shows
// the signer's 25 characters and covers nothing (see Cmd_Firma_Click).
QWidget* Form_Licencia::creaFirma()
{
    auto* firma = new QGroupBox(QStringLiteral("Firma"), this);
    firma->setObjectName(QStringLiteral("FrmFirma"));
    auto* textoFirma = new QLineEdit(firma);
    textoFirma->setObjectName(QStringLiteral("TextFirma"));
    AcotaCaja(*textoFirma, 25);
    textoFirma->setMinimumWidth(AnchoCapitales(*textoFirma, 25));
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), firma);
    aceptar->setObjectName(QStringLiteral("Cmd_FrmAceptar"));
    auto* salir = new QPushButton(QStringLiteral("Salir"), firma);
    salir->setObjectName(QStringLiteral("Cmd_FrmSalir"));
    auto* fila = new QHBoxLayout(firma);
    fila->addWidget(textoFirma);
    fila->addWidget(aceptar);
    fila->addWidget(salir);
    fila->addStretch();
    firma->hide();
    return firma;
}

QLineEdit& Form_Licencia::texto(const QString& nombre) const { return control<QLineEdit>(nombre); }
CajaLista& Form_Licencia::lista(const QString& nombre) const { return control<CajaLista>(nombre); }
QCheckBox& Form_Licencia::casilla(const QString& nombre) const { return control<QCheckBox>(nombre); }
CajaFecha& Form_Licencia::fecha(const QString& nombre) const { return control<CajaFecha>(nombre); }
CajaMascara& Form_Licencia::mascara(const QString& nombre) const { return control<CajaMascara>(nombre); }
QSpinBox& Form_Licencia::numero(const QString& nombre) const { return control<QSpinBox>(nombre); }

void Form_Licencia::Form_Load()
{
    aplicaAccesos();
    for (const CampoLicencia& campo : CamposLicencia) {
        if (campo.tipo == TipoCampo::Fecha) {
            fecha(QLatin1String(campo.control)).setDate(app().reloj().hoy());
        }
    }
    buscador_->abre();
    CargaListas();
}

void Form_Licencia::aplicaAccesos()
{
    const QPair<int, QStringList> accesos[] = {
        {Acceso::Registrar, {QStringLiteral("Cmd_Registrar")}},
        {Acceso::Modificar, {QStringLiteral("Cmd_Modificar")}},
        {Acceso::Eliminar, {QStringLiteral("Cmd_Eliminar")}},
        {Acceso::Anular, {QStringLiteral("Cmd_Anular")}},
        {Acceso::ImprimirYBuscar, {QStringLiteral("Cmd_Imprimir"), QStringLiteral("Cmd_BuscaRut"),
             QStringLiteral("Cmd_BuscaTexto"), QStringLiteral("Cmd_Todos")}},
    };
    for (const auto& [indice, botones] : accesos) {
        for (const QString& boton : botones) {
            control(boton).setEnabled(app().tieneAcceso(indice));
        }
    }
}

void Form_Licencia::Cmd_Salir_Click()
{
    close();
}

// A date box left unread stops the print as it stops a store.
void Form_Licencia::Cmd_Imprimir_Click()
{
    if (fechasLeidas()) {
        impresion_->conVistaPrevia();
    }
}
