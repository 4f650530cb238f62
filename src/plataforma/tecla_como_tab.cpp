/*
 * Turns Enter and Down-arrow into Tab on a form, and sets the form's tab order from its layouts.
 * An application-wide event filter owned by the form catches key presses on widgets of that form's
 * window. It finds the visible control that holds the focus, and moves the focus to the next
 * control in the focus chain that can take it, scrolling that control into view.
 * OrdenaTabulacionComoSeLee builds the chain this walk follows.
 */
#include "plataforma/tecla_como_tab.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <vector>

namespace {

// The control the clerk sees: a date picker or a combo box, not the line
// edit inside it.
QWidget* controlVisible(QWidget* w, const QWidget& forma)
{
    // The nearest spin box or combo box above w wins; w itself is returned when none lies below
    // the form.
    for (QWidget* p = w; p && p != &forma; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) {
            return p;
        }
    }
    return w;
}

bool tomaElFoco(const QWidget* w, const QWidget& forma)
{
    // Skips widgets of another window, widgets hidden within the form, disabled widgets, widgets
    // without Tab focus, and widgets that hand the focus to a proxy.
    return w->window() == &forma && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
           w->isVisibleTo(&forma) && !w->focusProxy();
}

// The next control in tab order after `actual` as a whole: one key press,
// one control, whatever parts the control has inside.
QWidget* siguienteControl(QWidget* actual, const QWidget& forma)
{
    // Walks the focus chain once around, passing over parts of the current control. When nothing
    // qualifies, the focus stays on actual.
    for (QWidget* w = actual->nextInFocusChain(); w != actual; w = w->nextInFocusChain()) {
        if (tomaElFoco(w, forma) && controlVisible(w, forma) != actual && !actual->isAncestorOf(w)) {
            return w;
        }
    }
    return actual;
}

// Declared ahead because the two collectors call each other.
void juntaControles(const QLayout& capa, std::vector<QWidget*>& controles);

// A control that takes the focus, or the controls inside a frame, a panel
// or a scroll area, in the order of their layout.
void juntaControlesDe(QWidget& w, std::vector<QWidget*>& controles)
{
    // A scroll area's content widget is not in its layout, so it is reached through widget().
    if (auto* area = qobject_cast<QScrollArea*>(&w)) {
        if (area->widget()) {
            juntaControlesDe(*area->widget(), controles);
        }
    } else if (w.focusPolicy() & Qt::TabFocus) {
        // A control that takes Tab focus is taken whole; its inner widgets are not visited.
        controles.push_back(&w);
    } else if (w.layout()) {
        juntaControles(*w.layout(), controles);
    }
}

void juntaControles(const QLayout& capa, std::vector<QWidget*>& controles)
{
    // Items are visited in layout index order; a spacer, having neither widget nor layout, adds
    // nothing.
    for (int i = 0; i < capa.count(); ++i) {
        QLayoutItem* item = capa.itemAt(i);
        if (item->widget()) {
            juntaControlesDe(*item->widget(), controles);
        } else if (item->layout()) {
            juntaControles(*item->layout(), controles);
        }
    }
}

}  // namespace

void MuestraEnSuArea(QWidget& control)
{
    // Each enclosing scroll area, innermost first, scrolls to the control, so nested areas all
    // show it.
    for (QWidget* p = control.parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(&control);
        }
    }
}

void OrdenaTabulacionComoSeLee(QWidget& forma)
{
    std::vector<QWidget*> controles;
    juntaControlesDe(forma, controles);
    // Chains neighbours pairwise: for A, B, C the calls are (A, B) and (B, C). Fewer than two
    // controls set nothing.
    for (size_t i = 1; i < controles.size(); ++i) {
        QWidget::setTabOrder(controles[i - 1], controles[i]);
    }
}

TeclaComoTab::TeclaComoTab(QWidget& forma) : QObject(&forma), forma_(forma) {}

void TeclaComoTab::instala(QWidget& forma)
{
    // The filter sees key presses of the whole application; having the form as its parent, it is
    // deleted with the form.
    qApp->installEventFilter(new TeclaComoTab(forma));
}

bool TeclaComoTab::eventFilter(QObject* objeto, QEvent* evento)
{
    // Anything but a key press on a widget passes through untouched.
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType()) {
        return false;
    }
    auto* control = static_cast<QWidget*>(objeto);
    // Only widgets of this form's window count; keys in any other window pass.
    if (control->window() != &forma_) {
        return false;
    }
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
    const bool abajo = tecla->key() == Qt::Key_Down;
    // The keypad's Enter carries KeypadModifier, so removing it makes both Enter keys alike.
    // Shift, Ctrl or Alt with either key lets the key pass.
    const auto modificadores = tecla->modifiers() & ~Qt::KeypadModifier;
    if ((!enter && !abajo) || modificadores != Qt::NoModifier) {
        return false;
    }
    // An item view, or any widget inside one, keeps both keys to move its rows.
    for (QWidget* w = control; w && w != &forma_; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w)) {
            return false;
        }
    }
    // Down on a button still moves on; only Enter presses it.
    if (auto* boton = qobject_cast<QPushButton*>(control); boton && enter) {
        boton->click();
        return true;
    }
    // Returning true consumes the key, so the control does not also act on it; for example, Down
    // does not step a date box.
    QWidget* siguiente = siguienteControl(controlVisible(control, forma_), forma_);
    siguiente->setFocus(Qt::TabFocusReason);
    MuestraEnSuArea(*siguiente);
    return true;
}
