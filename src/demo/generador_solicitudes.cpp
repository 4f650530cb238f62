/*
 * Makes fictitious licence applications, fixed by a seed, for the demo and for filling a database
 * with volume. Each call to GeneradorSolicitudes::siguiente draws a date, then a Plan holding
 * every decision that several columns share. It then fills the Solicitud part by part with the pon
 * functions, all drawing in turn from one engine through short-lived Azar views. The generator
 * keeps the running folio, entry-order number, non-donor counter and count made between calls.
 * LlenaSolicitudes and LlenaSolicitudesEnOrden find the first free folio, then store the
 * applications in transactions of FilasPorLote.
 */
#include "demo/generador_solicitudes.h"

#include "dominio/clave_fecha.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/repositorio_solicitudes.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Where numbering starts when no generated folio is found. UltimoFolio is the largest number that
// fits the eight digits of TextoFolio.
constexpr qint64 PrimerFolio = 4354520;
constexpr qint64 UltimoFolio = 99999999;
constexpr qint64 FilasPorLote = 10000;
// Random dates fall 0 to 182 days before the reference date.
constexpr int DiasDelPeriodo = 183;

// The draws of one generator. The engine's output is fixed by the standard,
// the library's distributions are not; drawing by remainder keeps a seed's
// applications the same on every platform.
class Azar {
public:
    // Only a reference is held, so every Azar over the same engine continues one sequence. The
    // engine must outlive it.
    explicit Azar(std::mt19937& motor) : motor_(motor) {}

    int entre(int desde, int hasta)
    {
        // Inclusive at both ends: entre(1, 100) is 1 + output % 100. The remainder leaves a slight
        // bias in exchange for the same draws everywhere. Needs hasta >= desde.
        return desde + int(motor_() % quint32(hasta - desde + 1));
    }
    bool probabilidad(int porCiento) { return entre(1, 100) <= porCiento; }

    template <class Lista>
    const auto& elige(const Lista& lista)
    {
        // The list must not be empty; every element has the same chance.
        return lista[entre(0, int(std::size(lista)) - 1)];
    }

    // The value of an entry of a table of {weight, value}.
    template <class Tabla>
    auto pesado(const Tabla& tabla)
    {
        // Draws a point in 1..total and walks the weights. With TramitesPrincipales, whose total
        // is 100, points 1 to 25 give PrimeraVez, 26 to 31 CambioClase and 32 to 64 ExamenControl.
        // With positive weights the loop always returns.
        int total = 0;
        for (const auto& entrada : tabla) {
            total += entrada.peso;
        }
        int punto = entre(1, total);
        for (const auto& entrada : tabla) {
            if (punto <= entrada.peso) {
                return entrada.valor;
            }
            punto -= entrada.peso;
        }
        return tabla.back().valor;
    }

private:
    std::mt19937& motor_;
};

template <class T>
struct Pesado {
    int peso;
    T valor;
};

// Licence classes in the order of the check boxes and of the class columns.
enum Clase { A1, A2, A3, A4, A5, B, C, D, E, F, A1ant, A2ant };
using Clases = unsigned;  // one bit per Clase

constexpr Clases bit(Clase c)
{
    // Bits follow the enum: B is bit 5, and A1ant and A2ant are bits 10 and 11.
    return 1u << c;
}
constexpr Clases Profesionales = bit(A1) | bit(A2) | bit(A3) | bit(A4) | bit(A5);
constexpr Clases Antiguas = bit(A1ant) | bit(A2ant);

ClasesLicencia casillas(Clases clases)
{
    ClasesLicencia c{};
    for (size_t i = 0; i < c.size(); ++i) {
        // Box i mirrors bit i, for as many boxes as ClasesLicencia has; any higher bit is dropped.
        c[i] = (clases & (1u << i)) != 0;
    }
    return c;
}

// Requests in the order of their columns.
enum Tramite {
    PrimeraVez,
    CambioClase,
    ExamenControl,
    AmpliacionClase,
    CambioDomicilio,
    Duplicado,
    RemplazoLicencia,
    // The count of requests, which sizes every array indexed by Tramite.
    NumeroTramites
};

// Denial reasons in the order of the columns D01 to d10.
enum Motivo {
    IdoneidadMoral,
    IdoneidadFisica,
    IdoneidadPsiquica,
    ReprobarPractico,
    ReprobarTeorico,
    ReprobarMedico,
    AusentePractico,
    AusenteTeorico,
    AusenteMedico,
    NoSabeLeer,
    // The count of reasons, which sizes Plan::motivos and the reason columns filled in
    // ponDenegacion.
    NumeroMotivos
};

// The weights add up to 100, so each reads as a percentage.
const std::array<Pesado<Tramite>, NumeroTramites> TramitesPrincipales = {{
    {25, PrimeraVez},
    {6, CambioClase},
    {33, ExamenControl},
    {10, AmpliacionClase},
    {8, CambioDomicilio},
    {11, Duplicado},
    {7, RemplazoLicencia},
}};

// Requests that often come together with a main one.
struct TramiteAdicional {
    Tramite principal;
    Tramite adicional;
    int porCiento;
};
// An extra request is added, with its porCiento chance, only when its principal was the one drawn.
// Each principal has at most one rule here.
const std::array<TramiteAdicional, 3> TramitesAdicionales = {{
    {ExamenControl, CambioDomicilio, 20},
    {AmpliacionClase, ExamenControl, 25},
    {Duplicado, CambioDomicilio, 10},
}};

// The entry-order value by main request, indexed by Tramite: 24850 for PrimeraVez, 6420 for
// CambioDomicilio.
const std::array<int, NumeroTramites> ValoresIngreso = {24850, 21300, 18650, 21300,
                                                        6420,  9830,  9830};

// The weights add up to 100; B alone covers 74 of every 100 first licences.
const std::array<Pesado<Clases>, 6> ClasesPrimeraVez = {{
    {74, bit(B)},
    {10, bit(C)},
    {8, bit(B) | bit(C)},
    {4, bit(D)},
    {2, bit(B) | bit(F)},
    {2, bit(B) | bit(E)},
}};

