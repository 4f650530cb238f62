#pragma once

#include <QObject>

class QWidget;

// Puts the form's controls in tab order as the clerk reads the form: in the
// order of its layouts, each frame's rows left to right and top to bottom,
// then the next frame. A scroll area counts as the controls inside it.
void OrdenaTabulacionComoSeLee(QWidget& forma);

// Brings `control` into view inside every scroll area that holds it, as
// Tab does: a control given the focus by the program is seen too.
void MuestraEnSuArea(QWidget& control);

// On the forms that ask for it, Enter and Down-arrow move the focus to the
// next control in tab order, as Tab does. Enter presses a focused push
// button instead, and the grid keeps both keys (they move its rows).
class TeclaComoTab : public QObject {
    Q_OBJECT
public:
    // The filter lives as long as the form.
    static void instala(QWidget& forma);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    explicit TeclaComoTab(QWidget& forma);
    QWidget& forma_;
};
