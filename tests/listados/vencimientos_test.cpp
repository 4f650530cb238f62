/*
 * Tests the list of licences coming due, both as the vencimientos command and as the LicPorVencer
 * mode of the listing form. SetUp stores a register with a renewal, a refused renewal, an annulled
 * licence, two licences on one day for the same holder, and two holders stored out of control-date
 * order. The expected rows take each holder's latest granted licence whose next control falls in
 * March 2016, sorted by that date. The first test checks the CSV text, the XLSX copy, the notice
 * for an empty range and the exit codes for rejected options. The second checks that the form's
 * report holds the same four rows.
 */
#include "fixtura.h"
#include "listados/comandos_listados.h"
#include "linea_comandos.h"
#include "listados/form_crfolios.h"
#include "planilla.h"
#include "plataforma/caja_fecha.h"
#include "shell/comando.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A small register where some holders renewed and some did not.
class Vencimientos : public Listados {
protected:
    void SetUp() override
    {
        // Builds a granted request for one holder: the RUT goes into NumeroLicencia and the
        // control date into FechaProximoControl. Each row gets an address with a comma and an
        // apostrophe and a commune with Ñ, to exercise CSV quoting and non-ASCII text.
        const auto otorgada = [](const char* rut, const char* fecha, const char* proximo, Campos mas = {}) {
            mas.insert("NumeroLicencia", rut);
            mas.insert("FechaProximoControl", proximo);
            mas.insert("Domicilio", "O'HIGGINS 1020, DEPTO. 3");
            mas.insert("ComunaDomicilio", "ÑUÑOA");
            return solicitud(fecha, mas);
        };
        // For March 2016 this leaves holders 22, 33, 88 and 77. Holder 11 renewed into 2022, 44 is
        // annulled, 55 falls due in April, and 66's later row on the same day moves it to 2022.
        agrega({
            // Renewed before the control fell due: not due.
            otorgada("11.111.111-1", "05-03-2010", "05-03-2016"),
            otorgada("11.111.111-1", "01-02-2016", "01-02-2022"),
            // A renewal that was refused leaves the earlier licence due.
            otorgada("22.222.222-2", "06-03-2010", "06-03-2016", {{"Nombres", "ANA"}, {"LicActual", "A2-B"}}),
            otorgada("22.222.222-2", "01-02-2016", "", {{"Estado", "Reprobado"}}),
            otorgada("33.333.333-3", "07-03-2010", "10-03-2016"),
            // Annulled, and due after the range.
            otorgada("44.444.444-4", "08-03-2010", "11-03-2016", {{"Estado", "Anulado"}}),
            otorgada("55.555.555-5", "09-03-2010", "01-04-2016"),
            // Two on one day: the one stored later is the latest.
            otorgada("66.666.666-6", "10-03-2010", "15-03-2016"),
            otorgada("66.666.666-6", "10-03-2010", "15-03-2022"),
            // Either side of the middle of the month, stored in the other order.
            otorgada("77.777.777-7", "11-03-2010", "17-03-2016"),
            otorgada("88.888.888-8", "12-03-2010", "16-03-2016"),
        });
    }

    ResultadoComando vencimientos(const QStringList& opciones)
    {
        return EjecutaComando(ComandoVencimientos, QStringList{"vencimientos"} + opciones, e.origen());
    }

    // The range mixes dashes and slashes, and the command must accept both.
    const QStringList marzo = {"--desde", "01-03-2016", "--hasta", "31/03/2016"};
};

