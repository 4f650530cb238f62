/*
 * Exercises the denial sub-form (Form_Denegacion) opened from the licence form. Each test stores
 * applications through the Entorno harness and picks a grid row so it becomes the hand-over row.
 * It then opens the modal form through a hook that runs while the form is shown; the hook clicks
 * reasons, class boxes and the duration box, then presses "Regresar" or leaves. Checks read what
 * the licence form got back through solicitudEntregada, or reopen the sub-form to see what it
 * loads, while grid cells are checked to stay as stored.
 */
#include "entorno.h"
#include "dominio/columnas_licencia.h"
#include "plataforma/grilla.h"
#include "prueba.h"
#include "registro/form_denegacion.h"
#include "registro/form_licencia.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Grid column numbers: the denial mark, the first of ten reason cells (reason k sits in column 104
// + k, so reason 10 is column 114), and the duration in days.
constexpr int Denegada = 104;
constexpr int PrimeraRazon = 105;
constexpr int Duracion = 115;
// Width of a reason cell; a reason with no class written back is exactly this blank string.
const QString Blanco20(20, ' ');

// Class boxes by position: 1 A1 ... 5 A5, 6 B ... 10 F.
enum { A1 = 1, A2 = 2, B = 6, F = 10 };

// gtest builds a new fixture per test, so each test starts with a fresh Entorno and folio counter.
class FormaDenegacion : public ::testing::Test {
protected:
    void SetUp() override
    {
        e.app().Accesos.fill(1);
        e.agregaMedico("DR. PEDRO SOTO");
    }

    // A stored application with the given denial cells (reason k is "D0k"
    // or "d10"); the other reasons are 20 blanks.
    void agregaFila(const QString& denegada, const QMap<int, QString>& razones = {},
                    const QVariant& duracion = QVariant())
    {
        // Rows are stored as "Reprobado", each with its own folio F1, F2, ... from the counter, so
        // later code can tell rows apart by folio.
        QMap<QString, QVariant> valores{
            {"Estado", "Reprobado"}, {"FolioActual", QString("F%1").arg(++folios_)}, {"Denegada", denegada},
            {"Duracion", duracion}};
        for (int k = 1; k <= 10; ++k) {
            // Reason keys are D01 to D09, zero-padded to two digits, and d10 for the tenth; a
            // reason absent from razones gets Blanco20, so {{4, x}} yields D04 = x and nine blank
            // reasons.
            valores[k == 10 ? QString("d10") : QString("D%1").arg(k, 2, 10, QChar('0'))] =
                razones.value(k, Blanco20);
        }
        e.agregaLicencia(valores);
    }

    Form_Licencia& licencia() { return e.app().forma<Form_Licencia>(); }
    Grilla& grilla() { return licencia().MSHF_Licencias(); }
    // The clerk clicks a grid row: it becomes the hand-over row.
    void eligeFila(int fila)
    {
        // Setting the current row is not enough on its own: the click handler is what loads the
        // row as the application handed to sub-forms.
        grilla().fijaFilaActual(fila);
        licencia().MSHF_Licencias_Click();
    }

    void abreDenegacion(const std::function<void(Form_Denegacion&)>& paso)
    {
        // The hook is registered before the click because the form is shown modally inside
        // click(); the lambda copies paso, so it outlives this call.
        e.ventanas->mientrasModal["Form_Denegacion"] = [paso](QWidget& w) {
            paso(static_cast<Form_Denegacion&>(w));
        };
        licencia().findChild<QPushButton*>("Cmd_Denegacion")->click();
        Entorno::procesaEliminaciones();
    }

    static void regresa(Form_Denegacion& f) { f.findChild<QPushButton*>("Cmd_Volver")->click(); }

    // The class boxes of reason k that are checked.
    static QList<int> clases(Form_Denegacion& f, int k)
    {
        QList<int> marcadas;
        for (int j = 1; j <= 10; ++j) {
            // Class box j of reason k is Clase(k, j), with j following the enum's positions, so A2
            // and B checked give {2, 6}.
            if (f.Clase(k, j).isChecked()) {
                marcadas << j;
            }
        }
        return marcadas;
    }

