/*
 * Checks an application before a command stores or marks it, stopping at the first failed check.
 * That check yields the clerk's message, a title and the column to return to. Checks run in a
 * fixed order as lazily evaluated lambdas over values computed once up front, so later checks
 * never run after a failure. When nothing is missing, it collects confirmations in order. RUT
 * check-digit questions come first, and only when the command stores what was typed. At most one
 * failed-exam question follows. A chosen value counts only when PosicionEntrada finds it, ignoring
 * case, in its list.
 */
#include "dominio/revision_solicitud.h"

#include "dominio/reglas_solicitud.h"

#include <algorithm>
#include <functional>

namespace {

// Index within Vocabulario::Estudios, compared with the position of the chosen studies.
constexpr int SinCertificadoPorControl = 0;  // "S/Certif. X Control"
// Index within Vocabulario::EntregaLicencia; a lost former licence needs no former folio.
constexpr int Extraviada = 1;
// F is the tenth entry of ClasesLicencia (A1–A5, B, C, D, E, F), so index 9.
constexpr size_t ClaseF = 9;
// Indices 0 to 4 of ClasesLicencia.
constexpr size_t ClasesProfesionales = 5;  // A1 to A5

struct Paso {
    // Evaluated only when reached, so every check after the first failure is skipped.
    std::function<bool()> falla;
    const char* texto;
    const char* titulo;
    const char* columna;
};

// Whitespace-only text counts as empty.
bool vacio(const QString& texto) { return texto.trimmed().isEmpty(); }

// A place still showing the box's prompt holds no digit.
QString digitos(QString texto)
{
    // Dots and hyphens stay. An untouched certificate of eleven "_" becomes "", which is how
    // sinCertificado detects it.
    return texto.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
}

// Class F is not counted by the checks.
bool algunaContada(const ClasesLicencia& clases)
{
    // An application with only class F selected counts as having no class.
    for (size_t i = 0; i < clases.size(); ++i) {
        if (clases[i] && i != ClaseF) {
            return true;
        }
    }
    return false;
}

// The applicant's RUT, and a school's when one was typed: a check digit
// that does not match is asked about, so that a mistyped RUT does not reach
// the national registry unnoticed.
std::vector<ConfirmacionSolicitud> ConfirmacionesRut(const Solicitud& s)
{
    const struct {
        const QString& rut;
        const char* titulo;
        const char* columna;
    } ruts[] = {
        {s.solicitante.rut, "Error en RUT", "NumeroLicencia"},
        {s.escuelas.profesional.rut, "Error en RUT de la escuela", "EscuelaRut"},
        {s.escuelas.especial.rut, "Error en RUT de la escuela especial", "EscuelaEspRut"},
    };
    std::vector<ConfirmacionSolicitud> preguntas;
    for (const auto& r : ruts) {
        // Only RUTs with all nine places typed are checked; an incomplete applicant RUT is caught
        // by the first check instead. Each question defaults to No.
        if (digitos(DigitosRut(r.rut)).size() == 9 && !RutConcuerda(r.rut)) {
            preguntas.push_back({QStringLiteral("El dígito verificador del RUT no corresponde; ¿grabar de todos modos?"),
                                 QString::fromUtf8(r.titulo), true, QLatin1String(r.columna)});
        }
    }
    return preguntas;
}

}  // namespace

int PosicionEntrada(const QStringList& entradas, const QString& texto)
{
    // Both sides are upper-cased; with duplicate entries, the first index is returned.
    const QString buscado = texto.toUpper();
    for (int i = 0; i < entradas.size(); ++i) {
        if (entradas[i].toUpper() == buscado) {
            return i;
        }
    }
    return -1;
}

