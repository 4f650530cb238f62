// The fields of the licence form: lists, clearing, loading a grid row, and
// the small behaviours of single fields.
#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/grilla.h"
#include "plataforma/tecla_como_tab.h"
#include "registro/campos_licencia.h"
#include "dominio/columnas_licencia.h"
#include "registro/form_licencia.h"

#include "registro/form_denegacion.h"
#include "dominio/reglas_solicitud.h"
#include "shell/aplicacion.h"
#include "datos/recordset.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace {

// Fields that "Limpiar Campos" leaves as they are.
const QStringList NoSeLimpian = {
    QStringLiteral("Cbo_ProfesionalMedico"), QStringLiteral("Cbo_EntregaLicencia"),
    QStringLiteral("Cbo_Donante"),           QStringLiteral("DTP_Medico"),
    QStringLiteral("DTP_Teorico"),           QStringLiteral("DTP_Practico"),
};

// Clearing puts this blank mask into every Rut and RutEscuela field that is not kept.
const QString RutEnBlanco = QStringLiteral("00.000.000-0");

// The entry a stored list value stands for: the entry itself, or, for a
// list stored cut to `corte` characters, the first entry that begins so.
QString EntradaGuardada(const CajaLista& lista, const QString& guardado, int corte)
{
    // The stored text is returned as is when the list is not stored cut (corte 0), when it is
    // empty, or when an entry matches it exactly.
    if (corte == 0 || guardado.isEmpty() || lista.findText(guardado, Qt::MatchExactly) >= 0) {
        return guardado;
    }
    // Example: stored "ABC" with corte 3 and entries "ABCDE" and "XYZ" gives "ABCDE", the first
    // entry whose first three characters match.
    for (int i = 0; i < lista.count(); ++i) {
        if (lista.itemText(i).left(corte) == guardado) {
            return lista.itemText(i);
        }
    }
    // With no entry beginning so, the stored text is still shown, so nothing read is lost.
    return guardado;
}

// The fixed lists, in the order they are filled after the physicians.
const QPair<const char*, const QStringList*> ListasFijas[] = {
    {"Cbo_EntregaLicencia", &Vocabulario::EntregaLicencia},
    {"Cbo_TieneAntecedentes", &Vocabulario::Antecedentes},
    {"Cbo_Sexo", &Vocabulario::Sexo},
    {"Cbo_NivelEstudios", &Vocabulario::Estudios},
    {"Cbo_Donante", &Vocabulario::Donante},
};

// Once the fields are laid out again with the help under the box, both
// come into view, the box first.
void muestraConSuAyuda(QWidget& caja, QWidget& ayuda)
{
    // A zero timeout defers the scrolling until the layout has handled the help's new visibility.
    // The help widget is the context object, so the call is dropped if it is destroyed first.
    QTimer::singleShot(0, &ayuda, [&caja, &ayuda] {
        MuestraEnSuArea(ayuda);
        MuestraEnSuArea(caja);
    });
}

}  // namespace

void Form_Licencia::CargaListas()
{
    Recordset medicos = app().conexion().consulta(QStringLiteral("SELECT * FROM TMedicos"));
    // With no physicians the fixed lists are not filled either, since the method returns here.
    if (medicos.recordCount() == 0) {
        app().mensajes().muestra(QStringLiteral("No hay médicos registrados"),
                                 QStringLiteral("Error en registro de médicos"));
        return;
    }
    QStringList nombres;
    for (medicos.moveFirst(); !medicos.eof(); medicos.moveNext()) {
        nombres << medicos.texto(QStringLiteral("Nombres"));
    }
    medicos.close();
    CajaLista& profesional = lista(QStringLiteral("Cbo_ProfesionalMedico"));
    // The prompt is set before the names are filled in.
    profesional.fijaTexto(QStringLiteral("Selecione el Médico"));
    profesional.llena(nombres);
    for (const auto& [control, entradas] : ListasFijas) {
        lista(QLatin1String(control)).llena(*entradas);
    }
}

