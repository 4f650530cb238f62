/*
 * Tests the yearly summary of applications through three paths: CalculaResumen directly, the
 * "resumen" command and the Form_ResumenAnual form. The Resumen fixture seeds nine applications
 * before each test, seven in January to March 2010 and two just outside that year. Its resumen
 * helper runs the command with given options and returns its exit status, output and error text.
 * Checks cover monthly counts against EstadisticaMensual, CSV, xlsx, PNG and PDF output, option
 * validation, and how months still to come are left blank. Spreadsheets are read back through
 * LeePlanilla, which tags each cell as text ("t:") or number ("n:").
 */
#include "capturas.h"
#include "fixtura.h"
#include "linea_comandos.h"
#include "listados/comandos_listados.h"
#include "listados/form_resumen_anual.h"
#include "listados/resumen_anual.h"
#include "planilla.h"
#include "plataforma/caja_mascara.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QAbstractAxis>
#include <memory>

namespace {

class Resumen : public Listados {
protected:
    void SetUp() override
    {
        // January has two granted applications and one refused that is marked denied. February has
        // one annulled, one deleted and one granted to a woman. March has one granted control
        // exam.
        agrega({
            solicitud("05-01-2010", {{"PrimeraVez", "Si"}, {"ClaseB", "Si"}}),
            solicitud("06-01-2010", {{"CambioClase", "Si"}, {"ClaseB", "Si"}, {"ClaseC", "Si"}, {"Sexo", "Femenino"}}),
            solicitud("07-01-2010", {{"Estado", "Reprobado"}, {"ExamenMedico", "No"}, {"ClaseB", "Si"},
                                     {"Denegada", "si"}}),
            solicitud("02-02-2010", {{"Estado", "Anulado"}}),
            solicitud("03-02-2010", {{"Estado", "Eliminado"}}),
            solicitud("28-02-2010", {{"PrimeraVez", "Si"}, {"ClaseA2", "Si"}, {"ClaseB", " Si"}, {"Sexo", "Femenino"}}),
            solicitud("31-03-2010", {{"ExamenControl", "Si"}, {"ClaseD", "Si"}}),
            // Outside the year.
            solicitud("31-12-2009", {{"PrimeraVez", "Si"}, {"ClaseB", "Si"}}),
            solicitud("01-01-2011", {{"PrimeraVez", "Si"}, {"ClaseB", "Si"}}),
        });
    }