RevisionSolicitud RevisaSolicitud(const Solicitud& s, const QStringList& medicos, AlcanceRevision alcance)
{
    const Solicitante& p = s.solicitante;
    const Tramites& tramites = s.actual.tramites;
    const EscuelaProfesional& escuela = s.escuelas.profesional;
    const bool primeraVez = tramites.primeraVez;
    const bool otorgaClase = tramites.otorgaClase();
    const int estudios = PosicionEntrada(Vocabulario::Estudios, p.estudios);
    const int entrega = PosicionEntrada(Vocabulario::EntregaLicencia, s.anterior.entrega);
    // The certificate counts as missing when no digit was typed, whatever the mask shows.
    const bool sinCertificado = digitos(p.certifAntecedentes).isEmpty();
    // A professional class A1–A5 is new only when a class is granted and it is checked now but was
    // not checked before.
    bool nuevaClaseProfesional = false;
    for (size_t i = 0; i < ClasesProfesionales; ++i) {
        nuevaClaseProfesional |= otorgaClase && s.clases.actual[i] && !s.clases.anterior[i];
    }

    // List order is precedence: with both the name and the sex missing, only the name is reported.
    // An absent age counts as 0 and fails, as 16 does, while 17 passes. A missing certificate
    // always fails: with studies above index 1 it gets the earlier message, otherwise the later
    // one.
    const Paso pasos[] = {
        {[&] { return digitos(DigitosRut(p.rut)).size() < 9; },
         "RUT no tiene información digitada", "Error en RUT", "NumeroLicencia"},
        {[&] { return entrega == -1; },
         "No tiene seleccionado la entrega de licencia anterior", "Error en Entrega de Licencia",
         "EntregaLicencia"},
        {[&] { return PosicionEntrada(Vocabulario::Antecedentes, p.tieneAntecedentes) == -1; },
         "No tiene seleccionado los antecedentes", "Error en Antecedentes", "TieneAntecedentes"},
        {[&] { return p.edad.value_or(0) <= 16; },
         "No tiene digitada la edad correctamente, debe ser mayor que 16 años", "Error en Edad", "Edad"},
        {[&] { return vacio(p.nombres); }, "No ha digitado un nombre", "Error en Nombres", "Nombres"},
        {[&] { return estudios == -1; }, "No tiene seleccionado los estudios", "Error en Estudios",
         "Estudios"},
        {[&] { return vacio(p.apPaterno); }, "No ha digitado el apellido paterno",
         "Error en Apellido Paterno", "ApPaterno"},
        {[&] { return vacio(p.apMaterno); }, "No ha digitado el apellido materno",
         "Error en Apellido Materno", "ApMaterno"},
        {[&] { return vacio(p.domicilio); }, "No ha digitado el domicilio", "Error en Domicilio",
         "Domicilio"},
        {[&] { return vacio(p.comunaDomicilio); }, "No ha digitado la Comuna del domicilio",
         "Error en Comuna de Domicilio", "ComunaDomicilio"},
        {[&] { return PosicionEntrada(Vocabulario::Sexo, p.sexo) == -1; }, "No tiene seleccionado el sexo",
         "Error en Sexo", "Sexo"},
        {[&] { return vacio(s.actual.folio); },
         "No ha digitado el folio del formulario  <Especie Valorada Número>",
         "Error en el folio actual del formulario", "FolioActual"},
        {[&] { return sinCertificado && estudios > 1; },
         "Certificado de Antecedentes no tiene información digitada", "Error en Certificado Antecedentes",
         "CertifAntecedentes"},
        {[&] { return primeraVez && estudios == SinCertificadoPorControl; },
         "Es Primera vez, debe llevar nivel de estudios", "Error en Nivel de estudios", "Estudios"},
        {[&] { return sinCertificado; }, "No ha digitado el número de certificado de antecedentes",
         "Error en el certificado de antecedentes", "CertifAntecedentes"},
        {[&] { return !tramites.alguno(); }, "No tiene seleccionado el tramite que solicita",
         "Error en Tramite que Solicita", "PrimeraVez"},
        {[&] { return !algunaContada(s.clases.actual); }, "No tiene seleccionado la clase de licencia actual",
         "Error en Licencia actual", "ClaseA1"},
        {[&] { return !primeraVez && vacio(s.anterior.comuna); }, "No ha digitado la Comuna Licencia Anterior",
         "Error en Comuna Licencia anterior", "ComunaAnterior"},
        {[&] { return !primeraVez && !algunaContada(s.clases.anterior); },
         "No tiene seleccionado la clase de licencia anterior", "Error en Licencia anterior", "ClaseA1Ant"},
        {[&] { return !primeraVez && vacio(s.anterior.folio) && entrega != Extraviada; },
         "No ha digitado el folio anterior", "Error en el Folio anterior", "FolioAnterior"},
        {[&] {
             const QString rut = digitos(DigitosRut(escuela.rut));
             // A school RUT of nine zeros counts as untyped, the same as an empty one.
             return nuevaClaseProfesional && (rut.isEmpty() || rut == QLatin1String("000000000"));
         },
         "RUT de la escuela no tiene información digitada", "Error en RUT de la escuela", "EscuelaRut"},
        {[&] { return nuevaClaseProfesional && vacio(escuela.certificado); },
         "No ha digitado el número de certificado de la escuela de conductores",
         "Error en el certificado de escuela de conductores", "EscuelaCertificado"},
        {[&] { return nuevaClaseProfesional && vacio(escuela.especialidad); },
         "No ha digitado la especialidad de su clase de licencia", "Error en la especialidad de la licencia",
         "EscuelaEspecialidad"},
        {[&] { return PosicionEntrada(medicos, s.examenes.medico.profesional) == -1; },
         "No tiene seleccionado el profesional médico", "Error en Profesional Mèdico", "ProfesionalMedico"},
        {[&] { return otorgaClase && vacio(s.examenes.teorico.profesional); },
         "No ha digitado el nombre del responsable del exámen teórico",
         "Error en nombre del responsable teórico", "ProfesionalTeorico"},
        {[&] { return otorgaClase && vacio(s.examenes.practico.profesional); },
         "No ha digitado el nombre del responsable del exámen práctico",
         "Error en nombre del responsable práctico", "ProfesionalPractico"},
    };
    for (const Paso& paso : pasos) {
        if (paso.falla()) {
            // A failure returns with no confirmations.
            return {FaltaSolicitud{QString::fromUtf8(paso.texto), QString::fromUtf8(paso.titulo),
                                   QLatin1String(paso.columna)},
                    {}};
        }
    }
    RevisionSolicitud revision;
    // Marca (annul, delete) skips the RUT questions.
    if (alcance == AlcanceRevision::Graba) {
        revision.confirmaciones = ConfirmacionesRut(s);
    }
    const Examenes& e = s.examenes;
    // A failed medical exam gets its own question and suppresses the theory/practical one. The
    // latter is asked only when a class is granted and either exam failed. Neither question
    // defaults to No.
    if (!e.medico.aprobado) {
        revision.confirmaciones.push_back(
            {QStringLiteral("El examen médico esta siendo reprobado, [SI]:Correcto, deseo continuar *** "
                            "[NO]:Existe un error, deseo rectificar"),
             QStringLiteral("Reprobado !!!!!!!!! por examen medico"), false, QString()});
    } else if (otorgaClase && !(e.teorico.aprobado && e.practico.aprobado)) {
        revision.confirmaciones.push_back(
            {QStringLiteral("Esta reprobando el exámen, [SI]:Correcto, deseo continuar *** [NO]:Existe un "
                            "error, deseo rectificar"),
             QStringLiteral("Reprobado !!!!!!!!!"), false, QString()});
    }
    return revision;
}
