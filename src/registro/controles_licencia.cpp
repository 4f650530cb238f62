/*
 * Width helpers and a button maker that the licence form and its parts share when building their
 * controls.
 */
#include "registro/controles_licencia.h"

#include <QPushButton>

void AnchoPara(QWidget* w, int caracteres)
{
    w->setMinimumWidth(w->fontMetrics().averageCharWidth() * caracteres + 12);
}

int AnchoCapitales(const QWidget& w, int caracteres)
{
    const QString capitales = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
    // This is the average advance of the 27 capitals, times caracteres, plus 12 pixels of margin;
    // the integer division rounds down.
    return w.fontMetrics().horizontalAdvance(capitales) * caracteres / int(capitales.size()) + 12;
}

QPushButton* CreaBoton(const QString& nombre, const QString& texto, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    return b;
}
