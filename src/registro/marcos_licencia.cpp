// The fields of the licence form: their controls, and the frames that lay
// them out by name.
#include "registro/marcos_licencia.h"

#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/caja_texto.h"
#include "plataforma/capa_plegable.h"
#include "registro/campos_licencia.h"
#include "registro/controles_licencia.h"
#include "dominio/reglas_solicitud.h"
#include "shell/forma.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <vector>

namespace {

// A frame of fields: each row lists its items left to right; an item
// starting with "=" is a caption, any other names a control. The last item
// of a row takes the rest of the row.
struct MarcoCampos {
    const char* nombre;
    const char* titulo;
    int columna;  // 0 or 1: which column of frames it stands in
    std::vector<std::vector<const char*>> filas;
};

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

QWidget* creaCampo(const CampoLicencia& campo, QWidget* forma)
{
    switch (campo.tipo) {
    case TipoCampo::Texto: {
        // A box shows its whole text up to a surname's 20 characters; a
        // longer one takes the rest of its row.
        auto* t = new QLineEdit(forma);
        AcotaCaja(*t, campo.largo);
        t->setMinimumWidth(AnchoCapitales(*t, qMin(campo.largo, 20)));
        return t;
    }
    case TipoCampo::Lista: {
        auto* l = new CajaLista(forma);
        AnchoPara(l, 16);
        return l;
    }
    case TipoCampo::Rut:
        return CajaMascara::rut(QLatin1Char(' '), forma);
    case TipoCampo::RutEscuela:
        return CajaMascara::rut(QLatin1Char('_'), forma);
    case TipoCampo::Certificado:
        return CajaMascara::digitos(11, QLatin1Char('_'), forma);
    case TipoCampo::Numero: {
        auto* n = new QSpinBox(forma);
        n->setRange(0, 999999999);
        n->setButtonSymbols(QAbstractSpinBox::NoButtons);
        n->setGroupSeparatorShown(false);
        AnchoPara(n, 9);
        return n;
    }
    case TipoCampo::Fecha:
        return new CajaFecha(forma);
    case TipoCampo::Casilla:
        return new QCheckBox(QString::fromUtf8(campo.titulo), forma);
    }
    return nullptr;
}

QGroupBox* creaMarco(const MarcoCampos& m, const Forma& forma, QWidget* padre)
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
                w = &forma.control(item);
                nombraControl(*w, columnaRotulo < 0 ? QString() : rotuloEn(r, columnaRotulo),
                              columnaRotulo == c - 1 || r == 0 ? QString() : rotuloEn(0, c));
            }
            const int ancho = c == int(fila.size()) - 1 ? columnasRejilla - c : 1;
            rejilla->addWidget(w, r, c, 1, ancho);
        }
    }
    return marco;
}

// The restriction help of a restriction box: a row of its frame, under the
// box, shown while the box has the focus (see the form's eventFilter), so
// that it covers no field.
void creaAyudaRestricciones(const QString& nombre, QWidget* forma)
{
    auto* ayuda = new QGroupBox(QStringLiteral("Restricciones"), forma);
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

}  // namespace

void CreaCamposLicencia(Forma& forma)
{
    for (const CampoLicencia& campo : CamposLicencia) {
        QWidget* w = creaCampo(campo, &forma);
        w->setObjectName(QLatin1String(campo.control));
    }
    for (const Ayuda& a : Ayudas) {
        forma.control(QLatin1String(a.control)).setToolTip(QString::fromUtf8(a.texto));
    }
    for (const char* ayuda : {"Frm_RestriccionesActual", "Frm_RestriccionesAnterior"}) {
        creaAyudaRestricciones(QLatin1String(ayuda), &forma);
    }
}

QWidget* CreaMarcosLicencia(Forma& forma)
{
    for (const GrupoCasillas& g : Grupos) {
        auto* grupo = new QGroupBox(QString::fromUtf8(g.titulo), &forma);
        grupo->setObjectName(QLatin1String(g.nombre));
        auto* rejilla = new QGridLayout(grupo);
        rejilla->setContentsMargins(6, 2, 6, 2);
        int i = 0;
        for (const CampoLicencia& campo : CamposLicencia) {
            if (campo.posicion >= g.desde && campo.posicion <= g.hasta) {
                rejilla->addWidget(&forma.control(QLatin1String(campo.control)), i / g.columnas,
                                   i % g.columnas);
                ++i;
            }
        }
    }
    // Two columns of frames side by side when the form is wide enough, else
    // the second under the first: the fields scroll only up and down.
    auto* contenido = new QWidget(&forma);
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
        pilas[m.columna]->addWidget(creaMarco(m, forma, contenido));
    }
    for (QVBoxLayout* pila : pilas) {
        pila->addStretch();
    }
    auto* desplazable = new QScrollArea(&forma);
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
        6 * forma.control(QStringLiteral("Text_Nombres")).sizeHint().height());
    return desplazable;
}
