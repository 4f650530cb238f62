/*
 * Defines the register's columns in storage order and converts, through that table, between rows
 * and Solicitud objects. Each entry holds a name, a type, a heading, a width and a `lugar`: a
 * function that returns a reference to the Solicitud member the column maps to. A single
 * std::visit over `lugar` therefore serves both reading and writing. Conversion follows the
 * member's type: QString as it is, bool through EsSi and SiNo, QDate through FechaDeTexto and
 * TextoFecha, and anything else as an optional number. Positions are 1-based (PosicionColumna,
 * ColumnaEn), while lists are indexed from 0.
 */
#include "dominio/columnas_licencia.h"

#include "dominio/clave_fecha.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/solicitud.h"
#include "datos/fila.h"

#include <QHash>

namespace {

using S = Solicitud;
using T = TipoColumna;

// The place of a member of a Solicitud, along the parts that lead to it.
template <auto... Camino>
constexpr auto En = +[](Solicitud& s) -> auto& { return (s .* ... .* Camino); };
// Shorthands that fix the first steps of the path: EnTramite<&Tramites::duplicado> reaches
// s.actual.tramites.duplicado.
template <auto Tramite>
constexpr auto EnTramite = En<&S::actual, &LicenciaActual::tramites, Tramite>;
template <auto Miembro>
constexpr auto EnProfesional = En<&S::escuelas, &Escuelas::profesional, Miembro>;
template <auto Miembro>
constexpr auto EnEspecial = En<&S::escuelas, &Escuelas::especial, Miembro>;
template <auto Lista, size_t I>
constexpr auto EnClase = +[](Solicitud& s) -> bool& { return (s.clases.*Lista)[I]; };
// The unary + turns each capture-less lambda into a plain function pointer, the form every `lugar`
// here takes.
template <size_t I>
constexpr auto EnPrueba = +[](Solicitud& s) -> QString& { return s.pruebas[I]; };
// D01 to d10 are razones[0] to razones[9].
template <size_t I>
constexpr auto EnRazon = +[](Solicitud& s) -> QString& { return s.denegacion.razones[I]; };

}  // namespace

