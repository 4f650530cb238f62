#include "platform/ventanas.h"

#include <QDialog>
#include <QScreen>

void VentanasQt::muestraModal(QDialog& forma, QWidget* dueno)
{
    // The form stays a top-level window (the application owns it); it is
    // only placed over its owner, within the screen, and made modal.
    if (dueno) {
        if (!forma.testAttribute(Qt::WA_Resized)) {
            forma.adjustSize();
        }
        const QScreen* pantalla = dueno->screen();
        if (pantalla) {
            // A form larger than the screen opens at the screen's size, its
            // frame as its owner's, and scrolls or shrinks its parts as far
            // as its layout lets it.
            const QWidget* ventana = dueno->window();
            const QSize marco = ventana->frameGeometry().size() - ventana->size();
            forma.resize(forma.size().boundedTo(pantalla->availableGeometry().size() - marco));
        }
        QRect lugar(QPoint(), forma.size());
        lugar.moveCenter(dueno->frameGeometry().center());
        if (pantalla) {
            const QRect disponible = pantalla->availableGeometry();
            lugar.moveLeft(qBound(disponible.left(), lugar.left(),
                                  qMax(disponible.left(), disponible.right() - lugar.width())));
            lugar.moveTop(qBound(disponible.top(), lugar.top(),
                                 qMax(disponible.top(), disponible.bottom() - lugar.height())));
        }
        forma.move(lugar.topLeft());
    }
    forma.exec();
}

void VentanasQt::muestra(QWidget& forma)
{
    forma.show();
    forma.raise();
    forma.activateWindow();
}

void VentanasQt::oculta(QWidget& forma)
{
    forma.hide();
}
