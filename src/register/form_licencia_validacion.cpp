// The check of the whole licence form before any command stores it.
#include "platform/caja_fecha.h"
#include "platform/caja_lista.h"
#include "platform/caja_mascara.h"
#include "register/form_licencia.h"
#include "dominio/reglas_solicitud.h"
#include "shell/aplicacion.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>

namespace {

// The kinds of request the clerk can tick; the form fails unless at least one of them is checked.
const char* const Solicitudes[] = {"Chk_PrimeraVez",      "Chk_CambioClase", "Chk_ExamenControl",
                                   "Chk_AmpliacionClase", "Chk_CambioDomicilio", "Chk_Duplicado",
                                   "Chk_RemplazoLicencia"};
// Ticking any of these sets otorgaClase, which makes the examiner names required, can require the
// driving school's data, and turns a failed exam into a question instead of a silent acceptance.
const char* const SolicitudesQueOtorgan[] = {"Chk_PrimeraVez", "Chk_CambioClase",
                                             "Chk_AmpliacionClase"};
// Class F is not counted by the checks.
const char* const ClasesContadasActual[] = {"Chk_A1", "Chk_A2", "Chk_A3", "Chk_A4", "Chk_A5", "Chk_B",
                                            "Chk_C",  "Chk_D",  "Chk_E",  "Chk_A1P", "Chk_A2P"};
// The previous licence's classes, in the same order as the current ones; at least one must be
// ticked unless the request is a first licence.
const char* const ClasesContadasAnterior[] = {"Chk_A1a", "Chk_A2a", "Chk_A3a", "Chk_A4a",
                                              "Chk_A5a", "Chk_Ba",  "Chk_Ca",  "Chk_Da",
                                              "Chk_Ea",  "Chk_A1Pa", "Chk_A2Pa"};
// The professional classes, now and in the previous licence.
const QPair<const char*, const char*> ClasesProfesionales[] = {
    {"Chk_A1", "Chk_A1a"}, {"Chk_A2", "Chk_A2a"}, {"Chk_A3", "Chk_A3a"},
    {"Chk_A4", "Chk_A4a"}, {"Chk_A5", "Chk_A5a"}};

// Compared with the position of Cbo_NivelEstudios: a first licence whose level sits at this
// position is rejected.
constexpr int SinCertificadoPorControl = 0;  // "S/Certif. X Control"
// The position of Cbo_EntregaLicencia at which the previous folio may be left empty.
constexpr int Extraviada = 1;

// One check of the form: falla returns true when the form does not pass it, and texto and titulo
// are the UTF-8 body and caption of the message shown then.
struct Paso {
    std::function<bool()> falla;
    const char* texto;
    const char* titulo;
};

}  // namespace

// A date box left with a text it could not read would store, or print, the
// date it held before: the clerk corrects it first.
bool Form_Licencia::fechasLeidas()
{
    // A false result stops ValidaLicencia before any other check runs.
    return FechasLeidasParaUsar(*this, QStringLiteral("Una fecha de la solicitud"), app().mensajes(),
                                QStringLiteral("Error en fecha"));
}

