/*
 * Tests the license registration form through a fixture that opens every access, adds three
 * physicians and builds the form only on first use, so rows a test inserts beforehand are already
 * in the grid. The browser tests page a grid in windows of 100 positions with Previous and Next,
 * search by name prefix or RUT, and check the messages each search shows. The field tests copy a
 * grid row into the controls listed in CamposLicencia, clear them, and check focus order, layout
 * at 1366x768 and which buttons each access flag disables. Helpers read grid cells and control
 * values back as text, so most checks compare strings.
 */
#include "ancho_texto.h"
#include "entorno.h"
#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/grilla.h"
#include "prueba.h"
#include "registro/campos_licencia.h"
#include "registro/form_licencia.h"
#include "solicitud_valida.h"
#include "capturas.h"
#include "dominio/lectura_licencias.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Shared fixture. Each test gets a fresh Entorno, and the form pointer is cached after the first
// call to forma().
class FormaLicencia : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Setting every access flag to 1 starts all buttons enabled; AccesosDeshabilitanSusBotones
        // clears one index at a time to see what it turns off.
        e.app().Accesos.fill(1);
        // The physician list must not be empty, or building the form shows a warning box;
        // SinMedicosAvisaUnaVezYLasListasQuedanVacias deletes these rows to test that case.
        for (const char* medico : {"DR. PEDRO SOTO", "DRA. ANA MUÑOZ", "DR. LUIS PAZ"}) {
            e.agregaMedico(medico);
        }
    }

    Form_Licencia& forma()
    {
        // The form is built on the first call, so any rows a test inserts before that call appear
        // in the grid's first load.
        if (!forma_) {
            forma_ = &e.app().forma<Form_Licencia>();
        }
        return *forma_;
    }

    void muestraActiva()
    {
        // Keyboard and focus tests need the form to be the active window, because focus changes
        // and key events reach only the active window.
        forma().show();
        QApplication::setActiveWindow(&forma());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&forma()));
    }

    // Applications at positions 1 to `cantidad`, folio "F<position>".
    void agregaNumeradas(int cantidad)
    {
        // One transaction and one prepared statement are reused for every row, so inserting 33000
        // rows commits only once, when confirma runs.
        Transaccion t(e.conexion());
        QSqlQuery q = e.conexion().prepara("INSERT INTO TLicencias (FolioActual, Nombres) VALUES (?, ?)");
        for (int i = 1; i <= cantidad; ++i) {
            q.bindValue(0, QString("F%1").arg(i));
            q.bindValue(1, QString("NOMBRE %1").arg(i));
            e.conexion().ejecutaPreparada(q);
        }
        t.confirma();
    }

    // Posicion of the first and last rows the grid shows.
    QPair<int, int> ventanaVisible()
    {
        Grilla& g = forma().MSHF_Licencias();
        // Row 0 is the caption row. With fewer than 2 rows there is no data, and the pair {0, 0}
        // stands for an empty window.
        if (g.filas() < 2) {
            return {0, 0};
        }
        // Column 83 holds each row's position, so the first and last data rows give the window's
        // bounds.
        return {g.texto(1, 83).toInt(), g.texto(g.filas() - 1, 83).toInt()};
    }

    QStringList foliosVisibles()
    {
        QStringList folios;
        Grilla& g = forma().MSHF_Licencias();
        // Data rows start at 1 below the captions, and column 2 is the folio column.
        for (int fila = 1; fila < g.filas(); ++fila) {
            folios << g.texto(fila, 2);
        }
        return folios;
    }

    // The button is clicked by object name, as a user would click it, so its connected slot runs
    // with all its side effects.
    void pulsa(const char* boton) { forma().findChild<QPushButton*>(boton)->click(); }

    // The value a field shows, as text of its stored form.
    QString lee(const QString& control)
    {
        // If the control is missing, the failure names it. TextoDelControl renders text boxes,
        // masks, dates, lists and check boxes alike as text.
        QWidget* w = forma().findChild<QWidget*>(control);
        EXPECT_NE(w, nullptr) << "sin control " << control.toStdString();
        return TextoDelControl(w);
    }

    Entorno e;

private:
    Form_Licencia* forma_ = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- browser

TEST_F(FormaLicencia, PrimeraVentanaConTitulosYAnchos)
{
    // With 130 rows, the first window covers positions 1 to 100, so the grid loads at most 100
    // rows per window.
    agregaNumeradas(130);
    EXPECT_EQ(ventanaVisible(), qMakePair(1, 100));
    Grilla& g = forma().MSHF_Licencias();
    EXPECT_EQ(g.columnas(), 116);
    EXPECT_EQ(g.texto(0, 1), "Estado");
    EXPECT_EQ(g.texto(0, 2), "Nº Folio Actual");
    EXPECT_EQ(g.texto(0, 101), "Fecha Practico");
    EXPECT_EQ(g.texto(0, 102), "FechaActual1");
    EXPECT_EQ(g.texto(0, 114), "d10");
    // Widths in whole pixels of 15 twips.
    EXPECT_NEAR(g.anchoColumna(1), 1100, 15);
    // A tolerance of 15 twips is one pixel, which allows for the rounding of each width to whole
    // pixels.
    EXPECT_NEAR(g.anchoColumna(4), 2550, 15);
    EXPECT_NEAR(g.anchoColumna(68), 6300, 15);
    // An empty form shows this notice until a row is loaded.
    EXPECT_EQ(forma().Label_Aviso().text(), "Indefinida");
}

TEST_F(FormaLicencia, VentanasAnterioresYProximas)
{
    // 250 rows give three windows: 1-100, 101-200 and a short last one, 201-250.
    agregaNumeradas(250);
    pulsa("Cmd_Proximos");
    EXPECT_EQ(ventanaVisible(), qMakePair(101, 200));
    pulsa("Cmd_Proximos");
    EXPECT_EQ(ventanaVisible(), qMakePair(201, 250));
    pulsa("Cmd_Proximos");  // nothing beyond: the window stays
    // A Next click that finds nothing beyond position 250 keeps the window. Its bounds stay at
    // 201-300, a full 100-wide range even though only 50 rows exist.
    EXPECT_EQ(forma().PosicionDesde(), 201);
    EXPECT_EQ(forma().PosicionHasta(), 300);
    EXPECT_EQ(ventanaVisible(), qMakePair(201, 250));
    pulsa("Cmd_Anterior");
    EXPECT_EQ(ventanaVisible(), qMakePair(101, 200));
    pulsa("Cmd_Anterior");
    EXPECT_EQ(ventanaVisible(), qMakePair(1, 100));
    pulsa("Cmd_Anterior");
    // Previous on the first window cannot go below position 1, so the bounds stay at 1-100.
    EXPECT_EQ(forma().PosicionDesde(), 1);
    EXPECT_EQ(forma().PosicionHasta(), 100);
}

