/*
 * Counts a month's applications for the statistics sheet and names the sheet's cells. One SQL
 * expression, built from the class, request and sex tables, packs each row's marks into the bits
 * of one number. LeeSolicitudContada unpacks those bits, and ConteoMes::cuenta adds each
 * application to per-class, per-sex and per-request totals. CuentaMes selects the month's rows by
 * the date key, EstadisticaMensual turns the counts into one value per CasillasHoja cell, and
 * FilasEstadistica and CsvEstadistica write them after the month and year. The three code tables
 * fix bit positions, cell names and counting order together.
 */
#include "listados/estadistica.h"

#include "dominio/clave_fecha.h"
#include "dominio/dialecto_licencias.h"
#include "listados/modos_listado.h"
#include "salidas/csv.h"
#include "datos/conexion.h"
#include "datos/fila.h"
#include "datos/recordset.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Blanks only, as the stored texts are padded; a tab or a line break is
// part of the value.
QString sinBlancos(const QString& texto)
{
    // Only ' ' is removed from either end. "  B \t" becomes "B \t", because the tab stops the
    // trailing scan.
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio) == QLatin1Char(' ')) {
        ++inicio;
    }
    while (fin > inicio && texto.at(fin - 1) == QLatin1Char(' ')) {
        --fin;
    }
    return texto.mid(inicio, fin - inicio);
}

// Position of the first entry whose codigo equals the text exactly, case included; -1 when none
// does.
template <class Tabla>
int indiceCodigo(const Tabla& tabla, const QString& codigo)
{
    for (int i = 0; i < int(tabla.size()); ++i) {
        if (codigo == QLatin1String(tabla[size_t(i)].codigo)) {
            return i;
        }
    }
    return -1;
}

int sumaClase(const SolicitudContada& s, int clase, int sexo)
{
    // A negative class or sex, coming from an unknown code or a sex outside the table, counts
    // nothing. Otherwise the result is 1 when the class is marked and the sex matches.
    return clase >= 0 && sexo >= 0 && s.clase[size_t(clase)] && s.sexo == sexo ? 1 : 0;
}

// The bits of SolicitudContada's marks: the classes, then the requests, then
// the failed exams, each in its table's order.
constexpr int PrimerBitPeticion = NumeroClases;
// With the tables as listed, classes take bits 0 to 11, requests bits 12 to 15 and failed exams
// bits 16 to 18. Bit 19 belongs to the fourth request, which has no exam column, so it is never
// set.
constexpr int PrimerBitExamen = NumeroClases + NumeroPeticiones;

// The condition's %1 becomes the column, and the row yields 2 to the power of the bit, or 0. For
// example, marcaSql("trim(%1) = 'Si'", "ClaseB", 2) gives CASE WHEN trim(ClaseB) = 'Si' THEN 4
// ELSE 0 END.
QString marcaSql(const char* condicion, const char* columna, int bit)
{
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END")
        .arg(QString::fromLatin1(condicion).arg(QLatin1String(columna)))
        .arg(qint64(1) << bit);
}

}  // namespace

// The order here sets the class bits and the order of the sheet's columns. Cell names use the
// first code, and the SQL reads the second field as the column.
const std::array<CodigoClase, NumeroClases> CodigosClase = {{
    {"A1a", "ClaseA1a", false, "A1"},
    {"A2a", "ClaseA2a", false, "A2"},
    {"B", "ClaseB", false, "B"},
    {"C", "ClaseC", false, "C"},
    {"D", "ClaseD", false, "D"},
    {"E", "ClaseE", false, "E"},
    {"F", "ClaseF", false, "F"},
    {"A1", "ClaseA1", true, "A1"},
    {"A2", "ClaseA2", true, "A2"},
    {"A3", "ClaseA3", true, "A3"},
    {"A4", "ClaseA4", true, "A4"},
    {"A5", "ClaseA5", true, "A5"},
}};

