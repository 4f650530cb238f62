#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>
#include <variant>
#include <vector>

class ColumnasFila;
class Fila;
struct Solicitud;

// The kinds of value a column of TLicencias holds.
enum class TipoColumna { Texto, Entero, Autonumero, Fecha };

// Where a Solicitud keeps a column's value, by the kind of the value: a
// text, a yes/no, a date (of a date-text column or of a date column), a
// whole number.
using LugarTexto = QString& (*)(Solicitud&);
using LugarSiNo = bool& (*)(Solicitud&);
using LugarFecha = QDate& (*)(Solicitud&);
using LugarNumero = std::optional<qint64>& (*)(Solicitud&);
using LugarEnSolicitud = std::variant<LugarTexto, LugarSiNo, LugarFecha, LugarNumero>;

struct ColumnaLicencia {
    const char* nombre;
    TipoColumna tipo;
    const char* titulo;  // browser caption; nullptr keeps the column name
    int ancho;           // browser width in twips; 0 keeps the grid's default
    LugarEnSolicitud lugar;
};

// The 115 columns of TLicencias (and AuxTLicencias) in their fixed order:
// grid column N of the browser is entry N - 1. The schema, the browser and
// every reading and writing of an application go by this one table.
constexpr int NumeroColumnasLicencia = 115;
extern const std::array<ColumnaLicencia, NumeroColumnasLicencia> ColumnasLicencia;

// Grid columns of the hand-over cells: the twelve psychotechnical results,
// the denial marker, the ten denial reasons D01 to d10, the duration.
constexpr int ColumnaPosicion = 83;
constexpr int ColumnaPrimerExamen = 84;
constexpr int ColumnaDenegada = 104;
constexpr int ColumnaPrimeraRazon = 105;
constexpr int ColumnaDuracion = 115;

// Position (1 to 115) of a column by name, compared without case; 0 when the
// table has no such column.
int PosicionColumna(const QString& nombre);
const ColumnaLicencia& ColumnaEn(int posicion);

// The texts of a stored row's columns in table order, as the browser shows
// them: null as empty text, dates as dd-mm-yyyy, a column the row lacks
// empty. `indices` are IndicesLicencia of the row's columns.
std::vector<int> IndicesLicencia(const ColumnasFila& columnas);
QStringList TextosLicencia(const Fila& fila, const std::vector<int>& indices);

// The application of those texts: a yes/no is true only for "Si", a text
// that is not a date or a number is no date or no number.
Solicitud SolicitudDeTextos(const QStringList& textos);
// The same for the one column at `posicion` (1 to 115).
void FijaTextoColumna(Solicitud& solicitud, int posicion, const QString& texto);

// The values the columns store, in table order: yes/no as "Si" or "No",
// dates of date-text columns as dd-mm-yyyy, no date and no number as null.
QVariantList ValoresDeSolicitud(const Solicitud& solicitud);
// Those values as the browser shows them (TextosLicencia of the stored row).
QStringList TextosDeSolicitud(const Solicitud& solicitud);