// The order is the column's position (index + 1), the order of ValoresDeSolicitud and
// TextosDeSolicitud, and the order of the server functions' column lists. Posicion is the only
// Autonumero entry, so it alone is left out of writes. EscuelaFechaAprobacion and EscuelaEspFecha
// are the only Fecha entries.
const std::array<ColumnaLicencia, NumeroColumnasLicencia> ColumnasLicencia = {{
    {"Estado", T::Texto, "Estado", 1100,
     En<&S::estado, &Estado::estado>},
    {"FolioActual", T::Texto, "Nº Folio Actual", 1700,
     En<&S::actual, &LicenciaActual::folio>},
    {"NumeroLicencia", T::Texto, "Nº Licencia", 1400,
     En<&S::solicitante, &Solicitante::rut>},
    {"Nombres", T::Texto, "Nombres", 2550,
     En<&S::solicitante, &Solicitante::nombres>},
    {"ApPaterno", T::Texto, "Apellido Paterno", 2150,
     En<&S::solicitante, &Solicitante::apPaterno>},
    {"ApMaterno", T::Texto, "Apellido Materno", 2150,
     En<&S::solicitante, &Solicitante::apMaterno>},
    {"Sexo", T::Texto, "Sexo", 1100,
     En<&S::solicitante, &Solicitante::sexo>},
    {"Edad", T::Entero, "Edad", 500,
     En<&S::solicitante, &Solicitante::edad>},
    {"EsDonante", T::Texto, "¿Es Donante ?", 1500,
     En<&S::actual, &LicenciaActual::esDonante>},
    {"FechaNacimiento", T::Texto, "Fecha Nacimiento", 1750,
     En<&S::solicitante, &Solicitante::fechaNacimiento>},
    {"Estudios", T::Texto, "Nivel Estudios", 2050,
     En<&S::solicitante, &Solicitante::estudios>},
    {"Domicilio", T::Texto, "Domicilio", 3800,
     En<&S::solicitante, &Solicitante::domicilio>},
    {"ComunaDomicilio", T::Texto, "Comuna Domicilio", 1750,
     En<&S::solicitante, &Solicitante::comunaDomicilio>},
    {"TieneAntecedentes", T::Texto, "¿Tiene anteced. ?", 1850,
     En<&S::solicitante, &Solicitante::tieneAntecedentes>},
    {"CertifAntecedentes", T::Texto, "Nº Certif. Anteced.", 2050,
     En<&S::solicitante, &Solicitante::certifAntecedentes>},
    {"FechaCertifAntecedentes", T::Texto, "Fecha Certif. Anteced", 2250,
     En<&S::solicitante, &Solicitante::fechaCertifAntecedentes>},
    {"RestriccionActual", T::Texto, "Restricción Actual", 1950,
     En<&S::actual, &LicenciaActual::restriccion>},
    {"FechaActual", T::Texto, "Fecha Actual", 1400,
     En<&S::actual, &LicenciaActual::fecha>},
    {"FechaUltimoControl", T::Texto, "Fecha Ultimo Control", 2150,
     En<&S::actual, &LicenciaActual::fechaUltimoControl>},
    {"FechaProximoControl", T::Texto, "Fecha Proximo Control", 2250,
     En<&S::actual, &LicenciaActual::fechaProximoControl>},
    {"FechaOtorgamiento", T::Texto, "Fecha Otorgamiento", 1950,
     En<&S::actual, &LicenciaActual::fechaOtorgamiento>},
    {"NumeroOrdenIngreso", T::Entero, "Nº Orden Ingreso", 1750,
     En<&S::actual, &LicenciaActual::numeroOrdenIngreso>},
    {"ValorOrdenIngreso", T::Entero, "Valor Orden Ingreso", 2050,
     En<&S::actual, &LicenciaActual::valorOrdenIngreso>},
    {"FechaOrdenIngreso", T::Texto, "Fecha Orden Ingreso", 2050,
     En<&S::actual, &LicenciaActual::fechaOrdenIngreso>},
    {"Observaciones", T::Texto, "Observaciones", 5000,
     En<&S::actual, &LicenciaActual::observaciones>},
    {"PrimeraVez", T::Texto, "Primera Vez", 1300,
     EnTramite<&Tramites::primeraVez>},
    {"CambioClase", T::Texto, "Cambio Clase", 1400,
     EnTramite<&Tramites::cambioClase>},
    {"ExamenControl", T::Texto, "Examen Control", 1600,
     EnTramite<&Tramites::examenControl>},
    {"AmpliacionClase", T::Texto, "Ampliacion Clase", 1750,
     EnTramite<&Tramites::ampliacionClase>},
    {"CambioDomicilio", T::Texto, "Cambio Domicilio", 1750,
     EnTramite<&Tramites::cambioDomicilio>},
    {"Duplicado", T::Texto, "Duplicado", 1100,
     EnTramite<&Tramites::duplicado>},
    {"RemplazoLicencia", T::Texto, "Remplazo Licencia", 1850,
     EnTramite<&Tramites::remplazoLicencia>},
    {"ClaseA1", T::Texto, "Clase A1 (act)", 1600,
     EnClase<&Clases::actual, 0>},
    {"ClaseA2", T::Texto, "Clase A2 (act)", 1600,
     EnClase<&Clases::actual, 1>},
    {"ClaseA3", T::Texto, "Clase A3 (act)", 1600,
     EnClase<&Clases::actual, 2>},
    {"ClaseA4", T::Texto, "Clase A4 (act)", 1600,
     EnClase<&Clases::actual, 3>},
    {"ClaseA5", T::Texto, "Clase A5 (act)", 1600,
     EnClase<&Clases::actual, 4>},
    {"ClaseB", T::Texto, "Clase B (act)", 1500,
     EnClase<&Clases::actual, 5>},
    {"ClaseC", T::Texto, "Clase C (act)", 1500,
     EnClase<&Clases::actual, 6>},
    {"ClaseD", T::Texto, "Clase D (act)", 1500,
     EnClase<&Clases::actual, 7>},
    {"ClaseE", T::Texto, "Clase E (act)", 1500,
     EnClase<&Clases::actual, 8>},
    {"ClaseF", T::Texto, "Clase F (act)", 1500,
     EnClase<&Clases::actual, 9>},
    {"ClaseA1a", T::Texto, "Clase A1 Antigua (act)", 2350,
     EnClase<&Clases::actual, 10>},
    {"ClaseA2a", T::Texto, "Clase A2 Antigua (act)", 2350,
     EnClase<&Clases::actual, 11>},
    {"ComunaAnterior", T::Texto, "Comuna Anterior", 2150,
     En<&S::anterior, &LicenciaAnterior::comuna>},
    {"FolioAnterior", T::Texto, "Folio Anterior", 1600,
     En<&S::anterior, &LicenciaAnterior::folio>},
    {"FechaOtorgaAnterior", T::Texto, "Fecha Otorga. Anterior", 2350,
     En<&S::anterior, &LicenciaAnterior::fechaOtorga>},
    {"FechaVenceAnterior", T::Texto, "Fecha Vence Anterior", 2150,
     En<&S::anterior, &LicenciaAnterior::fechaVence>},
    {"RestriccionAnterior", T::Texto, "Restricción Anterior", 2150,
     En<&S::anterior, &LicenciaAnterior::restriccion>},
    {"ClaseA1Ant", T::Texto, "Clase A1 (Ant)", 1600,
     EnClase<&Clases::anterior, 0>},
    {"ClaseA2Ant", T::Texto, "Clase A2 (Ant)", 1600,
     EnClase<&Clases::anterior, 1>},
    {"ClaseA3Ant", T::Texto, "Clase A3 (Ant)", 1600,
     EnClase<&Clases::anterior, 2>},
    {"ClaseA4Ant", T::Texto, "Clase A4 (Ant)", 1600,
     EnClase<&Clases::anterior, 3>},
    {"ClaseA5Ant", T::Texto, "Clase A5 (Ant)", 1600,
     EnClase<&Clases::anterior, 4>},
    {"ClaseBAnt", T::Texto, "Clase B (Ant)", 1500,
     EnClase<&Clases::anterior, 5>},
    {"ClaseCAnt", T::Texto, "Clase C (Ant)", 1500,
     EnClase<&Clases::anterior, 6>},
    {"ClaseDAnt", T::Texto, "Clase D (Ant)", 1500,
     EnClase<&Clases::anterior, 7>},
    {"ClaseEAnt", T::Texto, "Clase E (Ant)", 1500,
     EnClase<&Clases::anterior, 8>},
    {"ClaseFAnt", T::Texto, "Clase F (Ant)", 1500,
     EnClase<&Clases::anterior, 9>},
    {"ClaseA1aAnt", T::Texto, "Clase A1 Antigua (Ant)", 2350,
     EnClase<&Clases::anterior, 10>},
    {"ClaseA2aAnt", T::Texto, "Clase A2 Antigua (Ant)", 2350,
     EnClase<&Clases::anterior, 11>},
    {"ExamenMedico", T::Texto, "Aprobó Ex. Médico", 1850,
     En<&S::examenes, &Examenes::medico, &Examen::aprobado>},
    {"ExamenTeorico", T::Texto, "Aprobó Ex. Teórico", 1950,
     En<&S::examenes, &Examenes::teorico, &Examen::aprobado>},
    {"ExamenPractico", T::Texto, "Aprobó Ex. Práctico", 2050,
     En<&S::examenes, &Examenes::practico, &Examen::aprobado>},
    {"ProfesionalMedico", T::Texto, "Nombre Profesional Médico", 2600,
     En<&S::examenes, &Examenes::medico, &Examen::profesional>},
    {"ProfesionalTeorico", T::Texto, "Nombre Profesional Teórico", 2700,
     En<&S::examenes, &Examenes::teorico, &Examen::profesional>},
    {"ProfesionalPractico", T::Texto, "Nombre Profesional Práctico", 2800,
     En<&S::examenes, &Examenes::practico, &Examen::profesional>},
    {"ExamenObservacion", T::Texto, "Observación (Relativo a los exámenes)", 6300,
     En<&S::examenes, &Examenes::observacion>},
    {"EscuelaRut", T::Texto, "RUT Escuela", 1400,
     EnProfesional<&EscuelaProfesional::rut>},
    {"EscuelaCertificado", T::Texto, "Certificado Escuela", 2050,
     EnProfesional<&EscuelaProfesional::certificado>},
    {"EscuelaFechaAprobacion", T::Fecha, "Fecha Aprobación Escuela", 2550,
     EnProfesional<&EscuelaProfesional::fechaAprobacion>},
    {"EscuelaEspecialidad", T::Texto, "Especialidad Escuela", 4350,
     EnProfesional<&EscuelaProfesional::especialidad>},
    {"EscuelaNombre", T::Texto, "Nombre Escuela", 4500,
     EnProfesional<&EscuelaProfesional::nombre>},
    {"EscuelaEspRut", T::Texto, "RUT Escuela Esp.", 1750,
     EnEspecial<&EscuelaEspecial::rut>},
    {"EscuelaEspNombre", T::Texto, "Nombre Escuela Especial", 4050,
     EnEspecial<&EscuelaEspecial::nombre>},
    {"EscuelaEspResolucion", T::Texto, "Resolución Escuela Esp.", 2450,
     EnEspecial<&EscuelaEspecial::resolucion>},
    {"EscuelaEspFecha", T::Fecha, "Fecha Escuela Esp.", 1950,
     EnEspecial<&EscuelaEspecial::fecha>},
    {"EscuelaEspRepresentante", T::Texto, "Representante Escuela Esp.", 4050,
     EnEspecial<&EscuelaEspecial::representante>},
    {"HuellaDigital", T::Texto, "Huella Digital", 3100,
     En<&S::solicitante, &Solicitante::huellaDigital>},
    {"FotoDigital", T::Texto, "Foto Digital", 3100,
     En<&S::solicitante, &Solicitante::fotoDigital>},
    {"LicActual", T::Texto, "Licencia Actual", 2150,
     En<&S::estado, &Estado::licActual>},
    {"LicAnterior", T::Texto, "Licencia Anterior", 2150,
     En<&S::estado, &Estado::licAnterior>},
    {"Posicion", T::Autonumero, "Posición", 1000,
     En<&S::posicion>},
    {"Perimetria", T::Texto, "Perimetría", 1200,
     EnPrueba<0>},
    {"AgudezaVisual", T::Texto, "Agudeza Visual", 1600,
     EnPrueba<1>},
    {"EvaluacionDistancia", T::Texto, "Distancia", 1100,
     EnPrueba<2>},
    {"Encandilamiento", T::Texto, "Encandilamiento", 1700,
     EnPrueba<3>},
    {"RecuperacionEncandila", T::Texto, "Recup.Encaldila", 1700,
     EnPrueba<4>},
    {"VisionNocturna", T::Texto, "Visión Nocturna", 1700,
     EnPrueba<5>},
    {"VisionColores", T::Texto, "Visión Colores", 1600,
     EnPrueba<6>},
    {"Audiometria", T::Texto, "Audiometría", 1300,
     EnPrueba<7>},
    {"CoordinacionPunteada", T::Texto, "Coordinación Motriz Punteada", 2900,
     EnPrueba<8>},
    {"CoordinacionPalanca", T::Texto, "Coordinación Motriz palanca", 2800,
     EnPrueba<9>},
    {"ReaccionSimple", T::Texto, "Tiempo Reacción Simple", 2350,
     EnPrueba<10>},
    {"ReaccionCompuesta", T::Texto, "Tiempo Reacción Compuesta", 2600,
     EnPrueba<11>},
    {"EntregaLicencia", T::Texto, "Entrega Licencia", 1750,
     En<&S::anterior, &LicenciaAnterior::entrega>},
    {"Observa1", T::Texto, "Observación 01", 3600,
     En<&S::actual, &LicenciaActual::observa1>},
    {"Observa2", T::Texto, "Observación 02", 3600,
     En<&S::actual, &LicenciaActual::observa2>},
    {"FechaMedico", T::Texto, "Fecha Medico", 1400,
     En<&S::examenes, &Examenes::medico, &Examen::fecha>},
    {"FechaTeorico", T::Texto, "Fecha Teorico", 1500,
     En<&S::examenes, &Examenes::teorico, &Examen::fecha>},
    {"FechaPractico", T::Texto, "Fecha Practico", 1600,
     En<&S::examenes, &Examenes::practico, &Examen::fecha>},
    {"FechaActual1", T::Texto, nullptr, 0,
     En<&S::estado, &Estado::fechaActual1>},
    {"CorrNoDonante", T::Texto, nullptr, 0,
     En<&S::actual, &LicenciaActual::corrNoDonante>},
    {"Denegada", T::Texto, nullptr, 0,
     En<&S::denegacion, &Denegacion::denegada>},
    {"D01", T::Texto, nullptr, 0,
     EnRazon<0>},
    {"D02", T::Texto, nullptr, 0,
     EnRazon<1>},
    {"D03", T::Texto, nullptr, 0,
     EnRazon<2>},
    {"D04", T::Texto, nullptr, 0,
     EnRazon<3>},
    {"D05", T::Texto, nullptr, 0,
     EnRazon<4>},
    {"D06", T::Texto, nullptr, 0,
     EnRazon<5>},
    {"D07", T::Texto, nullptr, 0,
     EnRazon<6>},
    {"D08", T::Texto, nullptr, 0,
     EnRazon<7>},
    {"D09", T::Texto, nullptr, 0,
     EnRazon<8>},
    {"d10", T::Texto, nullptr, 0,
     EnRazon<9>},
    {"Duracion", T::Texto, nullptr, 0,
     En<&S::denegacion, &Denegacion::duracion>},
}};

