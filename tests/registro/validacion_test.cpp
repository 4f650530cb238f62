/*
 * Tests of the licence form's save-time check, driven through the form's own widgets. The fixture
 * opens the form in a test environment with every access entry set and one doctor registered, then
 * fills it with a valid renewal. Helpers set text, tick boxes and return the first message box the
 * check raised. Most cases restore the valid form, break one field, call ValidaLicencia with the
 * Graba scope and compare the recorded text and title. Others press the form's buttons with
 * answers queued in the message recorder, then check questions, focus, selection, scrolling and
 * the rows stored in TLicencias.
 */
#include "entorno.h"
#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "prueba.h"
#include "registro/form_licencia.h"
#include "datos/recordset.h"
#include "solicitud_valida.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <functional>

namespace {

// The licence form holding a renewal (change of class, B) that passes every
// check without a question.
class Validacion : public ::testing::Test {
public:
    void SetUp() override
    {
        e.app().Accesos.fill(1);
        // Registered before the form is opened; opening it with TMedicos empty reports "No hay
        // médicos registrados", as a later test shows.
        e.agregaMedico("DR. PEDRO SOTO");
        f = &e.app().forma<Form_Licencia>();
        preparaValida();
    }

    // Called again at the start of each case on the same form instance, so it must reset every
    // field an earlier case broke.
    void preparaValida() { LlenaSolicitudValida(*f); }

