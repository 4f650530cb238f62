#pragma once

#include "listados/estadistica.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <array>
#include <vector>

class QIODevice;
class QPainter;

// A block of boxes, in twips (1/1440 inch) from the sheet's top-left
// corner: the two tables (four rows and "T O T A L") and the two summary
// rows (one row).
struct GeometriaBloque {
    std::array<int, 5> arriba;  // tops of the rows
    int izquierda;              // the H box of the first class column
    int totalH;
    int totalM;
};

// One of the two sheets: which statistics, its names and texts, and where
// its blocks (BloquesHoja, in their order) and its signature stand.
struct ConfiguracionHoja {
    const char* nombre;
    const char* tituloVentana;
    const char* encabezado;
    TipoEstadistica tipo;
    std::array<GeometriaBloque, NumeroBloques> bloques;
    int firmaIzquierda;
    int firmaArriba;
    int cargoArriba;
};
const ConfiguracionHoja& ConfiguracionDe(TipoEstadistica tipo);

// Twips of the sheet: a counting box, and the margin around the page.
constexpr int AnchoCajaHoja = 420;
constexpr int AltoCajaHoja = 255;
constexpr int MargenHoja = 315;
// The right edge of the first table, the widest block.
int BordeTablas(const ConfiguracionHoja& configuracion);

// A counting box where it stands, in twips.
struct CajaHoja {
    QString nombre;
    int izquierda;
    int arriba;
    bool negrita;  // totals and summaries
};
// Every counting box of a sheet, in the sheet's order (CasillasHoja).
std::vector<CajaHoja> CajasHoja(const ConfiguracionHoja& configuracion);

// The fonts of the sheet, in the typeface the program prints with: a box,
// a total box or a caption, a block title, the sheet's title.
enum class LetraHoja { Caja, CajaNegrita, Bloque, Titulo };
QFont FuenteHoja(LetraHoja tipo);

// One thing the sheet shows, where it stands in pixels of the sheet (a
// pixel being as many twips as a form's image prints it).
struct ElementoHoja {
    enum class Tipo {
        Texto,    // a caption
        Casilla,  // a counting box: framed, its count to the right
        Campo,    // the month or the year box: framed, its text to the left
        Linea,    // the signature's rule, across the middle of its place
    };
    Tipo tipo;
    QRect lugar;
    QString texto;
    LetraHoja letra;
    int alineacion;
    // The control it is on screen: a counting box's name, "Text_Mes",
    // "MEd_Ano" or "Label_Director"; empty for the rest.
    QString nombre;
    // Its size in points: its font's, or smaller for a count its box would
    // not show whole otherwise.
    double puntos = 0;
    QFont fuente() const;
};

// The sheet of a run as it stands on screen and on paper, without the two
// buttons: the header, the blocks with their headings and captions, every
// box with what it shows and the signature of `firma`.
std::vector<ElementoHoja> ComponeHoja(const ResultadoEstadistica& resultado, const QString& firma);

// Draws the sheet on a painter whose units are pixels of the sheet, its
// corner at the painter's origin: the one drawing of the screen, the print
// and the PDF.
void PintaHoja(QPainter& pintor, const std::vector<ElementoHoja>& hoja);
// Draws one of its elements, its place at `lugar`.
void PintaElementoHoja(QPainter& pintor, const ElementoHoja& elemento, const QRect& lugar);

// The sheet as a one-page Legal PDF, the page's corner its corner; false
// when the PDF cannot be written.
bool GuardaPdfHoja(QIODevice& destino, const ResultadoEstadistica& resultado, const QString& firma);

// The sheet as a spreadsheet named after it, laid out as the sheet is: its
// blocks with their titles, the class headings over their H and M columns,
// the totals, the counts as numbers; false when it could not be written
// whole.
bool GuardaXlsxHoja(QIODevice& destino, const ResultadoEstadistica& resultado);
// Pixels of the sheet from twips, and back.
int PixelesHoja(int twips);
int TwipsHoja(int pixeles);