// Licences people already hold when they come back.
const std::array<Pesado<Clases>, 13> ClasesVigentes = {{
    {46, bit(B)},
    {10, bit(B) | bit(C)},
    {5, bit(C)},
    {6, bit(A2) | bit(B)},
    {4, bit(A1) | bit(B)},
    {5, bit(A3) | bit(B)},
    {5, bit(A4) | bit(B)},
    {3, bit(A5) | bit(B)},
    {3, bit(B) | bit(D)},
    {3, bit(B) | bit(E)},
    {3, bit(B) | bit(F)},
    {4, bit(A1ant)},
    {3, bit(A2ant) | bit(B)},
}};

// A class added by an extension or a change of class.
const std::array<Pesado<Clase>, 7> ClasesNuevas = {{
    {28, A2},
    {20, A3},
    {20, A4},
    {10, A5},
    {10, A1},
    {7, C},
    {5, D},
}};

const QStringList NombresFemeninos = {
    QStringLiteral("MARIA"),     QStringLiteral("JUANA"),     QStringLiteral("ANA"),
    QStringLiteral("CAROLINA"),  QStringLiteral("CLAUDIA"),   QStringLiteral("PATRICIA"),
    QStringLiteral("CAMILA"),    QStringLiteral("VALENTINA"), QStringLiteral("JAVIERA"),
    QStringLiteral("FERNANDA"),  QStringLiteral("FRANCISCA"), QStringLiteral("CONSTANZA"),
    QStringLiteral("DANIELA"),   QStringLiteral("CATALINA"),  QStringLiteral("PAULINA"),
    QStringLiteral("MARCELA"),   QStringLiteral("VERÓNICA"),  QStringLiteral("XIMENA"),
    QStringLiteral("ALEJANDRA"), QStringLiteral("LORENA"),    QStringLiteral("SOLEDAD"),
    QStringLiteral("ROSA"),      QStringLiteral("ISABEL"),    QStringLiteral("GLORIA"),
    QStringLiteral("MÓNICA"),    QStringLiteral("ANDREA"),    QStringLiteral("MACARENA"),
    QStringLiteral("BÁRBARA"),   QStringLiteral("ISIDORA"),   QStringLiteral("INÉS")};

const QStringList NombresMasculinos = {
    QStringLiteral("JUAN"),      QStringLiteral("JOSÉ"),      QStringLiteral("LUIS"),
    QStringLiteral("CARLOS"),    QStringLiteral("JORGE"),     QStringLiteral("PEDRO"),
    QStringLiteral("MANUEL"),    QStringLiteral("FRANCISCO"), QStringLiteral("DIEGO"),
    QStringLiteral("MATÍAS"),    QStringLiteral("SEBASTIÁN"), QStringLiteral("CRISTIÁN"),
    QStringLiteral("RODRIGO"),   QStringLiteral("PATRICIO"),  QStringLiteral("FELIPE"),
    QStringLiteral("ANDRÉS"),    QStringLiteral("HÉCTOR"),    QStringLiteral("RAÚL"),
    QStringLiteral("MIGUEL"),    QStringLiteral("SERGIO"),    QStringLiteral("BENJAMÍN"),
    QStringLiteral("VICENTE"),   QStringLiteral("TOMÁS"),     QStringLiteral("IGNACIO"),
    QStringLiteral("GONZALO"),   QStringLiteral("CLAUDIO"),   QStringLiteral("MAURICIO"),
    QStringLiteral("ALEJANDRO"), QStringLiteral("FERNANDO"),  QStringLiteral("RAMÓN")};

// O'RYAN gives the generated surnames an apostrophe, like the known applicants of the demo.
const QStringList Apellidos = {
    QStringLiteral("GONZÁLEZ"),  QStringLiteral("MUÑOZ"),      QStringLiteral("ROJAS"),
    QStringLiteral("DÍAZ"),      QStringLiteral("PÉREZ"),      QStringLiteral("SOTO"),
    QStringLiteral("CONTRERAS"), QStringLiteral("SILVA"),      QStringLiteral("MARTÍNEZ"),
    QStringLiteral("SEPÚLVEDA"), QStringLiteral("MORALES"),    QStringLiteral("RODRÍGUEZ"),
    QStringLiteral("LÓPEZ"),     QStringLiteral("FUENTES"),    QStringLiteral("HERNÁNDEZ"),
    QStringLiteral("TORRES"),    QStringLiteral("ARAYA"),      QStringLiteral("FLORES"),
    QStringLiteral("ESPINOZA"),  QStringLiteral("VALENZUELA"), QStringLiteral("CASTILLO"),
    QStringLiteral("TAPIA"),     QStringLiteral("REYES"),      QStringLiteral("GUTIÉRREZ"),
    QStringLiteral("CASTRO"),    QStringLiteral("PIZARRO"),    QStringLiteral("ÁLVAREZ"),
    QStringLiteral("VÁSQUEZ"),   QStringLiteral("SÁNCHEZ"),    QStringLiteral("FERNÁNDEZ"),
    QStringLiteral("RAMÍREZ"),   QStringLiteral("CARRASCO"),   QStringLiteral("GÓMEZ"),
    QStringLiteral("CORTÉS"),    QStringLiteral("HERRERA"),    QStringLiteral("NÚÑEZ"),
    QStringLiteral("JARA"),      QStringLiteral("VERGARA"),    QStringLiteral("RIVERA"),
    QStringLiteral("FIGUEROA"),  QStringLiteral("RIQUELME"),   QStringLiteral("GARCÍA"),
    QStringLiteral("MIRANDA"),   QStringLiteral("BRAVO"),      QStringLiteral("VERA"),
    QStringLiteral("MOLINA"),    QStringLiteral("VEGA"),       QStringLiteral("SANDOVAL"),
    QStringLiteral("CAMPOS"),    QStringLiteral("O'RYAN")};