    // What the sub-form handed back to the application on screen.
    QString celda(int columna) { return TextosDeSolicitud(licencia().solicitudEntregada())[columna - 1]; }

    Entorno e;
    // Incremented before use, so the first stored row is F1.
    int folios_ = 0;
};

}  // namespace

TEST_F(FormaDenegacion, RazonCuatroConA2YB)
{
    agregaFila("no");
    eligeFila(1);
    abreDenegacion([](Form_Denegacion& f) {
        f.Razon(4).click();
        // Class boxes map to two-character slots of the 20-character cell, slot j starting at
        // 2*(j-1): A2 lands at offset 2 and B at offset 10, giving "  A2      B         ".
        f.Clase(4, A2).click();
        f.Clase(4, B).click();
        // A duration of "6" comes back zero-padded as "006".
        f.Text_Dias().setText("6");
        regresa(f);
    });
    // celda reads list index column - 1, so it uses the same column numbers as grilla().texto.
    EXPECT_EQ(celda(Denegada), "si");
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(celda(PrimeraRazon + k - 1),
                  k == 4 ? "  A2      B         " : Blanco20)
            << "razón " << k;
    }
    EXPECT_EQ(celda(Duracion), "006");

    // The second opening loads the handed-back values: the grid row still has no reasons, yet
    // reason 4 and its boxes come back checked.
    abreDenegacion([](Form_Denegacion& f) {
        EXPECT_TRUE(f.Razon(4).isChecked());
        EXPECT_EQ(clases(f, 4), QList<int>({A2, B}));
        EXPECT_EQ(f.Label_Denegada().text(), "Licencia Denegada");
        EXPECT_EQ(f.Text_Dias().text(), "006");
    });
}

TEST_F(FormaDenegacion, SinRazonLasClasesNoCuentan)
{
    agregaFila("si", {{2, "A1                  "}}, "030");
    eligeFila(1);
    abreDenegacion([](Form_Denegacion& f) {
        f.Razon(2).click();  // unchosen; its class box stays checked
        EXPECT_EQ(clases(f, 2), QList<int>({A1}));
        // A class box under an unchosen reason is not written either; with no reason chosen, the
        // stored "si" comes back "no" and all ten cells blank.
        f.Clase(7, F).click();
        regresa(f);
    });
    EXPECT_EQ(celda(Denegada), "no");
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(celda(PrimeraRazon + k - 1), Blanco20) << "razón " << k;
    }
}

TEST_F(FormaDenegacion, RazonSinClaseQuedaEnBlancoPeroDenegada)
{
    agregaFila("no");
    eligeFila(1);
    abreDenegacion([](Form_Denegacion& f) {
        // A reason with no class still marks the application denied, but its cell is written
        // blank.
        f.Razon(9).click();
        regresa(f);
    });
    EXPECT_EQ(celda(Denegada), "si");
    EXPECT_EQ(celda(PrimeraRazon + 8), Blanco20);
    abreDenegacion([](Form_Denegacion& f) {
        // The blank cell leaves reason 9 unchecked on reopening, while the "si" mark alone keeps
        // the label at "Licencia Denegada".
        EXPECT_FALSE(f.Razon(9).isChecked());
        EXPECT_EQ(f.Label_Denegada().text(), "Licencia Denegada");
    });
}

