/*
 * Drives `CajaFecha` as a clerk would, inside a small `Ventana` that holds a line edit followed by
 * the date box. `llega` first puts the focus on the other box and then reaches the date box in one
 * of four ways. `escribe` types into whatever has the focus, and `sale` uses Shift+Tab to leave
 * the box. The tests cover the typed forms that are taken, the refusal of text that is no date,
 * reading while the clerk is still typing, selection on a click, and the calendar popup.
 */
#include "plataforma/caja_fecha.h"

#include "prueba.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace {

// How the clerk comes to the date box before typing.
enum class Llegada { Clic, FocoAlAbrir, ClicConElFoco, Tab };

// Gives each arrival a label for failure messages. The last return is reached only for a value
// outside the four cases.
const char* nombre(Llegada llegada)
{
    switch (llegada) {
    case Llegada::Clic: return "tras un clic";
    case Llegada::FocoAlAbrir: return "con el foco de la apertura";
    case Llegada::ClicConElFoco: return "tras un clic con el foco ya puesto";
    case Llegada::Tab: return "tras un Tab";
    }
    return "";
}

// A window with a text box and, after it, the date box showing 10-12-2026.
class Ventana {
public:
    Ventana()
    {
        // The layout and both boxes have `ventana_` as their parent, so Qt deletes them along with
        // it.
        auto* capa = new QVBoxLayout(&ventana_);
        otra_ = new QLineEdit(&ventana_);
        fecha_ = new CajaFecha(&ventana_);
        capa->addWidget(otra_);
        capa->addWidget(fecha_);
        // The box starts at `Antes`, so a refused text can be seen to leave the date unchanged.
        fecha_->setDate(Antes);
        ventana_.resize(240, 90);
        ventana_.show();
        QApplication::setActiveWindow(&ventana_);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana_));
    }

    CajaFecha& fecha() { return *fecha_; }
    // The text the clerk sees in the box.
    QString visto() const { return edicion()->text(); }

    void llega(Llegada llegada)
    {
        // Every arrival starts from the other box, so the date box always receives a real focus
        // change.
        otra_->setFocus(Qt::TabFocusReason);
        switch (llegada) {
        case Llegada::Clic:
            // Clicks near the left of the text while the focus is still elsewhere.
            clic(0.15);
            break;
        case Llegada::FocoAlAbrir:
            // Gives the focus as a form opening with this box first would, without any click.
            fecha_->setFocus(Qt::ActiveWindowFocusReason);
            break;
        case Llegada::ClicConElFoco:
            fecha_->setFocus(Qt::ActiveWindowFocusReason);
            // The click lands on a box that already has the focus.
            clic(0.8);
            break;
        case Llegada::Tab:
            // The date box was created after `otra_`, so by default it comes next in the tab
            // order.
            QTest::keyClick(otra_, Qt::Key_Tab);
            break;
        }
    }
    // Types into the focus widget, which may be the line edit inside the box rather than the box
    // itself.
    void escribe(const char* teclas) { QTest::keyClicks(QApplication::focusWidget(), teclas); }
    // Going back to `otra_` is how the box is left, and leaving is when it takes the typed text.
    void sale() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier); }

    static inline const QDate Antes = QDate(2026, 12, 10);

private:
    // The line of text of the box, where a click lands.
    QLineEdit* edicion() const
    {
        // Uses the box itself if it is a line edit, and otherwise the line edit inside it.
        auto* propia = qobject_cast<QLineEdit*>(fecha_);
        return propia ? propia : fecha_->findChild<QLineEdit*>();
    }
    void clic(double fraccion)
    {
        QLineEdit* linea = edicion();
        // The point is in the line's own coordinates: a fraction of its width, at half its height.
        QTest::mouseClick(linea, Qt::LeftButton, {},
                          QPoint(int(linea->width() * fraccion), linea->height() / 2));
    }

    // Declared before the pointers, so it outlives them; it owns the widgets they point to.
    QWidget ventana_;
    QLineEdit* otra_;
    CajaFecha* fecha_;
};

}  // namespace