TEST_F(Vencimientos, CadaTitularPorSuUltimaLicenciaOtorgadaEnElOrdenDeSuControl)
{
    const ResultadoComando r = vencimientos(marzo);
    // 0 is success here; rejected options below exit with 2.
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    // Rows come in control-date order, so 88 (16 March) comes before 77 (17 March) although it was
    // stored after it. Holder 22 keeps ANA and A2-B from its earlier licence, whose folio
    // CA00000003 matches the third stored request. The address is quoted because it contains a
    // comma.
    EXPECT_EQ(r.salida,
              "FechaProximoControl,NumeroLicencia,Nombres,ApPaterno,ApMaterno,Domicilio,ComunaDomicilio,"
              "LicActual,FolioActual\n"
              "06-03-2016,22.222.222-2,ANA,PÉREZ,SOTO,\"O'HIGGINS 1020, DEPTO. 3\",ÑUÑOA,A2-B,CA00000003\n"
              "10-03-2016,33.333.333-3,JUAN,PÉREZ,SOTO,\"O'HIGGINS 1020, DEPTO. 3\",ÑUÑOA,B,CA00000005\n"
              "16-03-2016,88.888.888-8,JUAN,PÉREZ,SOTO,\"O'HIGGINS 1020, DEPTO. 3\",ÑUÑOA,B,CA00000011\n"
              "17-03-2016,77.777.777-7,JUAN,PÉREZ,SOTO,\"O'HIGGINS 1020, DEPTO. 3\",ÑUÑOA,B,CA00000010\n");

    const QString xlsx = QDir(e.carpeta()).filePath("vencimientos.xlsx");
    ASSERT_EQ(vencimientos(marzo + QStringList{"--formato", "xlsx", "--salida", xlsx}).estado, 0);
    const PlanillaLeida planilla = LeePlanilla(xlsx);
    ASSERT_TRUE(planilla.error.isEmpty()) << planilla.error.toStdString();
    EXPECT_EQ(planilla.hojas, QStringList{"Licencias por Vencer"});
    // Five rows: a heading row and the four holders.
    ASSERT_EQ(planilla.filas.size(), 5);
    // The cell prefixes show the control date read back as a different cell kind from the RUT,
    // which stays text.
    EXPECT_EQ(planilla.filas[1].mid(0, 2), QStringList({"f:06-03-2016", "t:22.222.222-2"}));

    // An empty range still exits with 0, but it writes the "no records" notice on the error
    // stream.
    const ResultadoComando vacio = vencimientos({"--desde", "01-01-2030", "--hasta", "31-01-2030"});
    EXPECT_EQ(vacio.estado, 0);
    EXPECT_EQ(vacio.error, "licencias: No se han encontrado registros en esta fecha\n");
    // An impossible date, a reversed range and a missing --hasta each exit with 2 and print
    // nothing.
    for (const QStringList& mal : {QStringList{"--desde", "31-02-2016", "--hasta", "31-03-2016"},
                                   QStringList{"--desde", "01-04-2016", "--hasta", "01-03-2016"},
                                   QStringList{"--desde", "01-03-2016"}}) {
        const ResultadoComando r = vencimientos(mal);
        EXPECT_EQ(r.estado, 2) << mal.join(' ').toStdString();
        EXPECT_TRUE(r.salida.isEmpty());
    }
}

// The same listing from the menu's mode: the range of next controls, no
// sort order to choose, the report's columns for it.
TEST_F(Vencimientos, ElModoDelFormularioMuestraElMismoListado)
{
    Form_Listados& f = listados("LicPorVencer");
    // The RUT sort option is hidden in this mode, since there is no order to choose.
    EXPECT_FALSE(f.control<QRadioButton>("Opt_OrdenadoPorRut").isVisibleTo(&f));
    f.control<CajaFecha>("DTP_FechaFolio").setDate(QDate(2016, 3, 1));
    f.control<CajaFecha>("DTP_FechaFolioFin").setDate(QDate(2016, 3, 31));
    QStringList encabezados;
    qint64 filas = -1;
    // Runs while FormCRFolios is shown as a modal window, so the report is inspected from inside
    // that window.
    e.ventanas->mientrasModal["FormCRFolios"] = [&](QWidget& w) {
        const InformeFolios& informe = static_cast<FormCRFolios&>(w).CRFolios();
        // Only visible columns count as the report's headings.
        for (const ColumnaInforme& c : informe.columnas) {
            if (c.visible()) {
                encabezados << c.encabezado;
            }
        }
        filas = informe.filas.cantidad();
        EXPECT_EQ(informe.titulo, "Licencias  por  Vencer");
    };
    f.control<QPushButton>("Cmd_AceptaFolio").click();
    // Four rows, the same holders the command lists.
    EXPECT_EQ(filas, 4);
    EXPECT_EQ(encabezados, QStringList({"Folio", "Próximo Control", "R.U.T.", "Apellido Paterno", "Apellido Materno",
                                        "Nombres", "Domicilio", "Comuna", "Clases"}));
}

}  // namespace