// 32767 is the largest signed 16-bit integer. Positions past it must still page without wrapping
// around.
TEST_F(FormaLicencia, VentanaMasAllaDe32767)
{
    agregaNumeradas(33000);
    // Each click advances the window by 100. After 329 clicks it starts at 1 + 329*100 = 32901.
    // The 330th click would start at 33001, where no rows exist, so the window stays at 32901.
    for (int i = 0; i < 330; ++i) {
        forma().Cmd_Proximos_Click();
    }
    EXPECT_EQ(forma().PosicionDesde(), 32901);
    EXPECT_EQ(ventanaVisible(), qMakePair(32901, 33000));
    forma().Cmd_Proximos_Click();
    EXPECT_EQ(ventanaVisible(), qMakePair(32901, 33000));
    forma().Cmd_Anterior_Click();
    EXPECT_EQ(ventanaVisible(), qMakePair(32801, 32900));
}

// The search is a prefix of the whole field: "JUAN" matches "JUANA" and "  Juan Pablo" once
// leading spaces and case are ignored, but not "MARIA JUANA".
TEST_F(FormaLicencia, BuscaNombresPorPrefijoSinMayusculasNiApostrofos)
{
    const QPair<const char*, const char*> personas[] = {
        {"JUAN CARLOS", "PEREZ"}, {"JUANA", "O'HIGGINS"}, {"MARIA JUANA", "SOTO"},
        {"  Juan Pablo", "muñoz"}, {"ANA", "ORTIZ"}};
    // The folio repeats the unchanged name, so each expected row can be identified even when the
    // name has spaces or mixed case.
    for (const auto& [nombres, paterno] : personas) {
        e.agregaLicencia({{"FolioActual", QString("F-%1").arg(nombres)}, {"Nombres", nombres},
                          {"ApPaterno", paterno}});
    }
    const struct {
        bool apellido;
        const char* texto;
        QStringList folios;
    } casos[] = {
        {false, "JUAN", {"F-JUAN CARLOS", "F-JUANA", "F-  Juan Pablo"}},
        {false, "  juan ", {"F-JUAN CARLOS", "F-JUANA", "F-  Juan Pablo"}},
        {false, "juana", {"F-JUANA"}},
        {true, "o'hig", {"F-JUANA"}},
        {true, "MUÑ", {"F-  Juan Pablo"}},
        {true, "o", {"F-JUANA", "F-ANA"}},
    };
    for (const auto& caso : casos) {
        // The radio button picks whether the text is matched against Nombres or ApPaterno.
        forma().findChild<QRadioButton*>(caso.apellido ? "Opt_Apellido" : "Opt_Nombre")->setChecked(true);
        forma().findChild<QLineEdit*>("Text_NomApe")->setText(caso.texto);
        pulsa("Cmd_BuscaTexto");
        EXPECT_EQ(foliosVisibles(), caso.folios) << caso.texto;
    }
    // Searches that find rows show no message box at all.
    EXPECT_TRUE(e.mensajes->cajas.empty());
    // A search shows the column names, not the captions.
    EXPECT_EQ(forma().MSHF_Licencias().texto(0, 2), "FolioActual");
    pulsa("Cmd_Todos");
    EXPECT_EQ(forma().MSHF_Licencias().texto(0, 2), "Nº Folio Actual");
    EXPECT_EQ(foliosVisibles().size(), 5);
}

TEST_F(FormaLicencia, ComodinesDigitadosSeBuscanLiteralmente)
{
    // A typed "%" has no wildcard meaning: "50%" must not match "500 PESOS", which a LIKE pattern
    // with an unescaped percent sign would find.
    e.agregaLicencia({{"FolioActual", "A"}, {"Nombres", "50% DESCUENTO"}});
    e.agregaLicencia({{"FolioActual", "B"}, {"Nombres", "500 PESOS"}});
    forma().findChild<QLineEdit*>("Text_NomApe")->setText("50%");
    pulsa("Cmd_BuscaTexto");
    EXPECT_EQ(foliosVisibles(), QStringList({"A"}));
}