// The cases cover dashes, slashes, dots and no separator at all, single-digit day and month, the
// year 1900 and 29 February of a leap year. Each case gets a fresh `Ventana`, so no earlier text
// remains. The date, the visible text and `texto()` must all agree with `formatea`.
TEST(CajaFecha, TomaLaFechaEscritaConOSinSeparadoresComoSeLlegueAElla)
{
    const struct {
        const char* teclas;
        QDate fecha;
    } casos[] = {
        {"15-05-2011", QDate(2011, 5, 15)}, {"15/05/2011", QDate(2011, 5, 15)},
        {"15.05.2011", QDate(2011, 5, 15)}, {"15052011", QDate(2011, 5, 15)},
        {"5-5-2011", QDate(2011, 5, 5)},    {"01/12/1900", QDate(1900, 12, 1)},
        {"29.02.2012", QDate(2012, 2, 29)},
    };
    for (const Llegada llegada :
         {Llegada::Clic, Llegada::FocoAlAbrir, Llegada::ClicConElFoco, Llegada::Tab}) {
        for (const auto& c : casos) {
            Ventana v;
            v.llega(llegada);
            v.escribe(c.teclas);
            v.sale();
            EXPECT_EQ(v.fecha().date(), c.fecha) << c.teclas << " " << nombre(llegada);
            EXPECT_EQ(v.visto(), CajaFecha::formatea(c.fecha)) << c.teclas << " " << nombre(llegada);
            EXPECT_EQ(v.fecha().texto(), CajaFecha::formatea(c.fecha));
        }
    }
}

// The refused cases include 31-02, 29-02 in 2011 (not a leap year), month 13, day 00, a year
// before 1900, a two-digit year, too few digits and a missing year.
TEST(CajaFecha, LoQueNoEsUnaFechaNoCambiaLaFechaYQuedaALaVista)
{
    for (const char* teclas : {"31-02-2011", "29-02-2011", "15-13-2011", "00-05-2011", "15-05-1899",
                               "15-05-20", "150511", "1505201", "15-05"}) {
        Ventana v;
        v.llega(Llegada::Clic);
        v.escribe(teclas);
        v.sale();
        EXPECT_EQ(v.fecha().date(), Ventana::Antes) << teclas;
        EXPECT_EQ(v.visto(), QString::fromLatin1(teclas));
        EXPECT_TRUE(v.fecha().rechazada()) << teclas;
        EXPECT_EQ(v.fecha().palette().color(QPalette::Base), QColor(255, 214, 214)) << teclas;
        EXPECT_TRUE(v.fecha().toolTip().startsWith(QStringLiteral("«%1» no es una fecha").arg(teclas)))
            << v.fecha().toolTip().toStdString();
        // A refused text gives the form no date.
        EXPECT_FALSE(v.fecha().fechaLeida()) << teclas;
    }
}

