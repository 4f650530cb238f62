#include "planos/registros_planos.h"

#include "planos/texto_plano.h"
#include "dominio/clave_fecha.h"
#include "datos/fila.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

// An application as its records read it: its row and where the columns of
// its selection stand.
struct LecturaFila {
    const Fila& fila;
    LugaresColumnas& lugares;

    QString texto(const char* columna) const
    {
        const int lugar = lugares.lugar(fila, columna);
        // A column the rows lack is said by the row itself.
        return lugar >= 0 ? fila.texto(lugar) : fila.texto(QLatin1StringView(columna));
    }
};

// One field of a record layout: where it starts, how wide it is, which
// column it reads (or, for a literal, its text) and how that becomes bytes.
// An encoding appends the field's bytes to the record; the record builder
// then pads them with blanks or cuts them to the field's width.
using Codificacion = void (*)(const LecturaFila& fila, const char* fuente, QByteArray& registro);

struct CampoRegistro {
    int posicion;  // first character, counted from 1; Sigue after a variable field
    int ancho;     // Variable: written as it comes
    const char* fuente;
    Codificacion codifica;
};

constexpr int Sigue = 0;
constexpr int Variable = -1;

// Appends the fields to the record; their positions count from where the
// record stood, so that a block nests its own table.
void ArmaCampos(const LecturaFila& fila, std::span<const CampoRegistro> campos, QByteArray& registro)
{
    const qsizetype inicio = registro.size();
    for (const CampoRegistro& campo : campos) {
        const qsizetype desde = registro.size();
        if (campo.posicion != Sigue && campo.posicion != desde - inicio + 1) {
            throw std::logic_error("Diseño de registro plano con posiciones inconsistentes");
        }
        campo.codifica(fila, campo.fuente, registro);
        if (campo.ancho != Variable) {
            const qsizetype escrito = registro.size() - desde;
            if (escrito > campo.ancho) {
                registro.truncate(desde + campo.ancho);
            } else {
                registro.append(campo.ancho - escrito, ' ');
            }
        }
    }
}

QByteArray Registro(const LecturaFila& fila, std::span<const CampoRegistro> campos)
{
    QByteArray registro;
    registro.reserve(256);
    ArmaCampos(fila, campos, registro);
    return registro;
}

// --- Encodings -------------------------------------------------------------

void Literal(const LecturaFila&, const char* texto, QByteArray& registro)
{
    registro += texto;
}

void ComoGuardado(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    AnadeTextoPlano(registro, fila.texto(columna));
}

void Recortado(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    AnadeTextoPlano(registro, QStringView(fila.texto(columna)).trimmed());
}

void MarcaDuplicado(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    registro += fila.texto(columna) == QLatin1String("Si") ? '2' : '1';
}

void SerieFolio(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    AnadeTextoPlano(registro, QStringView(fila.texto(columna)).left(2));
}

// The number written by characters 3-10 of the folio: its leading digits,
// 0 when there are none.
void NumeroFolio(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    const QString folio = fila.texto(columna);
    const QStringView numero = QStringView(folio).mid(2, 8);
    qsizetype i = 0;
    while (i < numero.size() && numero[i] == QLatin1Char(' ')) {
        ++i;
    }
    qint32 valor = 0;
    for (; i < numero.size() && numero[i] >= QLatin1Char('0') && numero[i] <= QLatin1Char('9'); ++i) {
        valor = valor * 10 + (numero[i].unicode() - '0');
    }
    AnadeCeros(registro, valor, 10);
}

void ClaveDeFecha(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    AnadeTextoPlano(registro, ClaveFechaTexto(fila.texto(columna)));
}

// The eight digits of a RUT text "##.###.###-C", without the dots.
void DigitosRut(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    const QString rut = fila.texto(columna);
    for (const auto& [desde, largo] : {std::pair{0, 2}, std::pair{3, 3}, std::pair{7, 3}}) {
        AnadeTextoPlano(registro, QStringView(rut).mid(desde, largo));
    }
}

