/*
 * Stands in for the printer. Each call appends one line to operaciones, and the font and position
 * it is given are kept so that imprimeLinea can place each text with UbicaLinea, the same way the
 * real surface does, and then move to the next line. The document counter splits the texts by
 * document for textosDe. A scripted failure, dialog answer and preview answer let tests reach the
 * error and cancel paths.
 */
#include "superficie_grabadora.h"

#include "plataforma/medidas_impresion.h"

#include <QFont>
#include <QWidget>

namespace {
QString numero(double valor)
{
    // Numbers keep six significant digits and drop trailing zeros: 2.5 prints "2.5", 3.0 prints
    // "3" and 1/3 prints "0.333333".
    return QString::number(valor, 'g', 6);
}
}  // namespace

void SuperficieGrabadora::fijaOrigen(double izquierda, double arriba)
{
    operaciones << QStringLiteral("origen %1 %2").arg(numero(izquierda), numero(arriba));
}

void SuperficieGrabadora::fijaUnidadCentimetros()
{
    operaciones << QStringLiteral("unidad cm");
}

void SuperficieGrabadora::fijaFuente(const QString& nombre)
{
    fuente_ = nombre;
    operaciones << QStringLiteral("fuente ") + nombre;
}

void SuperficieGrabadora::fijaTamanoFuente(double puntos)
{
    tamano_ = puntos;
    operaciones << QStringLiteral("tamano ") + numero(puntos);
}

void SuperficieGrabadora::fijaPapel(Papel p)
{
    papel = p;
    operaciones << (p == Papel::Carta ? QStringLiteral("papel carta") : QStringLiteral("papel oficio"));
}

void SuperficieGrabadora::fijaOrientacion(Orientacion)
{
    operaciones << QStringLiteral("orientacion vertical");
}

void SuperficieGrabadora::fijaPosicion(double x, double y)
{
    x_ = x;
    y_ = y;
    operaciones << QStringLiteral("posicion %1 %2").arg(numero(x), numero(y));
}

void SuperficieGrabadora::imprimeLinea(const QString& texto, int avanceColumnas)
{
    // lineas_ counts only while fallaEnLinea is set, and it counts across documents. The failing
    // line is logged as "falla" but is not added to textos, and the position stays where it was.
    if (fallaEnLinea && ++lineas_ == *fallaEnLinea) {
        operaciones << QStringLiteral("falla");
        throw ErrorImpresion(QStringLiteral("La impresora no responde"));
    }
    QFont fuente(fuente_);
    // A size never set (0) is measured at 12 points, while the recorded tamano stays 0.
    fuente.setPointSizeF(tamano_ > 0 ? tamano_ : 12);
    const LineaUbicada linea = UbicaLinea(fuente, QPointF(x_, y_), avanceColumnas);
    textos.push_back({texto, x_, y_, fuente_, tamano_, avanceColumnas, documento_,
                      linea.texto.x(), linea.texto.y()});
    operaciones << (avanceColumnas > 0 ? QStringLiteral("linea [%1] %2").arg(avanceColumnas).arg(texto)
                                       : QStringLiteral("linea ") + texto);
    x_ = linea.siguiente.x();
    y_ = linea.siguiente.y();
}

void SuperficieGrabadora::terminaDocumento()
{
    ++documentosTerminados;
    // Both ending and cancelling move later texts to the next document index.
    ++documento_;
    operaciones << QStringLiteral("fin documento");
}

void SuperficieGrabadora::cancelaDocumento()
{
    ++documentosCancelados;
    ++documento_;
    operaciones << QStringLiteral("cancela documento");
}

bool SuperficieGrabadora::eligeImpresora(QWidget*)
{
    operaciones << QStringLiteral("elige impresora");
    return aceptaDialogo;
}

void SuperficieGrabadora::imprimeImagen(QWidget& forma)
{
    imagenes << forma.objectName();
    operaciones << QStringLiteral("imagen ") + forma.objectName();
}

bool SuperficieGrabadora::muestraVistaPrevia(QWidget*, const Dibujo& dibujo)
{
    ++vistasPrevias;
    operaciones << QStringLiteral("vista previa");
    if (aceptaVistaPrevia) {
        // The page is drawn into this recorder itself, so its lines join textos and operaciones.
        dibujo(*this);
    }
    return aceptaVistaPrevia;
}

std::vector<SuperficieGrabadora::TextoImpreso> SuperficieGrabadora::textosDe(int documento) const
{
    std::vector<TextoImpreso> del;
    for (const TextoImpreso& t : textos) {
        if (t.documento == documento) {
            del.push_back(t);
        }
    }
    return del;
}
