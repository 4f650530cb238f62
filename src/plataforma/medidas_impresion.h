#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class QPainter;

// The typeface of every printed page: shipped in the program's resources
// and loaded on first use, so that a valued form, a sheet or a listing
// prints at the same places whatever fonts a workstation has installed.
QString FamiliaImpresa();
// That typeface at `puntos`.
QFont FuenteImpresa(double puntos, bool negrita = false);

// Printed text is measured and laid out at one fine reference resolution,
// and drawn there through a scale: its advances, line breaks and places are
// then the same on the printer, the PDF, the preview at any zoom and the
// screen. Fonts are given in points; lengths are in points unless said.
double AnchoImpreso(const QFont& fuente, const QString& texto);
// A text measured as wide as its room fits it: a sum of advances and a
// whole text's width differ in their last digits.
constexpr double HolguraImpresa = 0.01;
bool CabeImpreso(const QFont& fuente, const QString& texto, double ancho);
double RenglonImpreso(const QFont& fuente);  // from one baseline to the next
// The lines `texto` takes in a column `ancho` wide: broken between words,
// and inside a word only when the word alone is wider than the column.
QStringList RenglonesImpresos(const QFont& fuente, const QString& texto, double ancho);
// The largest size from `puntos` down to `minimo`, in steps of a quarter
// point, at which `texto` is at most `ancho` wide; `minimo` when none is.
double TamanoQueCabe(const QFont& fuente, const QString& texto, double ancho, double minimo);
// Draws one line of text, aligned in `caja`, never clipped by it. The
// painter's units are `unidadesPorPulgada` to the inch.
void DibujaTextoImpreso(QPainter& pintor, double unidadesPorPulgada, const QRectF& caja, int alineacion,
                        const QFont& fuente, const QString& texto);

// Text placement of the print surfaces, in centimetres.
struct LineaUbicada {
    QPointF texto;      // top-left corner of the printed text
    QPointF siguiente;  // the print position afterwards: left edge, next line
};

// Where a line printed at `posicion` goes. An advance of `avanceColumnas`
// (0: none) is a tab to that print column: n - 1 average character widths
// from the left edge, on the next line when the position is already past it.
LineaUbicada UbicaLinea(const QFont& fuente, QPointF posicion, int avanceColumnas);

// From the top of a line of this font to its baseline.
double AscensoCm(const QFont& fuente);
// Draws `texto` with its baseline starting at `base`, on a painter whose
// units are `unidadesPorPulgada` to the inch.
void DibujaLineaImpresa(QPainter& pintor, double unidadesPorPulgada, QPointF base, const QFont& fuente,
                        const QString& texto);