// The hash is built once, on the first call. Both sides are lower-cased, so matching ignores case:
// "folioactual" gives 2 and "Estado" gives 1. An unknown name gives 0.
int PosicionColumna(const QString& nombre)
{
    static const QHash<QString, int> posiciones = [] {
        QHash<QString, int> h;
        for (int i = 0; i < NumeroColumnasLicencia; ++i) {
            h.insert(QString::fromLatin1(ColumnasLicencia[size_t(i)].nombre).toLower(), i + 1);
        }
        return h;
    }();
    return posiciones.value(nombre.toLower(), 0);
}

// Takes a 1-based position; at() throws std::out_of_range for 0 or for more than the column count,
// so a 0 from PosicionColumna must be checked first.
const ColumnaLicencia& ColumnaEn(int posicion)
{
    return ColumnasLicencia.at(size_t(posicion - 1));
}

// Gives one index per table column, in table order, into the columns of a query result.
// TextosLicencia treats a negative index as a column the result lacks.
std::vector<int> IndicesLicencia(const ColumnasFila& columnas)
{
    std::vector<int> indices;
    indices.reserve(NumeroColumnasLicencia);
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        indices.push_back(columnas.indice(QLatin1String(c.nombre)));
    }
    return indices;
}

// One text per entry of `indices`, with a null QString for a negative index, so indices from
// IndicesLicencia give a full row for SolicitudDeTextos.
QStringList TextosLicencia(const Fila& fila, const std::vector<int>& indices)
{
    QStringList textos;
    textos.reserve(NumeroColumnasLicencia);
    for (int i : indices) {
        textos << (i < 0 ? QString() : fila.texto(i));
    }
    return textos;
}

