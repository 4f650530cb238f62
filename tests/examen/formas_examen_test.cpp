/*
 * Exercises the exam administration forms against a test Entorno. For the question bank form it
 * covers the listing, the class filter, text search, the preview and withdrawal. For the rules
 * form it covers validation before saving, and for the report form the date check and its tabs.
 * The fixture seeds three questions, one with a picture and no classes, and grants bank access.
 * The forms read access in Form_Load, so tests that revoke it build a fresh form afterwards.
 * Message boxes go through entorno.mensajes, which scripts the answer or the expected critical
 * message and records each box shown.
 */
#include "entorno.h"
#include "imagen_prueba.h"
#include "prueba.h"

#include "examen/banco_preguntas.h"
#include "examen/form_banco_preguntas.h"
#include "examen/form_informe_examen.h"
#include "plataforma/caja_fecha.h"
#include "examen/form_reglas_examen.h"
#include "examen/reglas_examen.h"
#include "examen/ventana_examen_pregunta.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Builds a bank question with three alternatives whose first one is correct. An empty class list
// makes a question serve every class, as the filter test checks.
PreguntaExamen pregunta(const QString& codigo, const QString& texto, const QStringList& clases)
{
    PreguntaExamen p;
    p.codigo = codigo;
    p.texto = texto;
    p.alternativas = {QStringLiteral("Sí"), QStringLiteral("No"), QStringLiteral("Depende")};
    p.correcta = 0;
    p.clases = clases;
    return p;
}

// Access numbers are one-based, so number 1 is slot 0 of Accesos; at() throws for a number outside
// the list.
void fijaAcceso(Entorno& entorno, int numero, bool concedido)
{
    entorno.app().Accesos.at(size_t(numero - 1)) = concedido ? 1 : 0;
}

// Each test gets a fresh Entorno with bank access granted. It holds versions of SEN-01, PRO-07 and
// NOR-03, all saved by "jefe".
class FormasExamenTest : public ::testing::Test {
protected:
    FormasExamenTest()
    {
        PreguntaExamen senal = pregunta(QStringLiteral("SEN-01"), QStringLiteral("¿Qué indica esta señal?"), {});
        senal.imagen = ImagenPngDePrueba(40, 30, Qt::red);
        senal.nombreImagen = QStringLiteral("pare.png");
        AgregaVersion(entorno.conexion(), senal, QStringLiteral("jefe"));
        AgregaVersion(entorno.conexion(),
                      pregunta(QStringLiteral("PRO-07"), QStringLiteral("¿Cuántas horas puede conducir un chofer "
                                                                        "profesional sin descanso?"),
                               {QStringLiteral("A2"), QStringLiteral("A3")}),
                      QStringLiteral("jefe"));
        AgregaVersion(entorno.conexion(),
                      pregunta(QStringLiteral("NOR-03"), QStringLiteral("En la avenida O'Higgins, ¿quién pasa "
                                                                        "primero?"),
                               {QStringLiteral("B")}),
                      QStringLiteral("jefe"));
        fijaAcceso(entorno, Acceso::BancoPreguntas, true);
    }
    Entorno entorno;
};

// Reads column 0 of every row in display order. Every row must have an item there, since the
// result of item() is dereferenced without a check.
QStringList codigos(const QTableWidget& grilla)
{
    QStringList lista;
    for (int fila = 0; fila < grilla.rowCount(); ++fila) {
        lista << grilla.item(fila, 0)->text();
    }
    return lista;
}

TEST_F(FormasExamenTest, ElBancoSeBuscaSeFiltraYMuestraLaPreguntaConSuImagen)
{
    Form_BancoPreguntas forma(entorno.app());
    forma.Form_Load();
    auto& grilla = forma.control<QTableWidget>(QStringLiteral("Grilla"));
    // Rows come sorted by code, not in the order the fixture added them.
    EXPECT_EQ(codigos(grilla), (QStringList{"NOR-03", "PRO-07", "SEN-01"}));

    forma.control<QComboBox>(QStringLiteral("Cmb_Clase")).setCurrentText(QStringLiteral("A2"));
    EXPECT_EQ(codigos(grilla), (QStringList{"PRO-07", "SEN-01"}));  // SEN-01 serves every class

    // Index 0 clears the class filter: NOR-03, which serves class B only, comes back in the search
    // below.
    forma.control<QComboBox>(QStringLiteral("Cmb_Clase")).setCurrentIndex(0);
    // Lowercase text with an apostrophe still finds NOR-03, so the search ignores case and copes
    // with the quote.
    forma.control<QLineEdit>(QStringLiteral("Text_Buscar")).setText(QStringLiteral("o'higgins"));
    forma.Cmd_Buscar_Click();
    EXPECT_EQ(codigos(grilla), QStringList{"NOR-03"});

    forma.control<QLineEdit>(QStringLiteral("Text_Buscar")).setText(QStringLiteral("señal"));
    forma.Cmd_Buscar_Click();
    ASSERT_EQ(codigos(grilla), QStringList{"SEN-01"});
    // With a single row left, the preview shows that question; the ASSERT above guards the
    // dereference of the found view.
    auto& vista = *forma.findChild<VistaPregunta*>();
    EXPECT_EQ(vista.texto().text(), QStringLiteral("¿Qué indica esta señal?"));
    EXPECT_FALSE(vista.imagen().vacia());
    EXPECT_EQ(vista.alternativas(), 3);
    // Alternative 0 is the correct one, yet it is not checked: the preview does not give the
    // answer away.
    EXPECT_FALSE(vista.boton(0).isChecked());
}