// Rows another program wrote are found as well: the search indexes hold
// built-in functions only. On SQLite the other program is a bare
// connection, without this program's upper().
TEST_F(FormaLicencia, LoEscritoPorOtroProgramaSeEncuentraConAcentosYEnesEnCualquierCaja)
{
    // Each row mixes case, accents and ñ differently. F3 writes the same name without accents, so
    // it shows whether accented letters are kept apart from plain ones.
    const QStringList filas[] = {
        {"F1", "  josé ñandú", "núñez"}, {"F2", "JOSÉ ÑANDÚ", "NÚÑEZ"}, {"F3", "Jose Nandu", "Nunez"},
        {"F4", "ÁÉÍÓÚÑ ÜX", "áéíóúñü"}, {"F5", "JOSEFA", "ÑUÑOA"}};
    const QString sql = "INSERT INTO TLicencias (FolioActual, Nombres, ApPaterno) VALUES (?, ?, ?)";
    // Another program on the same file, without the program's own functions.
    if (e.origen().motor == OrigenDatos::Motor::SQLite) {
        // A named QSqlDatabase connection of its own, not the app's Conexion, so none of the app's
        // registered SQL functions are available while it writes.
        QSqlDatabase otra = QSqlDatabase::addDatabase("QSQLITE", "otro programa");
        otra.setDatabaseName(e.origen().ruta);
        ASSERT_TRUE(otra.open());
        for (const QStringList& fila : filas) {
            QSqlQuery q(otra);
            q.prepare(sql);
            for (int i = 0; i < 3; ++i) {
                q.bindValue(i, fila[i]);
            }
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    } else {
        // On other engines, a second Conexion opened on the same origin acts as the other program.
        const auto otra = Conexion::abre(e.origen());
        for (const QStringList& fila : filas) {
            otra->ejecuta(sql, {fila[0], fila[1], fila[2]});
        }
    }
    // The QSqlDatabase handle went out of scope when the if block ended, so the named connection
    // is no longer in use when it is removed.
    QSqlDatabase::removeDatabase("otro programa");
    const struct {
        bool apellido;
        const char* texto;
        QStringList folios;
    } casos[] = {
        {false, "JOSÉ Ñ", {"F1", "F2"}},
        {false, "josé ñandú", {"F1", "F2"}},
        {false, "jose", {"F3", "F5"}},
        {true, "NÚÑ", {"F1", "F2"}},
        {true, "ñ", {"F5"}},
        // More accented letters than the index ranges take one by one.
        {false, "áéíóúñ üx", {"F4"}},
        {true, "ÁÉÍÓÚÑÜ", {"F4"}},
    };
    for (const auto& caso : casos) {
        forma().findChild<QRadioButton*>(caso.apellido ? "Opt_Apellido" : "Opt_Nombre")->setChecked(true);
        forma().findChild<QLineEdit*>("Text_NomApe")->setText(caso.texto);
        pulsa("Cmd_BuscaTexto");
        EXPECT_EQ(foliosVisibles(), caso.folios) << caso.texto;
        // Gathered through the index or picked out of the table, the same rows.
        auto leidas = LecturaLicencias::conPrefijo(e.conexion().shared_from_this(),
                                                  caso.apellido ? "ApPaterno" : "Nombres",
                                                  QString(caso.texto).trimmed(), 0);
        QStringList folios;
        for (const QStringList& fila : leidas->siguientes(100)) {
            // In the rows LecturaLicencias returns, index 1 holds the folio.
            folios << fila[1];
        }
        EXPECT_EQ(folios, caso.folios) << caso.texto;
    }
    EXPECT_TRUE(e.mensajes->cajas.empty());
}

TEST_F(FormaLicencia, UnaBaseQueFallaAlDesplazarseSeInformaYLaGrillaSigue)
{
    // Three blocks of rows make the search result longer than one block, so scrolling to the
    // bottom has to fetch more rows from the database.
    agregaNumeradas(3 * ModeloGrilla::FilasPorBloque);
    muestraActiva();
    forma().findChild<QLineEdit*>("Text_NomApe")->setText("NOMBRE");
    pulsa("Cmd_BuscaTexto");
    Grilla& g = forma().MSHF_Licencias();
    const int leidas = g.model()->rowCount();
    // After the table is dropped, the next block fetch fails. esperaCriticos prepares the message
    // stub for the critical box that failure raises.
    BorraTabla(e.conexion(), "TLicencias");
    e.mensajes->esperaCriticos();
    // Scrolling twice makes two fetch attempts, yet only one message box is expected, and the rows
    // already read stay in the model.
    g.scrollToBottom();
    QCoreApplication::processEvents();
    g.scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en la base de datos");
    EXPECT_EQ(g.model()->rowCount(), leidas);
    // Clicking the last row read still loads it. agregaNumeradas named row i "NOMBRE i", so after
    // reading `leidas` rows the last one holds "NOMBRE leidas".
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(leidas - 1, 3)).center());
    EXPECT_EQ(lee("Text_Nombres"), QString("NOMBRE %1").arg(leidas));
}

TEST_F(FormaLicencia, MensajesDeBusqueda)
{
    // The two RUTs differ only by a leading zero, which shows whether the RUT search compares the
    // stored text exactly.
    e.agregaLicencia({{"FolioActual", "CA1"}, {"Nombres", "ANA"}, {"NumeroLicencia", "09.507.357-7"}});
    e.agregaLicencia({{"FolioActual", "CA2"}, {"Nombres", "LUIS"}, {"NumeroLicencia", "9.507.357-7"}});
    auto* texto = forma().findChild<QLineEdit*>("Text_NomApe");
    auto* rut = forma().findChild<CajaMascara*>("MEd_BuscaRut");

    texto->setText("   ");
    pulsa("Cmd_BuscaTexto");
    forma().findChild<QRadioButton*>("Opt_Apellido")->setChecked(true);
    pulsa("Cmd_BuscaTexto");
    // A RUT without its check digit counts as not typed, the same as a blank search text.
    rut->fijaTexto("09.507.357-");
    pulsa("Cmd_BuscaRut");
    texto->setText("ZZZ");
    pulsa("Cmd_BuscaTexto");
    rut->fijaTexto("11.111.111-1");
    pulsa("Cmd_BuscaRut");

    const std::vector<std::pair<QString, QString>> esperados = {
        {"Debe ingresar un texto para buscar", "Error en busca de nombre"},
        {"Debe ingresar un texto para buscar", "Error en busca de apellido"},
        {"RUT no tiene información digitada", "Error en RUT"},
        {"No existe información para el Nombre/Apellido solicitado", "Verifique datos del Nombre/Apellido"},
        {"No existe información para el RUT solicitado", "Verifique número de RUT"},
    };
    ASSERT_EQ(e.mensajes->cajas.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(e.mensajes->cajas[i].texto, esperados[i].first);
        EXPECT_EQ(e.mensajes->cajas[i].titulo, esperados[i].second);
        // Input errors show a box with no icon; the not-found messages, from index 3 on, show the
        // information icon.
        EXPECT_EQ(e.mensajes->cajas[i].icono, i >= 3 ? Icono::Informacion : Icono::Ninguno);
    }
    // Not found runs "Todos": the window with its captions.
    EXPECT_EQ(foliosVisibles(), QStringList({"CA1", "CA2"}));
    EXPECT_EQ(forma().MSHF_Licencias().texto(0, 2), "Nº Folio Actual");

    rut->fijaTexto("09.507.357-7");
    pulsa("Cmd_BuscaRut");
    // Only the row stored with the leading zero matches, so the typed text is compared as written.
    EXPECT_EQ(foliosVisibles(), QStringList({"CA1"}));
}

// ---------------------------------------------------------------- fields