// Each request's column and, where there is one, the exam column of the same row. An exam is
// looked up by its row's request code, and the fourth row has no exam.
const std::array<CodigoPeticion, NumeroPeticiones> CodigosPeticion = {{
    {"CC", "CambioClase", "Cambio de Clase", "ExamenMedico", "Exámen Médico"},
    {"PV", "PrimeraVez", "1º vez (B,C,D,E,F)", "ExamenTeorico", "Examen Teórico"},
    {"AC", "AmpliacionClase", "Ampliación de Clase", "ExamenPractico", "Examen Práctico"},
    {"EC", "ExamenControl", "Examen de Control", nullptr, ""},
}};

// A row's position in this table is the sex code the SQL yields and the counts' sex index; any
// other value gives -1.
const std::array<CodigoSexo, NumeroSexos> CodigosSexo = {{
    {"H", "Masculino"},
    {"M", "Femenino"},
}};

// One select-list fragment producing Marcas and CodigoSexo, the two columns LeeSolicitudContada
// reads.
QString LecturaSolicitudSql()
{
    QStringList marcas;
    for (int k = 0; k < NumeroClases; ++k) {
        // Class columns are compared after trimming; the request and exam columns below are
        // compared as stored.
        marcas << marcaSql("trim(%1) = 'Si'", CodigosClase[size_t(k)].columna, k);
    }
    for (int r = 0; r < NumeroPeticiones; ++r) {
        const CodigoPeticion& p = CodigosPeticion[size_t(r)];
        marcas << marcaSql("%1 = 'Si'", p.columnaPeticion, PrimerBitPeticion + r);
        // A request without an exam column adds no failed-exam mark.
        if (p.columnaExamen) {
            marcas << marcaSql("%1 = 'No'", p.columnaExamen, PrimerBitExamen + r);
        }
    }
    QString sexo = QStringLiteral("CASE trim(Sexo)");
    for (int i = 0; i < NumeroSexos; ++i) {
        sexo += QStringLiteral(" WHEN '%1' THEN %2").arg(QLatin1String(CodigosSexo[size_t(i)].sexo)).arg(i);
    }
    // Each term is a distinct power of two or 0, so their sum equals the bitwise OR of the marks.
    // Classes B and C with PrimeraVez give 4 + 8 + 8192 = 8204.
    return QStringLiteral("%1 AS Marcas, %2 ELSE -1 END AS CodigoSexo")
        .arg(marcas.join(QStringLiteral(" + ")), sexo);
}

// Every column the counting reads or filters on: Estado, FechaActual and Sexo, then the tables'
// columns. The listings schema's month index holds these as its read columns.
QStringList ColumnasContadas()
{
    QStringList contadas{QStringLiteral("Estado"), QStringLiteral("FechaActual"), QStringLiteral("Sexo")};
    for (const CodigoClase& c : CodigosClase) {
        contadas << QLatin1String(c.columna);
    }
    for (const CodigoPeticion& p : CodigosPeticion) {
        contadas << QLatin1String(p.columnaPeticion);
        if (p.columnaExamen) {
            contadas << QLatin1String(p.columnaExamen);
        }
    }
    return contadas;
}

SolicitudContada LeeSolicitudContada(const Fila& fila)
{
    const qint64 marcas = fila.valor(QStringLiteral("Marcas")).toLongLong();
    // Bit n of Marcas tells mark n; the value is read as 64 bits so every bit position fits.
    const auto marcada = [marcas](int bit) { return (marcas >> bit & 1) != 0; };
    SolicitudContada s;
    for (int k = 0; k < NumeroClases; ++k) {
        s.clase[size_t(k)] = marcada(k);
    }
    for (int r = 0; r < NumeroPeticiones; ++r) {
        s.peticion[size_t(r)] = marcada(PrimerBitPeticion + r);
        // For the fourth request this reads bit 19, which is never set, so its exam never counts
        // as failed.
        s.examenReprobado[size_t(r)] = marcada(PrimerBitExamen + r);
    }
    // -1 for a sex outside the table, which sumaClase then never counts.
    s.sexo = fila.valor(QStringLiteral("CodigoSexo")).toInt();
    return s;
}

// Blanks are cut from the class code, as padded texts come; the sex code must match exactly.
int SumaClase(const SolicitudContada& s, const QString& clase, const QString& sexo)
{
    return sumaClase(s, indiceCodigo(CodigosClase, sinBlancos(clase)),
                     indiceCodigo(CodigosSexo, sexo));
}