void VerificadorRut(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    AnadeTextoPlano(registro, QStringView(fila.texto(columna)).mid(11, 1));
}

struct CodigoClase {
    const char* columna;
    const char* codigo;
};

// The former-scheme classes report the codes of A1 and A2.
const CodigoClase CodigosClase[] = {
    {"ClaseA1", "A1"},  {"ClaseA2", "A2"}, {"ClaseA1a", "A1"}, {"ClaseA2a", "A2"},
    {"ClaseA3", "A3"},  {"ClaseA4", "A4"}, {"ClaseA5", "A5"},  {"ClaseB", "B "},
    {"ClaseC", "C "},   {"ClaseD", "D "},  {"ClaseE", "E "},   {"ClaseF", "F "},
};

void Clases(const LecturaFila& fila, const char*, QByteArray& registro)
{
    for (const CodigoClase& c : CodigosClase) {
        if (fila.texto(c.columna) == QLatin1String("Si")) {
            registro += c.codigo;
        }
    }
}

// The codes at characters 1, 3, 5, 7 and 9 as two-digit numbers, filled
// with zeros to 16 characters.
void CodigosRestriccion(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    const QString restriccion = fila.texto(columna);
    const qsizetype desde = registro.size();
    for (int i = 0; i < 10; i += 2) {
        if (i >= restriccion.size()) {
            registro += '0';
        } else if (restriccion[i] != QLatin1Char(' ')) {
            registro += '0';
            AnadeTextoPlano(registro, QStringView(restriccion).mid(i, 1));
        }
    }
    registro.append(std::max<qsizetype>(0, 16 - (registro.size() - desde)), '0');
}

// The street is what comes before the first "-", the house number what lies
// between it and the next one ("S/N" when that is nothing).
struct PartesDomicilio {
    QStringView calle;
    QStringView numero;
};

PartesDomicilio DivideDomicilio(QStringView domicilio)
{
    static const QString SinNumero = QStringLiteral("S/N");
    const qsizetype guion = domicilio.indexOf(QLatin1Char('-'));
    if (guion < 0) {
        return {domicilio, SinNumero};
    }
    qsizetype siguiente = domicilio.indexOf(QLatin1Char('-'), guion + 1);
    if (siguiente < 0) {
        siguiente = domicilio.size();
    }
    const QStringView numero = domicilio.mid(guion + 1, siguiente - guion - 1);
    return {domicilio.left(guion), numero.isEmpty() ? QStringView(SinNumero) : numero};
}

void CalleDomicilio(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    const QString domicilio = fila.texto(columna);
    AnadeTextoPlano(registro, DivideDomicilio(domicilio).calle.trimmed());
}

void NumeroDomicilio(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    const QString domicilio = fila.texto(columna);
    AnadeTextoPlano(registro, DivideDomicilio(domicilio).numero.trimmed());
}

// The stored date as yyyymmdd, whatever form the engine hands it back in: a
// date value, ISO text, or the workstation's text with one- or two-digit day
// and month. "00000000" when there is no date.
void FechaAprobacion(const LecturaFila& fila, const char* columna, QByteArray& registro)
{
    const QString valor = fila.texto(columna).trimmed();
    QDate fecha = QDate::fromString(valor.left(10), Qt::ISODate);
    if (!fecha.isValid()) {
        static const QRegularExpression DiaMesAnio(
            QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})(?!\\d)"));
        const auto partes = DiaMesAnio.match(valor);
        if (partes.hasMatch()) {
            fecha = QDate(partes.captured(3).toInt(), partes.captured(2).toInt(),
                          partes.captured(1).toInt());
        }
    }
    registro += fecha.isValid() ? ClaveFecha(fecha).toLatin1() : QByteArray("00000000");
}

// --- School block ------------------------------------------------------------