const QStringList Calles = {
    QStringLiteral("LOS CARRERA"),       QStringLiteral("AV. O'HIGGINS"),
    QStringLiteral("BARROS ARANA"),      QStringLiteral("FREIRE"),
    QStringLiteral("AV. PEDRO DE VALDIVIA"), QStringLiteral("CAUPOLICÁN"),
    QStringLiteral("LINCOYÁN"),          QStringLiteral("RENGO"),
    QStringLiteral("ANÍBAL PINTO"),      QStringLiteral("TUCAPEL"),
    QStringLiteral("SAN MARTÍN"),        QStringLiteral("MAIPÚ"),
    QStringLiteral("CHACABUCO"),         QStringLiteral("ARTURO PRAT"),
    QStringLiteral("LAUTARO"),           QStringLiteral("GALVARINO"),
    QStringLiteral("PASAJE LOS AROMOS"), QStringLiteral("LAS ACACIAS"),
    QStringLiteral("LOS ÁLAMOS"),        QStringLiteral("AV. COLÓN")};

// The municipality's own commune first: most applicants live in it.
const QStringList Comunas = {
    QStringLiteral("CONCEPCIÓN"), QStringLiteral("TALCAHUANO"), QStringLiteral("HUALPÉN"),
    QStringLiteral("SAN PEDRO"),  QStringLiteral("CHIGUAYANTE"), QStringLiteral("PENCO"),
    QStringLiteral("TOMÉ"),       QStringLiteral("CORONEL"),     QStringLiteral("LOTA"),
    QStringLiteral("HUALQUI"),    QStringLiteral("FLORIDA"),     QStringLiteral("SANTA JUANA")};

// Drawn only for the commune of a former licence not issued locally.
const QStringList ComunasLejanas = {
    QStringLiteral("SANTIAGO"), QStringLiteral("CHILLÁN"),    QStringLiteral("LOS ÁNGELES"),
    QStringLiteral("TEMUCO"),   QStringLiteral("VALPARAÍSO"), QStringLiteral("CAÑETE")};

// Series letters of a former licence's folio, followed there by eight digits.
const QStringList SeriesAnteriores = {QStringLiteral("AB"), QStringLiteral("BX"),
                                      QStringLiteral("CA"), QStringLiteral("ZC")};

const QStringList Examinadores = {
    QStringLiteral("JOSÉ MIRANDA LEIVA"), QStringLiteral("PATRICIA ARRIAGADA"),
    QStringLiteral("LUIS CIFUENTES PAREDES"), QStringLiteral("ELENA BUSTOS OYARZÚN")};

// Drawn on 12 in 100 applications; otherwise the field stays empty.
const QStringList ObservacionesLicencia = {
    QStringLiteral("PRESENTA LICENCIA VENCIDA"), QStringLiteral("TRÁMITE CON HORA AGENDADA"),
    QStringLiteral("ADJUNTA CERTIFICADO DE RESIDENCIA"),
    QStringLiteral("LICENCIA ANTERIOR DE OTRA COMUNA")};

// Drawn only after a failed medical exam, on 70 in 100 of those.
const QStringList ObservacionesMedicas = {
    QStringLiteral("NO CUMPLE AGUDEZA VISUAL MÍNIMA"),
    QStringLiteral("DEBE PRESENTAR INFORME DE ESPECIALISTA"),
    QStringLiteral("HIPOACUSIA NO CORREGIDA")};

// Used for observa1 on 8 in 100 applications and for observa2 on 3 in 100.
const QStringList ObservacionesResumen = {QStringLiteral("RETIRA EN 10 DÍAS HÁBILES"),
                                          QStringLiteral("PAGO EN CAJA MUNICIPAL"),
                                          QStringLiteral("CITADO A CONTROL")};

struct Escuela {
    QString nombre;
    qint64 rut;
};
// Drawn when a professional class is newly granted.
const std::array<Escuela, 3> EscuelasProfesionales = {{
    {QStringLiteral("ESCUELA DE CONDUCTORES PROFESIONALES DEL BIOBÍO LTDA."), 76123456},
    {QStringLiteral("CENTRO DE FORMACIÓN DE CONDUCTORES SUR S.A."), 77654321},
    {QStringLiteral("ESCUELA DE CONDUCTORES SAN CRISTÓBAL"), 76543210},
}};

struct Instituto {
    QString nombre;
    qint64 rut;
    QString representante;
};
// Drawn when class D is newly granted.
const std::array<Instituto, 2> EscuelasEspeciales = {{
    {QStringLiteral("CENTRO DE CAPACITACIÓN MAQUINARIA SUR"), 76987654,
     QStringLiteral("RAMÓN ALARCÓN BRAVO")},
    {QStringLiteral("INSTITUTO TÉCNICO DE OPERADORES"), 78111222,
     QStringLiteral("SILVIA PAREDES NOVOA")},
}};

// What a school certifies for each professional class, A1 to A5.
const std::array<QString, 5> Especialidades = {
    QStringLiteral("Transporte de pasajeros en taxi"),
    QStringLiteral("Transporte de pasajeros hasta 17 asientos"),
    QStringLiteral("Transporte público de pasajeros"),
    QStringLiteral("Transporte de carga simple"),
    QStringLiteral("Transporte de carga articulada")};

// Indexes into the education vocabulary; "Estudiante" is chosen by age.
const std::array<Pesado<int>, 10> PesosEstudios = {{
    {4, 0}, {10, 1}, {3, 2}, {3, 3}, {4, 4}, {30, 5}, {6, 7}, {12, 8}, {14, 9}, {8, 10},
}};
// This index is left out of PesosEstudios and reached only through the age test in eligeEstudios;
// the other weights add up to 94.
constexpr int EstudioEstudiante = 6;

// Denial durations, with 5 in 100 left empty.
const std::array<Pesado<QString>, 7> Duraciones = {{
    {30, QStringLiteral("030")},
    {25, QStringLiteral("060")},
    {20, QStringLiteral("090")},
    {10, QStringLiteral("180")},
    {5, QStringLiteral("365")},
    {5, QStringLiteral("015")},
    {5, QString()},
}};

const QString RutVacio = QStringLiteral("00.000.000-0");
// The first-grant date the form asks for on a first licence.
const QDate PrimeraVezSinFecha(1900, 1, 1);

struct Persona {
    QString nombres;
    QString apPaterno;
    QString apMaterno;
    bool femenino = false;
    QDate nacimiento;
    qint64 rut = 0;
};