void Form_Licencia::Cmd_Limpiar_Click()
{
    // Forgetting the loaded application means a later modify, annul or delete has no earlier read
    // to compare with. The blank hand-over gives "Detalle" and "Denegación" a new application.
    cargada_.reset();
    entrega_ = SolicitudEnBlanco();
    MSHF_Licencias().quitaFilaActual();
    labelAviso_->setText(QStringLiteral("Indefinido"));
    const QDate hoy = app().reloj().hoy();
    for (const CampoLicencia& campo : CamposLicencia) {
        const QString nombre = QLatin1String(campo.control);
        // The physician, hand-over, donor and exam dates carry over to the next application typed.
        if (NoSeLimpian.contains(nombre)) {
            continue;
        }
        switch (campo.tipo) {
        case TipoCampo::Fecha:
            fecha(nombre).setDate(hoy);
            break;
        case TipoCampo::Rut:
        case TipoCampo::RutEscuela:
            mascara(nombre).fijaTexto(RutEnBlanco);
            break;
        case TipoCampo::Certificado:
            // Eleven underscores are the blank certificate mask.
            mascara(nombre).fijaTexto(QString(11, QLatin1Char('_')));
            break;
        default:
            // Text, list, number and check fields are emptied through fijaCampo. A number field
            // gets 0, clamped to its range.
            fijaCampo(campo, QString());
        }
    }
    // The exam marks are refreshed after the fields they read have changed.
    examenes_->actualizaMarcas();
}

void Form_Licencia::MSHF_Licencias_Click()
{
    cargaFila(MSHF_Licencias().filaActual());
}

bool Form_Licencia::CargaFolio(const QString& folio)
{
    // When the folio cannot be shown, the form keeps what it had. Otherwise the row made current
    // loads as a click would.
    if (!buscador_->muestraFolio(folio)) {
        return false;
    }
    MSHF_Licencias_Click();
    return true;
}

void Form_Licencia::devuelvePruebas(const Pruebas& pruebas, bool medicoAprobado)
{
    // Only the hand-over changes here. The grid row stays as stored until "Modificar" saves it.
    entrega_.pruebas = pruebas;
    examenes_->fijaMedico(medicoAprobado);
    entrega_.estado.estado = medicoAprobado ? Estados::Ok : Estados::Reprobado;
}

void Form_Licencia::devuelveDenegacion(const Denegacion& denegacion)
{
    entrega_.denegacion = denegacion;
}

void Form_Licencia::cargaFila(int fila)
{
    // Row 0 is the header, so a click there loads nothing.
    if (fila < 1) {
        return;  // the header row holds no application
    }
    const Grilla& grilla = MSHF_Licencias();
    // Column 1 of the grid holds the state shown in the label.
    labelAviso_->setText(QStringLiteral("Estado Licencia ") + grilla.texto(fila, 1));
    // Two copies are kept. cargada_ is the row as read, for the check against other workstations.
    // entrega_ is built from the texts as shown.
    cargada_ = SolicitudDeTextos(grilla.filaLeida(fila));
    QStringList mostrados;
    for (int columna = 1; columna <= NumeroColumnasLicencia; ++columna) {
        mostrados << grilla.texto(fila, columna);
    }
    entrega_ = SolicitudDeTextos(mostrados);
    muestraSolicitud(entrega_);
    ofreceDenegacion();
}

