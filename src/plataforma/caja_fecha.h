#pragma once

#include <QDate>
#include <QLineEdit>
#include <memory>
#include <optional>
#include <utility>

class Mensajes;
class QCalendarWidget;
class QMenu;

// A date box: the clerk types the date, with "-", "/" or "." between day,
// month and year or with no separator at all, or picks it from a calendar.
// Its text is always dd-MM-yyyy once it holds a date, whatever the locale.
// What the clerk types is read by the one reader of typed dates,
// FechaEscrita, as every command's date option is.
// What the box cannot read as a date is never turned into another date: the
// box keeps the text as typed, marks it as refused and keeps its date.
class CajaFecha : public QLineEdit {
    Q_OBJECT
public:
    explicit CajaFecha(QWidget* padre = nullptr);
    ~CajaFecha() override;

    // The form's own "no date" value, and the earliest date a box takes.
    static QDate sinFecha() { return QDate(1900, 1, 1); }
    // Reads a stored date text by its places: day 1-2, month 4-5, year 7-10,
    // whatever the separator. Empty or not a date gives sinFecha().
    static QDate interpreta(const QString& texto);
    static QString formatea(const QDate& fecha);

    // The last date the box took; a refused text leaves it as it was.
    QDate date() const { return fecha_; }
    void setDate(const QDate& fecha);
    QString texto() const { return formatea(fecha_); }
    void fijaTexto(const QString& texto) { setDate(interpreta(texto)); }

    // The date of the text the box shows, for a form about to use it:
    // nothing, with the text marked as refused, when it is not one.
    std::optional<QDate> fechaLeida();
    bool rechazada() const { return rechazada_; }
    // Why the text was refused, to tell the clerk.
    QString motivoRechazo() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Arriving at the box, by Tab, with a click or with the focus a form
    // opened with, selects the whole date, so that typing starts a new one.
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    // Alt+Down and F4 open the calendar, as on any date picker.
    void keyPressEvent(QKeyEvent* evento) override;
    // The calendar's arrow at the right end of the box: drawn, and pressed.
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;

private:
    void alEscribir(const QString& texto);
    void muestraFecha(const QDate& fecha);
    void rechaza();
    void quitaRechazo();
    bool muestraSuFecha() const { return text() == formatea(fecha_); }
    void abreCalendario();
    QRect areaFlecha() const;

    QDate fecha_;
    bool rechazada_ = false;
    // Whether the whole text was chosen when the mouse button went down.
    bool todoElegidoAlPulsar_ = false;
    // Apart from the box's children, so that a search among the form's
    // controls never meets the calendar's own.
    std::unique_ptr<QMenu> menuCalendario_;
    QCalendarWidget* calendario_;
};

// The dates of a range's two boxes, for a form about to act on them. When a
// box cannot read its text, a message names the box by its label and says
// why, the box takes the focus with its text chosen for the clerk to
// correct it, and the result is nothing.
std::optional<std::pair<QDate, QDate>> LeeRangoParaUsar(CajaFecha& inicio,
                                                        const QString& etiquetaInicio,
                                                        CajaFecha& termino,
                                                        const QString& etiquetaTermino,
                                                        Mensajes& mensajes, const QString& titulo);

// Every date box of a form holds a date it can read, for a form about to
// store or print them; otherwise the first that does not is said as
// LeeRangoParaUsar says it, named by its accessible name (the form names
// each box by its label) and the title of the frame it stands in, and comes
// into view with the focus and its text chosen.
bool FechasLeidasParaUsar(QWidget& forma, Mensajes& mensajes, const QString& titulo);