TEST_F(FormasExamenTest, RetirarPideElAccesoYConfirmacion)
{
    Form_BancoPreguntas forma(entorno.app());
    forma.Form_Load();
    auto& grilla = forma.control<QTableWidget>(QStringLiteral("Grilla"));
    // Row 1 is PRO-07, the middle of the sorted list.
    grilla.selectRow(1);
    entorno.mensajes->responde(Respuesta::No);
    forma.Cmd_Retirar_Click();
    EXPECT_EQ(codigos(grilla).size(), 3);

    // The row is selected again before the second try, so the confirmation names PRO-07 once more.
    grilla.selectRow(1);
    entorno.mensajes->responde(Respuesta::Si);
    forma.Cmd_Retirar_Click();
    EXPECT_TRUE(entorno.mensajes->cajas.back().texto.startsWith(QStringLiteral("¿Retirar la pregunta PRO-07?")));
    EXPECT_EQ(codigos(grilla), (QStringList{"NOR-03", "SEN-01"}));
    // Showing withdrawn questions brings PRO-07 back to the grid; the stored question is kept and
    // only marked retirada.
    forma.control<QCheckBox>(QStringLiteral("Chk_Retiradas")).setChecked(true);
    EXPECT_EQ(codigos(grilla).size(), 3);
    EXPECT_TRUE(PreguntaVigente(entorno.conexion(), QStringLiteral("PRO-07"))->retirada);

    // Access is revoked and a new form loaded, because access is read in Form_Load.
    fijaAcceso(entorno, Acceso::BancoPreguntas, false);
    Form_BancoPreguntas sinAcceso(entorno.app());
    sinAcceso.Form_Load();
    EXPECT_FALSE(sinAcceso.control<QPushButton>(QStringLiteral("Cmd_Retirar")).isEnabled());
}

TEST_F(FormasExamenTest, LasReglasSeRevisanAntesDeGuardarse)
{
    Form_ReglasExamen forma(entorno.app());
    forma.Form_Load();
    // One set of rules per exam group. The label shows possible points as questions plus doubles,
    // since a double counts twice; with the defaults that is 35 + 3 = 38.
    const auto iniciales = forma.reglas();
    ASSERT_EQ(iniciales.size(), GruposExamen().size());
    EXPECT_EQ(forma.control<QLabel>(QStringLiteral("Lbl_Posibles_noprofesional")).text(),
              QString::number(iniciales[0].preguntas + iniciales[0].dobles));

    auto& dobles = forma.control<QSpinBox>(QStringLiteral("Spn_noprofesional_1"));
    // Spin box 1 of a group holds its doubles. More doubles than questions is refused with a
    // critical message, so nothing is saved and the stored value stays the initial one.
    dobles.setValue(iniciales[0].preguntas + 1);
    entorno.mensajes->esperaCriticos();
    forma.Cmd_Guardar_Click();
    EXPECT_EQ(LeeReglas(entorno.conexion(), GrupoExamen::NoProfesional).dobles, iniciales[0].dobles);

    // A valid change to two groups is saved in one click, and the confirmation is the last box
    // shown.
    dobles.setValue(2);
    forma.control<QSpinBox>(QStringLiteral("Spn_profesional_2")).setValue(60);
    forma.Cmd_Guardar_Click();
    EXPECT_EQ(LeeReglas(entorno.conexion(), GrupoExamen::NoProfesional).dobles, 2);
    EXPECT_EQ(LeeReglas(entorno.conexion(), GrupoExamen::Profesional).minutos, 60);
    EXPECT_EQ(entorno.mensajes->cajas.back().texto, QStringLiteral("Las reglas quedaron guardadas."));

    fijaAcceso(entorno, Acceso::BancoPreguntas, false);
    Form_ReglasExamen sinAcceso(entorno.app());
    sinAcceso.Form_Load();
    EXPECT_FALSE(sinAcceso.control<QPushButton>(QStringLiteral("Cmd_Guardar")).isEnabled());
    // Without access the spin boxes are disabled too, not only the save button.
    EXPECT_FALSE(sinAcceso.control<QSpinBox>(QStringLiteral("Spn_especial_0")).isEnabled());
}

}  // namespace

namespace {

TEST(FormInformeExamen, RevisaLasFechasYMuestraUnaPestanaPorTabla)
{
    Entorno entorno;
    Form_InformeExamen forma(entorno.app());
    forma.Form_Load();
    EXPECT_EQ(forma.control<CajaFecha>(QStringLiteral("DTP_Desde")).date(), QDate(2026, 12, 1));
    // Moving the start later makes Mostrar refuse with a critical message, build no report and
    // leave PDF saving off.
    forma.control<CajaFecha>(QStringLiteral("DTP_Desde")).setDate(QDate(2026, 12, 20));
    entorno.mensajes->esperaCriticos();
    forma.Cmd_Mostrar_Click();
    EXPECT_FALSE(forma.informe());
    EXPECT_FALSE(forma.control<QPushButton>(QStringLiteral("Cmd_GuardarPdf")).isEnabled());

    forma.control<CajaFecha>(QStringLiteral("DTP_Desde")).setDate(QDate(2026, 12, 1));
    forma.Cmd_Mostrar_Click();
    ASSERT_TRUE(forma.informe());
    // The form shows one tab for each table that TablasInforme yields for the report.
    EXPECT_EQ(forma.control<QTabWidget>(QStringLiteral("Tablas")).count(),
              int(TablasInforme(*forma.informe()).size()));
    EXPECT_TRUE(forma.control<QPushButton>(QStringLiteral("Cmd_GuardarPdf")).isEnabled());
}

}  // namespace