    void muestraActiva()
    {
        // Focus and selection checks need the form shown and active; it gets a fixed size before
        // showing.
        f->resize(1366, 768);
        f->show();
        QApplication::setActiveWindow(f);
        // An ASSERT inside a void helper only leaves the helper; the calling test carries on after
        // recording the failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }

    void texto(const char* control, const QString& valor)
    {
        // Combo boxes are named with the "Cbo_" prefix and take text through the list's own
        // fijaTexto; every other name is treated as a line edit.
        if (QString(control).startsWith("Cbo_")) {
            f->lista(control).fijaTexto(valor);
        } else {
            f->texto(control).setText(valor);
        }
    }
    void marca(const char* control, bool valor) { f->casilla(control).setChecked(valor); }

    // The first message the check shows, as "text | title"; empty when it
    // passes without a word.
    QString primerMensaje()
    {
        // Cleared first so that entry 0 is the first box raised by this check.
        e.mensajes->cajas.clear();
        const bool valida = f->ValidaLicencia(AlcanceRevision::Graba);
        if (e.mensajes->cajas.empty()) {
            // A rejection that showed no box yields a marker text, so it can never equal an
            // expected message or the empty pass result.
            return valida ? QString() : QStringLiteral("(rechazo sin mensaje)");
        }
        // Any box here means the check must also have refused the form.
        EXPECT_FALSE(valida);
        return e.mensajes->cajas[0].texto + " | " + e.mensajes->cajas[0].titulo;
    }

    Entorno e;
    Form_Licencia* f = nullptr;
};

}  // namespace

TEST_F(Validacion, CadaPasoConSuMensajeYTitulo)
{
    // Baseline: the untouched valid form passes with no message at all, so each case below shows
    // only its own broken step.
    EXPECT_EQ(primerMensaje(), "");
    // Each case breaks one step and expects that step's message first, so every change must leave
    // all earlier steps still passing.
    const struct {
        const char* paso;
        std::function<void(Validacion&)> rompe;
        const char* mensaje;
    } casos[] = {
        {"1", [](Validacion& v) { v.f->mascara("MEd_NLicencia").fijaTexto("09.507.357-"); },
         "RUT no tiene información digitada | Error en RUT"},
        {"2", [](Validacion& v) { v.texto("Cbo_EntregaLicencia", "Perdida"); },
         "No tiene seleccionado la entrega de licencia anterior | Error en Entrega de Licencia"},
        {"3", [](Validacion& v) { v.texto("Cbo_TieneAntecedentes", ""); },
         "No tiene seleccionado los antecedentes | Error en Antecedentes"},
        {"4", [](Validacion& v) { v.f->numero("NE_Edad").setValue(16); },
         "No tiene digitada la edad correctamente, debe ser mayor que 16 años | Error en Edad"},
        {"5", [](Validacion& v) { v.texto("Text_Nombres", "   "); },
         "No ha digitado un nombre | Error en Nombres"},
        {"6", [](Validacion& v) { v.texto("Cbo_NivelEstudios", "Universitaria"); },
         "No tiene seleccionado los estudios | Error en Estudios"},
        {"7", [](Validacion& v) { v.texto("Text_ApPaterno", ""); },
         "No ha digitado el apellido paterno | Error en Apellido Paterno"},
        {"8", [](Validacion& v) { v.texto("Text_ApMaterno", ""); },
         "No ha digitado el apellido materno | Error en Apellido Materno"},
        {"9", [](Validacion& v) { v.texto("Text_Domicilio", ""); },
         "No ha digitado el domicilio | Error en Domicilio"},
        {"10", [](Validacion& v) { v.texto("Text_ComunaDomicilio", ""); },
         "No ha digitado la Comuna del domicilio | Error en Comuna de Domicilio"},
        {"11", [](Validacion& v) { v.texto("Cbo_Sexo", "Otro"); },
         "No tiene seleccionado el sexo | Error en Sexo"},
        {"12", [](Validacion& v) { v.texto("Text_FolioActual", ""); },
         "No ha digitado el folio del formulario  <Especie Valorada Número> | Error en el folio "
         "actual del formulario"},
        {"13", [](Validacion& v) { v.f->mascara("MEd_CertifAntecedentes").fijaTexto(""); },
         "Certificado de Antecedentes no tiene información digitada | Error en Certificado "
         "Antecedentes"},
        {"14",
         [](Validacion& v) {
             // Combined with a first-time request, "S/Certif. X Control" is refused by step 14
             // even though the certificate is present.
             v.marca("Chk_PrimeraVez", true);
             v.texto("Cbo_NivelEstudios", "S/Certif. X Control");
         },
         "Es Primera vez, debe llevar nivel de estudios | Error en Nivel de estudios"},
        {"15",
         [](Validacion& v) {
             // The same empty certificate reported by step 13 gets step 15's message once a study
             // level such as "Básica completa" is chosen.
             v.f->mascara("MEd_CertifAntecedentes").fijaTexto("");
             v.texto("Cbo_NivelEstudios", "Básica completa");
         },
         "No ha digitado el número de certificado de antecedentes | Error en el certificado de "
         "antecedentes"},
        {"16", [](Validacion& v) { v.marca("Chk_CambioClase", false); },
         "No tiene seleccionado el tramite que solicita | Error en Tramite que Solicita"},
        {"17",
         [](Validacion& v) {
             // The fixture's current class is B; with only F marked, the check reports that no
             // current class is selected.
             v.marca("Chk_B", false);
             v.marca("Chk_F", true);
         },
         "No tiene seleccionado la clase de licencia actual | Error en Licencia actual"},
        {"18a", [](Validacion& v) { v.texto("Text_ComunaAnterior", " "); },
         "No ha digitado la Comuna Licencia Anterior | Error en Comuna Licencia anterior"},
        {"18b",
         [](Validacion& v) {
             // The same rule for the previous class: the fixture's B is replaced by F alone.
             v.marca("Chk_Ba", false);
             v.marca("Chk_Fa", true);
         },
         "No tiene seleccionado la clase de licencia anterior | Error en Licencia anterior"},
        {"18c", [](Validacion& v) { v.texto("Text_FolioAnterior", ""); },
         "No ha digitado el folio anterior | Error en el Folio anterior"},
        {"19a", [](Validacion& v) { v.marca("Chk_A2", true); },
         "RUT de la escuela no tiene información digitada | Error en RUT de la escuela"},
        {"19a vacío",
         [](Validacion& v) {
             // An empty school RUT gets the same message as the one left in the box after
             // clearing.
             v.marca("Chk_A2", true);
             v.f->mascara("MEd_RutEscuela").fijaTexto("");
         },
         "RUT de la escuela no tiene información digitada | Error en RUT de la escuela"},
        {"19b",
         [](Validacion& v) {
             // With a school RUT filled in, the next missing item is the school's certificate
             // number.
             v.marca("Chk_A2", true);
             v.f->mascara("MEd_RutEscuela").fijaTexto("76.123.456-K");
         },
         "No ha digitado el número de certificado de la escuela de conductores | Error en el "
         "certificado de escuela de conductores"},
        {"19c",
         [](Validacion& v) {
             // With RUT and certificate given, the specialty of the professional class is what
             // remains missing.
             v.marca("Chk_A2", true);
             v.f->mascara("MEd_RutEscuela").fijaTexto("76.123.456-K");
             v.texto("Text_CertificadoEscuela", "C-55");
         },
         "No ha digitado la especialidad de su clase de licencia | Error en la especialidad de la "
         "licencia"},
        {"20", [](Validacion& v) { v.texto("Cbo_ProfesionalMedico", "DR. NADIE"); },
         "No tiene seleccionado el profesional médico | Error en Profesional Mèdico"},
        {"21a", [](Validacion& v) { v.texto("Text_ProfesionalTeorico", ""); },
         "No ha digitado el nombre del responsable del exámen teórico | Error en nombre del "
         "responsable teórico"},
        {"21b", [](Validacion& v) { v.texto("Text_ProfesionalPractico", ""); },
         "No ha digitado el nombre del responsable del exámen práctico | Error en nombre del "
         "responsable práctico"},
    };
    for (const auto& caso : casos) {
        // Restores the valid form before every case so that only the one change from rompe is
        // tested.
        preparaValida();
        caso.rompe(*this);
        EXPECT_EQ(primerMensaje(), caso.mensaje) << "paso " << caso.paso;
    }
}

TEST_F(Validacion, LosPasosTreceAQuinceSeSolapan)
{
    // The certificate box holds only placeholder underscores in every case; the study level and
    // the first-time mark decide which of steps 13 to 15 speaks. For example, "1º Medio" gives
    // step 13's title, while "Básica completa" gives step 15's.
    const struct {
        const char* estudios;
        bool primeraVez;
        const char* titulo;
    } casos[] = {
        {"S/Certif. X Control", true, "Error en Nivel de estudios"},
        {"Básica completa", false, "Error en el certificado de antecedentes"},
        {"1º Medio", false, "Error en Certificado Antecedentes"},
        {"S/Certif. X Control", false, "Error en el certificado de antecedentes"},
    };
    for (const auto& caso : casos) {
        preparaValida();
        f->mascara("MEd_CertifAntecedentes").fijaTexto("___________");
        texto("Cbo_NivelEstudios", caso.estudios);
        marca("Chk_PrimeraVez", caso.primeraVez);
        EXPECT_TRUE(primerMensaje().endsWith(caso.titulo)) << caso.estudios;
    }
    // A first-time application without education is refused even with a certificate.
    preparaValida();
    // With the certificate still present from preparaValida, only the first-time rule can refuse
    // this form.
    marca("Chk_PrimeraVez", true);
    texto("Cbo_NivelEstudios", "s/certif. x control");
    // The lower-case spelling is still matched to the list item, as the next test shows.
    EXPECT_TRUE(primerMensaje().endsWith("Error en Nivel de estudios"));
}

TEST_F(Validacion, ListasAceptanTextoSinMayusculasYLoSeleccionan)
{
    // Text in any case selects the matching item and takes its stored spelling: "femenino" selects
    // position 0, shown as "Femenino".
    texto("Cbo_Sexo", "femenino");
    texto("Cbo_NivelEstudios", "BÁSICA COMPLETA");
    // A full certificate number keeps steps 13 and 15 quiet.
    f->mascara("MEd_CertifAntecedentes").fijaTexto("12345678901");
    EXPECT_EQ(primerMensaje(), "");
    EXPECT_EQ(f->lista("Cbo_Sexo").posicion(), 1 - 1);
    EXPECT_EQ(f->lista("Cbo_Sexo").texto(), "Femenino");
    EXPECT_EQ(f->lista("Cbo_NivelEstudios").posicion(), 1);
    // Typing into a chosen list leaves nothing chosen until the check finds it.
    f->lista("Cbo_Sexo").lineEdit()->setText("x");
    emit f->lista("Cbo_Sexo").lineEdit()->textEdited("x");
    // Position -1 means nothing is selected, so the check reports the sex as unselected.
    EXPECT_EQ(f->lista("Cbo_Sexo").posicion(), -1);
    EXPECT_EQ(primerMensaje(), "No tiene seleccionado el sexo | Error en Sexo");
}

TEST_F(Validacion, EdadDiecisieteYRenovacionConLicenciaExtraviada)
{
    // 17 is accepted where step 4 refuses 16.
    f->numero("NE_Edad").setValue(17);
    texto("Text_FolioAnterior", "");
    // An empty previous folio passes when the old licence is "extraviada"; the delivery list also
    // matches this lower-case spelling.
    texto("Cbo_EntregaLicencia", "extraviada");
    EXPECT_EQ(primerMensaje(), "");
}

TEST_F(Validacion, ClaseProfesionalNuevaSoloSiNoLaTeniaAntes)
{
    // A2 as a change of class for someone who already held A2.
    marca("Chk_A2", true);
    marca("Chk_A2a", true);
    EXPECT_EQ(primerMensaje(), "");
    // Without a class-granting request there is no new professional class.
    marca("Chk_A2a", false);
    // Switching the request to a duplicate grants no class, so the professional class needs no
    // school data either.
    marca("Chk_CambioClase", false);
    marca("Chk_Duplicado", true);
    EXPECT_EQ(primerMensaje(), "");
    // After clearing, the school RUT is "00.000.000-0": a new class fails.
    marca("Chk_CambioClase", true);
    EXPECT_EQ(primerMensaje(), "RUT de la escuela no tiene información digitada | Error en RUT de la escuela");
}

TEST_F(Validacion, ConfirmacionesDeExamenReprobado)
{
    // These texts are compared exactly, including their spelling and the triple asterisks.
    const QString medico = "El examen médico esta siendo reprobado, [SI]:Correcto, deseo continuar *** "
                           "[NO]:Existe un error, deseo rectificar";
    const QString otro = "Esta reprobando el exámen, [SI]:Correcto, deseo continuar *** [NO]:Existe "
                         "un error, deseo rectificar";
    const struct {
        bool medico, teorico;
        const char* solicitud;
        std::optional<Respuesta> respuesta;
        QString pregunta;
        const char* titulo;
        bool valida;
    } casos[] = {
        {false, true, "Chk_CambioClase", Respuesta::Si, medico, "Reprobado !!!!!!!!! por examen medico", true},
        {false, true, "Chk_CambioClase", Respuesta::No, medico, "Reprobado !!!!!!!!! por examen medico", false},
        {true, false, "Chk_CambioClase", Respuesta::Si, otro, "Reprobado !!!!!!!!!", true},
        {true, false, "Chk_CambioClase", Respuesta::No, otro, "Reprobado !!!!!!!!!", false},
        {true, false, "Chk_Duplicado", std::nullopt, QString(), "", true},
    };
    for (const auto& c : casos) {
        preparaValida();
        // Unticked first so that each case has only its own request ticked.
        marca("Chk_CambioClase", false);
        marca(c.solicitud, true);
        marca("Chk_Medico", c.medico);
        marca("Chk_Teorico", c.teorico);
        e.mensajes->cajas.clear();
        if (c.respuesta) {
            // The answer is queued before the check, and the recorder uses it when the box
            // appears.
            e.mensajes->responde(*c.respuesta);
        }
        EXPECT_EQ(f->ValidaLicencia(AlcanceRevision::Graba), c.valida);
        if (c.pregunta.isEmpty()) {
            EXPECT_TRUE(e.mensajes->cajas.empty());
            continue;
        }
        // Exactly one box: the question itself, with no further message after the answer.
        ASSERT_EQ(e.mensajes->cajas.size(), 1u);
        EXPECT_EQ(e.mensajes->cajas[0].texto, c.pregunta);
        EXPECT_EQ(e.mensajes->cajas[0].titulo, c.titulo);
        EXPECT_EQ(e.mensajes->cajas[0].botones, Botones::SiNo);
    }
}

TEST_F(Validacion, SinMedicosElPasoVeinteNoPasa)
{
    // Unloads the form and runs the pending deletions, so the next forma call builds a new form
    // that reads the emptied doctor table.
    e.app().descarga<Form_Licencia>();
    Entorno::procesaEliminaciones();
    e.conexion().ejecuta("DELETE FROM TMedicos");
    e.mensajes->cajas.clear();
    f = &e.app().forma<Form_Licencia>();
    EXPECT_EQ(e.mensajes->textos(), QStringList({"No hay médicos registrados"}));
    preparaValida();
    // With no doctors the list has nothing selected, so step 20 cannot pass.
    EXPECT_EQ(f->lista("Cbo_ProfesionalMedico").posicion(), -1);
    const QString mensaje = primerMensaje();
    // Only a rejection with some message is required here.
    EXPECT_FALSE(mensaje.isEmpty());
}

TEST_F(Validacion, SoloLosCuatroComandosQueGuardanValidan)
{
    // An empty name fails step 5, so each save command must show that message and store nothing.
    texto("Text_Nombres", "");
    for (const char* boton : {"Cmd_Registrar", "Cmd_Modificar", "Cmd_Anular", "Cmd_Eliminar"}) {
        e.mensajes->cajas.clear();
        f->findChild<QPushButton*>(boton)->click();
        EXPECT_EQ(e.mensajes->textos(), QStringList({"No ha digitado un nombre"})) << boton;
    }
    // None of the four saving buttons added a row.
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TLicencias").valor("n").toInt(), 0);
    // These buttons do not run the save check, so the name message never appears.
    for (const char* boton : {"Cmd_Firma", "Cmd_Detalle1", "Cmd_Denegacion", "Cmd_Imprimir"}) {
        e.mensajes->cajas.clear();
        f->findChild<QPushButton*>(boton)->click();
        EXPECT_FALSE(e.mensajes->textos().contains("No ha digitado un nombre")) << boton;
    }
}

// A RUT typed with a check digit that does not match is asked about before
// a register or a modify stores it, No by default: No stores nothing and
// leaves the RUT chosen in its box for the clerk to type it again.
TEST_F(Validacion, UnRutQueNoConcuerdaSePreguntaAlGrabar)
{
    // The focus check below needs an active window.
    muestraActiva();
    const QString pregunta = "El dígito verificador del RUT no corresponde; ¿grabar de todos modos?";
    const struct {
        const char* boton;
        Respuesta respuesta;
        int filas;
    } casos[] = {
        {"Cmd_Registrar", Respuesta::No, 0},
        {"Cmd_Registrar", Respuesta::Si, 1},
        {"Cmd_Modificar", Respuesta::No, 1},
    };
    for (const auto& caso : casos) {
        f->mascara("MEd_NLicencia").fijaTexto("09.507.357-7");
        // Focus is moved elsewhere first, so the later check proves that the form itself returned
        // focus to the RUT box.
        f->texto("Text_Nombres").setFocus();
        e.mensajes->cajas.clear();
        e.mensajes->responde(caso.respuesta);
        if (caso.respuesta == Respuesta::Si) {
            // After a Si, a second question about printing follows; it is answered No in advance.
            e.mensajes->responde(Respuesta::No);  // print it now?
        }
        f->findChild<QPushButton*>(caso.boton)->click();
        ASSERT_FALSE(e.mensajes->cajas.empty()) << caso.boton;
        EXPECT_EQ(e.mensajes->cajas[0].texto, pregunta) << caso.boton;
        EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en RUT");
        // The default button is No, so a plain Enter stores nothing.
        EXPECT_EQ(e.mensajes->cajas[0].botones, Botones::SiNoPorOmisionNo);
        EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TLicencias").valor("n").toInt(), caso.filas)
            << caso.boton;
        if (caso.respuesta == Respuesta::No) {
            EXPECT_EQ(QApplication::focusWidget(), &f->mascara("MEd_NLicencia")) << caso.boton;
            EXPECT_EQ(f->mascara("MEd_NLicencia").selectedText(), "09.507.357-7") << caso.boton;
        }
    }
    // Annulling marks the folio and stores no RUT: nothing is asked.
    e.mensajes->cajas.clear();
    f->findChild<QPushButton*>("Cmd_Anular")->click();
    EXPECT_TRUE(e.mensajes->cajas.empty());
    // Reads the row stored by the Si case, now marked as annulled.
    EXPECT_EQ(e.conexion().consulta("SELECT Estado FROM TLicencias").texto("Estado"), "Anulado");
}

// A date box that cannot read its text is named by its label and its
// frame, comes into view from wherever the fields were scrolled, and has
// its text chosen, so that the date typed next replaces it.
TEST_F(Validacion, UnaFechaQueNoEsFechaSeNombraSeMuestraYSeElige)
{
    // The focus, scrolling and selection checks need an active, visible window.
    muestraActiva();
    const std::pair<const char*, const char*> cajas[] = {
        {"DTP_FechaNacimiento", "Fecha nacimiento (Datos Personales)"},
        {"DTP_Medico", "Fecha Médico (Resultado de exámenes)"},
        {"DTP_Teorico", "Fecha Teórico (Resultado de exámenes)"},
        {"DTP_Practico", "Fecha Práctico (Resultado de exámenes)"},
        {"DTP_FechaAprobacion", "Aprobación (Datos escuela licencia profesional)"},
        {"DTP_FechaResolucionEspecial", "Fecha (Datos escuela licencia especial)"},
        {"DTP_FechaOtorgaActual", "Fecha actual (Licencia Actual)"},
        {"DTP_FechaUltimoControl", "F. Ultimo Control (Licencia Actual)"},
        {"DTP_FechaProximoControl", "F. Próximo control (Licencia Actual)"},
        {"DTP_FechaOtorgaInicial", "F.Otorgamiento (Licencia Actual)"},
        {"DTP_FechaCertificado", "F. Certif. Antecedentes (Licencia Actual)"},
        {"DTP_FechaIngreso", "Fecha del ingreso (Licencia Actual)"},
        {"DTP_FechaOtorgaAnterior", "Fecha otorgamiento (Licencia Anterior)"},
        {"DTP_FechaVenceAnterior", "Fecha Vencimiento (Licencia Anterior)"},
    };
    auto* area = f->findChild<QScrollArea*>("Scr_Campos");
    for (const auto& [nombre, etiqueta] : cajas) {
        preparaValida();
        CajaFecha& caja = f->fecha(nombre);
        // 30 February does not exist, so the box cannot read a date from this text.
        caja.setText("30-02-2020");
        // Both ends of the scroll range are tried, so the box must be brought into view whether
        // the fields were scrolled to the top or to the bottom.
        for (const int desplazada : {area->verticalScrollBar()->minimum(), area->verticalScrollBar()->maximum()}) {
            area->verticalScrollBar()->setValue(desplazada);
            f->texto("Text_Nombres").setFocus();
            EXPECT_EQ(primerMensaje(), QString("%1: «30-02-2020» no es una fecha: escríbala como DD-MM-AAAA, por "
                                               "ejemplo 15-05-2011. | Error en fecha")
                                           .arg(etiqueta));
            EXPECT_EQ(QApplication::focusWidget(), &caja) << nombre;
            // The box's rectangle in viewport coordinates must lie wholly inside the visible
            // viewport.
            const QRect enVista(caja.mapTo(area->viewport(), QPoint()), caja.size());
            EXPECT_TRUE(area->viewport()->rect().contains(enVista)) << nombre << " desde " << desplazada;
            EXPECT_EQ(caja.selectedText(), "30-02-2020") << nombre;
        }
        // Because the bad text is selected, typing replaces it; the digits "15052011" are read as
        // 15 May 2011.
        QTest::keyClicks(&caja, "15052011");
        EXPECT_EQ(caja.date(), QDate(2011, 5, 15)) << nombre;
    }
}
