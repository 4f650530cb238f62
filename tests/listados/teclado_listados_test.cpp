/*
 * Tests how the listings windows answer the keyboard: dates typed from the focus the form opens
 * with, Return and Enter opening the report, an impossible date reported with focus kept on its
 * box, and Escape closing the panels, the monthly sheets and the annual summary. abre shows the
 * form in a mode, makes it the active window and waits for it. teclea and pulsa send their keys to
 * QApplication::focusWidget(), so they reach whichever control holds focus at that moment.
 */
#include "fixtura.h"
#include "listados/form_resumen_anual.h"
#include "listados/hoja_estadistica.h"
#include "plataforma/caja_fecha.h"

#include <QApplication>

namespace {

// The listing form as the clerk meets it: shown in a mode, with the focus
// it opened with.
class TecladoListados : public Listados {
protected:
    // Waits for activation because keys go to QApplication::focusWidget(), which reports the
    // focused widget of the active window.
    Form_Listados& abre(const QString& modo)
    {
        Form_Listados& f = listados(modo);
        f.show();
        QApplication::setActiveWindow(&f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
    static void teclea(const char* teclas) { QTest::keyClicks(QApplication::focusWidget(), teclas); }
    static void pulsa(Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget(), tecla); }
};

TEST_F(TecladoListados, LasFechasSeEscribenDesdeElFocoDeLaAperturaYEnterAbreElListado)
{
    agrega({solicitud("15-03-2010")});
    // Two spellings for each field (dashes, slashes, dots and no separators), all expected to
    // parse to 1 and 31 March 2010.
    for (const auto& [inicio, termino] : {std::pair{"01-03-2010", "31/03/2010"},
                                          {"01.03.2010", "31032010"}}) {
        Form_Listados& f = abre("Folios");
        auto& desde = f.control<CajaFecha>("DTP_FechaFolio");
        auto& hasta = f.control<CajaFecha>("DTP_FechaFolioFin");
        // The start date box holds focus on opening, so the clerk can type without clicking.
        EXPECT_EQ(QApplication::focusWidget(), &desde);
        teclea(inicio);
        pulsa(Qt::Key_Tab);
        teclea(termino);
        // Cleared just before Return, so the check sees only the modal window that key opened.
        e.ventanas->modales.clear();
        pulsa(Qt::Key_Return);
        EXPECT_EQ(desde.date(), QDate(2010, 3, 1)) << inicio;
        EXPECT_EQ(hasta.date(), QDate(2010, 3, 31)) << termino;
        EXPECT_EQ(e.ventanas->modales, QStringList{"FormCRFolios"}) << inicio;
    }
}

TEST_F(TecladoListados, UnaFechaQueNoEsFechaSeDiceYNoAbreElListado)
{
    Form_Listados& f = abre("LicOtorgadas");
    // 31 February does not exist, so accepting must be refused.
    teclea("31-02-2010");
    f.control<QPushButton>("Cmd_AceptaFolio").click();
    EXPECT_TRUE(e.ventanas->modales.isEmpty());
    EXPECT_EQ(e.mensajes->textos(),
              QStringList{"Fecha de Solicitud Inicio: «31-02-2010» no es una fecha: escríbala "
                          "como DD-MM-AAAA, por ejemplo 15-05-2011."});
    // The message box carries the form's own title.
    EXPECT_EQ(e.mensajes->cajas.at(0).titulo, f.windowTitle());
    // Focus goes back to the box that is wrong, with the typed text kept, so it can be corrected
    // in place.
    EXPECT_EQ(QApplication::focusWidget(), &f.control<CajaFecha>("DTP_FechaFolio"));
    EXPECT_EQ(f.control<CajaFecha>("DTP_FechaFolio").text(), "31-02-2010");
}

TEST_F(TecladoListados, EnterEnElPanelDelMesPulsaAceptarComoEnElDeFolios)
{
    agrega({solicitud("15-03-2010")});
    // Both month-panel controls with both Return and keypad Enter: four runs, each opened through
    // abre.
    for (const char* control : {"Cbo_Mes", "MEd_Ano"}) {
        for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter}) {
            Form_Listados& f = abre("Estadistica");
            f.control<CajaLista>("Cbo_Mes").fijaTexto("Marzo");
            f.control<CajaMascara>("MEd_Ano").fijaTexto("2010");
            // Puts focus on the control under test, so the key reaches that control.
            f.control<QWidget>(control).setFocus(Qt::TabFocusReason);
            e.ventanas->modales.clear();
            pulsa(tecla);
            EXPECT_EQ(e.ventanas->modales, QStringList{"Form_Esta"}) << control << " " << tecla;
        }
    }
}

// Escape closes every window of the listings as it closes the viewer: both
// panels of the listing form, the monthly sheets and "Resumen anual".
TEST_F(TecladoListados, EscapeCierraLosPanelesLasHojasYElResumen)
{
    for (const char* modo : {"Estadistica", "Folios"}) {
        Form_Listados& f = abre(modo);
        pulsa(Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible()) << modo;
    }
    for (const TipoEstadistica tipo : {TipoEstadistica::Otorgadas, TipoEstadistica::Denegadas}) {
        HojaEstadistica hoja(e.app(), ResultadoHoja(tipo, "Marzo", "2010"));
        hoja.Form_Load();
        hoja.show();
        QApplication::setActiveWindow(&hoja);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&hoja));
        // Focus sits in a text field, so Escape must close the sheet even from inside an edit box.
        hoja.control<QLineEdit>("Text_Mes").setFocus();
        pulsa(Qt::Key_Escape);
        EXPECT_FALSE(hoja.isVisible()) << hoja.objectName().toStdString();
    }
    // The annual summary is fetched from the application with forma rather than built here.
    auto& resumen = e.app().forma<Form_ResumenAnual>();
    resumen.show();
    QApplication::setActiveWindow(&resumen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&resumen));
    resumen.control<QWidget>("MEd_Ano").setFocus();
    pulsa(Qt::Key_Escape);
    EXPECT_FALSE(resumen.isVisible());
}

}  // namespace
