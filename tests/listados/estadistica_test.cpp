/*
 * Tests the counting rules behind the monthly sheets. Each case stores one application and reads
 * it back through LecturaSolicitudSql and LeeSolicitudContada, the way the month's count reads it.
 * It counts that application in a ConteoMes and compares the boxes that do not show zero. Further
 * tests check the Suma* helpers by row code, the order and layout of the boxes, and the sheet form
 * reached through the Listados fixture: which rows it reads, how it overflows, blanks and zeros,
 * printing, aborting and saving to Excel.
 */
#include "fixtura.h"
#include "listados/estadistica.h"
#include "listados/hoja_estadistica.h"
#include "listados/pagina_estadistica.h"
#include "datos/fila.h"
#include "superficie_grabadora.h"

#include <QPushButton>

namespace {

using Valores = QList<QPair<QString, QVariant>>;

// An application stored with these columns, as the month's count reads it
// in the database.
SolicitudContada contada(Entorno& e, const Valores& valores)
{
    // A counter shared by every call in the process, so folios stay unique even across separate
    // Entorno instances. Its "CT" prefix keeps it apart from the fixture's "CA" folios. The first
    // call gives "CT00000001".
    static int folios = 0;
    const QString folio = QString("CT%1").arg(++folios, 8, 10, QLatin1Char('0'));
    QMap<QString, QVariant> columnas{{"FolioActual", folio}};
    for (const auto& [columna, valor] : valores) {
        columnas.insert(columna, valor);
    }
    e.agregaLicencia(columnas);
    std::optional<SolicitudContada> leida;
    e.conexion().recorre(
        QString("SELECT %1 FROM TLicencias WHERE FolioActual = ?").arg(LecturaSolicitudSql()),
        {folio}, [&](const Fila& fila) { leida = LeeSolicitudContada(fila); });
    // If the row cannot be read back, the case fails and an empty application is counted in its
    // place.
    EXPECT_TRUE(leida.has_value());
    return leida.value_or(SolicitudContada{});
}

// The boxes that do not show zero after counting these applications.
QMap<QString, int> distintasDeCero(Entorno& e, const QList<Valores>& solicitudes,
                                   TipoEstadistica tipo)
{
    ConteoMes conteo;
    for (const Valores& s : solicitudes) {
        conteo.cuenta(contada(e, s), tipo);
    }
    QMap<QString, int> distintas;
    for (const CasillaHoja& c : CasillasHoja()) {
        // Only boxes with a nonzero value are kept, so an empty map means the application moved
        // nothing.
        if (const int valor = ValorCasilla(conteo, tipo, c)) {
            distintas.insert(c.nombre(), valor);
        }
    }
    return distintas;
}

// One application and the boxes it moves.
struct Caso {
    const char* que;
    Valores solicitud;
    QMap<QString, int> cajas;
};

// One environment serves every case, but each case is counted in a fresh ConteoMes, so earlier
// rows never add to later expectations.
void compruebaCasos(const std::vector<Caso>& casos, TipoEstadistica tipo)
{
    Entorno e;
    for (const Caso& c : casos) {
        Valores v = c.solicitud;
        // Cases without a sex are counted as a man. A given sex, including an unknown "X", is left
        // as written.
        if (std::none_of(v.begin(), v.end(), [](const auto& p) { return p.first == "Sexo"; })) {
            v.append(qMakePair(QString("Sexo"), QVariant("Masculino")));
        }
        EXPECT_EQ(distintasDeCero(e, {v}, tipo), c.cajas) << c.que;
    }
}

TEST(Estadistica, ReglasDeConteoDeLasOtorgadas)
{
    // Request flags must read exactly "Si": lowercase or a leading blank counts nothing. Class
    // flags and the sex are trimmed, though. A woman asking both first time and widening for B and
    // C fills two request rows per class, so NE_TBM is 2 and NE_TTM is 4.
    const std::vector<Caso> casos = {
        {"primera vez en minúsculas", {{"PrimeraVez", "si"}, {"ClaseB", "Si"}}, {}},
        {"primera vez tras un blanco", {{"PrimeraVez", " Si"}, {"ClaseB", "Si"}}, {}},
        {"clase con blancos y sexo con un blanco al final",
         {{"PrimeraVez", "Si"}, {"ClaseB", " Si "}, {"Sexo", "Femenino "}},
         {{"NE_PVBM", 1}, {"NE_PVTM", 1}, {"NE_TBM", 1}, {"NE_TTM", 1}, {"NE_BM", 1}, {"NE_TM", 1}}},
        {"sexo desconocido", {{"CambioClase", "Si"}, {"ClaseB", "Si"}, {"Sexo", "X"}}, {}},
        {"sin petición", {{"ClaseB", "Si"}}, {}},
        {"A3 por cambio de clase, hombre",
         {{"CambioClase", "Si"}, {"ClaseA3", "Si"}},
         {{"NE_CCA3H", 1}, {"NE_CCTPH", 1}, {"NE_TA3H", 1}, {"NE_TTPH", 1}, {"NE_A3H", 1}, {"NE_TPH", 1}}},
        {"A1 del régimen anterior",
         {{"ExamenControl", "Si"}, {"ClaseA1a", "Si"}},
         {{"NE_ECA1aH", 1}, {"NE_ECTH", 1}, {"NE_TA1aH", 1}, {"NE_TTH", 1}, {"NE_A1aH", 1}, {"NE_TH", 1}}},
        {"primera vez y ampliación para B y C, mujer",
         {{"PrimeraVez", "Si"}, {"AmpliacionClase", "Si"}, {"ClaseB", "Si"}, {"ClaseC", "Si"},
          {"Sexo", "Femenino"}},
         {{"NE_PVBM", 1}, {"NE_PVCM", 1}, {"NE_ACBM", 1}, {"NE_ACCM", 1}, {"NE_PVTM", 2},
          {"NE_ACTM", 2}, {"NE_TBM", 2}, {"NE_TCM", 2}, {"NE_TTM", 4}, {"NE_BM", 2}, {"NE_CM", 2},
          {"NE_TM", 4}}},
    };
    compruebaCasos(casos, TipoEstadistica::Otorgadas);
}

TEST(Estadistica, ReglasDeConteoDeLasDenegadas)
{
    // On the denial sheet, a failed medical fills the class-change row, a failed theory exam the
    // first-time row, and a failed practical the widening row. The class column, NE_BM, counts the
    // application once even when two rows count it. Lowercase or blank-led "No" still counts the
    // class but fills no row.
    const std::vector<Caso> casos = {
        {"mujer de clase B que reprobó el médico y el teórico",
         {{"ExamenMedico", "No"}, {"ExamenTeorico", "No"}, {"ExamenPractico", "Si"},
          {"ClaseB", "Si"}, {"Sexo", "Femenino"}},
         {{"NE_CCBM", 1}, {"NE_PVBM", 1}, {"NE_CCTM", 1}, {"NE_PVTM", 1}, {"NE_TBM", 2},
          {"NE_TTM", 2}, {"NE_BM", 1}, {"NE_TM", 1}}},
        {"exámenes en minúsculas o tras un blanco",
         {{"ExamenMedico", "no"}, {"ExamenTeorico", " No"}, {"ClaseB", "Si"}},
         {{"NE_BH", 1}, {"NE_TH", 1}}},
        {"la fila sin examen queda en cero",
         {{"ExamenMedico", "No"}, {"ExamenTeorico", "No"}, {"ExamenPractico", "No"},
          {"ExamenControl", "Si"}, {"ClaseB", "Si"}},
         {{"NE_CCBH", 1}, {"NE_PVBH", 1}, {"NE_ACBH", 1}, {"NE_CCTH", 1}, {"NE_PVTH", 1},
          {"NE_ACTH", 1}, {"NE_TBH", 3}, {"NE_TTH", 3}, {"NE_BH", 1}, {"NE_TH", 1}}},
        {"profesional con los tres exámenes aprobados",
         {{"ExamenMedico", "Si"}, {"ExamenTeorico", "Si"}, {"ExamenPractico", "Si"},
          {"ClaseA2", "Si"}},
         {{"NE_A2H", 1}, {"NE_TPH", 1}}},
    };
    compruebaCasos(casos, TipoEstadistica::Denegadas);
}

// Checks the helpers directly on one man with class B, a class change, a failed medical exam and a
// passed theory exam.
TEST(Estadistica, FuncionesDeSumaPorCodigo)
{
    Entorno e;
    const SolicitudContada s = contada(e, {{"ClaseB", "Si"}, {"Sexo", "Masculino"}, {"CambioClase", "Si"},
                                        {"ExamenMedico", "No"}, {"ExamenTeorico", "Si"}});
    const struct {
        const char* funcion;
        const char* fila;
        const char* clase;
        const char* sexo;
        // The class is trimmed but is case-sensitive. The sex and the row code must match exactly,
        // and an unknown class or code gives 0.
        int esperado;
    } casos[] = {
        {"SumaClase", "", "B", "H", 1},        {"SumaClase", "", " B ", "H", 1},
        {"SumaClase", "", "b", "H", 0},        {"SumaClase", "", "G", "H", 0},
        {"SumaClase", "", "B", "h", 0},        {"SumaClase", "", "B", " H", 0},
        {"SumaClase", "", "B", "M", 0},        {"SumaClase", "", "C", "H", 0},
        {"SumaPeticionClase", "CC", "B", "H", 1}, {"SumaPeticionClase", "cc", "B", "H", 0},
        {"SumaPeticionClase", "PV", "B", "H", 0}, {"SumaPeticionClase", "XX", "B", "H", 0},
        {"SumaDeniegaClase", "CC", "B", "H", 1},  {"SumaDeniegaClase", "PV", "B", "H", 0},
        {"SumaDeniegaClase", "EC", "B", "H", 0},  {"SumaDeniegaClase", " CC", "B", "H", 0},
    };
    for (const auto& c : casos) {
        const QString funcion = c.funcion;
        const int obtenido = funcion == "SumaClase" ? SumaClase(s, c.clase, c.sexo)
                             : funcion == "SumaPeticionClase"
                                 ? SumaPeticionClase(s, c.fila, c.clase, c.sexo)
                                 : SumaDeniegaClase(s, c.fila, c.clase, c.sexo);
        EXPECT_EQ(obtenido, c.esperado) << c.funcion << " " << c.fila << " " << c.clase << " " << c.sexo;
    }
}

// The order of the boxes is the sheet's: on both sheets each box stands
// below the row before it or right of the box before it in its row.
TEST(Estadistica, LasCasillasVanEnElOrdenDeLaHoja)
{
    // On both sheets there are 168 boxes, in the same order as CasillasHoja. Each box lies lower
    // than the one before it, or on the same line further right.
    for (const TipoEstadistica tipo : {TipoEstadistica::Otorgadas, TipoEstadistica::Denegadas}) {
        const std::vector<CajaHoja> cajas = CajasHoja(ConfiguracionDe(tipo));
        ASSERT_EQ(cajas.size(), CasillasHoja().size());
        ASSERT_EQ(cajas.size(), size_t(2 * (5 * 8 + 8 + 5 * 6 + 6)));
        for (size_t i = 0; i < cajas.size(); ++i) {
            EXPECT_EQ(cajas[i].nombre, CasillasHoja()[i].nombre());
            if (i > 0) {
                const CajaHoja& antes = cajas[i - 1];
                EXPECT_TRUE(cajas[i].arriba > antes.arriba ||
                            (cajas[i].arriba == antes.arriba && cajas[i].izquierda > antes.izquierda))
                    << cajas[i].nombre.toStdString();
            }
        }
    }
}

using Hojas = Listados;

TEST_F(Hojas, CadaHojaLeeLasSolicitudesDeSuEstadoYSuMes)
{
    // Estado is matched after trimming, while an "Anulado" row belongs to neither sheet. The slash
    // date only counts after normalisation. The malformed date's key starts like March 2010's but
    // must not be counted.
    agrega({solicitud("10-03-2010", {{"Estado", " Ok "}}), solicitud("31-03-2010"),
            solicitud("01-03-2010", {{"Estado", "ok"}}),
            solicitud("11-03-2010", {{"Estado", "Reprobado"}}),
            solicitud("12-03-2010", {{"Estado", "Anulado"}}),
            solicitud("01-04-2010"), solicitud("28-02-2010"), solicitud("10-03-2011"),
            solicitud("10/03/2010", {{"Estado", "Reprobado"}}),
            // A malformed date whose key happens to begin as March 2010's
            // ("201003x"), although its month and year are not.
            solicitud("3x?00?201")});
    // The counts read FechaActual1, so it is normalised first. Month 2 picks March's rows here, so
    // the index starts at 0 for January.
    NormalizaFechaActual1(e.conexion());
    EXPECT_EQ(CuentaMes(e.conexion(), TipoEstadistica::Otorgadas, 2, "2010").solicitudes, 2);
    EXPECT_EQ(CuentaMes(e.conexion(), TipoEstadistica::Denegadas, 2, "2010").solicitudes, 2);
    // December 2010, index 11, has no applications.
    EXPECT_EQ(CuentaMes(e.conexion(), TipoEstadistica::Otorgadas, 11, "2010").solicitudes, 0);
}

// 300 class changes in one month. Every box they reach must show the full 300, which needs more
// than one byte.
TEST_F(Hojas, UnaCasillaDeMasDe255NoSeDesborda)
{
    QList<Campos> solicitudes;
    for (int i = 0; i < 300; ++i) {
        solicitudes << solicitud("15-03-2010", {{"CambioClase", "Si"}, {"ClaseB", "Si"}});
    }
    agrega(solicitudes);
    const auto hoja = acepta("Marzo", "2010");
    ASSERT_TRUE(hoja);
    for (const char* caja : {"NE_CCBH", "NE_CCTH", "NE_TBH", "NE_TTH", "NE_BH", "NE_TH"}) {
        EXPECT_EQ(hoja->value(caja), "300") << caja;
    }
}

// In both modes, a month without applications shows its name and year and leaves all 168 NE_ boxes
// blank, not "0".
TEST_F(Hojas, UnMesSinSolicitudesMuestraSoloElMesYElAnio)
{
    agrega(solicitud("15-04-2010", {{"CambioClase", "Si"}, {"ClaseB", "Si"}}));
    for (const char* modo : {"Estadistica", "Denegada"}) {
        const auto hoja = acepta("Marzo", "2010", modo);
        ASSERT_TRUE(hoja) << modo;
        EXPECT_EQ(hoja->value("Text_Mes"), "Marzo");
        EXPECT_EQ(hoja->value("MEd_Ano"), "2010");
        int cajas = 0;
        for (auto it = hoja->cbegin(); it != hoja->cend(); ++it) {
            if (it.key().startsWith("NE_")) {
                ++cajas;
                EXPECT_EQ(it.value(), "") << modo << " " << it.key().toStdString();
            }
        }
        EXPECT_EQ(cajas, 2 * (5 * 8 + 8 + 5 * 6 + 6)) << modo;
    }
}

// Once the denial sheet has any application, its exam-control row shows "0" in all 2 × (8 + 6) =
// 28 boxes instead of blanks.
TEST_F(Hojas, LaFilaSinExamenDeLaHojaDeDenegadasMuestraCero)
{
    agrega(solicitud("15-03-2010", {{"Estado", "Reprobado"}, {"ExamenControl", "Si"},
                                    {"ExamenMedico", "No"}, {"ClaseB", "Si"}, {"ClaseA2", "Si"}}));
    const auto hoja = acepta("Marzo", "2010", "Denegada");
    ASSERT_TRUE(hoja);
    int filaEC = 0;
    for (auto it = hoja->cbegin(); it != hoja->cend(); ++it) {
        if (it.key().startsWith("NE_EC")) {
            ++filaEC;
            EXPECT_EQ(it.value(), "0") << it.key().toStdString();
        }
    }
    EXPECT_EQ(filaEC, 2 * (8 + 6));
    EXPECT_EQ(hoja->value("NE_CCBH"), "1");
    EXPECT_EQ(hoja->value("NE_CCA2H"), "1");
    EXPECT_EQ(hoja->value("NE_BH"), "1");
    EXPECT_EQ(hoja->value("NE_A2H"), "1");
    EXPECT_EQ(hoja->value("NE_TPH"), "1");
}

// Records, as the sheet's image is printed, which buttons it shows.
class SuperficieQueMira : public SuperficieGrabadora {
public:
    void imprimeImagen(QWidget& forma) override
    {
        SuperficieGrabadora::imprimeImagen(forma);
        for (QPushButton* b : forma.findChildren<QPushButton*>()) {
            if (!b->isHidden()) {
                botonesVisibles << b->objectName();
            }
        }
    }
    QStringList botonesVisibles;
};

// Clicking Cmd_Imprimir goes through the environment's printer: it chooses a printer, sets legal
// paper and prints the "Hoja" image. imprime on the test surfaces then shows that no button is
// visible while the image is taken. The three buttons come back afterwards, and a cancelled dialog
// stops after choosing a printer.
TEST_F(Hojas, ImprimirFormularioImprimeUnaPaginaOficioSinLosBotones)
{
    for (const char* modo : {"Estadistica", "Denegada"}) {
        SCOPED_TRACE(modo);
        const QString nombre = QString(modo) == "Estadistica" ? "Form_Esta" : "Form_Deniega";
        e.impresora->operaciones.clear();
        SuperficieQueMira mira;
        SuperficieQueMira cancela;
        cancela.aceptaDialogo = false;
        QStringList visiblesDespues;
        Form_Listados& f = listados(modo);
        f.control<CajaMascara>("MEd_Ano").fijaTexto("2010");
        // mientrasModal runs this while the sheet is shown modally, which is the only time its
        // buttons can be pressed.
        e.ventanas->mientrasModal[nombre] = [&](QWidget& w) {
            auto& hoja = static_cast<HojaEstadistica&>(w);
            hoja.control<QPushButton>("Cmd_Imprimir").click();
            hoja.imprime(mira);
            hoja.imprime(cancela);
            for (QPushButton* b : hoja.findChildren<QPushButton*>()) {
                if (!b->isHidden()) {
                    visiblesDespues << b->objectName();
                }
            }
        };
        f.control<QPushButton>("Cmd_Aceptar").click();
        EXPECT_EQ(e.impresora->operaciones,
                  QStringList({"elige impresora", "papel oficio", "imagen Hoja"}));
        EXPECT_EQ(mira.imagenes, QStringList{"Hoja"});
        EXPECT_TRUE(mira.botonesVisibles.isEmpty()) << mira.botonesVisibles.join(" ").toStdString();
        EXPECT_EQ(visiblesDespues, QStringList({"Cmd_Imprimir", "Cmd_Abortar", "Cmd_GuardarExcel"}));
        // A cancelled print dialog prints nothing.
        EXPECT_EQ(cancela.operaciones, QStringList{"elige impresora"});
    }
}

// Cmd_Abortar hides the sheet and sends nothing to the printer.
TEST_F(Hojas, AbortarImpresionCierraLaHoja)
{
    Form_Listados& f = listados("Estadistica");
    bool visible = true;
    e.ventanas->mientrasModal["Form_Esta"] = [&](QWidget& hoja) {
        hoja.show();
        hoja.findChild<QPushButton*>("Cmd_Abortar")->click();
        visible = hoja.isVisible();
    };
    f.control<QPushButton>("Cmd_Aceptar").click();
    EXPECT_FALSE(visible);
    EXPECT_TRUE(e.impresora->operaciones.isEmpty());
}

// "Guardar Excel" says on the sheet's status line where the sheet went.
TEST_F(Hojas, GuardarExcelDiceDondeQuedo)
{
    // A sheet built straight from a result in which every box shows 1, without going through the
    // listing form. Form_Load has to run before it can be saved.
    HojaEstadistica hoja(e.app(), ResultadoHoja(TipoEstadistica::Otorgadas, "Marzo", "2010", [](const QString&) { return 1; }));
    hoja.Form_Load();
    const QString xlsx = QDir(e.carpeta()).filePath("hoja.xlsx");
    ASSERT_TRUE(hoja.guardaExcel(xlsx));
    EXPECT_TRUE(QFile::exists(xlsx));
    EXPECT_EQ(hoja.control<QLabel>("Label_Estado").text(), "Guardado en " + QDir::toNativeSeparators(xlsx));
}

}  // namespace
