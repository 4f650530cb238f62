/*
 * Tests the application checks. RevisaSolicitud reports only the first fault, in a fixed order of
 * checks, with its title and the column to focus. It asks for confirmations instead of refusing
 * when an exam is failed or a RUT's check digit does not match. DigitoVerificador computes the
 * modulus-11 digit, and SolicitudParaGrabar normalises an application before it is stored. Every
 * case starts from `completa` and changes one or two things.
 */
#include "dominio/reglas_solicitud.h"
#include "dominio/revision_solicitud.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Doctors the review accepts; `completa` names "Dr. Soto" and passes against "DR. SOTO", so the
// match ignores case.
const QStringList Medicos = {QStringLiteral("DRA. PÉREZ"), QStringLiteral("DR. SOTO")};

// A renewal of class B that passes every check.
Solicitud completa()
{
    Solicitud s;
    Solicitante& p = s.solicitante;
    p.rut = QStringLiteral("12.345.678-5");
    p.nombres = QStringLiteral("ANA");
    p.apPaterno = QStringLiteral("ROJAS");
    p.apMaterno = QStringLiteral("DÍAZ");
    p.domicilio = QStringLiteral("LOS AROMOS 12");
    p.comunaDomicilio = QStringLiteral("TALCA");
    p.sexo = QStringLiteral("femenino");  // a list's entry in any case
    p.edad = 30;
    p.estudios = Vocabulario::Estudios[5];
    p.tieneAntecedentes = QStringLiteral("No");
    // A certificate with some digits typed counts as present, while the all-underscore value in
    // the failing case below does not.
    p.certifAntecedentes = QStringLiteral("123________");
    s.actual.folio = QStringLiteral("CA1");
    // A control exam: with it, no theory or practical exam is asked for, as the confirmations test
    // shows with no questions.
    s.actual.tramites.examenControl = true;
    // Previous licence with folio "F9" and delivery "Entregada"; the folio-anterior check depends
    // on this delivery.
    s.anterior = {QStringLiteral("CURICÓ"), QStringLiteral("F9"), {}, {}, {}, QStringLiteral("Entregada")};
    // Index 5 is class B, set in both the current and the previous flags.
    s.clases.actual[5] = s.clases.anterior[5] = true;
    s.examenes.medico = {true, {}, QStringLiteral("Dr. Soto")};
    return s;
}

// One row of the ordered-checks table: a name for messages, the change applied to `completa`, and
// the expected fault title and column, both nullptr when no fault is expected.
struct Caso {
    const char* nombre;
    std::function<void(Solicitud&)> cambia;
    const char* titulo;  // of the fault, nullptr for none
    const char* columna;
};

}  // namespace