namespace {

// A value each kind of field shows back exactly as the row holds it.
QString valorDePrueba(const CampoLicencia& campo, const Form_Licencia& forma)
{
    // Each kind gets a value it shows back unchanged. Text is "T" plus the position cut to the
    // field's length (position 3 gives "T3"). A list uses its last real entry. Numbers are
    // position times 10. Dates lie 37 days apart per position, so no two date fields share a
    // value.
    switch (campo.tipo) {
    case TipoCampo::Texto:
        return QString("T%1").arg(campo.posicion).left(campo.largo);
    case TipoCampo::Lista: {
        const CajaLista& lista = forma.lista(QLatin1String(campo.control));
        return lista.itemText(lista.count() - 1);
    }
    case TipoCampo::Rut:
        return "09.507.357-7";
    case TipoCampo::RutEscuela:
        return "76.123.456-K";
    case TipoCampo::Certificado:
        return "12345678901";
    case TipoCampo::Numero:
        return QString::number(campo.posicion * 10);
    case TipoCampo::Fecha:
        return QDate(2000, 1, 1).addDays(campo.posicion * 37).toString("dd-MM-yyyy");
    case TipoCampo::Casilla:
        return "Si";
    }
    return {};
}

}  // namespace

TEST_F(FormaLicencia, CadaCampoDeLaTablaEsUnControlDeSuClase)
{
    // Every CamposLicencia entry must resolve through the accessor for its kind. The last check
    // shows that the accessors throw Forma::ErrorPrograma for a name the form lacks.
    for (const CampoLicencia& c : CamposLicencia) {
        const QString nombre = QLatin1String(c.control);
        switch (c.tipo) {
        case TipoCampo::Texto: EXPECT_NO_THROW(forma().texto(nombre)) << c.control; break;
        case TipoCampo::Lista: EXPECT_NO_THROW(forma().lista(nombre)) << c.control; break;
        case TipoCampo::Rut:
        case TipoCampo::RutEscuela:
        case TipoCampo::Certificado: EXPECT_NO_THROW(forma().mascara(nombre)) << c.control; break;
        case TipoCampo::Numero: EXPECT_NO_THROW(forma().numero(nombre)) << c.control; break;
        case TipoCampo::Fecha: EXPECT_NO_THROW(forma().fecha(nombre)) << c.control; break;
        case TipoCampo::Casilla: EXPECT_NO_THROW(forma().casilla(nombre)) << c.control; break;
        }
    }
    try {
        forma().texto("Text_QueNoExiste");
        ADD_FAILURE() << "un control inexistente no falla";
    } catch (const Forma::ErrorPrograma& error) {
        EXPECT_STREQ(error.what(), "El formulario Form_Licencia no tiene el control Text_QueNoExiste");
    }
}

TEST_F(FormaLicencia, CargarUnaFilaLlenaCadaCampoDesdeSuColumna)
{
    e.agregaLicencia({});
    // The form is built first, so its grid already holds the inserted row before its cells are
    // overwritten below.
    forma();
    for (const CampoLicencia& c : CamposLicencia) {
        // The test values are written into the grid row at each field's column, so the click
        // handler alone copies them into the controls.
        forma().MSHF_Licencias().fijaTexto(1, c.posicion, valorDePrueba(c, forma()));
    }
    // Column 1 is the status column, and the notice label echoes it after "Estado Licencia".
    forma().MSHF_Licencias().fijaTexto(1, 1, "Anulado");
    forma().MSHF_Licencias().fijaFilaActual(1);
    forma().MSHF_Licencias_Click();
    EXPECT_EQ(forma().Label_Aviso().text(), "Estado Licencia Anulado");
    for (const CampoLicencia& c : CamposLicencia) {
        EXPECT_EQ(lee(c.control), valorDePrueba(c, forma())) << c.posicion << " " << c.control;
    }
}

TEST_F(FormaLicencia, CargaSoloSiEsExactoYFechasQueNoSonFechas)
{
    // Only the exact text "Si" checks an exam box: "si" and "SI" load as unchecked.
    e.agregaLicencia({{"Estado", "Ok"}, {"ExamenMedico", "si"}, {"ExamenTeorico", "SI"},
                      {"ExamenPractico", "Si"}, {"FechaNacimiento", "no sabe"}});
    // Column 8 is the age column. A non-numeric cell loads as 0 in the spin box.
    forma().MSHF_Licencias().fijaTexto(1, 8, "x");  // an age that is not a number
    forma().MSHF_Licencias().fijaFilaActual(1);
    forma().MSHF_Licencias_Click();
    EXPECT_EQ(lee("Chk_Medico"), "No");
    EXPECT_EQ(lee("Chk_Teorico"), "No");
    EXPECT_EQ(lee("Chk_Practico"), "Si");
    // Empty and unreadable dates become the form's "no date".
    EXPECT_EQ(lee("DTP_FechaNacimiento"), "01-01-1900");
    EXPECT_EQ(lee("DTP_FechaOtorgaActual"), "01-01-1900");
    EXPECT_EQ(lee("NE_Edad"), "0");
    EXPECT_EQ(forma().Label_Aviso().text(), "Estado Licencia Ok");
}

TEST_F(FormaLicencia, MedicoGuardadoCortadoA23CaracteresSeleccionaSuEntrada)
{
    // Both names share their first 23 characters, which is exactly the length of the stored value
    // "DRA. MARIA JOSEFINA ALV". The first entry with that prefix is the one expected to be
    // selected.
    e.agregaMedico("DRA. MARIA JOSEFINA ALVAREZ DEL RIO");
    e.agregaMedico("DRA. MARIA JOSEFINA ALVAREZ PEÑA");
    e.agregaLicencia({{"FolioActual", "M1"}, {"ProfesionalMedico", "DRA. MARIA JOSEFINA ALV"}});
    e.agregaLicencia({{"FolioActual", "M2"}, {"ProfesionalMedico", "DR. LUIS PAZ"}});
    e.agregaLicencia({{"FolioActual", "M3"}, {"ProfesionalMedico", "DR. NADIE"}});
    const struct {
        int fila;
        const char* entrada;
    } casos[] = {{1, "DRA. MARIA JOSEFINA ALVAREZ DEL RIO"}, {2, "DR. LUIS PAZ"}, {3, nullptr}};
    for (const auto& c : casos) {
        forma().MSHF_Licencias().fijaFilaActual(c.fila);
        forma().MSHF_Licencias_Click();
        CajaLista& medico = forma().lista("Cbo_ProfesionalMedico");
        SeleccionaEnLista(medico);  // as the check of the physician does
        if (c.entrada) {
            EXPECT_EQ(medico.texto(), c.entrada);
            EXPECT_GE(medico.posicion(), 0) << c.fila;
        } else {
            EXPECT_EQ(medico.posicion(), -1) << c.fila;
        }
    }
}

