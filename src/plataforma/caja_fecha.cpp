#include "plataforma/caja_fecha.h"

#include "dominio/fecha_texto.h"
#include "plataforma/caja_texto.h"
#include "plataforma/mensajes.h"
#include "plataforma/tecla_como_tab.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidgetAction>
#include <algorithm>

namespace {

const QString Formato = QStringLiteral("dd-MM-yyyy");
const QColor FondoRechazo(255, 214, 214);
constexpr int AnchoFlecha = 14;

}  // namespace

CajaFecha::CajaFecha(QWidget* padre)
    // A date until the form sets its own, as a new date picker shows.
    : QLineEdit(padre), fecha_(2000, 1, 1)
{
    setMaxLength(10);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]*")), this));
    setPlaceholderText(QStringLiteral("DD-MM-AAAA"));
    setText(formatea(fecha_));

    menuCalendario_ = std::make_unique<QMenu>();
    calendario_ = new QCalendarWidget(menuCalendario_.get());
    calendario_->setMinimumDate(sinFecha());
    // The department's calendar: Spanish month and day names, weeks from Monday.
    calendario_->setLocale(QLocale(QLocale::Spanish, QLocale::Chile));
    auto* enMenu = new QWidgetAction(menuCalendario_.get());
    enMenu->setDefaultWidget(calendario_);
    menuCalendario_->addAction(enMenu);
    for (const auto senal : {&QCalendarWidget::clicked, &QCalendarWidget::activated}) {
        connect(calendario_, senal, this, [this](QDate elegida) {
            menuCalendario_->close();
            muestraFecha(elegida);
        });
    }
    setTextMargins(0, 0, AnchoFlecha, 0);
    // As wide as its date, on any form.
    setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
    connect(this, &QLineEdit::textEdited, this, &CajaFecha::alEscribir);
}

CajaFecha::~CajaFecha() = default;

QDate CajaFecha::interpreta(const QString& texto)
{
    const QDate fecha = FechaDeTexto(texto);
    return fecha.isValid() ? fecha : sinFecha();
}

QString CajaFecha::formatea(const QDate& fecha)
{
    return fecha.toString(Formato);
}

void CajaFecha::setDate(const QDate& fecha)
{
    if (fecha.isValid()) {
        muestraFecha(std::max(fecha, sinFecha()));
    }
}

std::optional<QDate> CajaFecha::fechaLeida()
{
    if (muestraSuFecha()) {
        return fecha_;
    }
    if (const auto escrita = FechaEscrita(text())) {
        muestraFecha(*escrita);
        return escrita;
    }
    rechaza();
    return std::nullopt;
}

QSize CajaFecha::sizeHint() const
{
    // The whole date and the calendar's arrow (in the text margins),
    // however wide the digits of the font.
    return {AnchoParaMostrar(*this, QStringLiteral("00-00-0000")), QLineEdit::sizeHint().height()};
}

QRect CajaFecha::areaFlecha() const
{
    const int marco = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return QRect(width() - marco - AnchoFlecha, marco, AnchoFlecha, height() - 2 * marco);
}

void CajaFecha::paintEvent(QPaintEvent* evento)
{
    QLineEdit::paintEvent(evento);
    QPainter pintor(this);
    QStyleOption opcion;
    opcion.initFrom(this);
    opcion.rect = areaFlecha().adjusted(3, 0, -3, 0);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opcion, &pintor, this);
}

void CajaFecha::mousePressEvent(QMouseEvent* evento)
{
    if (evento->button() == Qt::LeftButton && areaFlecha().contains(evento->position().toPoint())) {
        abreCalendario();
        return;
    }
    todoElegidoAlPulsar_ = hasSelectedText() && selectedText() == text();
    QLineEdit::mousePressEvent(evento);
}

void CajaFecha::focusInEvent(QFocusEvent* evento)
{
    QLineEdit::focusInEvent(evento);
    if (muestraSuFecha() && evento->reason() != Qt::PopupFocusReason) {
        selectAll();
    }
}

void CajaFecha::focusOutEvent(QFocusEvent* evento)
{
    QLineEdit::focusOutEvent(evento);
    // Opening the calendar, or another window taking the keyboard for a
    // while, is no leaving of the box.
    const bool dejada = !menuCalendario_->isVisible() && evento->reason() != Qt::PopupFocusReason &&
                        evento->reason() != Qt::ActiveWindowFocusReason;
    if (dejada && !muestraSuFecha()) {
        fechaLeida();
    }
}

void CajaFecha::mouseReleaseEvent(QMouseEvent* evento)
{
    QLineEdit::mouseReleaseEvent(evento);
    // The press placed the cursor where it fell; over a whole date the
    // click chooses the date, to type another. A refused text is chosen
    // whole by a click too, so that what is typed replaces it; a click on
    // it chosen whole puts the cursor there, to mend one digit.
    if (!hasSelectedText() && (muestraSuFecha() || (rechazada_ && !todoElegidoAlPulsar_))) {
        selectAll();
    }
}

