/*
 * A combo box that takes either a choice from its list or typed text. Typing over a chosen entry
 * drops the choice to -1 while keeping the text and the cursor, and refilling the list keeps the
 * text with no entry chosen. SeleccionaEnLista later matches the text to an entry, ignoring case.
 */
#include "plataforma/caja_lista.h"

#include "plataforma/caja_texto.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

CajaLista::CajaLista(QWidget* padre) : QComboBox(padre)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(15);
    setValidator(new TextoDeCaja(this));
    setFocusPolicy(Qt::StrongFocus);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CajaLista::alEditar);
}

void CajaLista::wheelEvent(QWheelEvent* evento)
{
    // An unfocused box ignores the wheel, so the event passes to the parent and scrolls the form.
    if (!hasFocus()) {
        evento->ignore();
        return;
    }
    QComboBox::wheelEvent(evento);
}

void CajaLista::llena(const QStringList& entradas)
{
    const QString texto = currentText();
    // Clearing and refilling the list would otherwise send index and text changes to listeners.
    const QSignalBlocker bloqueo(this);
    clear();
    addItems(entradas);
    // Never narrower than its longest entry, so no entry is cut.
    int largo = 0;
    for (const QString& e : entradas) {
        largo = qMax(largo, fontMetrics().horizontalAdvance(e));
    }
    setMinimumWidth(largo + 36);
    setCurrentIndex(-1);
    setEditText(texto);
}

void CajaLista::fijaTexto(const QString& texto)
{
    setCurrentIndex(-1);
    setEditText(texto);
}

void CajaLista::alEditar(const QString& texto)
{
    if (currentIndex() < 0) {
        return;
    }
    // Setting index -1 empties the edit text, so the typed text and the cursor place are put back
    // after it.
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(-1);
    setEditText(texto);
    lineEdit()->setCursorPosition(cursor);
}

void SeleccionaEnLista(CajaLista& lista)
{
    const QString buscado = lista.texto().toUpper();
    for (int i = 0; i < lista.count(); ++i) {
        if (lista.itemText(i).toUpper() == buscado) {
            lista.setCurrentIndex(i);
            return;
        }
    }
}