TEST_F(FormaLicencia, ClicEnUnaFilaDeLaGrillaLaCarga)
{
    e.agregaLicencia({{"FolioActual", "CA1"}, {"Nombres", "ANA"}, {"Estado", "Ok"}});
    e.agregaLicencia({{"FolioActual", "CA2"}, {"Nombres", "LUIS"}, {"Estado", "Reprobado"}});
    Grilla& g = forma().MSHF_Licencias();
    // The grid is sized and shown so visualRect gives a real on-screen cell for the mouse click.
    g.resize(600, 200);
    g.show();
    // Clicking model row 1, the second data row, loads that license rather than the first.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                      g.visualRect(g.model()->index(1, 3)).center());
    EXPECT_EQ(lee("Text_Nombres"), "LUIS");
    EXPECT_EQ(forma().Label_Aviso().text(), "Estado Licencia Reprobado");
}

TEST_F(FormaLicencia, LimpiarDejaLosValoresEnBlanco)
{
    e.agregaLicencia({{"FolioActual", "CA1"}, {"Nombres", "ANA"}, {"ExamenMedico", "Si"},
                      {"ExamenControl", "Si"}, {"Edad", 40}, {"ProfesionalMedico", "DR. LUIS PAZ"},
                      {"EntregaLicencia", "Entregada"}, {"FechaMedico", "01-02-2020"},
                      {"CertifAntecedentes", "12345678901"}, {"ClaseB", "Si"}, {"EsDonante", "Si"}});
    forma().MSHF_Licencias().fijaFilaActual(1);
    forma().MSHF_Licencias_Click();
    pulsa("Cmd_Limpiar");
    EXPECT_EQ(forma().Label_Aviso().text(), "Indefinido");
    // Mask boxes clear to their zero pattern: RUTs to zeros with separators, the certificate to
    // its placeholder underscores.
    EXPECT_EQ(lee("MEd_NLicencia"), "00.000.000-0");
    EXPECT_EQ(lee("MEd_RutEscuela"), "00.000.000-0");
    EXPECT_EQ(lee("MEd_RutEscuelaEspecial"), "00.000.000-0");
    EXPECT_EQ(lee("MEd_CertifAntecedentes"), "___________");
    EXPECT_EQ(lee("NE_Edad"), "0");
    EXPECT_EQ(lee("Text_FolioActual"), "");
    EXPECT_EQ(lee("Text_Nombres"), "");
    EXPECT_EQ(lee("Chk_B"), "No");
    EXPECT_EQ(lee("Chk_ExamenControl"), "No");
    // Cleared date boxes all take the same day, whatever date the loaded row had.
    EXPECT_EQ(lee("DTP_FechaNacimiento"), "10-12-2026");
    EXPECT_EQ(lee("DTP_FechaVenceAnterior"), "10-12-2026");
    // Left as they were.
    EXPECT_EQ(lee("Cbo_ProfesionalMedico"), "DR. LUIS PAZ");
    EXPECT_EQ(lee("Cbo_EntregaLicencia"), "Entregada");
    EXPECT_EQ(lee("Cbo_Donante"), "Si");
    EXPECT_EQ(lee("DTP_Medico"), "01-02-2020");
    // After a clear, all three exam X marks are shown again.
    for (const char* x : {"Lbl_MedicoOk", "Lbl_TeoricoOK", "Lbl_PracticoOk"}) {
        EXPECT_FALSE(forma().findChild<QLabel*>(x)->isHidden()) << x;
    }
}

// After a clear, a click near the left edge of a RUT box starts at its
// first digit; the clerk's RUT replaces the zeros whole, one of 8
// characters with its leading zero once the focus moves on.
TEST_F(FormaLicencia, TrasLimpiarElRutDigitadoEntraEntero)
{
    muestraActiva();
    const struct {
        const char* caja;
        const char* teclas;
        const char* esperado;
    } casos[] = {
        {"MEd_NLicencia", "123456785", "12.345.678-5"},
        {"MEd_NLicencia", "95073577", "09.507.357-7"},
        {"MEd_RutEscuela", "765432109", "76.543.210-9"},
        {"MEd_RutEscuelaEspecial", "9507357K", "09.507.357-K"},
    };
    for (const auto& caso : casos) {
        // Clicks at 4, 12 and 60 pixels from the left edge all put the cursor at 0, so digits
        // typed after any of them overwrite the zeros from the first position.
        for (const int x : {4, 12, 60}) {
            pulsa("Cmd_Limpiar");
            CajaMascara& rut = forma().mascara(caso.caja);
            // The box lies inside the scroll area, so it is scrolled into view first; otherwise
            // the click could land on another widget.
            forma().findChild<QScrollArea*>("Scr_Campos")->ensureWidgetVisible(&rut);
            QTest::mouseClick(&rut, Qt::LeftButton, {}, QPoint(x, rut.height() / 2));
            EXPECT_EQ(rut.cursorPosition(), 0) << caso.caja << " x " << x;
            QTest::keyClicks(&rut, caso.teclas);
            // Return commits the box. An 8-digit RUT such as "95073577" is padded to
            // "09.507.357-7".
            QTest::keyClick(&rut, Qt::Key_Return);
            EXPECT_EQ(rut.texto(), caso.esperado) << caso.caja << " " << caso.teclas << " x " << x;
        }
    }
}