// Every decision about one application that more than one column depends on.
struct Plan {
    QDate fecha;
    Tramite principal = PrimeraVez;
    std::array<bool, NumeroTramites> tramites{};
    // Classes after this application, and those held before it; anterior stays 0 on a first
    // licence.
    Clases actual = 0;
    Clases anterior = 0;
    int edad = 0;  // completed years on the application date
    Persona persona;
    QString comuna;
    QString restriccion;
    QString restriccionAnterior;
    QString entrega;
    QDate otorgaAnterior;
    QDate primerOtorgamiento;
    bool antecedentes = false;
    bool donante = false;
    bool medico = true;
    bool teorico = false;
    bool practico = false;
    QString estado;
    std::array<bool, NumeroMotivos> motivos{};
    // The classes every chosen denial reason names.
    Clases denegadas = 0;
    QString duracion;
    qint64 folio = 0;
    qint64 ordenIngreso = 0;
    // Stays 0 for donors, who get no number.
    int correlativoNoDonante = 0;

    bool primeraVez() const { return tramites[PrimeraVez]; }
    bool control() const { return tramites[ExamenControl]; }
    bool otorgaClase() const
    {
        return tramites[PrimeraVez] || tramites[CambioClase] || tramites[AmpliacionClase];
    }
    // Classes the request adds: with anterior B and actual A3|B that is A3. It is zero when no
    // class is granted, even if actual differs from anterior.
    Clases nuevas() const { return otorgaClase() ? actual & ~anterior : 0; }
    bool denegada() const
    {
        return std::find(motivos.begin(), motivos.end(), true) != motivos.end();
    }
};

QString digitos(Azar& azar, int cantidad, int maximo)
{
    // Pads with zeros: digitos(azar, 5, 99999) may give 00417.
    return QString::number(azar.entre(0, maximo)).rightJustified(cantidad, u'0');
}

// Years a licence lasts before its next control.
int vigencia(Clases clases, int edad)
{
    // A professional class decides on its own. Otherwise drivers of 70 and over get 2 years, 65 to
    // 69 get 4, and younger ones 6.
    if (clases & Profesionales) {
        return 4;
    }
    if (edad >= 70) {
        return 2;
    }
    return edad >= 65 ? 4 : 6;
}

// RUTs were handed out in order of birth, roughly.
qint64 rutPorNacimiento(Azar& azar, int anio)
{
    // Centred on the birth year: 30 years past 1950 gives 5,000,000 + 30 × 310,000 = 14,300,000,
    // give or take 600,000. The result is kept within 1,000,000 to 27,999,999.
    const qint64 rut = 5000000 + qint64(anio - 1950) * 310000 + azar.entre(-600000, 600000);
    return std::clamp<qint64>(rut, 1000000, 27999999);
}

int eligeEdad(Azar& azar, bool primeraVez, int minima)
{
    // For a first licence, 75 in 100 applicants are 18 to 25 and the rest 26 to 63. Returning
    // holders sum two draws, 20 to 80, more often near the middle. A lower result is raised to the
    // minimum.
    const int edad = primeraVez
                         ? 18 + (azar.probabilidad(75) ? azar.entre(0, 7) : azar.entre(8, 45))
                         : azar.entre(20, 50) + azar.entre(0, 30);
    return std::max(edad, minima);
}

Persona eligePersona(Azar& azar, QDate fecha, int edad)
{
    Persona p;
    p.femenino = azar.probabilidad(50);
    const QStringList& nombres = p.femenino ? NombresFemeninos : NombresMasculinos;
    p.nombres = azar.elige(nombres);
    // A second name is added on 60 in 100, but only when it differs from the first, so a repeated
    // draw leaves one name.
    if (azar.probabilidad(60)) {
        const QString segundo = azar.elige(nombres);
        if (segundo != p.nombres) {
            p.nombres += u' ' + segundo;
        }
    }
    p.apPaterno = azar.elige(Apellidos);
    p.apMaterno = azar.elige(Apellidos);
    // The birth date is up to 364 days before the birthday of that age, so on fecha the applicant
    // has turned edad but not edad + 1.
    p.nacimiento = fecha.addYears(-edad).addDays(-azar.entre(0, 364));
    p.rut = rutPorNacimiento(azar, p.nacimiento.year());
    return p;
}

// Glasses grow common with age; the other restrictions are rare.
QString restricciones(Azar& azar, int edad)
{
    // Code 1 has 10 + edad/2 percent: 30 at age 40, 45 at 70. Codes 2 to 5 follow with their small
    // chances and are joined by '-', as in 1-3. Often none is drawn and the text is empty.
    const std::array<int, 5> porCiento = {10 + edad / 2, 3, 3, 1, 2};
    QStringList codigos;
    for (size_t i = 0; i < porCiento.size(); ++i) {
        if (azar.probabilidad(porCiento[i])) {
            codigos << QString::number(i + 1);
        }
    }
    return codigos.join(u'-');
}

void eligeTramites(Azar& azar, Plan& s)
{
    s.principal = azar.pesado(TramitesPrincipales);
    s.tramites[s.principal] = true;
    for (const TramiteAdicional& t : TramitesAdicionales) {
        if (t.principal == s.principal && azar.probabilidad(t.porCiento)) {
            s.tramites[t.adicional] = true;
        }
    }
}

Clase claseNueva(Azar& azar, Clases vigentes)
{
    Clase nueva = azar.pesado(ClasesNuevas);
    // Redraws while the class is already held. Every ClasesVigentes entry holds at most one class
    // of ClasesNuevas, so a free one always remains and the loop ends.
    while (vigentes & bit(nueva)) {
        nueva = azar.pesado(ClasesNuevas);
    }
    return nueva;
}

void eligeClases(Azar& azar, Plan& s)
{
    if (s.primeraVez()) {
        s.actual = azar.pesado(ClasesPrimeraVez);
        return;
    }
    s.anterior = azar.pesado(ClasesVigentes);
    switch (s.principal) {
    case CambioClase:
        // The new professional class replaces the former ones.
        s.actual = (s.anterior & ~(Profesionales | Antiguas)) | bit(claseNueva(azar, s.anterior));
        break;
    case AmpliacionClase:
        s.actual = s.anterior | bit(claseNueva(azar, s.anterior));
        break;
    default:
        s.actual = s.anterior;
        break;
    }
}