const CampoRegistro CamposEscuela[] = {
    {1, 8, "EscuelaRut", DigitosRut},
    {9, 1, "EscuelaRut", VerificadorRut},
    {10, 40, "EscuelaNombre", ComoGuardado},
    {50, 8, "EscuelaFechaAprobacion", FechaAprobacion},
};

const CampoRegistro CamposSinEscuela[] = {
    {1, 8, "00000000", Literal},
    {9, 41, "", Literal},
    {50, 8, "00000000", Literal},
};

// A cleared or unfilled RUT box, or no value at all: no school.
bool SinEscuela(const LecturaFila& fila)
{
    static const QRegularExpression RutVacio(QStringLiteral("^[0._ -]*$"));
    return RutVacio.match(fila.texto("EscuelaRut")).hasMatch();
}

void BloqueEscuela(const LecturaFila& fila, const char*, QByteArray& registro)
{
    ArmaCampos(fila, SinEscuela(fila) ? std::span<const CampoRegistro>(CamposSinEscuela)
                                      : std::span<const CampoRegistro>(CamposEscuela),
               registro);
}

// --- Licence and restriction files ---------------------------------------------

const CampoRegistro CamposIdentificacion[] = {
    {1, 1, "L", Literal},
    {2, 1, "Duplicado", MarcaDuplicado},
    {3, 2, "FolioActual", SerieFolio},
    {5, 10, "FolioActual", NumeroFolio},
    {15, 8, "FechaActual", ClaveDeFecha},
    {23, 20, nullptr, Clases},
    {43, 8, "NumeroLicencia", DigitosRut},
    {51, 1, "NumeroLicencia", VerificadorRut},
    {52, 30, "ApPaterno", Recortado},
    {82, 30, "ApMaterno", Recortado},
    {112, 40, "Nombres", Recortado},
};

void Identificacion(const LecturaFila& fila, const char*, QByteArray& registro)
{
    ArmaCampos(fila, CamposIdentificacion, registro);
}

const CampoRegistro CamposLicencia[] = {
    {1, 151, nullptr, Identificacion},
    {152, 57, nullptr, BloqueEscuela},
};

const CampoRegistro CamposRestriccion[] = {
    {1, 151, nullptr, Identificacion},
    {152, 8, "FechaProximoControl", ClaveDeFecha},
    {160, 16, "RestriccionActual", CodigosRestriccion},
    {176, 57, nullptr, BloqueEscuela},
};

const CampoRegistro CamposDomicilio[] = {
    {1, 1, "D", Literal},
    {2, 55, "ComunaDomicilio", Recortado},
    {57, 45, "Domicilio", CalleDomicilio},
    {102, 9, "Domicilio", NumeroDomicilio},
    {111, 48, "", Literal},
};

// --- Denial file ---------------------------------------------------------------

const char* const ColumnasRazon[] = {"D01", "D02", "D03", "D04", "D05",
                                     "D06", "D07", "D08", "D09", "d10"};

// For each reason with a denied class, in order: its code, the duration and
// the reason's class cells, as stored.
void BloquesDenegacion(const LecturaFila& fila, const char*, QByteArray& registro)
{
    const QString duracion = fila.texto("Duracion");
    for (int k = 0; k < int(std::size(ColumnasRazon)); ++k) {
        const QString clases = fila.texto(ColumnasRazon[k]);
        if (std::any_of(clases.cbegin(), clases.cend(), [](QChar c) { return c != QLatin1Char(' '); })) {
            AnadeCeros(registro, k + 1, 2);
            AnadeTextoPlano(registro, duracion);
            AnadeTextoPlano(registro, clases);
        }
    }
}

const CampoRegistro CamposPersonaDenegacion[] = {
    {1, 8, "NumeroLicencia", DigitosRut},
    {9, 1, "NumeroLicencia", VerificadorRut},
    {10, 20, "ApPaterno", Recortado},
    {30, 20, "ApMaterno", Recortado},
    {50, 30, "Nombres", Recortado},
};