TEST_F(FormaLicencia, MarcasXDeLosExamenesYExamenDeControl)
{
    auto visible = [&](const char* x) { return !forma().findChild<QLabel*>(x)->isHidden(); };
    auto* medico = forma().findChild<QCheckBox*>("Chk_Medico");
    auto* teorico = forma().findChild<QCheckBox*>("Chk_Teorico");
    auto* control = forma().findChild<QCheckBox*>("Chk_ExamenControl");
    // Clear shows all three marks, so each click below hides or shows a mark that starts out
    // visible.
    pulsa("Cmd_Limpiar");
    medico->click();
    EXPECT_FALSE(visible("Lbl_MedicoOk"));
    teorico->click();
    EXPECT_FALSE(visible("Lbl_TeoricoOK"));
    // Unchecking the theory exam shows its mark again.
    teorico->click();
    EXPECT_TRUE(visible("Lbl_TeoricoOK"));
    // Checking the control exam hides all three marks at once. Unchecking it afterwards leaves
    // them hidden.
    control->click();
    EXPECT_FALSE(visible("Lbl_TeoricoOK"));
    EXPECT_FALSE(visible("Lbl_PracticoOk"));
    EXPECT_FALSE(visible("Lbl_MedicoOk"));
    control->click();  // unmarking changes nothing
    EXPECT_FALSE(visible("Lbl_TeoricoOK"));

    // A loaded control exam hides the theory and practical marks.
    e.agregaLicencia({{"ExamenControl", "Si"}, {"ExamenMedico", "No"}});
    forma().Cmd_Todos_Click();
    forma().MSHF_Licencias().fijaFilaActual(1);
    forma().MSHF_Licencias_Click();
    // A physician exam loaded as "No" keeps its mark shown, while the loaded control exam hides
    // the theory and practical marks.
    EXPECT_TRUE(visible("Lbl_MedicoOk"));
    EXPECT_FALSE(visible("Lbl_TeoricoOK"));
    EXPECT_FALSE(visible("Lbl_PracticoOk"));
}

// When the age box gains focus while it holds 0, it fills in completed years from the birth date
// to the clock's date.
TEST_F(FormaLicencia, EdadCumplidaAlEntrarSiEstaEnCero)
{
    muestraActiva();
    auto* edad = forma().findChild<QSpinBox*>("NE_Edad");
    auto* nacimiento = forma().findChild<CajaFecha*>("DTP_FechaNacimiento");
    auto* nombres = forma().findChild<QLineEdit*>("Text_Nombres");
    const struct {
        QDate hoy, nacimiento;
        int antes, despues;
    } casos[] = {
        {QDate(2027, 1, 1), QDate(2026, 12, 31), 0, 0},
        {QDate(2026, 12, 10), QDate(2008, 12, 11), 0, 17},
        {QDate(2026, 12, 10), QDate(2008, 12, 10), 0, 18},
        {QDate(2026, 12, 10), QDate(1980, 5, 5), 33, 33},  // a typed age stays
    };
    for (const auto& c : casos) {
        e.reloj->momento.setDate(c.hoy);
        // Focus goes to another field first, so focusing the age box is a real focus-in that
        // triggers the calculation.
        nombres->setFocus();
        nacimiento->setDate(c.nacimiento);
        edad->setValue(c.antes);
        edad->setFocus();
        EXPECT_EQ(edad->value(), c.despues) << c.nacimiento.toString().toStdString();
    }
}

TEST_F(FormaLicencia, EnterYFlechaAbajoComoTabYAyudaDeRestricciones)
{
    muestraActiva();
    auto* nombres = forma().findChild<QLineEdit*>("Text_Nombres");
    QWidget* siguiente = nombres->nextInFocusChain();
    // The expected target is the next widget in the focus chain that takes Tab focus and is
    // visible, the same one Tab itself would reach.
    while (!(siguiente->focusPolicy() & Qt::TabFocus) || !siguiente->isVisibleTo(&forma())) {
        siguiente = siguiente->nextInFocusChain();
    }
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Down}) {
        nombres->setFocus();
        QTest::keyClick(nombres, tecla);
        EXPECT_EQ(QApplication::focusWidget(), siguiente) << tecla;
    }
    // Each restriction box shows its help under it while it has the focus,
    // a row of its frame that covers no control.
    for (const char* cual : {"Actual", "Anterior"}) {
        auto* ayuda = forma().findChild<QGroupBox*>(QString("Frm_Restricciones") + cual);
        auto* restriccion = forma().findChild<QLineEdit*>(QString("Text_Restriccion") + cual);
        EXPECT_TRUE(ayuda->isHidden()) << cual;
        restriccion->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(ayuda->isHidden()) << cual;
        EXPECT_EQ(ayuda->parentWidget(), restriccion->parentWidget()) << cual;
        // The gap between the box's bottom edge and the help's top edge must be positive and
        // smaller than one box height, so the help sits just below the box.
        const int bajoLaCaja = ayuda->geometry().top() - restriccion->geometry().bottom();
        EXPECT_TRUE(bajoLaCaja > 0 && bajoLaCaja < restriccion->height()) << cual << " " << bajoLaCaja;
        // The help must not overlap any visible sibling in the same frame, so showing it hides no
        // control.
        for (QWidget* otro : ayuda->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(otro == ayuda || otro->isHidden() || !otro->geometry().intersects(ayuda->geometry()))
                << cual << " tapa " << otro->objectName().toStdString();
        }
        nombres->setFocus();
        EXPECT_TRUE(ayuda->isHidden()) << cual;
    }
}

// The control the clerk sees: a date or list box, not the text inside it.
QWidget* controlVisible(QWidget* w)
{
    // The line edit inside a spin or combo box reports the outer control, so one press that lands
    // inside a date box is logged under the date box's name.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p)) {
            return p;
        }
    }
    return w;
}

// Presses `tecla` from `desde` until the focus reaches `hasta`, and lists
// every control the focus passed through, each once.
QStringList cadenaDelFoco(QWidget* desde, const char* hasta, Qt::Key tecla)
{
    desde->setFocus(Qt::TabFocusReason);
    QStringList cadena{desde->objectName()};
    // The 400-key cap ends the walk if the focus never reaches `hasta`, for example when the chain
    // loops elsewhere.
    for (int teclas = 0; teclas < 400 && cadena.last() != hasta; ++teclas) {
        QTest::keyClick(QApplication::focusWidget(), tecla);
        const QString nombre = controlVisible(QApplication::focusWidget())->objectName();
        // Names are logged only when they change, so a key that keeps the focus in the same
        // control adds nothing to the list.
        if (nombre != cadena.last()) {
            cadena << nombre;
        }
    }
    return cadena;
}