void rindeExamenes(Azar& azar, Plan& s)
{
    // The medical exam passes on 93 in 100 when it matters, granting a class or a control, and on
    // 99 in 100 otherwise.
    s.medico = azar.probabilidad(s.otorgaClase() || s.control() ? 93 : 99);
    if (s.otorgaClase()) {
        s.teorico = azar.probabilidad(88);
        // Who fails the theory exam does not sit the practical one.
        s.practico = s.teorico && azar.probabilidad(90);
    } else if (s.control()) {
        // On a control both exams take one shared draw, true on 10 in 100. Other requests leave
        // both false.
        s.teorico = s.practico = azar.probabilidad(10);
    }
}

void marca(Plan& s, Motivo motivo)
{
    s.motivos[motivo] = true;
}

// Most refused applications carry the reasons of the failed exams, for the
// classes the applicant came for.
void deniega(Azar& azar, Plan& s)
{
    // 15 in 100 failed applications get no reason and no duration, so denegada() stays false for
    // them.
    if (!azar.probabilidad(85)) {
        return;
    }
    // The classes the applicant came for are the new ones on a grant and those held on any other
    // request. A1ant and A2ant are never denied.
    s.denegadas = (s.otorgaClase() ? s.nuevas() : s.actual) & ~Antiguas;
    if (!s.medico) {
        marca(s, azar.probabilidad(85) ? ReprobarMedico : AusenteMedico);
        if (azar.probabilidad(30)) {
            marca(s, IdoneidadFisica);
        }
        if (azar.probabilidad(10)) {
            marca(s, IdoneidadPsiquica);
        }
    } else if (!s.teorico) {
        marca(s, azar.probabilidad(85) ? ReprobarTeorico : AusenteTeorico);
    } else {
        marca(s, azar.probabilidad(80) ? ReprobarPractico : AusentePractico);
    }
    if (s.antecedentes && azar.probabilidad(50)) {
        marca(s, IdoneidadMoral);
    }
    if (azar.probabilidad(2)) {
        marca(s, NoSabeLeer);
    }
    // Drawn only when reasons were given.
    s.duracion = azar.pesado(Duraciones);
}

void fechaLicenciaAnterior(Azar& azar, Plan& s)
{
    const int anios = vigencia(s.anterior, s.edad);
    // Example, age 40 with B, so 6 years: a control's former licence was issued 6 years back,
    // shifted -30 to +60 days. Other requests put it 60 to 2160 days back.
    s.otorgaAnterior = s.control()
                           ? s.fecha.addYears(-anios).addDays(azar.entre(-30, 60))
                           : s.fecha.addDays(-azar.entre(60, 365 * anios - 30));
    const QDate primera =
        s.persona.nacimiento.addYears(18 + azar.entre(0, 4)).addDays(azar.entre(0, 300));
    // The first grant falls at 18 to 22 years plus up to 300 days, but never after the former
    // licence.
    s.primerOtorgamiento = std::min(primera, s.otorgaAnterior);
}

QString eligeEntrega(Azar& azar, const Plan& s)
{
    const QStringList& entregas = Vocabulario::EntregaLicencia;
    if (s.primeraVez()) {
        // A first licence always gets entry 2. Otherwise a duplicate gets entry 1 on 80 in 100,
        // other requests on 5 in 100, and the rest get entry 0.
        return entregas[2];
    }
    const int extraviadas = s.principal == Duplicado ? 80 : 5;
    return azar.probabilidad(extraviadas) ? entregas[1] : entregas[0];
}

Plan planifica(Azar& azar, QDate fecha)
{
    // Draws happen in this fixed order; moving, adding or dropping one changes every later
    // application of a seed.
    Plan s;
    s.fecha = fecha;
    eligeTramites(azar, s);
    eligeClases(azar, s);
    // The minimum age is 18 for a first licence, 45 for holders of A1ant or A2ant, and 24 for
    // other returning holders.
    const int edadMinima = s.primeraVez() ? 18 : (s.anterior & Antiguas) ? 45 : 24;
    s.edad = eligeEdad(azar, s.primeraVez(), edadMinima);
    s.persona = eligePersona(azar, s.fecha, s.edad);
    // 60 in 100 applicants take the first commune outright; the rest draw from the whole list, the
    // first included.
    s.comuna = azar.probabilidad(60) ? Comunas.first() : azar.elige(Comunas);
    s.restriccion = restricciones(azar, s.edad);
    s.antecedentes = azar.probabilidad(4);
    s.donante = azar.probabilidad(35);
    s.entrega = eligeEntrega(azar, s);
    if (!s.primeraVez()) {
        s.restriccionAnterior =
            azar.probabilidad(80) ? s.restriccion : restricciones(azar, s.edad);
        fechaLicenciaAnterior(azar, s);
    }
    rindeExamenes(azar, s);
    s.estado = EstadoSolicitud(s.medico, s.teorico, s.practico, s.otorgaClase());
    // Only Reprobado leads to denial reasons.
    if (s.estado == Estados::Reprobado) {
        deniega(azar, s);
    }
    // Folios spoiled at the printer are annulled; a few are deleted.
    if (azar.probabilidad(5)) {
        s.estado = Estados::Anulado;
    } else if (azar.probabilidad(2)) {
        s.estado = Estados::Eliminado;
    }
    return s;
}

QString eligeEstudios(Azar& azar, const Plan& s)
{
    // Applicants of 23 or younger are students on 40 in 100 draws; the rest draw from
    // PesosEstudios.
    if (s.edad <= 23 && azar.probabilidad(40)) {
        return Vocabulario::Estudios[EstudioEstudiante];
    }
    const int indice = azar.pesado(PesosEstudios);
    // A first licence needs some schooling.
    return Vocabulario::Estudios[s.primeraVez() && indice == 0 ? 1 : indice];
}

QString eligeDomicilio(Azar& azar)
{
    // Street and number 1 to 3999, with a flat number 11 to 1504 on 15 in 100.
    QString domicilio = azar.elige(Calles) + u' ' + QString::number(azar.entre(1, 3999));
    if (azar.probabilidad(15)) {
        domicilio += QStringLiteral(" DEPTO ") + QString::number(azar.entre(11, 1504));
    }
    return domicilio;
}