TEST(CajaFecha, UnFormularioLeeLoQueSeEstaEscribiendoAunSinSalirDeLaCaja)
{
    Ventana v;
    v.llega(Llegada::Clic);
    v.escribe("1505201");
    // Must come before `fechaLeida`: while the clerk is still typing, the short text is not yet
    // refused. Reading it through `fechaLeida` is what marks it, as a form reading the box would.
    EXPECT_FALSE(v.fecha().rechazada()) << "aún se escribe";
    EXPECT_FALSE(v.fecha().fechaLeida());
    EXPECT_TRUE(v.fecha().rechazada());
    EXPECT_EQ(v.visto(), "1505201");
    // The eighth digit makes 15052011, which is a date, so the mark and the tooltip clear.
    v.escribe("1");
    EXPECT_EQ(v.fecha().fechaLeida(), QDate(2011, 5, 15));
    EXPECT_FALSE(v.fecha().rechazada());
    EXPECT_EQ(v.fecha().palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(v.fecha().toolTip(), "");
}

TEST(CajaFecha, UnaLetraOUnaCifraDeMasNoEntranYLoRechazadoSeCorrige)
{
    Ventana v;
    v.llega(Llegada::Clic);
    // The "x" is dropped, and the eight digits give 15-05-2011 without leaving the box.
    v.escribe("1x5052011");
    EXPECT_EQ(v.fecha().date(), QDate(2011, 5, 15));
    // A ninth digit does not enter, so the text stays as it was.
    v.escribe("7");
    EXPECT_EQ(v.visto(), "15-05-2011");

    // A refused text is corrected in place, or replaced by the form.
    v.llega(Llegada::Clic);
    v.escribe("31-02-2011");
    EXPECT_TRUE(v.fecha().rechazada());
    // Backspace leaves "31-02-201". While the clerk corrects it, the box is not marked as refused.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_FALSE(v.fecha().rechazada()) << "se está corrigiendo";
    // Makes 31-02-2010, which is still no date, so the box is refused again.
    v.escribe("0");
    EXPECT_TRUE(v.fecha().rechazada());
    // A date set by the form replaces the refused text and clears the mark.
    v.fecha().setDate(QDate(2011, 1, 31));
    EXPECT_FALSE(v.fecha().rechazada());
    EXPECT_EQ(v.visto(), "31-01-2011");
}

// A click on a refused text chooses it whole, so that the date typed next
// replaces it; a second click puts the cursor where it falls, to mend one
// digit.
TEST(CajaFecha, UnClicEligeLoRechazadoYOtroPoneElCursor)
{
    for (const Llegada llegada : {Llegada::Clic, Llegada::ClicConElFoco}) {
        SCOPED_TRACE(nombre(llegada));
        Ventana v;
        // The refused text is typed in the usual way, and only the second arrival changes from one
        // pass to the next.
        v.llega(Llegada::Clic);
        v.escribe("31-02-2011");
        v.sale();
        ASSERT_TRUE(v.fecha().rechazada());
        v.llega(llegada);
        EXPECT_EQ(v.fecha().selectedText(), "31-02-2011");
        v.escribe("28-02-2011");
        EXPECT_EQ(v.visto(), "28-02-2011");
        EXPECT_EQ(v.fecha().fechaLeida(), QDate(2011, 2, 28));
    }
    Ventana v;
    v.llega(Llegada::Clic);
    v.escribe("31-02-2011");
    v.sale();
    v.llega(Llegada::ClicConElFoco);
    ASSERT_EQ(v.fecha().selectedText(), "31-02-2011");
    // A second click, a quarter of the way along, drops the selection and leaves only the cursor.
    QTest::mouseClick(&v.fecha(), Qt::LeftButton, {}, QPoint(v.fecha().width() / 4, v.fecha().height() / 2));
    EXPECT_FALSE(v.fecha().hasSelectedText());
}

TEST(CajaFecha, ElCalendarioPoneLaFechaElegida)
{
    Ventana v;
    v.llega(Llegada::Tab);
    // Alt+Down opens the calendar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendario = nullptr;
    // The focus may be on a widget inside the calendar, so the search walks up through the
    // parents.
    for (QWidget* w = QApplication::focusWidget(); w && !calendario; w = w->parentWidget()) {
        calendario = qobject_cast<QCalendarWidget*>(w);
    }
    ASSERT_TRUE(calendario) << "el calendario recibe las teclas";
    EXPECT_EQ(calendario->selectedDate(), Ventana::Antes);
    calendario->setSelectedDate(QDate(2011, 5, 15));
    // Return takes the chosen date and closes the calendar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(v.fecha().date(), QDate(2011, 5, 15));
    EXPECT_EQ(v.visto(), "15-05-2011");
    EXPECT_FALSE(calendario->isVisible());

    // The arrow at the right end opens it too, in Spanish, over a text
    // being typed, which is no leaving of the box.
    v.llega(Llegada::Clic);
    // An incomplete text, which would be refused if the box were left now.
    v.escribe("31-03-20");
    CajaFecha& caja = v.fecha();
    // Clicks 6 pixels from the right end, where the arrow is.
    QTest::mouseClick(&caja, Qt::LeftButton, {}, QPoint(caja.width() - 6, caja.height() / 2));
    EXPECT_TRUE(calendario->isVisible());
    EXPECT_EQ(calendario->locale().language(), QLocale::Spanish);
    // Opening the calendar is not leaving the box, so the incomplete text is not refused.
    EXPECT_FALSE(caja.rechazada());
    calendario->setSelectedDate(QDate(2010, 3, 31));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(caja.date(), QDate(2010, 3, 31));
    EXPECT_FALSE(caja.rechazada());
}