void CajaFecha::mouseDoubleClickEvent(QMouseEvent* evento)
{
    QLineEdit::mouseDoubleClickEvent(evento);
    if (muestraSuFecha()) {
        selectAll();
    }
}

void CajaFecha::keyPressEvent(QKeyEvent* evento)
{
    const bool alternativa = evento->modifiers() & Qt::AltModifier;
    if ((alternativa && evento->key() == Qt::Key_Down) || evento->key() == Qt::Key_F4) {
        abreCalendario();
        return;
    }
    const QString antes = text();
    QLineEdit::keyPressEvent(evento);
    // A character the box does not take (a letter, one more than a date
    // holds) is not dropped in silence.
    const QString tecla = evento->text();
    if (!tecla.isEmpty() && tecla.front().isPrint() && !alternativa &&
        !(evento->modifiers() & Qt::ControlModifier) && text() == antes) {
        QApplication::beep();
    }
}

void CajaFecha::alEscribir(const QString& texto)
{
    quitaRechazo();
    if (!TieneFormaDeFechaEscrita(texto)) {
        return;
    }
    if (const auto escrita = FechaEscrita(texto)) {
        muestraFecha(*escrita);
    } else {
        rechaza();
    }
}

void CajaFecha::muestraFecha(const QDate& fecha)
{
    fecha_ = fecha;
    quitaRechazo();
    setText(formatea(fecha));
}

void CajaFecha::rechaza()
{
    if (!rechazada_) {
        QApplication::beep();
    }
    rechazada_ = true;
    QPalette marcada = palette();
    marcada.setColor(QPalette::Base, FondoRechazo);
    setPalette(marcada);
    setToolTip(motivoRechazo() + QStringLiteral(", o elíjala en el calendario. Se mantiene %1.")
                                     .arg(formatea(fecha_)));
}

QString CajaFecha::motivoRechazo() const
{
    return (text().trimmed().isEmpty() ? QStringLiteral("Falta la fecha")
                                       : QStringLiteral("«%1» no es una fecha").arg(text())) +
           QStringLiteral(": escríbala como DD-MM-AAAA, por ejemplo 15-05-2011");
}

void CajaFecha::quitaRechazo()
{
    if (!rechazada_) {
        return;
    }
    rechazada_ = false;
    setPalette(QPalette());
    setToolTip(QString());
}

void CajaFecha::abreCalendario()
{
    calendario_->setSelectedDate(FechaEscrita(text()).value_or(fecha_));
    menuCalendario_->popup(mapToGlobal(rect().bottomLeft()));
    calendario_->setFocus();
}

namespace {

// The box that cannot read its text is said by name, comes into view with
// the focus and its text chosen, so that the date typed next replaces it.
std::optional<QDate> leeParaUsar(CajaFecha& caja, const QString& nombre, Mensajes& mensajes,
                                 const QString& titulo)
{
    const auto fecha = caja.fechaLeida();
    if (!fecha) {
        mensajes.muestra(QStringLiteral("%1: %2.").arg(nombre, caja.motivoRechazo()), titulo);
        caja.setFocus(Qt::OtherFocusReason);
        MuestraEnSuArea(caja);
        caja.selectAll();
    }
    return fecha;
}

// A box of a form as the clerk finds it: its name, and the frame it stands
// in when that has a title.
QString nombreEnLaForma(const CajaFecha& caja)
{
    for (const QWidget* p = caja.parentWidget(); p; p = p->parentWidget()) {
        if (const auto* marco = qobject_cast<const QGroupBox*>(p); marco && !marco->title().isEmpty()) {
            return QStringLiteral("%1 (%2)").arg(caja.accessibleName(), marco->title());
        }
    }
    return caja.accessibleName();
}

}  // namespace

std::optional<std::pair<QDate, QDate>> LeeRangoParaUsar(CajaFecha& inicio,
                                                        const QString& etiquetaInicio,
                                                        CajaFecha& termino,
                                                        const QString& etiquetaTermino,
                                                        Mensajes& mensajes, const QString& titulo)
{
    const auto desde = leeParaUsar(inicio, etiquetaInicio, mensajes, titulo);
    const auto hasta = desde ? leeParaUsar(termino, etiquetaTermino, mensajes, titulo) : std::nullopt;
    if (!hasta) {
        return std::nullopt;
    }
    return std::pair{*desde, *hasta};
}

bool FechasLeidasParaUsar(QWidget& forma, Mensajes& mensajes, const QString& titulo)
{
    const QList<CajaFecha*> cajas = forma.findChildren<CajaFecha*>();
    return std::all_of(cajas.begin(), cajas.end(), [&](CajaFecha* caja) {
        return leeParaUsar(*caja, nombreEnLaForma(*caja), mensajes, titulo).has_value();
    });
}