QString unaDeCada(Azar& azar, int porCiento, const QStringList& textos)
{
    return azar.probabilidad(porCiento) ? azar.elige(textos) : QString();
}

// The parts of the application, in the order of their columns: each draws
// from the generator in that order, so that a seed gives the same
// applications as before.
void ponDatosPersonales(Solicitud& d, const Plan& s, Azar& azar)
{
    const Persona& p = s.persona;
    Solicitante& a = d.solicitante;
    d.estado.estado = s.estado;
    d.actual.folio = TextoFolio(s.folio);
    a.rut = TextoRut(p.rut);
    a.nombres = p.nombres;
    a.apPaterno = p.apPaterno;
    a.apMaterno = p.apMaterno;
    a.sexo = Vocabulario::Sexo[p.femenino ? 0 : 1];
    // The age as the form computes it: completed years on the application date.
    a.edad = EdadCumplida(p.nacimiento, s.fecha);
    d.actual.esDonante = SiNo(s.donante);
    a.fechaNacimiento = p.nacimiento;
    a.estudios = eligeEstudios(azar, s);
    a.domicilio = eligeDomicilio(azar);
    a.comunaDomicilio = s.comuna;
    a.tieneAntecedentes = SiNo(s.antecedentes);
    // Two padded groups make 11 digits in all.
    a.certifAntecedentes = digitos(azar, 5, 99999) + digitos(azar, 6, 999999);
    a.fechaCertifAntecedentes = s.fecha.addDays(-azar.entre(1, 30));
}

void ponLicenciaActual(Solicitud& d, const Plan& s, Azar& azar)
{
    LicenciaActual& l = d.actual;
    l.restriccion = s.restriccion;
    l.fecha = s.fecha;
    const bool controlHoy = s.primeraVez() || s.control();
    // A first licence or a control is checked today; other requests keep the former licence's
    // date.
    l.fechaUltimoControl = controlHoy ? s.fecha : s.otorgaAnterior;
    // Counted from today with the classes after the request: a 40-year-old with B gets 6 years,
    // with A2 gets 4.
    l.fechaProximoControl = s.fecha.addYears(vigencia(s.actual, s.edad));
    l.fechaOtorgamiento = s.primeraVez() ? PrimeraVezSinFecha : s.primerOtorgamiento;
    l.numeroOrdenIngreso = s.ordenIngreso;
    l.valorOrdenIngreso = ValoresIngreso[s.principal];
    // The entry order is dated 0 to 2 days before the application.
    l.fechaOrdenIngreso = s.fecha.addDays(-azar.entre(0, 2));
    l.observaciones = unaDeCada(azar, 12, ObservacionesLicencia);
    // The order of the request boxes, matching Tramite.
    l.tramites = {s.tramites[PrimeraVez],      s.tramites[CambioClase], s.tramites[ExamenControl],
                  s.tramites[AmpliacionClase], s.tramites[CambioDomicilio], s.tramites[Duplicado],
                  s.tramites[RemplazoLicencia]};
    d.clases.actual = casillas(s.actual);
}

void ponLicenciaAnterior(Solicitud& d, const Plan& s, Azar& azar)
{
    LicenciaAnterior& l = d.anterior;
    if (s.primeraVez()) {
        // The form's pickers keep the day of the application.
        l.comuna = QString();
        l.folio = QString();
        l.fechaOtorga = s.fecha;
        l.fechaVence = s.fecha;
    } else {
        // 75 in 100 former licences come from the applicant's own commune, the rest from a distant
        // one.
        l.comuna = azar.probabilidad(75) ? s.comuna : azar.elige(ComunasLejanas);
        // With delivery entry 1 the former folio is left empty on 60 in 100 draws; otherwise it is
        // a series plus eight digits, such as AB00123456.
        const bool sinFolio = s.entrega == Vocabulario::EntregaLicencia[1] && azar.probabilidad(60);
        l.folio = sinFolio ? QString() : azar.elige(SeriesAnteriores) + digitos(azar, 8, 99999999);
        l.fechaOtorga = s.otorgaAnterior;
        l.fechaVence = s.otorgaAnterior.addYears(vigencia(s.anterior, s.edad));
    }
    l.restriccion = s.restriccionAnterior;
    d.clases.anterior = casillas(s.anterior);
}

void ponExamenes(Solicitud& d, const Plan& s, Azar& azar)
{
    // Examiners sign every exam of a class-granting request, and any exam
    // actually sat on a control.
    const auto examinador = [&](bool rendido) {
        // A name is drawn only when it will be stored, so whether an exam was sat shifts the draws
        // that follow.
        return s.otorgaClase() || rendido ? azar.elige(Examinadores) : QString();
    };
    const ExamenGrabado teorico = ExamenConControl(s.control(), s.teorico, examinador(s.teorico));
    const ExamenGrabado practico =
        ExamenConControl(s.control(), s.practico, examinador(s.practico));
    Examenes& e = d.examenes;
    e.medico.aprobado = s.medico;
    e.teorico.aprobado = EsSi(teorico.aprobado);
    e.practico.aprobado = EsSi(practico.aprobado);
    // Cut to 23 characters, so the third name in medicos() is stored shortened.
    e.medico.profesional = azar.elige(GeneradorSolicitudes::medicos()).left(23);
    e.teorico.profesional = teorico.profesional;
    e.practico.profesional = practico.profesional;
    e.observacion = s.medico ? QString() : unaDeCada(azar, 70, ObservacionesMedicas);
}

QString especialidad(Clases nuevas)
{
    // Walks from A5 down to A1 and returns the first class found, so the highest professional
    // class names the specialty. c - A1 maps A1..A5 onto 0..4; with no professional class the text
    // is empty.
    for (int c = A5; c >= A1; --c) {
        if (nuevas & bit(Clase(c))) {
            return Especialidades[size_t(c - A1)];
        }
    }
    return {};
}

