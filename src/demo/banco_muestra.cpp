/*
 * Draws five traffic-sign images and writes them into a folder together with the sample bank's
 * CSV. Each entry of Senales pairs a file name with a drawing function. EscribeBancoMuestra gives
 * each function a fresh transparent square of Lado pixels with antialiasing and saves it as PNG.
 * It returns false at the first image that cannot be saved, leaving the earlier ones written. The
 * CSV is copied from the program's Qt resources.
 */
#include "demo/banco_muestra.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace {

constexpr int Lado = 240;
const QColor Rojo(0xC8, 0x10, 0x2E);
const QColor Azul(0x00, 0x4C, 0x97);
const QColor Amarillo(0xFF, 0xC7, 0x2C);

// Vertex i lies radio from the image centre at giroGrados + 360·i/lados degrees. Image y grows
// downward, so 90° points down. 8 sides turned 22.5° give an octagon with flat top and sides. 3
// sides at 90° give a triangle pointing down. 4 sides at 0° give a diamond with corners on the
// axes.
QPolygonF poligono(int lados, double radio, double giroGrados)
{
    QPolygonF puntos;
    for (int i = 0; i < lados; ++i) {
        const double angulo = qDegreesToRadians(giroGrados + 360.0 * i / lados);
        puntos << QPointF(Lado / 2.0 + radio * std::cos(angulo), Lado / 2.0 + radio * std::sin(angulo));
    }
    return puntos;
}

void rotulo(QPainter& p, const QString& texto, int puntos, const QColor& color, const QRectF& caja)
{
    QFont letra(QStringLiteral("Liberation Sans"));
    // The size is set in pixels, so the text keeps its proportion to the image whatever the
    // screen's resolution.
    letra.setPixelSize(puntos);
    letra.setBold(true);
    p.setFont(letra);
    p.setPen(color);
    p.drawText(caja, Qt::AlignCenter, texto);
}

void pare(QPainter& p)
{
    p.setPen(QPen(Qt::white, 8));
    p.setBrush(Rojo);
    p.drawPolygon(poligono(8, 110, 22.5));
    rotulo(p, QStringLiteral("PARE"), 64, Qt::white, QRectF(0, 0, Lado, Lado));
}

void cedaElPaso(QPainter& p)
{
    p.setPen(QPen(Rojo, 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    // The downward triangle's centroid sits below the image centre; moving it up 20 pixels keeps
    // the thick rounded border inside the square.
    p.drawPolygon(poligono(3, 105, 90).translated(0, -20));
    rotulo(p, QStringLiteral("CEDA EL\nPASO"), 21, Qt::black, QRectF(60, 52, 120, 64));
}

void velocidad(QPainter& p)
{
    p.setPen(QPen(Rojo, 22));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(Lado / 2.0, Lado / 2.0), 100, 100);
    rotulo(p, QStringLiteral("50"), 96, Qt::black, QRectF(0, 0, Lado, Lado));
}

void noEstacionar(QPainter& p)
{
    p.setPen(QPen(Rojo, 22));
    p.setBrush(Azul);
    p.drawEllipse(QPointF(Lado / 2.0, Lado / 2.0), 100, 100);
    rotulo(p, QStringLiteral("E"), 120, Qt::white, QRectF(0, 0, Lado, Lado));
    p.setPen(QPen(Rojo, 20));
    p.drawLine(QPointF(50, 50), QPointF(190, 190));
}

void pasoPeatones(QPainter& p)
{
    p.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Amarillo);
    p.drawPolygon(poligono(4, 112, 0));
    // A walker over the stripes of the crossing.
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(120, 62), 13, 13);
    p.setPen(QPen(Qt::black, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(120, 80), QPointF(114, 128));
    p.drawLine(QPointF(114, 128), QPointF(96, 160));
    p.drawLine(QPointF(114, 128), QPointF(134, 158));
    p.drawLine(QPointF(118, 92), QPointF(96, 116));
    p.drawLine(QPointF(118, 92), QPointF(144, 112));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Four stripes at x = 70, 96, 122 and 148, each 16 wide, below the walker.
        p.drawRect(QRectF(70 + 26 * i, 170, 16, 14));
    }
}

struct Senal {
    const char* archivo;
    void (*dibuja)(QPainter&);
};
const Senal Senales[] = {
    {"pare.png", pare},
    {"ceda_el_paso.png", cedaElPaso},
    {"velocidad_50.png", velocidad},
    {"no_estacionar.png", noEstacionar},
    {"paso_peatones.png", pasoPeatones},
};

}  // namespace

bool EscribeBancoMuestra(const QString& carpeta)
{
    const QDir destino(carpeta);
    for (const Senal& s : Senales) {
        QImage imagen(Lado, Lado, QImage::Format_ARGB32);
        imagen.fill(Qt::transparent);
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::Antialiasing);
        s.dibuja(pintor);
        pintor.end();
        if (!imagen.save(destino.filePath(QLatin1String(s.archivo)), "PNG")) {
            return false;
        }
    }
    const QString csv = destino.filePath(QStringLiteral("banco_muestra.csv"));
    // QFile::copy does not overwrite an existing file, so an earlier CSV is removed first.
    QFile::remove(csv);
    return QFile::copy(QStringLiteral(":/banco_muestra/banco_muestra.csv"), csv);
}