void PersonaDenegacion(const LecturaFila& fila, const char*, QByteArray& registro)
{
    ArmaCampos(fila, CamposPersonaDenegacion, registro);
}

const CampoRegistro CamposDenegacion[] = {
    {1, 8, "FechaActual", ClaveDeFecha},
    {9, Variable, nullptr, BloquesDenegacion},
    {Sigue, 79, nullptr, PersonaDenegacion},
};

// The columns a file's records read: those of its field tables (with the
// tables their blocks nest), of the class codes and of the denial reasons.
struct LecturaPlano {
    std::vector<std::span<const CampoRegistro>> tablas;
    bool clases;
    bool razones;
};

QStringList columnasLeidas(const LecturaPlano& lectura)
{
    QStringList columnas;
    const auto agrega = [&](const char* columna) {
        if (!columnas.contains(QLatin1String(columna))) {
            columnas << QLatin1String(columna);
        }
    };
    for (const std::span<const CampoRegistro> campos : lectura.tablas) {
        for (const CampoRegistro& c : campos) {
            if (c.fuente && c.codifica != Literal) {
                agrega(c.fuente);
            }
        }
    }
    if (lectura.clases) {
        for (const CodigoClase& c : CodigosClase) {
            agrega(c.columna);
        }
    }
    if (lectura.razones) {
        agrega("Duracion");
        for (const char* razon : ColumnasRazon) {
            agrega(razon);
        }
    }
    return columnas;
}

}  // namespace

const QStringList& ColumnasRegistroLicencia()
{
    static const QStringList columnas =
        columnasLeidas({{CamposIdentificacion, CamposEscuela, CamposDomicilio}, true, false});
    return columnas;
}

const QStringList& ColumnasRegistroRestriccion()
{
    static const QStringList columnas = columnasLeidas(
        {{CamposIdentificacion, CamposEscuela, CamposDomicilio, CamposRestriccion}, true, false});
    return columnas;
}

const QStringList& ColumnasRegistroDenegacion()
{
    static const QStringList columnas =
        columnasLeidas({{CamposDenegacion, CamposPersonaDenegacion}, false, true});
    return columnas;
}

int LugaresColumnas::lugar(const Fila& fila, const char* columna)
{
    const auto recordado = lugares_.constFind(columna);
    if (recordado != lugares_.constEnd()) {
        return *recordado;
    }
    const int lugar = fila.columnas().indice(QLatin1StringView(columna));
    lugares_.insert(columna, lugar);
    return lugar;
}

namespace {

QByteArray registroSolo(const Fila& fila, std::span<const CampoRegistro> campos)
{
    LugaresColumnas lugares;
    return Registro({fila, lugares}, campos);
}

}  // namespace

QByteArray RegistroLicencia(const Fila& fila)
{
    return registroSolo(fila, CamposLicencia);
}

QByteArray RegistroRestriccion(const Fila& fila)
{
    return registroSolo(fila, CamposRestriccion);
}

QByteArray RegistroDomicilio(const Fila& fila)
{
    return registroSolo(fila, CamposDomicilio);
}

QByteArray RegistroDenegacion(const Fila& fila)
{
    return registroSolo(fila, CamposDenegacion);
}

QByteArrayList LineasLicencia(const Fila& fila, LugaresColumnas& lugares)
{
    const LecturaFila lectura{fila, lugares};
    return {Registro(lectura, CamposLicencia), Registro(lectura, CamposDomicilio)};
}

QByteArrayList LineasRestriccion(const Fila& fila, LugaresColumnas& lugares)
{
    const LecturaFila lectura{fila, lugares};
    return {Registro(lectura, CamposRestriccion), Registro(lectura, CamposDomicilio)};
}

QByteArrayList LineasDenegacion(const Fila& fila, LugaresColumnas& lugares)
{
    return {Registro({fila, lugares}, CamposDenegacion)};
}