TEST_F(FormaDenegacion, CeldasCortasYRanurasAjenas)
{
    // A slot counts only when it holds the label of its own position: in reason 5, slot 1 holds A2
    // and slot 4 holds B, so only slot 10's F checks a box.
    agregaFila("si", {{1, "A1A2A3A4A5B"},         // slot 6 is cut to "B"
                      {3, "  A2"},                // ends after slot 2
                      {5, "A2A1  B C D E F   F "},  // slots that hold another class
                      {10, "                  F "}});
    eligeFila(1);
    abreDenegacion([](Form_Denegacion& f) {
        EXPECT_EQ(clases(f, 1), QList<int>({1, 2, 3, 4, 5}));
        EXPECT_EQ(clases(f, 3), QList<int>({A2}));
        EXPECT_EQ(clases(f, 5), QList<int>({F}));
        EXPECT_EQ(clases(f, 10), QList<int>({F}));
        for (int k : {1, 3, 5, 10}) {
            EXPECT_TRUE(f.Razon(k).isChecked()) << k;
        }
        EXPECT_FALSE(f.Razon(2).isChecked());
        regresa(f);
    });
    // Writing back rebuilds each cell from the boxes alone: reason 1 loses its partial B and
    // reason 3 is padded to 20 characters.
    EXPECT_EQ(celda(PrimeraRazon), "A1A2A3A4A5          ");
    EXPECT_EQ(celda(PrimeraRazon + 2), "  A2                ");
}

TEST_F(FormaDenegacion, DuracionRellenaConCeros)
{
    // Typed text is trimmed and left-padded with zeros to three digits; blank or all-space text
    // stays empty, and "120" already has three.
    const struct {
        const char* escrita;
        const char* guardada;
    } casos[] = {{"7", "007"},   {"15", "015"}, {"120", "120"}, {" 7 ", "007"},
                 {"15 ", "015"}, {"", ""},      {"   ", ""},    {"0", "000"}};
    agregaFila("no");
    eligeFila(1);
    for (const auto& c : casos) {
        abreDenegacion([&](Form_Denegacion& f) {
            f.Text_Dias().setText(c.escrita);
            regresa(f);
        });
        EXPECT_EQ(celda(Duracion), c.guardada) << '"' << c.escrita << '"';
    }
    // None of these entries raises a message box.
    EXPECT_TRUE(e.mensajes->cajas.empty());
}

// The duration is a number of days: the box takes digits only, and a stored
// text of another form is shown but not written back.
TEST_F(FormaDenegacion, DuracionQueNoEsNumero)
{
    agregaFila("no", {}, "1a");
    eligeFila(1);
    abreDenegacion([](Form_Denegacion& f) {
        f.show();
        // The stored non-numeric text is loaded into the box unchanged.
        EXPECT_EQ(f.Text_Dias().text(), "1a");
        f.Razon(1).click();
        // Returning with "1a" raises one error box and leaves the form open, which is why the box
        // can still be edited afterwards.
        regresa(f);
        f.Text_Dias().clear();
        QTest::keyClicks(&f.Text_Dias(), "9'x-12");
        EXPECT_EQ(f.Text_Dias().text(), "912");
        regresa(f);
    });
    // Only the first return raised a box; the second, with "912", handed the values back.
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en duración de la denegación");
    EXPECT_EQ(celda(Duracion), "912");
    EXPECT_EQ(celda(Denegada), "si");
}

TEST_F(FormaDenegacion, Etiqueta)
{
    agregaFila("si");                                   // marked, no reason
    agregaFila("no", {{6, "      A4            "}});  // a reason, not marked
    agregaFila("no");
    const char* alCargar[] = {"Licencia Denegada", "Licencia Denegada", "Licencia Aceptada"};
    // After the loop, row 3 ("no", no reason) stays the hand-over row for the block below.
    for (int fila = 1; fila <= 3; ++fila) {
        eligeFila(fila);
        abreDenegacion([&](Form_Denegacion& f) {
            EXPECT_EQ(f.Label_Denegada().text(), alCargar[fila - 1]) << "fila " << fila;
        });
    }
    // Only the box that changed counts: unchecking one of two chosen reasons
    // reads "Aceptada", yet the licence is still denied.
    abreDenegacion([](Form_Denegacion& f) {
        f.Razon(2).click();
        f.Razon(5).click();
        EXPECT_EQ(f.Label_Denegada().text(), "Licencia Denegada");
        f.Razon(2).click();
        // Reason 5 is still checked, yet the label follows only the box just unchecked.
        EXPECT_EQ(f.Label_Denegada().text(), "Licencia Aceptada");
        regresa(f);
    });
    // The mark handed back comes from all reasons, so reason 5 keeps it "si".
    EXPECT_EQ(celda(Denegada), "si");
}

