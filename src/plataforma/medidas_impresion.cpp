/*
 * Measures and draws printed text at a fixed reference resolution of 1200 dots per inch. Fonts are
 * resized to reference pixels and measured on a one-pixel image with that dot density, and results
 * are converted to points or centimetres. Drawing goes through PintorReferencia, which scales the
 * painter from its own units to reference pixels for one call and restores it afterwards. The
 * printed typeface comes from the program's resources, loaded once.
 */
#include "plataforma/medidas_impresion.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr double ResolucionReferencia = 1200;  // dots per inch
constexpr double PuntosPorPulgada = 72;
constexpr double CentimetrosPorPulgada = 2.54;
constexpr double PasoTamano = 0.25;  // points

const char* const ArchivosFuente[] = {":/fuentes/LiberationSans-Regular.ttf", ":/fuentes/LiberationSans-Bold.ttf"};
const QString FamiliaEsperada = QStringLiteral("Liberation Sans");

const QImage& referencia()
{
    // Built once; the image only serves as a paint device whose density fixes the metrics.
    static const QImage hoja = [] {
        QImage imagen(1, 1, QImage::Format_RGB32);
        // 1200 / 2.54 × 100 = 47244.09, stored as 47244 dots per metre.
        const int puntosPorMetro = qRound(ResolucionReferencia / CentimetrosPorPulgada * 100);
        imagen.setDotsPerMeterX(puntosPorMetro);
        imagen.setDotsPerMeterY(puntosPorMetro);
        return imagen;
    }();
    return hoja;
}

// The font as the reference resolution draws it: sized in its pixels, so
// that neither the page's resolution nor its rounding of a size to whole
// pixels changes an advance.
QFont enReferencia(const QFont& fuente)
{
    QFont f(fuente);
    // A font sized in pixels has no point size and is taken as 12 points.
    const double puntos = fuente.pointSizeF() > 0 ? fuente.pointSizeF() : 12;
    // 12 points become 12 × 1200 / 72 = 200 reference pixels; 10 points, 166.67, round to 167.
    f.setPixelSize(std::max(1, int(std::lround(puntos * ResolucionReferencia / PuntosPorPulgada))));
    return f;
}

QFontMetricsF medidas(const QFont& fuente)
{
    return QFontMetricsF(enReferencia(fuente), &referencia());
}

double enPuntos(double pixelesReferencia)
{
    // 200 reference pixels are 12 points.
    return pixelesReferencia * PuntosPorPulgada / ResolucionReferencia;
}

double enCentimetros(double pixelesReferencia)
{
    // 1200 reference pixels are 2.54 cm.
    return pixelesReferencia / ResolucionReferencia * CentimetrosPorPulgada;
}

// Draws at the reference resolution: the painter is scaled from its own
// units, the text placed in reference pixels.
class PintorReferencia {
public:
    PintorReferencia(QPainter& pintor, double unidadesPorPulgada, const QFont& fuente)
        : pintor_(pintor), escala_(unidadesPorPulgada / ResolucionReferencia)
    {
        // Paired with the restore in the destructor; copies are deleted so the restore happens
        // once.
        pintor_.save();
        pintor_.scale(escala_, escala_);
        pintor_.setFont(enReferencia(fuente));
    }
    ~PintorReferencia() { pintor_.restore(); }
    PintorReferencia(const PintorReferencia&) = delete;
    PintorReferencia& operator=(const PintorReferencia&) = delete;

    QPointF punto(QPointF enUnidades) const { return enUnidades / escala_; }
    QPainter& pintor() { return pintor_; }

private:
    QPainter& pintor_;
    double escala_;
};

}  // namespace

QString FamiliaImpresa()
{
    // Both files are registered once; the family of the first that loads is kept, and the expected
    // name is used when none loads.
    static const QString familia = [] {
        QString cargada;
        for (const char* archivo : ArchivosFuente) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(archivo));
            if (cargada.isEmpty() && id >= 0) {
                cargada = QFontDatabase::applicationFontFamilies(id).value(0);
            }
        }
        return cargada.isEmpty() ? FamiliaEsperada : cargada;
    }();
    return familia;
}