TEST(RevisaSolicitud, LaPrimeraFaltaEnElOrdenDeLasRevisiones)
{
    // Some cases plant two faults, so the reported title shows which check runs first: here age is
    // checked before a blank name.
    const Caso casos[] = {
        {"completa", [](Solicitud&) {}, nullptr, nullptr},
        {"RUT a medias", [](Solicitud& s) { s.solicitante.rut = QStringLiteral("12.345.67_-_"); },
         "Error en RUT", "NumeroLicencia"},
        {"antes que el nombre, la edad", [](Solicitud& s) { s.solicitante.nombres = " "; s.solicitante.edad = 16; },
         "Error en Edad", "Edad"},
        {"sexo que no está en la lista", [](Solicitud& s) { s.solicitante.sexo = QStringLiteral("F"); },
         "Error en Sexo", "Sexo"},
        {"sin certificado con estudios", [](Solicitud& s) { s.solicitante.certifAntecedentes = "___________"; },
         "Error en Certificado Antecedentes", "CertifAntecedentes"},
        {"la clase F no cuenta", [](Solicitud& s) { s.clases.actual = {}; s.clases.actual[9] = true; },
         "Error en Licencia actual", "ClaseA1"},
        {"extraviada no pide folio anterior",
         [](Solicitud& s) { s.anterior.folio.clear(); s.anterior.entrega = QStringLiteral("extraviada"); },
         nullptr, nullptr},
        {"sin folio anterior", [](Solicitud& s) { s.anterior.folio = QStringLiteral("  "); },
         "Error en el Folio anterior", "FolioAnterior"},
        {"primera vez sin estudios", [](Solicitud& s) {
             // A first licence with Estudios[0] must fail the studies check.
             s.actual.tramites.primeraVez = true;
             s.solicitante.estudios = Vocabulario::Estudios[0];
         },
         "Error en Nivel de estudios", "Estudios"},
        {"clase profesional nueva sin escuela", [](Solicitud& s) {
             // A professional class added as an extension needs a school, and a RUT of zeros
             // counts as none.
             s.actual.tramites.ampliacionClase = true;
             s.clases.actual[1] = true;
             s.escuelas.profesional.rut = QStringLiteral("00.000.000-0");
         },
         "Error en RUT de la escuela", "EscuelaRut"},
        {"médico que no está en la lista", [](Solicitud& s) { s.examenes.medico.profesional = "Dr. Soto Díaz"; },
         "Error en Profesional Mèdico", "ProfesionalMedico"},
        {"otorga clase sin examinador teórico", [](Solicitud& s) { s.actual.tramites.cambioClase = true; },
         "Error en nombre del responsable teórico", "ProfesionalTeorico"},
    };
    // Each case starts from a fresh copy, so no change leaks into the next.
    for (const Caso& caso : casos) {
        Solicitud s = completa();
        caso.cambia(s);
        const RevisionSolicitud r = RevisaSolicitud(s, Medicos, AlcanceRevision::Graba);
        if (!caso.titulo) {
            // gtest builds the message only when the check fails, so falta is dereferenced only
            // when it holds a fault.
            EXPECT_FALSE(r.falta) << caso.nombre << ": " << r.falta->titulo.toStdString();
            continue;
        }
        ASSERT_TRUE(r.falta) << caso.nombre;
        EXPECT_EQ(r.falta->titulo, QString::fromUtf8(caso.titulo)) << caso.nombre;
        EXPECT_EQ(r.falta->columna, caso.columna) << caso.nombre;
        // A fault stops the review: no confirmation is asked alongside it.
        EXPECT_TRUE(r.confirmaciones.empty()) << caso.nombre;
    }
}

TEST(RevisaSolicitud, UnExamenReprobadoSeConfirma)
{
    // Titles of the confirmations for storing; none of these questions defaults to No.
    const auto preguntas = [](const Solicitud& s) {
        QStringList titulos;
        for (const ConfirmacionSolicitud& c : RevisaSolicitud(s, Medicos, AlcanceRevision::Graba).confirmaciones) {
            EXPECT_FALSE(c.noPorOmision) << c.titulo.toStdString();
            titulos << c.titulo;
        }
        return titulos;
    };
    Solicitud s = completa();
    EXPECT_EQ(preguntas(s), QStringList());  // a control exam needs no other

    s.actual.tramites.primeraVez = true;
    s.examenes.teorico = {true, {}, QStringLiteral("LUIS")};
    s.examenes.practico = {false, {}, QStringLiteral("LUIS")};
    // A failed practical exam on a first licence asks for a single confirmation.
    EXPECT_EQ(preguntas(s), QStringList{"Reprobado !!!!!!!!!"});

    s.examenes.medico.aprobado = false;
    // With the medical exam failed as well, the single question names the medical exam instead.
    EXPECT_EQ(preguntas(s), QStringList{"Reprobado !!!!!!!!! por examen medico"});
}