// The close box and Escape, pressed in the duration box, leave alike.
TEST_F(FormaDenegacion, CerrarSinRegresarNoEscribeNada)
{
    // Each pass chooses row 1 again, so values from the previous pass are replaced by the stored
    // row first.
    agregaFila("si", {{4, "  A2      B         "}}, "015");
    for (const bool escape : {false, true}) {
        eligeFila(1);
        bool cerrada = false;
        abreDenegacion([escape, &cerrada](Form_Denegacion& f) {
            f.show();
            f.Razon(4).click();
            f.Razon(1).click();
            f.Text_Dias().setText("9");
            if (escape) {
                QTest::keyClick(&f.Text_Dias(), Qt::Key_Escape);
            } else {
                f.close();
            }
            // The form counts as closed when it is no longer visible after the key or close().
            cerrada = !f.isVisible();
        });
        EXPECT_TRUE(cerrada) << (escape ? "Escape" : "cierre");
        // Everything done in the form (reasons 1 and 4, duration "9") is dropped; the handed-back
        // values are still those loaded from the row.
        EXPECT_EQ(celda(Denegada), "si");
        EXPECT_EQ(celda(PrimeraRazon), Blanco20);
        EXPECT_EQ(celda(PrimeraRazon + 3), "  A2      B         ");
        EXPECT_EQ(celda(Duracion), "015");
    }
}

TEST_F(FormaDenegacion, SolicitudNuevaUsaUnaFilaEnBlanco)
{
    agregaFila("si", {{4, "  A2      B         "}}, "015");
    // Cmd_Limpiar starts a new application, so the sub-form opens blank rather than on the stored
    // row.
    licencia().findChild<QPushButton*>("Cmd_Limpiar")->click();
    abreDenegacion([](Form_Denegacion& f) {
        for (int k = 1; k <= 10; ++k) {
            EXPECT_FALSE(f.Razon(k).isChecked()) << k;
            EXPECT_TRUE(clases(f, k).isEmpty()) << k;
        }
        EXPECT_EQ(f.Label_Denegada().text(), "Licencia Aceptada");
        EXPECT_EQ(f.Text_Dias().text(), "");
        f.Razon(10).click();
        f.Clase(10, A1).click();
        f.Text_Dias().setText("30");
        regresa(f);
    });
    // The grid row keeps its stored cells; only the handed-back application gets reason 10 with A1
    // and "030", and loses reason 4.
    EXPECT_EQ(grilla().texto(1, Denegada), "si");
    EXPECT_EQ(grilla().texto(1, PrimeraRazon + 3), "  A2      B         ");
    EXPECT_EQ(grilla().texto(1, PrimeraRazon + 9), Blanco20);
    EXPECT_EQ(grilla().texto(1, Duracion), "015");
    EXPECT_EQ(celda(Denegada), "si");
    EXPECT_EQ(celda(PrimeraRazon + 3), Blanco20);
    EXPECT_EQ(celda(PrimeraRazon + 9), "A1                  ");
    EXPECT_EQ(celda(Duracion), "030");

    // Choosing the row again replaces the new application with the stored one.
    eligeFila(1);
    abreDenegacion([](Form_Denegacion& f) {
        EXPECT_TRUE(f.Razon(4).isChecked());
        EXPECT_FALSE(f.Razon(10).isChecked());
        EXPECT_EQ(f.Text_Dias().text(), "015");
    });
}

TEST_F(FormaDenegacion, SinFilaNoEscribeLosTitulos)
{
    // With no row added, the current row is header row 0.
    abreDenegacion([](Form_Denegacion& f) {
        // The header row's captions ("D01" ...) are no reasons.
        for (int k = 1; k <= 10; ++k) {
            EXPECT_FALSE(f.Razon(k).isChecked()) << k;
        }
        f.Razon(1).click();
        regresa(f);
    });
    // Returning writes nothing into the header row.
    EXPECT_EQ(grilla().texto(0, Denegada), "Denegada");
    EXPECT_EQ(grilla().texto(0, PrimeraRazon), "D01");
    // What was chosen belongs to the application being typed.
    EXPECT_EQ(celda(Denegada), "si");
    EXPECT_TRUE(e.mensajes->cajas.empty());
}