// Tab, Enter and Down-arrow go down each frame, row by row, then to the
// next frame: the left column of frames, then the right one, then the
// command buttons.
TEST_F(FormaLicencia, ElFocoSigueLaFormaComoSeLee)
{
    muestraActiva();
    const QStringList marcos = {
        // Datos Personales
        "MEd_NLicencia", "Cbo_Sexo", "Text_Nombres", "Text_ApPaterno", "Text_ApMaterno",
        "Text_Domicilio", "Text_ComunaDomicilio", "Cbo_NivelEstudios", "DTP_FechaNacimiento",
        "NE_Edad", "Cbo_TieneAntecedentes", "Text_Foto", "Text_Huella",
        // Resultado de exámenes
        "Chk_Medico", "DTP_Medico", "Cbo_ProfesionalMedico", "Chk_Teorico", "DTP_Teorico",
        "Text_ProfesionalTeorico", "Chk_Practico", "DTP_Practico", "Text_ProfesionalPractico",
        "Text_ObservaExamenes", "Cmd_Detalle1", "Cmd_Denegacion",
        // Datos escuela licencia profesional
        "MEd_RutEscuela", "Text_CertificadoEscuela", "DTP_FechaAprobacion", "Text_Especialidad",
        "Text_EscuelaNombre",
        // Datos escuela licencia especial
        "MEd_RutEscuelaEspecial", "Text_EscuelaResolucionEspecial", "DTP_FechaResolucionEspecial",
        "Text_EscuelaNombreEspecial", "Text_RepresentanteEspecial",
        // Licencia Actual
        "Text_FolioActual", "DTP_FechaOtorgaActual", "DTP_FechaUltimoControl",
        "DTP_FechaProximoControl", "DTP_FechaOtorgaInicial", "Text_RestriccionActual",
        "MEd_CertifAntecedentes", "DTP_FechaCertificado", "DTP_FechaIngreso", "NE_OrdenIngreso",
        "NE_ValorIngreso", "Cbo_Donante", "Text_CorrNoDonante", "Text_ObservaLicenciaActual",
        "Text_Obs1", "Text_Obs2",
        "Chk_PrimeraVez", "Chk_CambioClase", "Chk_ExamenControl", "Chk_AmpliacionClase",
        "Chk_CambioDomicilio", "Chk_Duplicado", "Chk_RemplazoLicencia",
        "Chk_A1", "Chk_A2", "Chk_A3", "Chk_A4", "Chk_A5", "Chk_B", "Chk_C", "Chk_D", "Chk_E",
        "Chk_F", "Chk_A1P", "Chk_A2P",
        // Licencia Anterior
        "Text_ComunaAnterior", "Text_FolioAnterior", "DTP_FechaOtorgaAnterior",
        "DTP_FechaVenceAnterior", "Text_RestriccionAnterior", "Cbo_EntregaLicencia",
        "Chk_A1a", "Chk_A2a", "Chk_A3a", "Chk_A4a", "Chk_A5a", "Chk_Ba", "Chk_Ca", "Chk_Da",
        "Chk_Ea", "Chk_Fa", "Chk_A1Pa", "Chk_A2Pa",
        "Cmd_Registrar"};
    QWidget* primero = forma().findChild<QWidget*>("MEd_NLicencia");
    // Tab and Down-arrow must walk the identical chain, frame by frame, ending at Cmd_Registrar.
    EXPECT_EQ(cadenaDelFoco(primero, "Cmd_Registrar", Qt::Key_Tab), marcos);
    EXPECT_EQ(cadenaDelFoco(primero, "Cmd_Registrar", Qt::Key_Down), marcos);
    // Enter moves on as Tab does, check boxes included, up to the first
    // button, which it presses.
    EXPECT_EQ(cadenaDelFoco(primero, "Cmd_Detalle1", Qt::Key_Return),
              marcos.mid(0, marcos.indexOf("Cmd_Detalle1") + 1));
    // Return on Cmd_Detalle1 presses it, and the stub records the detail form opened modally.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(e.ventanas->modales, QStringList({"Form_Detalle"}));
    // The command buttons, then round to the search bar and the grid.
    EXPECT_EQ(cadenaDelFoco(forma().findChild<QWidget*>("Cmd_Registrar"), "MEd_NLicencia", Qt::Key_Tab),
              QStringList({"Cmd_Registrar", "Cmd_Modificar", "Cmd_Eliminar", "Cmd_Anular",
                           "Cmd_Imprimir", "Cmd_Limpiar", "Cmd_Firma", "Cmd_Salir", "Opt_Nombre",
                           "Text_NomApe", "Cmd_BuscaTexto", "MEd_BuscaRut", "Cmd_BuscaRut",
                           "Cmd_Todos", "Cmd_Anterior", "Cmd_Proximos", "MSHF_Licencias",
                           "MEd_NLicencia"}));
}

TEST_F(FormaLicencia, UnaTeclaDesdeCadaFechaPasaAlControlSiguiente)
{
    muestraActiva();
    // Only date fields are checked, because the inner editor of a date box could otherwise keep
    // Return and Down-arrow for itself.
    for (const CampoLicencia& c : CamposLicencia) {
        if (c.tipo != TipoCampo::Fecha) {
            continue;
        }
        CajaFecha& fecha = forma().fecha(c.control);
        for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Down}) {
            fecha.setFocus();
            QTest::keyClick(QApplication::focusWidget(), tecla);
            QWidget* ahora = QApplication::focusWidget();
            // The new focus must be outside the date box and outside its inner editor.
            EXPECT_TRUE(ahora != &fecha && !fecha.isAncestorOf(ahora)) << c.control << " " << tecla;
        }
    }
}

