#pragma once

#include "listados/estadistica.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class Conexion;
class QChart;
class QIODevice;
class QPagedPaintDevice;

// One month of the year at a glance.
struct MesResumen {
    QDate mes;  // its first day
    int otorgadas = 0;    // Estado "Ok"
    int reprobadas = 0;   // Estado "Reprobado"
    int anuladas = 0;     // Estado "Anulado"
    int eliminadas = 0;   // Estado "Eliminado"
    int denegaciones = 0; // the denials the registry's denial file takes
    // The granted ones by class, as the granted sheet's "T O T A L" row
    // counts them (both sexes), and by sex, one each.
    std::array<int, NumeroClases> porClase{};
    std::array<int, NumeroSexos> porSexo{};
};

struct ResumenAnual {
    QDate desde;  // the first day of the first month
    QDate hasta;  // the first day of the last month
    std::vector<MesResumen> meses;
    // The first day of the month under way when it was counted: the months
    // after it have not happened, and nothing shows for them (not a zero).
    QDate mesEnCurso;
    bool transcurrido(const QDate& mes) const { return !mesEnCurso.isValid() || mes <= mesEnCurso; }
    QString titulo() const;
    // A month as the chart and the tables head it: "Ene", or "Ene 26" when
    // the range spans years.
    QString etiquetaMes(const QDate& mes) const;
};

// A column of the summary: its caption and its count in a month; the chart
// draws the series that have a colour.
struct SerieResumen {
    QString titulo;
    int (*valor)(const MesResumen& mes, int indice);
    int indice;
    // The line's colour in the chart; nullptr for a series only the table
    // shows.
    const char* color;
    bool trazos = false;  // a dashed line: a part of another series
};
const std::vector<SerieResumen>& SeriesResumen();

// The months from `desde` to `hasta` (any day of each), in one pass over
// the range: every month has its line, also one without applications.
// `hoy` tells the months that have happened.
ResumenAnual CalculaResumen(Conexion& conexion, const QDate& desde, const QDate& hasta,
                            const QDate& hoy = QDate::currentDate());

// The months of a year "AAAA", or of "MM-AAAA" to "MM-AAAA"; the reason in
// Spanish when the text is no such range.
struct RangoMeses {
    QDate desde;
    QDate hasta;
};
std::optional<RangoMeses> RangoDeAnio(const QString& anio, QString* error);
std::optional<RangoMeses> RangoDeMeses(const QString& desde, const QString& hasta, QString* error);

// The summary as lines, a month each: "Mes" (MM-AAAA) and every series.
std::vector<QStringList> FilasResumen(const ResumenAnual& resumen);
QStringList EncabezadoResumen();
QString CsvResumen(const ResumenAnual& resumen);
bool GuardaCsvResumen(QIODevice& destino, const ResumenAnual& resumen);
// The same CSV, marked as UTF-8 for the clerk's spreadsheet program.
bool GuardaCsvResumenPlanilla(QIODevice& destino, const ResumenAnual& resumen);
// The table with the range's total row, and its chart under it; a month
// that has not happened is left empty.
bool GuardaXlsxResumen(QIODevice& destino, const ResumenAnual& resumen);
// A series' count in a month, empty for a month that has not happened.
QString TextoResumen(const ResumenAnual& resumen, const MesResumen& mes, const SerieResumen& serie);
// A series' total over the months that happened.
int TotalResumen(const ResumenAnual& resumen, const SerieResumen& serie);

// The chart: months along, counts up, a line for each series marked for
// it. The caller owns it.
QChart* CreaGraficoResumen(const ResumenAnual& resumen);
// The chart as a picture of this size.
QImage ImagenResumen(const ResumenAnual& resumen, const QSize& tamano);
// The chart and the table on one Letter page, landscape.
bool GuardaPdfResumen(QIODevice& destino, const ResumenAnual& resumen);
bool GuardaPngResumen(QIODevice& destino, const ResumenAnual& resumen);