void ponEscuelas(Solicitud& d, const Plan& s, Azar& azar)
{
    // Without a school the masked boxes keep their cleared text and the
    // pickers the day of the application.
    EscuelaProfesional& p = d.escuelas.profesional;
    // Only when a professional class is newly granted; otherwise the blank RUT, empty texts and
    // today's date.
    if (s.nuevas() & Profesionales) {
        const Escuela& e = azar.elige(EscuelasProfesionales);
        p.rut = TextoRut(e.rut);
        p.certificado = QString::number(azar.entre(1000, 99999));
        p.fechaAprobacion = s.fecha.addDays(-azar.entre(15, 120));
        p.especialidad = especialidad(s.nuevas());
        p.nombre = e.nombre;
    } else {
        p = {RutVacio, QString(), s.fecha, QString(), QString()};
    }
    EscuelaEspecial& x = d.escuelas.especial;
    if (s.nuevas() & bit(D)) {
        const Instituto& e = azar.elige(EscuelasEspeciales);
        const QDate resolucion = s.fecha.addYears(-azar.entre(1, 8));
        // The resolution reads as number/year, its number 100 to 3999 and its year that of a date
        // 1 to 8 years back.
        x = {TextoRut(e.rut), e.nombre, QStringLiteral("%1/%2").arg(azar.entre(100, 3999)).arg(resolucion.year()),
             resolucion, e.representante};
    } else {
        x = {RutVacio, QString(), QString(), s.fecha, QString()};
    }
}

void ponResumen(Solicitud& d, const Plan& s, Azar& azar)
{
    // Dots and dash are removed, leaving the eight digits and the check character for the file
    // names.
    const QString rut = TextoRut(s.persona.rut).remove(u'.').remove(u'-');
    const bool digitalizada = azar.probabilidad(70);
    d.solicitante.huellaDigital = digitalizada ? QStringLiteral("HUE") + rut : QString();
    d.solicitante.fotoDigital = digitalizada ? QStringLiteral("FOT") + rut + QStringLiteral(".JPG") : QString();
    const bool anulada = s.estado == Estados::Anulado || s.estado == Estados::Eliminado;
    // Annulled and deleted applications show their state in place of the class summaries.
    d.estado.licActual = anulada ? s.estado : LicActual(casillas(s.actual));
    d.estado.licAnterior = anulada ? s.estado : LicAnterior(casillas(s.anterior));
}

// The twelve sensometric and psychometric results. Requests without exams
// often leave the detail form untouched, which stores nothing.
Pruebas psicotecnicos(Azar& azar, const Plan& s)
{
    Pruebas resultados;
    // With no class granted and no control, 70 in 100 applications store no results at all.
    if (!s.otorgaClase() && !s.control() && azar.probabilidad(70)) {
        return resultados;
    }
    resultados.fill(QStringLiteral("A"));
    if (!s.medico) {
        // A failed medical exam marks 1 to 3 drawn positions with R, fewer when a position
        // repeats. A passed one gets a single P on 8 in 100.
        for (int n = azar.entre(1, 3); n > 0; --n) {
            resultados[size_t(azar.entre(0, NumeroPruebas - 1))] = QStringLiteral("R");
        }
    } else if (azar.probabilidad(8)) {
        resultados[size_t(azar.entre(0, NumeroPruebas - 1))] = QStringLiteral("P");
    }
    return resultados;
}

void ponDetalle(Solicitud& d, const Plan& s, Azar& azar)
{
    d.pruebas = psicotecnicos(azar, s);
    d.anterior.entrega = s.entrega;
    d.actual.observa1 = unaDeCada(azar, 8, ObservacionesResumen);
    d.actual.observa2 = unaDeCada(azar, 3, ObservacionesResumen);
    // Dates run backward: the practical is 0 to 3 days before the application, the theory 0 to 4
    // before that, and the medical 0 to 5 before the theory. So medical ≤ theory ≤ practical ≤
    // application.
    const QDate practico = s.fecha.addDays(-azar.entre(0, 3));
    const QDate teorico = practico.addDays(-azar.entre(0, 4));
    d.examenes.medico.fecha = teorico.addDays(-azar.entre(0, 5));
    d.examenes.teorico.fecha = teorico;
    d.examenes.practico.fecha = practico;
    d.estado.fechaActual1 = TextoFecha(s.fecha, u'/');
    d.actual.corrNoDonante =
        s.donante ? QString() : QString::number(s.correlativoNoDonante).rightJustified(6, u'0');
}

QString razonDenegada(bool elegido, Clases clases)
{
    ClasesDenegadas denegadas{};
    for (size_t i = 0; i < denegadas.size(); ++i) {
        // A reason not chosen names no class; a chosen one names every denied class.
        denegadas[i] = elegido && (clases & (1u << i));
    }
    return TextoRazon(denegadas);
}

void ponDenegacion(Solicitud& d, const Plan& s)
{
    d.denegacion.denegada = s.denegada() ? QStringLiteral("si") : QStringLiteral("no");
    for (size_t k = 0; k < s.motivos.size(); ++k) {
        d.denegacion.razones[k] = razonDenegada(s.motivos[k], s.denegadas);
    }
    d.denegacion.duracion = s.duracion;
}

}  // namespace

void AgregaSolicitud(RepositorioSolicitudes& registro, const Solicitud& solicitud)
{
    // inserta gives false for a folio already stored. That becomes ErrorDatos with cause
    // ClaveDuplicada, which leaves guarda in the middle of its batch.
    if (!registro.inserta(solicitud)) {
        throw ErrorDatos(QStringLiteral("El folio %1 ya se encuentra registrado").arg(solicitud.actual.folio),
                         CausaDatos::ClaveDuplicada);
    }
}

QString TextoRut(qint64 numero)
{
    // Eight digits split 2-3-3: 4354520 gives 04.354.520, then '-' and the check character.
    const QString cifras = QString::number(numero).rightJustified(8, u'0');
    return QStringLiteral("%1.%2.%3-%4")
        .arg(cifras.left(2), cifras.mid(2, 3), cifras.mid(5, 3), DigitoVerificador(numero));
}

QString TextoFolio(qint64 numero)
{
    // CA and eight digits: 4354520 gives CA04354520.
    return QStringLiteral("CA") + QString::number(numero).rightJustified(8, u'0');
}