TEST_F(FormaLicencia, CabeEnUnaPantallaDe1366x768)
{
    e.agregaMedico("DRA. MARIA JOSEFINA ALVAREZ DEL RIO");
    // The physician is added after the form was built, so the form is unloaded and deleted to
    // rebuild it with the longer entry.
    e.app().descarga<Form_Licencia>();
    Entorno::procesaEliminaciones();
    forma().resize(1366, 768);
    muestraActiva();
    auto* area = forma().findChild<QScrollArea*>("Scr_Campos");
    // The field area must fit the viewport's width, so no field is cut off at the right edge.
    EXPECT_LE(area->widget()->width(), area->viewport()->width()) << "se corta a la derecha";
    e.agregaLicencia({{"FolioActual", "CA04354520"}, {"Nombres", "JOSÉ MARÍA"}, {"Estado", "Ok"},
                      {"Estudios", "Superior incompleta"}, {"ProfesionalMedico", "DRA. MARIA JOSEFINA ALV"}});
    pulsa("Cmd_Todos");
    forma().MSHF_Licencias().fijaFilaActual(1);
    forma().MSHF_Licencias_Click();
    // Screenshots are taken at the top, middle and bottom of the vertical scroll range.
    const int fondo = area->verticalScrollBar()->maximum();
    for (const auto& [nombre, posicion] : {std::pair{"licencia_arriba", 0}, {"licencia_medio", fondo / 2},
                                           {"licencia_abajo", fondo}}) {
        area->verticalScrollBar()->setValue(posicion);
        GuardaCaptura(forma(), nombre);
    }
    Grilla& g = forma().MSHF_Licencias();
    // Dividing the viewport height by the row height gives the number of visible rows, which must
    // be at least 10.
    EXPECT_GE(g.viewport()->height() / g.verticalHeader()->defaultSectionSize(), 10);
    for (CajaLista* lista : forma().findChildren<CajaLista*>()) {
        for (int i = 0; i < lista->count(); ++i) {
            // Every list entry must fit inside its box with more than 24 pixels to spare.
            EXPECT_GT(lista->width() - 24, lista->fontMetrics().horizontalAdvance(lista->itemText(i)))
                << lista->objectName().toStdString() << ": " << lista->itemText(i).toStdString();
        }
    }
    for (int c = 0; c < g.model()->columnCount(); ++c) {
        const QString titulo = g.model()->headerData(c, Qt::Horizontal).toString();
        // Every column must be at least as wide as its caption text.
        EXPECT_GE(g.columnWidth(c), g.horizontalHeader()->fontMetrics().horizontalAdvance(titulo)) << titulo.toStdString();
    }
}

// On the department's screen, the signature, observation and speciality
// boxes show as many characters as they hold, of a name or text as clerks
// type them, in capitals.
TEST_F(FormaLicencia, LasCajasMuestranTodoLoQueGuardan)
{
    forma().resize(1366, 768);
    muestraActiva();
    // The signature button is pressed first so TextFirma is on screen, as the visibility check
    // requires.
    pulsa("Cmd_Firma");
    const QString muestra = "MARÍA JOSÉ FERNÁNDEZ DEL RÍO, TRANSPORTE DE PASAJEROS Y CARGA PESADA";
    for (const char* nombre : {"TextFirma", "Text_Obs1", "Text_Obs2", "Text_Especialidad"}) {
        QLineEdit& caja = *forma().findChild<QLineEdit*>(nombre);
        // The sample is cut to each box's maxLength, and the ASSERT confirms it was long enough to
        // fill the box.
        caja.setText(muestra.left(caja.maxLength()));
        ASSERT_EQ(caja.text().size(), caja.maxLength()) << nombre;
        EXPECT_TRUE(caja.isVisible()) << nombre;
        EXPECT_LE(caja.fontMetrics().horizontalAdvance(caja.text()), AnchoDelTexto(caja))
            << nombre << " de " << caja.maxLength() << " caracteres";
    }
    GuardaCaptura(forma(), "licencia_firma");
}

TEST_F(FormaLicencia, AccesosDeshabilitanSusBotones)
{
    const struct {
        int indice;
        QStringList botones;
    } casos[] = {
        {0, {"Cmd_Registrar"}},
        {1, {"Cmd_Modificar"}},
        {2, {"Cmd_Eliminar"}},
        {3, {"Cmd_Anular"}},
        {4, {"Cmd_BuscaRut", "Cmd_BuscaTexto", "Cmd_Imprimir", "Cmd_Todos"}},
    };
    for (const auto& caso : casos) {
        // Button states are set when the form is built, so each case unloads it, processes
        // deletions and builds a new form.
        e.app().descarga<Form_Licencia>();
        Entorno::procesaEliminaciones();
        e.app().Accesos.fill(1);
        e.app().Accesos[size_t(caso.indice)] = 0;
        Form_Licencia& f = e.app().forma<Form_Licencia>();
        QStringList deshabilitados;
        for (QPushButton* b : f.findChildren<QPushButton*>()) {
            if (!b->isEnabled()) {
                deshabilitados << b->objectName();
            }
        }
        // The names are sorted so the comparison does not depend on the order of the children.
        deshabilitados.sort();
        EXPECT_EQ(deshabilitados, caso.botones) << caso.indice;
    }
}

TEST_F(FormaLicencia, SinMedicosAvisaUnaVezYLasListasQuedanVacias)
{
    // The physicians are deleted before the form is first built, so its construction meets the
    // empty table.
    e.conexion().ejecuta("DELETE FROM TMedicos");
    forma();
    EXPECT_EQ(e.mensajes->textos(), QStringList({"No hay médicos registrados"}));
    EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en registro de médicos");
    // With no physicians, every list on the form stays empty, not just the physician list.
    for (CajaLista* l : forma().findChildren<CajaLista*>()) {
        EXPECT_EQ(l->count(), 0) << l->objectName().toStdString();
    }
}

TEST_F(FormaLicencia, ListasEnSuOrden)
{
    // The form has exactly six lists.
    EXPECT_EQ(forma().findChildren<CajaLista*>().size(), 6);
    // With no selection (position -1), lee reads the list's placeholder text.
    EXPECT_EQ(lee("Cbo_ProfesionalMedico"), "Selecione el Médico");
    EXPECT_EQ(forma().lista("Cbo_ProfesionalMedico").itemText(1), "DRA. ANA MUÑOZ");
    EXPECT_EQ(forma().lista("Cbo_ProfesionalMedico").posicion(), -1);
    EXPECT_EQ(forma().lista("Cbo_NivelEstudios").itemText(0), "S/Certif. X Control");
    EXPECT_EQ(forma().lista("Cbo_NivelEstudios").count(), 11);
    EXPECT_EQ(forma().lista("Cbo_EntregaLicencia").itemText(1), "Extraviada");
    EXPECT_EQ(forma().lista("Cbo_Donante").itemText(0), "No");
}