// Requests are named by CodigosPeticion's codes, such as "PV"; an unknown code counts 0.
int SumaPeticionClase(const SolicitudContada& s, const QString& peticion, const QString& clase,
                      const QString& sexo)
{
    const int r = indiceCodigo(CodigosPeticion, peticion);
    return r >= 0 && s.peticion[size_t(r)] ? SumaClase(s, clase, sexo) : 0;
}

// The exam is named by its row's request code: "CC" asks for a failed ExamenMedico, and "EC"
// always gives 0.
int SumaDeniegaClase(const SolicitudContada& s, const QString& examen, const QString& clase,
                     const QString& sexo)
{
    const int r = indiceCodigo(CodigosPeticion, examen);
    return r >= 0 && s.examenReprobado[size_t(r)] ? SumaClase(s, clase, sexo) : 0;
}

void ConteoMes::cuenta(const SolicitudContada& s, TipoEstadistica tipo, int veces)
{
    // veces multiplies every addition, so one call adds that many copies of the application.
    solicitudes += veces;
    // The request rows count the requests made on the granted sheet and the failed exams on the
    // denial sheet.
    const auto& filas = tipo == TipoEstadistica::Otorgadas ? s.peticion : s.examenReprobado;
    for (int k = 0; k < NumeroClases; ++k) {
        for (int sexo = 0; sexo < NumeroSexos; ++sexo) {
            const int suma = sumaClase(s, k, sexo) * veces;
            clase[size_t(k)][size_t(sexo)] += suma;
            for (int r = 0; r < NumeroPeticiones; ++r) {
                // For a granted application of class B, sex 0, with PrimeraVez marked, clase[B][0]
                // and peticion[PV][B][0] each gain 1, and the other rows gain 0.
                peticion[size_t(r)][size_t(k)][size_t(sexo)] += filas[size_t(r)] ? suma : 0;
            }
        }
    }
}

void NormalizaFechaActual1(Conexion& conexion)
{
    // The condition is that of the partial index holding exactly the rows
    // to normalise; SQLite finds them through it by itself, in one
    // statement. On a server the statistics' own function (flag 6) does it.
    if (DialectoLicencias::de(conexion).escribeConFunciones()) {
        // The function's result is not read; the server changes the rows itself.
        conexion.consulta(QStringLiteral("SELECT licencias_normaliza_fechas()"));
        return;
    }
    // FechaActual1Sql gives the normalised value, and FechaActual1PendienteSql selects the rows
    // still to change.
    conexion.ejecuta(QStringLiteral("UPDATE TLicencias SET FechaActual1 = %1 WHERE %2")
                         .arg(FechaActual1Sql(), FechaActual1PendienteSql()));
}

