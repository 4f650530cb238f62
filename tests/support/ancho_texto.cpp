#include "ancho_texto.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

int AnchoDelTexto(const QLineEdit& caja)
{
    QStyleOptionFrame opcion;
    opcion.initFrom(&caja);
    opcion.rect = caja.rect();
    opcion.lineWidth = caja.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, &caja);
    const QMargins margenes = caja.textMargins();
    return caja.style()->subElementRect(QStyle::SE_LineEditContents, &opcion, &caja).width() -
           margenes.left() - margenes.right() - 4;  // the line edit's own margin of 2 a side
}
