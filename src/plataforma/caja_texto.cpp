/*
 * Keeps what a line edit receives printable and whole, and measures the width a box needs for a
 * sample text. AcotaCaja pairs the box's maximum length with a TextoDeCaja validator owned by the
 * box. The validator drops lone surrogate halves, turns control characters into blanks and moves
 * the cursor back over each dropped half.
 */
#include "plataforma/caja_texto.h"

#include <QLineEdit>
#include <QStyle>

QValidator::State TextoDeCaja::validate(QString& texto, int& posicion) const
{
    QString limpio;
    limpio.reserve(texto.size());
    int nuevaPosicion = posicion;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            limpio += c;
            limpio += texto.at(++i);
        } else if (c.isSurrogate()) {
            // Half a character: dropped, and the cursor with it.
            if (i < posicion) {
                // Only halves before the cursor shift it, so the cursor stays after the same
                // character.
                --nuevaPosicion;
            }
        } else {
            limpio += c.category() == QChar::Other_Control ? QChar(u' ') : c;
        }
    }
    texto = limpio;
    posicion = nuevaPosicion;
    // Always Acceptable: the text is repaired in place, never refused.
    return Acceptable;
}

void AcotaCaja(QLineEdit& caja, int largo)
{
    caja.setMaxLength(largo);
    caja.setValidator(new TextoDeCaja(&caja));
}

int AnchoParaMostrar(const QLineEdit& caja, const QString& muestra)
{
    const int marco = caja.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &caja);
    const QMargins margenes = caja.textMargins();
    // The line edit's own margin of 2 a side, and 1 for the cursor.
    return caja.fontMetrics().horizontalAdvance(muestra) + 1 + 2 * 2 + margenes.left() + margenes.right() +
           2 * marco;
}
