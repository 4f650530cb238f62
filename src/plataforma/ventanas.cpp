#include "plataforma/ventanas.h"

#include <QDialog>
#include <QScreen>

namespace {

// The least frame a window system puts around a window: borders and a
// title bar.
const QSize MarcoMinimo(16, 48);

}  // namespace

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
            // A form that would not fit on the screen with its frame opens
            // maximized: the window manager fits it, frame and all, and its
            // parts scroll or shrink as far as its layout lets them. A form's
            // own frame is not known before it is shown, and its owner's may
            // be none (a maximized window): a title bar and borders are
            // counted at least.
            const QWidget* ventana = dueno->window();
            const QSize marco = (ventana->frameGeometry().size() - ventana->size()).expandedTo(MarcoMinimo);
            const QSize cabe = pantalla->availableGeometry().size() - marco;
            if (forma.width() > cabe.width() || forma.height() > cabe.height()) {
                forma.setWindowState(forma.windowState() | Qt::WindowMaximized);
            }
            // A maximized form takes the screen also where no window manager
            // maximizes it, and keeps that size when the clerk restores it.
            if (forma.windowState() & Qt::WindowMaximized) {
                forma.resize(cabe);
            }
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