void Form_Licencia::ofreceDenegacion()
{
    // Nothing is proposed without a proposer or without a loaded application.
    const auto propuesta = propone_ && cargada_ ? propone_(*cargada_) : std::nullopt;
    // The reason is used 1-based, so reason 1 is index 0. The offer is skipped when that reason
    // already has text.
    if (!propuesta ||
        !entrega_.denegacion.razones[size_t(propuesta->razon - 1)].trimmed().isEmpty()) {
        return;
    }
    const QString pregunta = propuesta->motivo + QStringLiteral("\n\n¿Abrir la denegación con la razón %1 marcada? "
                                                                "Se graba solo si la confirma con «Regresar» y "
                                                                "luego «Modificar».")
                                                     .arg(propuesta->razon, 2, 10, QLatin1Char('0'));
    if (app().mensajes().muestra(pregunta, QStringLiteral("Denegación propuesta"), Botones::SiNo) != Respuesta::Si) {
        return;
    }
    // propuesta_ is set only while "Denegación" is open, so denegacionMostrada returns it there.
    // It is reset when the dialog closes.
    propuesta_ = ConRazon(entrega_.denegacion, propuesta->razon, entrega_.clases);
    app().muestraModal<Form_Denegacion>(this);
    propuesta_.reset();
}

void Form_Licencia::muestraSolicitud(const Solicitud& solicitud)
{
    const QStringList textos = TextosDeSolicitud(solicitud);
    for (const CampoLicencia& campo : CamposLicencia) {
        // Field positions are 1-based column numbers, so position 1 reads textos[0].
        fijaCampo(campo, textos[campo.posicion - 1]);
    }
    examenes_->actualizaMarcas();
}

void Form_Licencia::fijaCampo(const CampoLicencia& campo, const QString& valor)
{
    const QString nombre = QLatin1String(campo.control);
    switch (campo.tipo) {
    case TipoCampo::Texto:
        texto(nombre).setText(valor);
        break;
    case TipoCampo::Lista:
        lista(nombre).fijaTexto(EntradaGuardada(lista(nombre), valor, campo.largo));
        break;
    case TipoCampo::Rut:
    case TipoCampo::RutEscuela:
    case TipoCampo::Certificado:
        mascara(nombre).fijaTexto(valor);
        break;
    case TipoCampo::Numero: {
        QSpinBox& caja = numero(nombre);
        // Text that does not parse gives 0. A value outside the box's range is clamped, so one
        // above the maximum shows the maximum.
        const qlonglong leido = valor.trimmed().toLongLong();
        caja.setValue(int(qBound(qlonglong(caja.minimum()), leido, qlonglong(caja.maximum()))));
        break;
    }
    case TipoCampo::Fecha:
        fecha(nombre).fijaTexto(valor);
        break;
    case TipoCampo::Casilla:
        casilla(nombre).setChecked(EsSi(valor));
        break;
    }
}

void Form_Licencia::NE_Edad_Calcula()
{
    QSpinBox& edad = numero(QStringLiteral("NE_Edad"));
    // The age is computed from the birth date only when it is still 0, so an age the clerk typed
    // stays.
    if (edad.value() == 0) {
        edad.setValue(EdadCumplida(fecha(QStringLiteral("DTP_FechaNacimiento")).date(),
                                   app().reloj().hoy()));
    }
}

bool Form_Licencia::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only focus entering or leaving the filtered fields matters. Other events pass through
    // unchanged.
    const bool entra = evento->type() == QEvent::FocusIn;
    const bool sale = evento->type() == QEvent::FocusOut;
    const QString nombre = objeto->objectName();
    const QLatin1String restriccion("Text_Restriccion");
    protege([&] {
        if (entra && nombre == QLatin1String("NE_Edad")) {
            NE_Edad_Calcula();
        } else if ((entra || sale) && nombre.startsWith(restriccion)) {
            // Text_RestriccionActual shows Frm_RestriccionesActual.
            QWidget& ayuda = control(QStringLiteral("Frm_Restricciones") + nombre.mid(restriccion.size()));
            // The help stays visible only while its field has focus.
            ayuda.setVisible(entra);
            if (entra) {
                muestraConSuAyuda(*static_cast<QWidget*>(objeto), ayuda);
            }
        }
    });
    // The event is never consumed here, so the field still takes its focus change.
    return Forma::eventFilter(objeto, evento);
}
