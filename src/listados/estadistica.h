#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class Conexion;
class Fila;

// The two monthly sheets: granted licences by request, class and sex, and
// denied applications by failed exam, class and sex.
enum class TipoEstadistica { Otorgadas, Denegadas };

// The twelve class codes, in the sheet's order: the first table (former
// scheme and non-professional classes), then the professional table.
struct CodigoClase {
    const char* codigo;
    const char* columna;
    bool profesional;
    const char* encabezado;  // column heading on the sheet
};
constexpr int NumeroClases = 12;
extern const std::array<CodigoClase, NumeroClases> CodigosClase;

// The four row codes, in the sheet's order. On the granted sheet a row counts
// a request column that is "Si"; on the denial sheet an exam column that is
// "No" (the last row has no exam and stays zero).
struct CodigoPeticion {
    const char* codigo;
    const char* columnaPeticion;
    const char* leyendaOtorgadas;
    const char* columnaExamen;  // nullptr: no exam
    const char* leyendaDenegadas;
};
constexpr int NumeroPeticiones = 4;
extern const std::array<CodigoPeticion, NumeroPeticiones> CodigosPeticion;

struct CodigoSexo {
    const char* codigo;
    const char* sexo;  // the Sexo value it stands for
};
constexpr int NumeroSexos = 2;
extern const std::array<CodigoSexo, NumeroSexos> CodigosSexo;

// One application as the monthly counts read it.
struct SolicitudContada {
    std::array<bool, NumeroClases> clase{};               // the column, trimmed, is "Si"
    int sexo = -1;                                        // CodigosSexo entry of the trimmed Sexo
    std::array<bool, NumeroPeticiones> peticion{};        // the request column is exactly "Si"
    std::array<bool, NumeroPeticiones> examenReprobado{}; // the exam column is exactly "No"
};

// The columns that read an application of TLicencias as the counts do, in
// the database, so that a month's count brings two values a row instead of
// twenty: its marks and its sex code.
QString LecturaSolicitudSql();
// The columns the counts read, in the order the month's index holds them
// after the date key and the trimmed state.
QStringList ColumnasContadas();
// SolicitudContada from a row selected with LecturaSolicitudSql.
SolicitudContada LeeSolicitudContada(const Fila& fila);

// The counting functions, by the sheet's codes. Each gives 1 or 0; an
// unknown code gives 0.
int SumaClase(const SolicitudContada& s, const QString& clase, const QString& sexo);
int SumaPeticionClase(const SolicitudContada& s, const QString& peticion, const QString& clase,
                      const QString& sexo);
int SumaDeniegaClase(const SolicitudContada& s, const QString& examen, const QString& clase,
                     const QString& sexo);

// The counters of one month, in ordinary integers: no count is cut or wraps.
struct ConteoMes {
    int solicitudes = 0;
    // C(r, k, s): by row code, class code and sex code.
    std::array<std::array<std::array<int, NumeroSexos>, NumeroClases>, NumeroPeticiones> peticion{};
    // D(k, s): denied applications by class and sex, whatever exam failed.
    std::array<std::array<int, NumeroSexos>, NumeroClases> clase{};

    // Counts `veces` applications alike.
    void cuenta(const SolicitudContada& s, TipoEstadistica tipo, int veces = 1);
};

// Makes FechaActual1 the day, month and year of FechaActual joined by "/",
// on every row; only rows that differ are written.
void NormalizaFechaActual1(Conexion& conexion);

// The form's month and year checks: the message and its title, or nothing
// when the month (list position, -1 for none) and the year text are good.
struct FallaMesAnio {
    QString texto;
    QString titulo;
};
std::optional<FallaMesAnio> ValidaMesAnio(int posicionMes, const QString& textoAnio);

// Counts the granted (Estado "Ok") or denied (Estado "Reprobado")
// applications of a month, streaming the rows. The month is checked first.
ConteoMes CuentaMes(Conexion& conexion, TipoEstadistica tipo, int posicionMes,
                    const QString& textoAnio);

// The four blocks of both sheets, top to bottom: the first table (four
// request rows and "T O T A L"), its summary row, the professional table and
// its summary row.
struct BloqueHoja {
    const char* titulo;
    bool conPeticiones;  // a table of request rows and "T O T A L"; else a summary row
    bool profesional;    // the professional classes; else the first table's
};
constexpr int NumeroBloques = 4;
extern const std::array<BloqueHoja, NumeroBloques> BloquesHoja;

// A counting box of the sheet. Its name joins "NE_", the row part (a row
// code, "T" for "T O T A L", nothing in a summary row), the class part (a
// class code, "T" or "TP" for the block's "Total" column) and the sex code.
struct CasillaHoja {
    static constexpr int FilaTotal = NumeroPeticiones;
    static constexpr int SinFila = -1;    // a summary row
    static constexpr int ColumnaTotal = -1;

    int bloque;
    int fila;   // a CodigosPeticion entry, FilaTotal or SinFila
    int clase;  // a CodigosClase entry or ColumnaTotal
    int sexo;   // a CodigosSexo entry
    QString nombre() const;
};
// Every counting box in the sheet's order: blocks and rows top to bottom;
// in a row each class's H and M, left to right, then the "Total" H and M.
const std::vector<CasillaHoja>& CasillasHoja();

// What a box shows after a run.
int ValorCasilla(const ConteoMes& conteo, TipoEstadistica tipo, const CasillaHoja& casilla);

// A month's sheet as the run leaves it: the month and the year it shows
// and every counting box with its count, in the sheet's order. The sheet on
// screen, its print, its PDF and its CSV all show this.
struct ResultadoEstadistica {
    struct Casilla {
        QString nombre;
        int valor;
    };
    TipoEstadistica tipo = TipoEstadistica::Otorgadas;
    QString mes;   // the month's name, as the month list has it
    QString anio;  // as typed in the year box
    int solicitudes = 0;
    std::vector<Casilla> casillas;

    // What a box shows: its count, or nothing in a month without
    // applications.
    QString texto(const Casilla& casilla) const;
};

// The sheet of a month whose month and year ValidaMesAnio accepts.
ResultadoEstadistica EstadisticaMensual(Conexion& conexion, TipoEstadistica tipo, int posicionMes,
                                        const QString& textoAnio);

// The sheet's lines: the month box, the year box, then every counting box
// in the sheet's order, each its name and what it shows.
std::vector<QStringList> FilasEstadistica(const ResultadoEstadistica& resultado);
// Those lines, comma-separated.
QString CsvEstadistica(const ResultadoEstadistica& resultado);