// A RUT whose check digit does not match is asked about before anything
// else, No by default, when the command stores what was typed; annulling
// or deleting a folio stores no RUT.
TEST(RevisaSolicitud, UnRutQueNoConcuerdaSePreguntaAntesDeGrabar)
{
    // Each case lists the confirmations' columns in order: the RUT column for a digit that is off,
    // and an empty one for the failed-exam question.
    const struct {
        const char* nombre;
        std::function<void(Solicitud&)> cambia;
        QStringList columnas;
    } casos[] = {
        {"concuerda", [](Solicitud&) {}, {}},
        {"dígito cambiado", [](Solicitud& s) { s.solicitante.rut = "12.345.678-4"; }, {"NumeroLicencia"}},
        {"K en minúscula", [](Solicitud& s) { s.solicitante.rut = "10.000.013-k"; }, {}},
        {"K que no corresponde", [](Solicitud& s) { s.solicitante.rut = "10.000.004-K"; }, {"NumeroLicencia"}},
        {"cero que corresponde", [](Solicitud& s) { s.solicitante.rut = "10.000.004-0"; }, {}},
        {"menor de diez millones", [](Solicitud& s) { s.solicitante.rut = "09.507.357-7"; }, {"NumeroLicencia"}},
        {"escuela sin digitar", [](Solicitud& s) { s.escuelas.profesional.rut = "__.___.___-_"; }, {}},
        {"escuela en ceros", [](Solicitud& s) { s.escuelas.profesional.rut = "00.000.000-0"; }, {}},
        {"escuelas mal digitadas",
         [](Solicitud& s) {
             // Both school RUTs are off, so each asks on its own column, the professional school
             // first.
             s.escuelas.profesional.rut = "76.123.456-1";
             s.escuelas.especial.rut = "78.111.222-1";
         },
         {"EscuelaRut", "EscuelaEspRut"}},
        {"antes que el examen reprobado",
         [](Solicitud& s) {
             // The RUT question comes before the failed-exam question, which has no column.
             s.solicitante.rut = "12.345.678-K";
             s.examenes.medico.aprobado = false;
         },
         {"NumeroLicencia", ""}},
    };
    for (const auto& caso : casos) {
        Solicitud s = completa();
        caso.cambia(s);
        QStringList columnas;
        for (const ConfirmacionSolicitud& c : RevisaSolicitud(s, Medicos, AlcanceRevision::Graba).confirmaciones) {
            columnas << c.columna;
            // Only RUT questions carry a column; their text is fixed and they default to No.
            if (!c.columna.isEmpty()) {
                EXPECT_EQ(c.texto, "El dígito verificador del RUT no corresponde; ¿grabar de todos modos?");
                EXPECT_TRUE(c.noPorOmision) << caso.nombre;
            }
        }
        EXPECT_EQ(columnas, caso.columnas) << caso.nombre;
        // Under Marca only the column-less questions remain, which count("") tallies from the
        // expected list.
        const RevisionSolicitud marca = RevisaSolicitud(s, Medicos, AlcanceRevision::Marca);
        EXPECT_EQ(int(marca.confirmaciones.size()), int(caso.columnas.count(""))) << caso.nombre;
    }
}

TEST(DigitoVerificador, Modulo11ConKYCero)
{
    // For 12345678 the digits from the right, weighted 2,3,4,5,6,7,2,3, sum to 138; 138 mod 11 is
    // 6, and 11 − 6 gives 5. The list also covers K, 0, a number under ten million, and zero
    // itself.
    const std::pair<qint64, QChar> casos[] = {
        {12345678, u'5'}, {11111111, u'1'}, {9507357, u'3'}, {10000013, u'K'}, {14000000, u'0'}, {0, u'0'},
    };
    for (const auto& [numero, digito] : casos) {
        EXPECT_EQ(DigitoVerificador(numero), digito) << numero;
    }
}

TEST(SolicitudParaGrabar, EstadoAntesDelControlYResumenes)
{
    Solicitud s = completa();
    // Longer than the stored field: the stored copy is cut to LargoProfesionalMedico characters.
    s.examenes.medico.profesional = QStringLiteral("DRA. MARÍA JOSÉ PÉREZ DE LA FUENTE");
    // The surrounding spaces are trimmed before storing.
    s.denegacion.denegada = QStringLiteral(" no ");
    s.actual.tramites.cambioClase = true;  // grants a class: the unmarked exams fail it
    // The control exam marks theory as passed and names the practical examiner "Control", yet the
    // state comes out Reprobado, because it is worked out from the exams as they were unmarked.
    const Solicitud g = SolicitudParaGrabar(s);
    EXPECT_EQ(g.estado.estado, Estados::Reprobado);
    EXPECT_TRUE(g.examenes.teorico.aprobado);  // passed by the control exam
    EXPECT_EQ(g.examenes.practico.profesional, "Control");
    EXPECT_EQ(g.examenes.medico.profesional.size(), LargoProfesionalMedico);
    // licActual comes out "B", matching the single current class flag.
    EXPECT_EQ(g.estado.licActual, "B");
    EXPECT_EQ(g.denegacion.denegada, "no");
}