namespace {

// " 42 " gives 42, while "", "4.5" and "x" give nullopt.
std::optional<qint64> numeroDe(const QString& texto)
{
    bool leido = false;
    const qint64 numero = texto.trimmed().toLongLong(&leido);
    return leido ? std::optional<qint64>(numero) : std::nullopt;
}

}  // namespace

// The branch is chosen at compile time by the referenced member's type; the last branch takes the
// optional number members such as Edad. Unreadable dates become null QDates and unreadable numbers
// become nullopt. `posicion` is 1-based.
void FijaTextoColumna(Solicitud& solicitud, int posicion, const QString& texto)
{
    std::visit(
        [&](auto lugar) {
            auto& valor = lugar(solicitud);
            using Valor = std::decay_t<decltype(valor)>;
            if constexpr (std::is_same_v<Valor, QString>) {
                valor = texto;
            } else if constexpr (std::is_same_v<Valor, bool>) {
                valor = EsSi(texto);
            } else if constexpr (std::is_same_v<Valor, QDate>) {
                valor = FechaDeTexto(texto);
            } else {
                valor = numeroDe(texto);
            }
        },
        ColumnaEn(posicion).lugar);
}

// value(i) gives an empty text past the end of a short list, so missing columns are set as if from
// empty text.
Solicitud SolicitudDeTextos(const QStringList& textos)
{
    Solicitud s;
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        FijaTextoColumna(s, i + 1, textos.value(i));
    }
    return s;
}