    ResultadoComando resumen(const QStringList& opciones)
    {
        // Prepends the command name, so each call passes only its options.
        return EjecutaComando(ComandoResumen, QStringList{"resumen"} + opciones, e.origen());
    }
};

// The year's counts are the monthly sheets' counts of the same months.
TEST_F(Resumen, CadaMesCuentaLoQueSuEstadisticaMensual)
{
    // January 1 to December 1 gives one entry per month, twelve in all.
    const ResumenAnual anual = CalculaResumen(e.conexion(), QDate(2010, 1, 1), QDate(2010, 12, 1));
    ASSERT_EQ(anual.meses.size(), 12u);
    for (int mes = 0; mes < 12; ++mes) {
        SCOPED_TRACE(mes + 1);
        const MesResumen& m = anual.meses[size_t(mes)];
        // The month is passed 0-based and the year as text, unlike CalculaResumen.
        const ResultadoEstadistica otorgadas = EstadisticaMensual(e.conexion(), TipoEstadistica::Otorgadas, mes, "2010");
        const ResultadoEstadistica denegadas = EstadisticaMensual(e.conexion(), TipoEstadistica::Denegadas, mes, "2010");
        EXPECT_EQ(m.mes, QDate(2010, mes + 1, 1));
        EXPECT_EQ(m.otorgadas, otorgadas.solicitudes);
        EXPECT_EQ(m.reprobadas, denegadas.solicitudes);
        QMap<QString, int> cajas;
        for (const ResultadoEstadistica::Casilla& c : otorgadas.casillas) {
            cajas[c.nombre] = c.valor;
        }
        for (int k = 0; k < NumeroClases; ++k) {
            // Each class total on the yearly summary equals its H box plus its M box on the
            // monthly sheet.
            const QString total = QString("NE_T") + CodigosClase[size_t(k)].codigo;
            EXPECT_EQ(m.porClase[size_t(k)], cajas.value(total + "H") + cajas.value(total + "M")) << total.toStdString();
        }
    }
    // For January, 05-01 and 06-01 are granted and 07-01 is refused and marked denied. The granted
    // one with no Sexo counts as a man and the Femenino one as a woman. 07-01 has no Sexo yet is
    // not in the men column, so only granted applications are split by sex.
    const QList<std::array<int, 7>> esperados = {
        // granted, refused, annulled, deleted, denials, men, women
        {2, 1, 0, 0, 1, 1, 1},
        {1, 0, 1, 1, 0, 0, 1},
        {1, 0, 0, 0, 0, 1, 0},
    };
    for (int mes = 0; mes < 12; ++mes) {
        const MesResumen& m = anual.meses[size_t(mes)];
        const std::array<int, 7> obtenidos = {m.otorgadas,    m.reprobadas, m.anuladas,    m.eliminadas,
                                              m.denegaciones, m.porSexo[0], m.porSexo[1]};
        // value(mes, {}) yields an all-zero array from April on, where nothing was filed.
        EXPECT_EQ(obtenidos, esperados.value(mes, {})) << mes + 1;
    }
}

TEST_F(Resumen, ElComandoEscribeLaTablaLaPlanillaYElGrafico)
{
    const ResultadoComando csv = resumen({"--anio", "2010"});
    ASSERT_EQ(csv.estado, 0) << csv.error.toStdString();
    // One header line plus one line per month.
    const QStringList lineas = csv.salida.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 13);
    EXPECT_TRUE(lineas[0].startsWith("Mes,Otorgadas,Reprobadas,Anuladas,Eliminadas,Denegaciones,Otorgadas A1,"));
    EXPECT_TRUE(lineas[0].endsWith(",Otorgadas Masculino,Otorgadas Femenino"));
    EXPECT_TRUE(lineas[1].startsWith("01-2010,2,1,0,0,1,")) << lineas[1].toStdString();
    // A single-digit month ("3-2010") is accepted. A February-to-March range prints the same two
    // data rows as the full year.
    EXPECT_EQ(resumen({"--desde", "02-2010", "--hasta", "3-2010"}).salida.split('\n', Qt::SkipEmptyParts).mid(1),
              lineas.mid(2, 2));

    const QString xlsx = QDir(e.carpeta()).filePath("resumen.xlsx");
    ASSERT_EQ(resumen({"--anio", "2010", "--formato", "xlsx", "--salida", xlsx}).estado, 0);
    const PlanillaLeida planilla = LeePlanilla(xlsx);
    ASSERT_TRUE(planilla.error.isEmpty()) << planilla.error.toStdString();
    EXPECT_EQ(planilla.hojas, QStringList{"Resumen anual 2010"});
    // filas index 1 is spreadsheet row 2, the first row after the header.
    EXPECT_EQ(planilla.filas.value(1).mid(0, 3), QStringList({"t:01-2010", "n:2", "n:1"}));
    // The year's total under the months, out of the filter; the chart beside
    // the table, titled, its axes named.
    EXPECT_EQ(planilla.filas.value(13).mid(0, 6), QStringList({"t:Total", "n:4", "n:1", "n:1", "n:1", "n:1"}));
    // The filter ends at column 'A' plus the number of series, row 13. With 20 series it would end
    // at U13. The total sits at filas index 13, spreadsheet row 14, outside it.
    EXPECT_EQ(planilla.filtro.section(':', 1), QString("%1%2").arg(QChar('A' + char(SeriesResumen().size()))).arg(13));
    ASSERT_EQ(planilla.graficos.size(), 1);
    EXPECT_EQ(planilla.graficos[0].textos, QStringList({"Resumen anual 2010", "Mes", "Solicitudes"}));
    EXPECT_EQ(planilla.graficos[0].series, 7);
    // The first series' data spans rows 2 to 13, the twelve months.
    EXPECT_TRUE(planilla.graficos[0].rangos.contains("'Resumen anual 2010'!$B$2:$B$13"))
        << planilla.graficos[0].rangos.join(' ').toStdString();
    EXPECT_EQ(planilla.orientacion, "landscape");
    EXPECT_EQ(planilla.paginasAncho, 1);