// Gives true only when the dates are read, every step passes, and any question about a failed exam
// is answered yes; the first failure shows its one message and returns false.
bool Form_Licencia::ValidaLicencia()
{
    if (!fechasLeidas()) {
        return false;
    }
    // Checkboxes are found by object name, so each name in the tables above must match a control
    // of the form.
    const auto marcada = [this](const char* nombre) { return casilla(QLatin1String(nombre)).isChecked(); };
    // Takes any of the name arrays above and is true as soon as one box in it is checked.
    const auto alguna = [&](const auto& nombres) {
        return std::any_of(std::begin(nombres), std::end(nombres), marcada);
    };
    // The text is trimmed, so a field holding only spaces counts as empty.
    const auto vacio = [this](const char* nombre) {
        return texto(QLatin1String(nombre)).text().trimmed().isEmpty();
    };
    // Lets SeleccionaEnLista act on the list before its position is read; -1 still means nothing
    // selected.
    const auto seleccion = [this](const char* nombre) {
        CajaLista& l = lista(QLatin1String(nombre));
        SeleccionaEnLista(l);
        return l.posicion();
    };
    // Reads the position without SeleccionaEnLista: the steps that use it come after the step that
    // already ran seleccion on that same list.
    const auto posicion = [this](const char* nombre) { return lista(QLatin1String(nombre)).posicion(); };
    // A place that still shows the box's prompt holds no digit.
    const auto digitosRut = [this](const char* nombre) {
        const CajaMascara& caja = mascara(QLatin1String(nombre));
        // For example, with the mask's fill showing in two places, those two characters are
        // removed, so fewer than 9 remain and the RUT step fails.
        return DigitosRut(caja.texto()).remove(caja.relleno()).trimmed();
    };
    // An untouched certificate box is empty, whatever its prompt shows.
    const auto sinCertificado = [this] {
        return mascara(QStringLiteral("MEd_CertifAntecedentes")).textoDigitado().isEmpty();
    };
    // Computed once, before the steps, because no step changes a checkbox.
    const bool primeraVez = marcada("Chk_PrimeraVez");
    const bool otorgaClase = alguna(SolicitudesQueOtorgan);
    // True, for example, for a class change with Chk_A2 ticked and Chk_A2a not: a professional
    // class gained now.
    const bool nuevaClaseProfesional =
        otorgaClase && std::any_of(std::begin(ClasesProfesionales), std::end(ClasesProfesionales),
                                   [&](const auto& clase) {
                                       return marcada(clase.first) && !marcada(clase.second);
                                   });

    // The steps run in this order, so the clerk is shown the first missing field in this sequence.
    // An age of 16 fails and 17 passes. An empty certificate fails in every case: with a study
    // level above position 1 the earlier message appears, otherwise the first-licence level step
    // gets its turn first.
    const Paso pasos[] = {
        {[&] { return digitosRut("MEd_NLicencia").size() < 9; },
         "RUT no tiene información digitada", "Error en RUT"},
        {[&] { return seleccion("Cbo_EntregaLicencia") == -1; },
         "No tiene seleccionado la entrega de licencia anterior", "Error en Entrega de Licencia"},
        {[&] { return seleccion("Cbo_TieneAntecedentes") == -1; },
         "No tiene seleccionado los antecedentes", "Error en Antecedentes"},
        {[&] { return numero(QStringLiteral("NE_Edad")).value() <= 16; },
         "No tiene digitada la edad correctamente, debe ser mayor que 16 años", "Error en Edad"},
        {[&] { return vacio("Text_Nombres"); }, "No ha digitado un nombre", "Error en Nombres"},
        {[&] { return seleccion("Cbo_NivelEstudios") == -1; },
         "No tiene seleccionado los estudios", "Error en Estudios"},
        {[&] { return vacio("Text_ApPaterno"); }, "No ha digitado el apellido paterno",
         "Error en Apellido Paterno"},
        {[&] { return vacio("Text_ApMaterno"); }, "No ha digitado el apellido materno",
         "Error en Apellido Materno"},
        {[&] { return vacio("Text_Domicilio"); }, "No ha digitado el domicilio", "Error en Domicilio"},
        {[&] { return vacio("Text_ComunaDomicilio"); }, "No ha digitado la Comuna del domicilio",
         "Error en Comuna de Domicilio"},
        {[&] { return seleccion("Cbo_Sexo") == -1; }, "No tiene seleccionado el sexo", "Error en Sexo"},
        {[&] { return vacio("Text_FolioActual"); },
         "No ha digitado el folio del formulario  <Especie Valorada Número>",
         "Error en el folio actual del formulario"},
        {[&] { return sinCertificado() && posicion("Cbo_NivelEstudios") > 1; },
         "Certificado de Antecedentes no tiene información digitada",
         "Error en Certificado Antecedentes"},
        {[&] { return primeraVez && posicion("Cbo_NivelEstudios") == SinCertificadoPorControl; },
         "Es Primera vez, debe llevar nivel de estudios", "Error en Nivel de estudios"},
        {[&] { return sinCertificado(); }, "No ha digitado el número de certificado de antecedentes",
         "Error en el certificado de antecedentes"},
        {[&] { return !alguna(Solicitudes); }, "No tiene seleccionado el tramite que solicita",
         "Error en Tramite que Solicita"},
        {[&] { return !alguna(ClasesContadasActual); },
         "No tiene seleccionado la clase de licencia actual", "Error en Licencia actual"},
        {[&] { return !primeraVez && vacio("Text_ComunaAnterior"); },
         "No ha digitado la Comuna Licencia Anterior", "Error en Comuna Licencia anterior"},
        {[&] { return !primeraVez && !alguna(ClasesContadasAnterior); },
         "No tiene seleccionado la clase de licencia anterior", "Error en Licencia anterior"},
        {[&] {
             // The previous folio is needed only when renewing, and not when the previous licence
             // is at the Extraviada position.
             return !primeraVez && vacio("Text_FolioAnterior") &&
                    posicion("Cbo_EntregaLicencia") != Extraviada;
         },
         "No ha digitado el folio anterior", "Error en el Folio anterior"},
        {[&] {
             const QString rut = digitosRut("MEd_RutEscuela");
             // Only checked when a professional class is gained; a school RUT with no digits, or
             // with nine zeros, fails.
             return nuevaClaseProfesional && (rut.isEmpty() || rut == QLatin1String("000000000"));
         },
         "RUT de la escuela no tiene información digitada", "Error en RUT de la escuela"},
        {[&] { return nuevaClaseProfesional && vacio("Text_CertificadoEscuela"); },
         "No ha digitado el número de certificado de la escuela de conductores",
         "Error en el certificado de escuela de conductores"},
        {[&] { return nuevaClaseProfesional && vacio("Text_Especialidad"); },
         "No ha digitado la especialidad de su clase de licencia",
         "Error en la especialidad de la licencia"},
        {[&] { return seleccion("Cbo_ProfesionalMedico") == -1; },
         "No tiene seleccionado el profesional médico", "Error en Profesional Mèdico"},
        {[&] { return otorgaClase && vacio("Text_ProfesionalTeorico"); },
         "No ha digitado el nombre del responsable del exámen teórico",
         "Error en nombre del responsable teórico"},
        {[&] { return otorgaClase && vacio("Text_ProfesionalPractico"); },
         "No ha digitado el nombre del responsable del exámen práctico",
         "Error en nombre del responsable práctico"},
    };
    // Later steps do not run after a failure, so their seleccion calls do not act on their lists.
    for (const Paso& paso : pasos) {
        if (paso.falla()) {
            app().mensajes().muestra(QString::fromUtf8(paso.texto), QString::fromUtf8(paso.titulo));
            return false;
        }
    }

    const auto confirma = [this](const QString& texto, const QString& titulo) {
        // Only an explicit yes counts; any other answer keeps the form open for correction.
        return app().mensajes().muestra(texto, titulo, Botones::SiNo) == Respuesta::Si;
    };
    // Without the medical box ticked, the clerk's answer alone decides, whatever the other two
    // exams show.
    if (!marcada("Chk_Medico")) {
        return confirma(QStringLiteral("El examen médico esta siendo reprobado, [SI]:Correcto, deseo "
                                       "continuar *** [NO]:Existe un error, deseo rectificar"),
                        QStringLiteral("Reprobado !!!!!!!!! por examen medico"));
    }
    // Both exams passed: nothing more to confirm.
    if (marcada("Chk_Teorico") && marcada("Chk_Practico")) {
        return true;
    }
    // A failed theory or practical exam needs confirmation only when the request grants a class.
    if (otorgaClase) {
        return confirma(QStringLiteral("Esta reprobando el exámen, [SI]:Correcto, deseo continuar *** "
                                       "[NO]:Existe un error, deseo rectificar"),
                        QStringLiteral("Reprobado !!!!!!!!!"));
    }
    // Other requests, such as a duplicate alone, are accepted even with an exam box unticked.
    return true;
}