QVariantList ValoresDeSolicitud(const Solicitud& solicitud)
{
    // The places only read here.
    Solicitud& s = const_cast<Solicitud&>(solicitud);
    // One value per column in table order. An invalid date and an absent number give a null
    // QVariant, and a bool becomes SiNo's text.
    QVariantList valores;
    valores.reserve(NumeroColumnasLicencia);
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        valores << std::visit(
            [&](auto lugar) -> QVariant {
                const auto& valor = lugar(s);
                using Valor = std::decay_t<decltype(valor)>;
                if constexpr (std::is_same_v<Valor, QString>) {
                    return valor;
                } else if constexpr (std::is_same_v<Valor, bool>) {
                    return SiNo(valor);
                } else if constexpr (std::is_same_v<Valor, QDate>) {
                    if (!valor.isValid()) {
                        return {};
                    }
                    // Only Fecha columns carry a QDate; a date member in a Texto column is stored
                    // as TextoFecha's text.
                    return c.tipo == TipoColumna::Fecha ? QVariant(valor) : QVariant(TextoFecha(valor));
                } else {
                    return valor ? QVariant(*valor) : QVariant();
                }
            },
            c.lugar);
    }
    return valores;
}

// Goes through ValoresDeSolicitud, so each text comes from the same value a write would store,
// formatted by TextoValor with the column's Fecha type.
QStringList TextosDeSolicitud(const Solicitud& solicitud)
{
    const QVariantList valores = ValoresDeSolicitud(solicitud);
    QStringList textos;
    textos.reserve(NumeroColumnasLicencia);
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        textos << TextoValor(valores[i], ColumnasLicencia[size_t(i)].tipo == TipoColumna::Fecha);
    }
    return textos;
}