    const QString png = QDir(e.carpeta()).filePath("resumen.png");
    ASSERT_EQ(resumen({"--anio", "2010", "--formato", "png", "--salida", png}).estado, 0);
    const QImage imagen(png);
    EXPECT_EQ(imagen.size(), QSize(1600, 900));
    const QString capturas = qEnvironmentVariable("LICENCIAS_CAPTURAS");
    if (!capturas.isEmpty()) {
        imagen.save(QDir(capturas).filePath("resumen_anual.png"));
    }
    const QString pdf = QDir(e.carpeta()).filePath("resumen.pdf");
    ASSERT_EQ(resumen({"--anio", "2010", "--formato", "pdf", "--salida", pdf}).estado, 0);
    QFile documento(pdf);
    ASSERT_TRUE(documento.open(QIODevice::ReadOnly));
    // A PDF file begins with the "%PDF-" signature.
    EXPECT_TRUE(documento.readAll().startsWith("%PDF-"));

    // Rejected inputs: a non-numeric year, --anio together with --desde, month 13, a reversed
    // range, a ten-year span, no options and an unknown format.
    for (const QStringList& mal : {QStringList{"--anio", "20x0"}, QStringList{"--anio", "2010", "--desde", "01-2010"},
                                   QStringList{"--desde", "13-2010", "--hasta", "12-2010"},
                                   QStringList{"--desde", "05-2010", "--hasta", "04-2010"},
                                   QStringList{"--desde", "01-2000", "--hasta", "01-2010"}, QStringList{},
                                   QStringList{"--anio", "2010", "--formato", "gif"}}) {
        const ResultadoComando r = resumen(mal);
        // Each rejection exits with status 2, writes nothing to the output and explains itself in
        // the error text.
        EXPECT_EQ(r.estado, 2) << mal.join(' ').toStdString();
        EXPECT_TRUE(r.salida.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
    }
}

TEST_F(Resumen, ElFormularioMuestraElAnioEscritoYRechazaUnoQueNoLoEs)
{
    // With the clock in mid-June 2010, the form opens on that year.
    e.reloj->momento = QDateTime(QDate(2010, 6, 15), QTime(10, 0));
    auto& f = e.app().forma<Form_ResumenAnual>();
    f.show();
    EXPECT_EQ(f.resumen().desde, QDate(2010, 1, 1));
    const auto& tabla = f.control<QTableWidget>("Tabla");
    EXPECT_EQ(tabla.rowCount(), int(SeriesResumen().size()));
    // The months, then the year's total; a month yet to come shows nothing.
    EXPECT_EQ(tabla.columnCount(), 13);
    EXPECT_EQ(tabla.horizontalHeaderItem(12)->text(), "Total");
    // January shows 2 granted, June (column 5) shows 0, July shows nothing and the total is 4.
    EXPECT_EQ(tabla.item(0, 0)->text(), "2");
    EXPECT_EQ(tabla.item(0, 5)->text(), "0");
    EXPECT_EQ(tabla.item(0, 6)->text(), "");
    EXPECT_EQ(tabla.item(0, 12)->text(), "4");
    GuardaCaptura(f, "Form_ResumenAnual");

    f.control<CajaMascara>("MEd_Ano").fijaTexto("2009");
    f.control<QPushButton>("Cmd_Mostrar").click();
    EXPECT_EQ(f.resumen().desde, QDate(2009, 1, 1));
    // The December 2009 column counts the 31-12-2009 application.
    EXPECT_EQ(tabla.item(0, 11)->text(), "1");

    f.control<CajaMascara>("MEd_Ano").fijaTexto("");
    f.control<QPushButton>("Cmd_Mostrar").click();
    // An empty year raises one message box and keeps the 2009 summary shown.
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_EQ(f.resumen().desde, QDate(2009, 1, 1));

    const QString xlsx = QDir(e.carpeta()).filePath("resumen.xlsx");
    EXPECT_TRUE(f.guarda(xlsx, "Guardar Excel", GuardaXlsxResumen));
    EXPECT_TRUE(QFile::exists(xlsx));
    f.close();
}

// A month that has not happened is no month without applications: the
// chart draws no point for it, the spreadsheet leaves it empty and the
// total counts what happened.
TEST_F(Resumen, LosMesesQueNoHanLlegadoNoSeDibujanNiSeAnotanComoCero)
{
    // The fourth date ends the counted months at March, so April onward have not yet happened.
    const ResumenAnual anual = CalculaResumen(e.conexion(), QDate(2010, 1, 1), QDate(2010, 12, 1), QDate(2010, 3, 31));
    std::unique_ptr<QChart> grafico(CreaGraficoResumen(anual));
    EXPECT_EQ(grafico->title(), "Resumen anual 2010");
    QStringList ejes;
    for (const QAbstractAxis* eje : grafico->axes()) {
        ejes << eje->titleText();
    }
    EXPECT_EQ(ejes, QStringList({"Mes", "Solicitudes"}));
    for (const QAbstractSeries* serie : grafico->series()) {
        // Each series has three points, January to March.
        EXPECT_EQ(static_cast<const QLineSeries*>(serie)->count(), 3) << serie->name().toStdString();
    }
    const QString xlsx = QDir(e.carpeta()).filePath("resumen.xlsx");
    {
        QFile destino(xlsx);
        ASSERT_TRUE(destino.open(QIODevice::WriteOnly));
        ASSERT_TRUE(GuardaXlsxResumen(destino, anual));
    }
    const PlanillaLeida planilla = LeePlanilla(xlsx);
    ASSERT_TRUE(planilla.error.isEmpty()) << planilla.error.toStdString();
    EXPECT_EQ(planilla.filas.value(3).mid(0, 2), QStringList({"t:03-2010", "n:1"}));
    // April's cell is empty rather than a numeric zero.
    EXPECT_EQ(planilla.filas.value(4).mid(0, 2), QStringList({"t:04-2010", ""}));
    EXPECT_EQ(planilla.filas.value(13).mid(0, 2), QStringList({"t:Total", "n:4"}));
    ASSERT_EQ(planilla.graficos.size(), 1);
    // The chart range stops at row 4, March.
    EXPECT_TRUE(planilla.graficos[0].rangos.contains("'Resumen anual 2010'!$B$2:$B$4"))
        << planilla.graficos[0].rangos.join(' ').toStdString();
}

// The clerk's CSV opens right in the office's spreadsheet program: it is
// marked as UTF-8. The command's, for scripts, is not.
TEST_F(Resumen, ElCsvDelFormularioLlevaLaMarcaUtf8YElDelComandoNo)
{
    e.reloj->momento = QDateTime(QDate(2010, 6, 15), QTime(10, 0));
    auto& f = e.app().forma<Form_ResumenAnual>();
    f.Form_Load();
    const QString csv = QDir(e.carpeta()).filePath("resumen.csv");
    ASSERT_TRUE(f.guarda(csv, "Guardar CSV", GuardaCsvResumenPlanilla));
    QFile archivo(csv);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();
    // The form's file starts with the UTF-8 byte order mark before the header.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFMes,Otorgadas,")) << bytes.left(20).toHex().toStdString();
    // The command's output starts directly with the header, with no mark.
    EXPECT_TRUE(resumen({"--anio", "2010"}).salida.startsWith("Mes,Otorgadas,"));
    EXPECT_EQ(f.control<QLabel>("Label_Estado").text(), "Guardado en " + QDir::toNativeSeparators(csv));
}

}  // namespace