// A denial proposed for the loaded application (the theory exam's, after a
// second failure) is offered: "Sí" opens "Denegación" with the reason marked
// for the classes asked anew, and only "Regresar" hands it to the
// application; "No", or leaving without "Regresar", changes nothing.
TEST_F(FormaDenegacion, UnaDenegacionPropuestaSeOfreceYSoloRegresarLaEntrega)
{
    // The application wants classes A2 and B, with ClaseBAnt also "Si"; only A2 ends up marked
    // under the proposed reason.
    e.agregaLicencia({{"Estado", "Reprobado"}, {"FolioActual", "F1"}, {"Denegada", "no"},
                      {"ClaseA2", "Si"}, {"ClaseB", "Si"}, {"ClaseBAnt", "Si"}});
    // The rule always proposes reason 5, so each load of this row asks the question.
    licencia().proponeDenegacionCon([](const Solicitud&) {
        return std::optional<DenegacionPropuesta>(DenegacionPropuesta{5, "El postulante reprobó 2 veces el examen."});
    });
    // Three passes: answer No; answer Sí and leave without Regresar; answer Sí and return. Only
    // the last writes "  A2" to reason 5 and "si".
    const struct {
        Respuesta respuesta;
        bool regresa;
        QString razon;
    } casos[] = {
        {Respuesta::No, false, Blanco20},
        {Respuesta::Si, false, Blanco20},
        {Respuesta::Si, true, "  A2                "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.regresa);
        bool abierta = false;
        e.ventanas->mientrasModal["Form_Denegacion"] = [&](QWidget& w) {
            auto& f = static_cast<Form_Denegacion&>(w);
            abierta = true;
            EXPECT_TRUE(f.Razon(5).isChecked());
            EXPECT_EQ(clases(f, 5), QList<int>({A2}));
            EXPECT_EQ(f.Label_Denegada().text(), "Licencia Denegada");
            if (c.regresa) {
                regresa(f);
            }
        };
        // The answer is queued before the row is chosen, because loading the row is what asks.
        e.mensajes->responde(c.respuesta);
        eligeFila(1);
        Entorno::procesaEliminaciones();
        // The question names the reason with two digits, as "razón 05".
        EXPECT_TRUE(e.mensajes->cajas.back().texto.contains("razón 05")) << e.mensajes->cajas.back().texto.toStdString();
        EXPECT_EQ(abierta, c.respuesta == Respuesta::Si);
        // Compared trimmed, so an unset reason and Blanco20 match.
        EXPECT_EQ(celda(PrimeraRazon + 4).trimmed(), c.razon.trimmed());
        EXPECT_EQ(celda(Denegada), c.regresa ? "si" : "no");
    }
    // Once the reason is marked, loading the application asks nothing more.
    const size_t cajas = e.mensajes->cajas.size();
    licencia().proponeDenegacionCon([](const Solicitud&) {
        return std::optional<DenegacionPropuesta>(DenegacionPropuesta{5, "otra vez"});
    });
    // A second application already denied under reason 5, with a proposal rule still in place.
    e.agregaLicencia({{"Estado", "Reprobado"}, {"FolioActual", "F2"}, {"Denegada", "si"},
                      {"D05", "B                   "}});
    grilla().fijaFilaActual(2);
    // After reloading all rows their order is not assumed: the loop finds F2 by the folio text in
    // column 2.
    licencia().Cmd_Todos_Click();
    bool cargada = false;
    for (int fila = 1; fila <= 2; ++fila) {
        if (grilla().texto(fila, 2).trimmed() == "F2") {
            eligeFila(fila);
            cargada = true;
        }
    }
    EXPECT_TRUE(cargada);
    EXPECT_EQ(celda(PrimeraRazon + 4).trimmed(), "B");
    // Loading F2 asked nothing, since its reason 5 cell is already filled.
    EXPECT_EQ(e.mensajes->cajas.size(), cajas);
}