QFont FuenteImpresa(double puntos, bool negrita)
{
    QFont f(FamiliaImpresa());
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    // Each character at its own advance, as the earlier forms were printed:
    // the digits of a column of counts stand one under the other.
    f.setKerning(false);
    return f;
}

double AnchoImpreso(const QFont& fuente, const QString& texto)
{
    return enPuntos(medidas(fuente).horizontalAdvance(texto));
}

bool CabeImpreso(const QFont& fuente, const QString& texto, double ancho)
{
    // Widths within 0.01 points over the room still fit.
    return AnchoImpreso(fuente, texto) <= ancho + HolguraImpresa;
}

double RenglonImpreso(const QFont& fuente)
{
    return enPuntos(medidas(fuente).lineSpacing());
}

QStringList RenglonesImpresos(const QFont& fuente, const QString& texto, double ancho)
{
    QTextLayout diagrama(texto, enReferencia(fuente), &referencia());
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    diagrama.setTextOption(opcion);
    QStringList renglones;
    diagrama.beginLayout();
    for (QTextLine linea = diagrama.createLine(); linea.isValid(); linea = diagrama.createLine()) {
        // The room in reference pixels: 100 points give 100.01 × 1200 / 72 ≈ 1666.8, never under
        // 1.
        linea.setLineWidth(std::max(1.0, (ancho + HolguraImpresa) * ResolucionReferencia / PuntosPorPulgada));
        // The blanks a line breaks at stay with it, unseen.
        QString renglon = texto.mid(linea.textStart(), linea.textLength());
        while (!renglon.isEmpty() && renglon.back().isSpace()) {
            renglon.chop(1);
        }
        renglones << renglon;
    }
    diagrama.endLayout();
    // Callers always get at least one line, empty if the layout gave none.
    return renglones.isEmpty() ? QStringList{QString()} : renglones;
}

double TamanoQueCabe(const QFont& fuente, const QString& texto, double ancho, double minimo)
{
    QFont f(fuente);
    // From 12 down to 10 the sizes 12, 11.75 … 10.25 are tried, and 10 is returned untested; a
    // font already at or under minimo returns minimo at once.
    for (double puntos = fuente.pointSizeF(); puntos > minimo; puntos -= PasoTamano) {
        f.setPointSizeF(puntos);
        if (CabeImpreso(f, texto, ancho)) {
            return puntos;
        }
    }
    return minimo;
}

void DibujaTextoImpreso(QPainter& pintor, double unidadesPorPulgada, const QRectF& caja, int alineacion,
                        const QFont& fuente, const QString& texto)
{
    PintorReferencia p(pintor, unidadesPorPulgada, fuente);
    // Both corners go to reference pixels; the line is kept single and unclipped whatever
    // alineacion asks.
    p.pintor().drawText(QRectF(p.punto(caja.topLeft()), p.punto(caja.bottomRight())),
                        alineacion | Qt::TextDontClip | Qt::TextSingleLine, texto);
}

void DibujaLineaImpresa(QPainter& pintor, double unidadesPorPulgada, QPointF base, const QFont& fuente,
                        const QString& texto)
{
    PintorReferencia p(pintor, unidadesPorPulgada, fuente);
    p.pintor().drawText(p.punto(base), texto);
}

LineaUbicada UbicaLinea(const QFont& fuente, QPointF posicion, int avanceColumnas)
{
    const QFontMetricsF m = medidas(fuente);
    const double renglon = enCentimetros(m.lineSpacing());
    QPointF texto = posicion;
    if (avanceColumnas > 0) {
        // An advance of 1 is the left edge; 11 is ten average character widths in.
        const double columna = enCentimetros((avanceColumnas - 1) * m.averageCharWidth());
        if (texto.x() > columna) {
            // Already past the column, the text drops one line.
            texto.ry() += renglon;
        }
        texto.setX(columna);
    }
    // The next position is the left edge, one line below the text.
    return {texto, QPointF(0, texto.y() + renglon)};
}

double AscensoCm(const QFont& fuente)
{
    return enCentimetros(medidas(fuente).ascent());
}
