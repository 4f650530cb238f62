/*
 * A date box shown as dd-MM-yyyy with a calendar popup. A click that gives it the focus selects
 * the day section, so what the clerk types replaces the day. interpreta and formatea convert text
 * in the same layout, and interpreta answers sinFecha() for text it cannot read.
 */
#include "platform/caja_fecha.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <utility>

CajaFecha::CajaFecha(QWidget* padre) : QDateEdit(padre)
{
    setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    setMinimumDate(sinFecha());
    setCalendarPopup(true);
    // The inner line edit's events reach eventFilter through this, which lets it see the mouse
    // release.
    lineEdit()->installEventFilter(this);
}

void CajaFecha::focusInEvent(QFocusEvent* evento)
{
    QDateEdit::focusInEvent(evento);
    // Remembers whether a mouse press brought the focus; the press handler or the release filter,
    // whichever sees it first, consumes it.
    enfocadaPorClic_ = evento->reason() == Qt::MouseFocusReason;
}

void CajaFecha::mousePressEvent(QMouseEvent* evento)
{
    // True when the box had no focus before this press, or when the focus came by mouse and was
    // not yet consumed. std::exchange clears the flag, so later clicks leave the cursor where they
    // land.
    const bool entraConElClic = !hasFocus() || std::exchange(enfocadaPorClic_, false);
    QDateEdit::mousePressEvent(evento);
    if (entraConElClic) {
        setSelectedSection(QDateTimeEdit::DaySection);
    }
}

bool CajaFecha::eventFilter(QObject* objeto, QEvent* evento)
{
    // The text has placed its cursor at the press; the day is chosen once
    // the button is let go.
    if (objeto == lineEdit() && evento->type() == QEvent::MouseButtonRelease &&
        std::exchange(enfocadaPorClic_, false)) {
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    return QDateEdit::eventFilter(objeto, evento);
}

QDate CajaFecha::interpreta(const QString& texto)
{
    const QString t = texto.trimmed();
    // Text shorter than ten characters, the length of dd-MM-yyyy, gives sinFecha().
    if (t.size() < 10) {
        return sinFecha();
    }
    bool okDia = false, okMes = false, okAnio = false;
    // Fixed positions: day 0–1, month 3–4, year 6–9. Characters 2 and 5 are not read, and anything
    // past the tenth is ignored.
    const int dia = t.mid(0, 2).toInt(&okDia);
    const int mes = t.mid(3, 2).toInt(&okMes);
    const int anio = t.mid(6, 4).toInt(&okAnio);
    const QDate fecha(anio, mes, dia);
    // A field that is not a number, an impossible day such as day 31 of month 2, or a date below
    // sinFecha() gives sinFecha().
    if (!okDia || !okMes || !okAnio || !fecha.isValid() || fecha < sinFecha()) {
        return sinFecha();
    }
    return fecha;
}

QString CajaFecha::formatea(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd-MM-yyyy"));
}