qint64 PrimerFolioLibre(Conexion& conexion)
{
    // Folios typed by hand may fall in the same range; the highest one of the
    // generated shape is where the numbering goes on.
    static const QRegularExpression generado(QStringLiteral("^CA\\d{8}$"));
    // The bounds compare as text, CA00000000 to CA99999999. Only the 100 highest are read; if none
    // of them has the generated shape, numbering restarts at PrimerFolio even when lower generated
    // folios exist.
    Recordset rs = conexion.consulta(
        QStringLiteral("SELECT FolioActual FROM TLicencias WHERE FolioActual >= ? AND "
                       "FolioActual <= ? ORDER BY FolioActual DESC LIMIT 100"),
        {TextoFolio(0), TextoFolio(UltimoFolio)});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString folio = rs.texto(QStringLiteral("FolioActual"));
        if (generado.match(folio).hasMatch()) {
            // Drops CA and adds one: CA04354530 gives 4354531.
            return folio.mid(2).toLongLong() + 1;
        }
    }
    return PrimerFolio;
}

GeneradorSolicitudes::GeneradorSolicitudes(quint32 semilla, QDate referencia, qint64 primerFolio)
    : azar_(semilla), referencia_(referencia), folio_(primerFolio)
{
}

// dias_ counts both ends, so desde to desde + 9 is 10 days. A hasta before desde, or a cantidad of
// zero or less, becomes 1, so fechaSiguiente never divides by zero.
GeneradorSolicitudes::GeneradorSolicitudes(quint32 semilla, QDate desde, QDate hasta,
                                           qint64 cantidad, qint64 primerFolio)
    : azar_(semilla),
      referencia_(hasta),
      desde_(desde),
      dias_(std::max<qint64>(1, desde.daysTo(hasta) + 1)),
      cantidad_(std::max<qint64>(1, cantidad)),
      folio_(primerFolio)
{
}

// Random mode takes one draw from the shared engine, which ordered mode does not. Ordered mode
// with 10 days and 4 applications puts the n-th on day n·10/4, that is days 0, 2, 5 and 7. Any
// application beyond cantidad stays on the last day.
QDate GeneradorSolicitudes::fechaSiguiente()
{
    if (desde_.isNull()) {
        Azar azar(azar_);
        return referencia_.addDays(-azar.entre(0, DiasDelPeriodo - 1));
    }
    // The n-th of N applications falls on day n * days / N: every day gets
    // its share and the dates never go back.
    return desde_.addDays(std::min(dias_ - 1, generadas_ * dias_ / cantidad_));
}

const QStringList& GeneradorSolicitudes::medicos()
{
    static const QStringList lista = {QStringLiteral("DR. ALBERTO SALINAS M."),
                                      QStringLiteral("DRA. CECILIA VARGAS R."),
                                      QStringLiteral("DRA. MARÍA ELENA FUENTEALBA SOTO")};
    return lista;
}

Solicitud GeneradorSolicitudes::siguiente()
{
    const QDate fecha = fechaSiguiente();
    // Counted after the date, so the first application uses n = 0.
    ++generadas_;
    Azar azar(azar_);
    Plan s = planifica(azar, fecha);
    s.folio = folio_++;
    // The entry-order number rises by 1 to 3 with each application.
    ordenIngreso_ += azar.entre(1, 3);
    s.ordenIngreso = ordenIngreso_;
    if (!s.donante) {
        // Counts only non-donors, from 1 to 999999, then wraps back to 1.
        correlativoNoDonante_ = correlativoNoDonante_ % 999999 + 1;
        s.correlativoNoDonante = correlativoNoDonante_;
    }
    Solicitud d;
    // ponDenegacion draws nothing; the others draw in this order, which fixes each seed's
    // applications.
    ponDatosPersonales(d, s, azar);
    ponLicenciaActual(d, s, azar);
    ponLicenciaAnterior(d, s, azar);
    ponExamenes(d, s, azar);
    ponEscuelas(d, s, azar);
    ponResumen(d, s, azar);
    ponDetalle(d, s, azar);
    ponDenegacion(d, s);
    return d;
}

namespace {

// The first folio of `cantidad` new applications; throws when the series has
// no room for them.
qint64 foliosLibres(Conexion& conexion, qint64 cantidad)
{
    const qint64 primero = PrimerFolioLibre(conexion);
    // Example: a first free folio of 99999990 and 20 applications would end at 100000009, past
    // UltimoFolio, so nothing is written. This throws std::length_error, not ErrorDatos.
    if (primero + cantidad - 1 > UltimoFolio) {
        throw std::length_error(
            QStringLiteral("No quedan folios libres en la serie CA para %1 solicitudes")
                .arg(cantidad)
                .toStdString());
    }
    return primero;
}

void guarda(Conexion& conexion, GeneradorSolicitudes& generador, qint64 cantidad,
            const std::function<void(qint64 hechas)>& avance)
{
    RepositorioSolicitudes registro(conexion);
    // 25000 applications go in batches of 10000, 10000 and 5000, and avance hears 10000, 20000 and
    // 25000. Batches already confirmed stay when a later one throws.
    for (qint64 hechas = 0; hechas < cantidad;) {
        const qint64 lote = std::min(FilasPorLote, cantidad - hechas);
        Transaccion transaccion(conexion);
        for (qint64 i = 0; i < lote; ++i) {
            AgregaSolicitud(registro, generador.siguiente());
        }
        transaccion.confirma();
        hechas += lote;
        if (avance) {
            avance(hechas);
        }
    }
}

}  // namespace

void LlenaSolicitudes(Conexion& conexion, qint64 cantidad, quint32 semilla, QDate referencia,
                      std::function<void(qint64 hechas)> avance)
{
    // The room in the folio series is checked before anything is written.
    GeneradorSolicitudes generador(semilla, referencia, foliosLibres(conexion, cantidad));
    guarda(conexion, generador, cantidad, avance);
}

void LlenaSolicitudesEnOrden(Conexion& conexion, qint64 cantidad, quint32 semilla, QDate desde,
                             QDate hasta, std::function<void(qint64 hechas)> avance)
{
    // Dates spread evenly from desde to hasta in folio order, unlike LlenaSolicitudes, whose dates
    // fall at random within DiasDelPeriodo before referencia.
    GeneradorSolicitudes generador(semilla, desde, hasta, cantidad,
                                   foliosLibres(conexion, cantidad));
    guarda(conexion, generador, cantidad, avance);
}