std::optional<FallaMesAnio> ValidaMesAnio(int posicionMes, const QString& textoAnio)
{
    // This is the list position, not the typed month, so it must be 0 to 11.
    if (posicionMes < 0 || posicionMes > 11) {
        return FallaMesAnio{QStringLiteral("Error en el mes solicitado, verifique poir favor"),
                            QStringLiteral("Error en el mes")};
    }
    // Four digits from 1000 on: a year typed with a gap (such as "20 10")
    // would select nothing and show an empty sheet as if the month had no
    // applications.
    const QString anio = sinBlancos(textoAnio);
    // Exactly four characters must remain once blanks are cut from both ends, and each of them
    // must be a digit.
    bool numero = anio.size() == 4;
    for (const QChar c : anio) {
        numero = numero && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    // "0999" and "20 1" fail here, while " 2010 " passes.
    if (!numero || anio.toInt() < 1000) {
        return FallaMesAnio{QStringLiteral("Error en el año solicitado, el año debe tener 4 digitos, "
                                           "verifique poir favor"),
                            QStringLiteral("Error en el año")};
    }
    return std::nullopt;
}

ConteoMes CuentaMes(Conexion& conexion, TipoEstadistica tipo, int posicionMes,
                    const QString& textoAnio)
{
    // The command's check is raised here as an exception, so no query runs with a bad month or
    // year.
    if (const auto falla = ValidaMesAnio(posicionMes, textoAnio)) {
        throw std::invalid_argument(falla->texto.toStdString());
    }
    // The month's keys run from yyyymm up to, not including, the key of the
    // next month's number, through the one date-key index. Month and year
    // in their places of FechaActual then make the selection exactly that
    // of characters 4 to 10 of the normalised FechaActual1, also for a
    // malformed date text.
    const QString anio = sinBlancos(textoAnio);
    const QString mes = QStringLiteral("%1").arg(posicionMes + 1, 2, 10, QLatin1Char('0'));
    // The upper bound is the year followed by the next month's number. March 2010 (position 2)
    // selects keys from 201003 up to 201004; December selects from 201012 up to 201013, with no
    // change of year needed.
    const QString hasta = anio + QStringLiteral("%1").arg(posicionMes + 2, 2, 10, QLatin1Char('0'));
    const QString clave = ClaveFechaSql();
    // FechaActual's characters 4 and 5 must be the month and characters 7 to 10 the year.
    const QString sql = QStringLiteral("SELECT %1 FROM TLicencias WHERE trim(Estado) = ? "
                                       "AND %2 >= ? AND %2 < ? "
                                       "AND substr(FechaActual,4,2) = ? AND substr(FechaActual,7,4) = ?")
                            .arg(LecturaSolicitudSql(), clave);
    // Granted counts rows whose trimmed Estado is Ok, denied counts those marked Reprobado; any
    // other state appears on neither sheet.
    const QString estado =
        tipo == TipoEstadistica::Otorgadas ? QStringLiteral("Ok") : QStringLiteral("Reprobado");
    ConteoMes conteo;
    // The parameters follow placeholder order: state, lower key, upper key, month, year. Each
    // selected row is counted once.
    conexion.recorre(sql, {estado, anio + mes, hasta, mes, anio},
                     [&](const Fila& fila) { conteo.cuenta(LeeSolicitudContada(fila), tipo); });
    return conteo;
}

// The sheet's four blocks in order. The text is the heading, and the flags decide whether a block
// has request rows and whether it takes the profesional classes.
const std::array<BloqueHoja, NumeroBloques> BloquesHoja = {{
    {"T i p o s    d e    L i c e n c i a s", true, false},
    {"E s p e c i f i c a c i ó n    p o r    C l a s e", false, false},
    {"L i c e n c i a s   P r o f e s i o n a l e s", true, true},
    {"L i c e n c i a s   P r o f e s i o n a l e s", false, true},
}};

QString CasillaHoja::nombre() const
{
    const bool profesional = BloquesHoja[size_t(bloque)].profesional;
    // A name joins NE_, a row part, a class part and the sex code. The row part is empty without
    // rows, T for the total row, or the request code; the class part is the class code, TP for the
    // profesional total, or T. Request PV with class B gives NE_PVB plus the sex code.
    const QString parteFila = fila == SinFila     ? QString()
                              : fila == FilaTotal ? QStringLiteral("T")
                                                  : QLatin1String(CodigosPeticion[size_t(fila)].codigo);
    const QString parteClase = clase != ColumnaTotal ? QLatin1String(CodigosClase[size_t(clase)].codigo)
                               : profesional         ? QStringLiteral("TP")
                                                     : QStringLiteral("T");
    return QStringLiteral("NE_") + parteFila + parteClase + QLatin1String(CodigosSexo[size_t(sexo)].codigo);
}

const std::vector<CasillaHoja>& CasillasHoja()
{
    // Built once on the first call and shared afterwards; its order is the order of the values and
    // of the CSV lines.
    static const std::vector<CasillaHoja> casillas = [] {
        std::vector<CasillaHoja> lista;
        for (int b = 0; b < NumeroBloques; ++b) {
            const BloqueHoja& bloque = BloquesHoja[size_t(b)];
            // A block without requests has the single row SinFila; a block with them has rows 0 up
            // to and including FilaTotal.
            std::vector<int> filas{CasillaHoja::SinFila};
            if (bloque.conPeticiones) {
                filas.clear();
                for (int r = 0; r <= CasillaHoja::FilaTotal; ++r) {
                    filas.push_back(r);
                }
            }
            // Only the classes whose profesional flag equals the block's, in table order, followed
            // by the total column.
            std::vector<int> columnas;
            for (int k = 0; k < NumeroClases; ++k) {
                if (CodigosClase[size_t(k)].profesional == bloque.profesional) {
                    columnas.push_back(k);
                }
            }
            columnas.push_back(CasillaHoja::ColumnaTotal);
            // Rows are outermost, then classes, then sexes.
            for (const int fila : filas) {
                for (const int clase : columnas) {
                    for (int s = 0; s < NumeroSexos; ++s) {
                        lista.push_back({b, fila, clase, s});
                    }
                }
            }
        }
        return lista;
    }();
    return casillas;
}

int ValorCasilla(const ConteoMes& conteo, TipoEstadistica tipo, const CasillaHoja& casilla)
{
    const size_t s = size_t(casilla.sexo);
    if (casilla.clase == CasillaHoja::ColumnaTotal) {
        // The row's classes of the block, added.
        int total = 0;
        for (int k = 0; k < NumeroClases; ++k) {
            if (CodigosClase[size_t(k)].profesional == BloquesHoja[size_t(casilla.bloque)].profesional) {
                // The recursive call names a concrete class, so it goes only one level deep.
                total += ValorCasilla(conteo, tipo, {casilla.bloque, casilla.fila, k, casilla.sexo});
            }
        }
        return total;
    }
    const size_t k = size_t(casilla.clase);
    // A request row reads its own count.
    if (casilla.fila >= 0 && casilla.fila < NumeroPeticiones) {
        return conteo.peticion[size_t(casilla.fila)][k][s];
    }
    // The summary row repeats the "T O T A L" row on the granted sheet; the
    // denial sheet counts each application there once per class.
    if (casilla.fila == CasillaHoja::SinFila && tipo == TipoEstadistica::Denegadas) {
        return conteo.clase[k][s];
    }
    // The total row, and SinFila on the granted sheet, add up the request rows. A denied class-B
    // application failing two exams gives 2 here and 1 in the denial sheet's SinFila cell.
    int total = 0;
    for (int r = 0; r < NumeroPeticiones; ++r) {
        total += conteo.peticion[size_t(r)][k][s];
    }
    return total;
}

QString ResultadoEstadistica::texto(const Casilla& casilla) const
{
    // A month with no applications shows empty cells rather than zeros.
    return solicitudes > 0 ? QString::number(casilla.valor) : QString();
}

ResultadoEstadistica EstadisticaMensual(Conexion& conexion, TipoEstadistica tipo, int posicionMes,
                                        const QString& textoAnio)
{
    // CuentaMes validates first and throws on a bad month, so at() below gets a position from 0 to
    // 11.
    const ConteoMes conteo = CuentaMes(conexion, tipo, posicionMes, textoAnio);
    ResultadoEstadistica resultado;
    resultado.tipo = tipo;
    resultado.mes = NombresMeses().at(posicionMes);
    // The year is kept as typed, blanks included.
    resultado.anio = textoAnio;
    resultado.solicitudes = conteo.solicitudes;
    for (const CasillaHoja& c : CasillasHoja()) {
        resultado.casillas.push_back({c.nombre(), ValorCasilla(conteo, tipo, c)});
    }
    return resultado;
}

std::vector<QStringList> FilasEstadistica(const ResultadoEstadistica& resultado)
{
    // The names of the sheet's month and year boxes head the file, as the
    // department's tools read it.
    std::vector<QStringList> filas = {{QStringLiteral("Text_Mes"), resultado.mes},
                                      {QStringLiteral("MEd_Ano"), resultado.anio}};
    // One row per cell, in CasillasHoja's order, holding its name and its text.
    for (const ResultadoEstadistica::Casilla& c : resultado.casillas) {
        filas.push_back({c.nombre, resultado.texto(c)});
    }
    return filas;
}

QString CsvEstadistica(const ResultadoEstadistica& resultado)
{
    QString texto;
    for (const QStringList& fila : FilasEstadistica(resultado)) {
        // Each row becomes one LineaCsv text, and the texts are joined in order.
        texto += LineaCsv(fila);
    }
    return texto;
}
