#include "registro/form_licencia.h"

#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/caja_texto.h"
#include "plataforma/capa_plegable.h"
#include "plataforma/grilla.h"
#include "plataforma/tecla_como_tab.h"
#include "registro/campos_licencia.h"
#include "registro/controles_licencia.h"
#include "registro/form_denegacion.h"
#include "registro/form_detalle.h"
#include "dominio/reglas_solicitud.h"
#include "shell/aplicacion.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

// A frame of fields: each row lists its items left to right; an item
// starting with "=" is a caption, any other names a control. The last item
// of a row takes the rest of the row.
struct MarcoCampos {
    const char* nombre;
    const char* titulo;
    int columna;  // 0 or 1: which column of frames it stands in
    std::vector<std::vector<const char*>> filas;
};

namespace {

const MarcoCampos Marcos[] = {
    {"Frm_DatosPersonales", "Datos Personales", 0,
     {{"=Número Licencia", "MEd_NLicencia", "=Sexo", "Cbo_Sexo"},
      {"=Nombres", "Text_Nombres"},
      {"=Apellido paterno", "Text_ApPaterno"},
      {"=Apellido materno", "Text_ApMaterno"},
      {"=Domicilio", "Text_Domicilio"},
      {"=Comuna domicilio", "Text_ComunaDomicilio", "=Estudios", "Cbo_NivelEstudios"},
      {"=Fecha nacimiento", "DTP_FechaNacimiento", "=Edad cumplida", "NE_Edad"},
      {"=Tiene antecedentes", "Cbo_TieneAntecedentes", "=Foto", "Text_Foto"},
      {"=Huella", "Text_Huella"},
      {"Label_Aviso"}}},
    {"Frm_Examenes", "Resultado de exámenes", 0,
     {{"=", "=", "=", "=Fecha", "=Nombre profesional/encargado"},
      {"=Médico", "Chk_Medico", "Lbl_MedicoOk", "DTP_Medico", "Cbo_ProfesionalMedico"},
      {"=Teórico", "Chk_Teorico", "Lbl_TeoricoOK", "DTP_Teorico", "Text_ProfesionalTeorico"},
      {"=Práctico", "Chk_Practico", "Lbl_PracticoOk", "DTP_Practico", "Text_ProfesionalPractico"},
      {"=Observaciones", "Text_ObservaExamenes"},
      {"=", "Pnl_BotonesExamen"}}},
    {"Frm_EscuelaProfesional", "Datos escuela licencia profesional", 0,
     {{"=R.U.T", "MEd_RutEscuela", "=Nº Certif.", "Text_CertificadoEscuela"},
      {"=Aprobación", "DTP_FechaAprobacion"},
      {"=Especialidad", "Text_Especialidad"},
      {"=Nombre", "Text_EscuelaNombre"}}},
    {"Frm_EscuelaEspecial", "Datos escuela licencia especial", 0,
     {{"=R.U.T", "MEd_RutEscuelaEspecial", "=Resolución Minist.", "Text_EscuelaResolucionEspecial"},
      {"=Fecha", "DTP_FechaResolucionEspecial"},
      {"=Nombre", "Text_EscuelaNombreEspecial"},
      {"=Representante legal", "Text_RepresentanteEspecial"}}},
    {"Frm_LicenciaActual", "Licencia Actual", 1,
     {{"=Nº Especie Valorada", "Text_FolioActual", "=Fecha actual", "DTP_FechaOtorgaActual"},
      {"=F. Ultimo Control", "DTP_FechaUltimoControl", "=F. Próximo control",
       "DTP_FechaProximoControl"},
      {"=F.Otorgamiento", "DTP_FechaOtorgaInicial", "=01-01-1900 si es Primera vez"},
      {"=Restricciones", "Text_RestriccionActual", "=Certif. antecedentes ",
       "MEd_CertifAntecedentes"},
      {"Frm_RestriccionesActual"},
      {"=F. Certif. Antecedentes", "DTP_FechaCertificado", "=Fecha del ingreso",
       "DTP_FechaIngreso"},
      {"=Orden de ingreso Nº", "NE_OrdenIngreso", "=Valor del ingreso", "NE_ValorIngreso"},
      {"=¿ Dona Organos ?", "Cbo_Donante", "=Nº no donante", "Text_CorrNoDonante"},
      {"=Observaciones", "Text_ObservaLicenciaActual"},
      {"=Obs. resumen", "Text_Obs1"},
      {"=", "Text_Obs2"},
      {"Frm_Tramite"},
      {"Frm_ClasesActual"}}},
    {"Frm_LicenciaAnterior", "Licencia Anterior", 1,
     {{"=Comuna anterior", "Text_ComunaAnterior", "=Especie Valorada", "Text_FolioAnterior"},
      {"=Fecha otorgamiento", "DTP_FechaOtorgaAnterior", "=Fecha Vencimiento",
       "DTP_FechaVenceAnterior"},
      {"=Restricciones", "Text_RestriccionAnterior", "=Entrega Licencia", "Cbo_EntregaLicencia"},
      {"Frm_RestriccionesAnterior"},
      {"Frm_ClasesAnterior"}}},
};

// The least height of the form whose browser shows ten rows: a 1366x768
// screen at 100% less a task bar and a title bar.
constexpr int AltoParaDiezFilas = 680;

// Groups of check boxes inside the frames, by the positions of their boxes.
struct GrupoCasillas {
    const char* nombre;
    const char* titulo;
    int desde;
    int hasta;
    int columnas;
};

const GrupoCasillas Grupos[] = {
    {"Frm_Tramite", "Trámite que solicita", 26, 32, 4},
    {"Frm_ClasesActual", "Clases", 33, 44, 6},
    {"Frm_ClasesAnterior", "Clases", 50, 61, 6},
};

struct Ayuda {
    const char* control;
    const char* texto;
};

const Ayuda Ayudas[] = {
    {"Text_FolioActual", "Incluya las letras de la serie Ej.-    CA04354520"},
    {"MEd_NLicencia",
     "Anteponga un cero cuando corresponda,  Formato: Ej.- 09.507.357-7, 12.258.1255-K"},
    {"Text_ProfesionalTeorico", "Si el trámite es Exámen de Control, digite Control y presione OK"},
    {"Text_ProfesionalPractico", "Si el trámite es Exámen de Control, digite Control y presione OK"},
};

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

QLabel* rotulo(const QString& texto, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A control is named as the clerk reads it: by the caption before it in
// its row, under the heading of its column when other controls stand
// between ("Fecha Médico").
void nombraControl(QWidget& control, const QString& rotulo, const QString& encabezado)
{
    if (!rotulo.isEmpty() && control.accessibleName().isEmpty()) {
        control.setAccessibleName(encabezado.isEmpty() ? rotulo : encabezado + QLatin1Char(' ') + rotulo);
    }
}

}  // namespace

Form_Licencia::Form_Licencia(Aplicacion& app)
    : Forma(app, QStringLiteral("Form_Licencia"),
            QStringLiteral("Ingreso, Modificación y Eliminación de Licencias"))
{
    for (const CampoLicencia& campo : CamposLicencia) {
        QWidget* w = creaCampo(campo);
        w->setObjectName(QLatin1String(campo.control));
    }
    examenes_ = std::make_unique<ExamenesLicencia>(*this);
    labelAviso_ = new QLabel(QStringLiteral("Indefinida"), this);
    labelAviso_->setObjectName(QStringLiteral("Label_Aviso"));
    QFont aviso = labelAviso_->font();
    aviso.setBold(true);
    aviso.setPointSize(aviso.pointSize() + 2);
    labelAviso_->setFont(aviso);
    labelAviso_->setStyleSheet(QStringLiteral("color: #1f4e8c;"));
    for (const Ayuda& a : Ayudas) {
        control(QLatin1String(a.control)).setToolTip(QString::fromUtf8(a.texto));
    }

    for (const char* ayuda : {"Frm_RestriccionesActual", "Frm_RestriccionesAnterior"}) {
        creaAyudaRestricciones(QLatin1String(ayuda));
    }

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
    izquierda->addWidget(creaMarcos(), 4);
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

QWidget* Form_Licencia::creaCampo(const CampoLicencia& campo)
{
    switch (campo.tipo) {
    case TipoCampo::Texto: {
        // A box shows its whole text up to a surname's 20 characters; a
        // longer one takes the rest of its row.
        auto* t = new QLineEdit(this);
        AcotaCaja(*t, campo.largo);
        t->setMinimumWidth(AnchoCapitales(*t, qMin(campo.largo, 20)));
        return t;
    }
    case TipoCampo::Lista: {
        auto* l = new CajaLista(this);
        AnchoPara(l, 16);
        return l;
    }
    case TipoCampo::Rut:
        return CajaMascara::rut(QLatin1Char(' '), this);
    case TipoCampo::RutEscuela:
        return CajaMascara::rut(QLatin1Char('_'), this);
    case TipoCampo::Certificado:
        return CajaMascara::digitos(11, QLatin1Char('_'), this);
    case TipoCampo::Numero: {
        auto* n = new QSpinBox(this);
        n->setRange(0, 999999999);
        n->setButtonSymbols(QAbstractSpinBox::NoButtons);
        n->setGroupSeparatorShown(false);
        AnchoPara(n, 9);
        return n;
    }
    case TipoCampo::Fecha:
        return new CajaFecha(this);
    case TipoCampo::Casilla:
        return new QCheckBox(QString::fromUtf8(campo.titulo), this);
    }
    return nullptr;
}

QWidget* Form_Licencia::creaMarcos()
{
    for (const GrupoCasillas& g : Grupos) {
        auto* grupo = new QGroupBox(QString::fromUtf8(g.titulo), this);
        grupo->setObjectName(QLatin1String(g.nombre));
        auto* rejilla = new QGridLayout(grupo);
        rejilla->setContentsMargins(6, 2, 6, 2);
        int i = 0;
        for (const CampoLicencia& campo : CamposLicencia) {
            if (campo.posicion >= g.desde && campo.posicion <= g.hasta) {
                rejilla->addWidget(&control(QLatin1String(campo.control)), i / g.columnas,
                                   i % g.columnas);
                ++i;
            }
        }
    }
    // Two columns of frames side by side when the form is wide enough, else
    // the second under the first: the fields scroll only up and down.
    auto* contenido = new QWidget(this);
    auto* columnas = new CapaPlegable(contenido);
    columnas->setSpacing(8);
    QVBoxLayout* pilas[2] = {};
    for (QVBoxLayout*& pila : pilas) {
        auto* columna = new QWidget(contenido);
        columna->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        pila = new QVBoxLayout(columna);
        pila->setContentsMargins(0, 0, 0, 0);
        columnas->addWidget(columna);
    }
    for (const MarcoCampos& m : Marcos) {
        pilas[m.columna]->addWidget(creaMarco(m, contenido));
    }
    for (QVBoxLayout* pila : pilas) {
        pila->addStretch();
    }
    auto* desplazable = new QScrollArea(this);
    desplazable->setObjectName(QStringLiteral("Scr_Campos"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The focus goes to the fields inside, never to the area itself.
    desplazable->setFocusPolicy(Qt::NoFocus);
    desplazable->setWidget(contenido);
    // As wide as the widest frame, so that none is ever cut; some rows of
    // fields in view, whatever the screen.
    desplazable->setMinimumSize(
        contenido->minimumSizeHint().width() + desplazable->verticalScrollBar()->sizeHint().width(),
        6 * control(QStringLiteral("Text_Nombres")).sizeHint().height());
    return desplazable;
}

QGroupBox* Form_Licencia::creaMarco(const MarcoCampos& m, QWidget* padre)
{
    auto* marco = new QGroupBox(QString::fromUtf8(m.titulo), padre);
    marco->setObjectName(QLatin1String(m.nombre));
    auto* rejilla = new QGridLayout(marco);
    rejilla->setContentsMargins(6, 4, 6, 4);
    rejilla->setVerticalSpacing(3);
    int columnasRejilla = 0;
    for (const auto& fila : m.filas) {
        columnasRejilla = qMax(columnasRejilla, int(fila.size()));
    }
    const auto rotuloEn = [&m](int r, int c) {
        const auto& fila = m.filas[size_t(r)];
        const QString item = c < int(fila.size()) ? QString::fromUtf8(fila[size_t(c)]) : QString();
        return item.startsWith(QLatin1Char('=')) ? item.mid(1).trimmed() : QString();
    };
    for (int r = 0; r < int(m.filas.size()); ++r) {
        const auto& fila = m.filas[size_t(r)];
        int columnaRotulo = -1;
        for (int c = 0; c < int(fila.size()); ++c) {
            const QString item = QString::fromUtf8(fila[size_t(c)]);
            QWidget* w = nullptr;
            if (item.startsWith(QLatin1Char('='))) {
                w = rotulo(item.mid(1), marco);
                columnaRotulo = rotuloEn(r, c).isEmpty() ? columnaRotulo : c;
            } else {
                w = &control(item);
                nombraControl(*w, columnaRotulo < 0 ? QString() : rotuloEn(r, columnaRotulo),
                              columnaRotulo == c - 1 || r == 0 ? QString() : rotuloEn(0, c));
            }
            const int ancho = c == int(fila.size()) - 1 ? columnasRejilla - c : 1;
            rejilla->addWidget(w, r, c, 1, ancho);
        }
    }
    return marco;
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

// The restriction help of a restriction box: a row of its frame, under the
// box, shown while the box has the focus (see eventFilter), so that it
// covers no field.
void Form_Licencia::creaAyudaRestricciones(const QString& nombre)
{
    auto* ayuda = new QGroupBox(QStringLiteral("Restricciones"), this);
    ayuda->setObjectName(nombre);
    auto* rejilla = new QGridLayout(ayuda);
    rejilla->setContentsMargins(6, 2, 6, 2);
    rejilla->setVerticalSpacing(0);
    const QStringList lineas = Vocabulario::Restricciones + QStringList{Vocabulario::FormatoRestricciones};
    const int porColumna = (int(lineas.size()) + 1) / 2;
    for (int i = 0; i < int(lineas.size()); ++i) {
        rejilla->addWidget(new QLabel(lineas[i], ayuda), i % porColumna, i / porColumna);
    }
    ayuda->hide();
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
