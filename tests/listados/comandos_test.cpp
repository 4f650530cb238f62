/*
 * Tests the "estadistica" and "listado" commands by calling their command functions directly, not
 * through a process. Each call builds a ContextoComando whose output and error streams write into
 * strings. The test then checks the exit code, the CSV text and the messages, and reads back the
 * PDF and XLSX files written into the environment's folder. Rows come from the Listados fixture,
 * and agregaMes stores the month most tests count.
 */
#include "datos/recordset.h"
#include "app/esquema_sistema.h"
#include "fixtura.h"
#include "planilla.h"
#include "listados/comandos_listados.h"
#include "shell/comando.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// The command fixture: the Listados database plus helpers that run one command and capture what it
// prints.
class Comandos : public Listados {
protected:
    // What one command run leaves behind: its exit code and everything written to standard output
    // and to standard error.
    struct Resultado {
        int estado;
        QString salida;
        QString error;
    };

    // Runs a command function with the given argument list, the environment's origin and AbreBase,
    // and collects both streams. The streams are flushed before returning, because QTextStream
    // buffers its writes and the strings could otherwise be read incomplete.
    Resultado ejecuta(int (*comando)(ContextoComando&), const QStringList& argumentos)
    {
        Resultado r{};
        QTextStream salida(&r.salida);
        QTextStream error(&r.error);
        ContextoComando contexto{argumentos, e.origen(), AbreBase, salida, error};
        r.estado = comando(contexto);
        salida.flush();
        error.flush();
        return r;
    }

    Resultado estadistica(const QStringList& opciones)
    {
        // The command name goes first, so the list looks like the arguments after the program
        // name, and the options follow it.
        return ejecuta(ComandoEstadistica, QStringList{"estadistica"} + opciones);
    }
    Resultado listado(const QStringList& opciones)
    {
        return ejecuta(ComandoListado, QStringList{"listado"} + opciones);
    }

    // Stores four applications. On 05-03-2010 a man changes class to B. On 06-03-2010 a woman asks
    // for B and C for the first time, and her name holds a comma so the CSV has to quote it. On
    // 07-03-2010 a B is rejected after a failed medical exam. On 07-04-2010 a class change falls
    // outside March.
    void agregaMes()
    {
        agrega({solicitud("05-03-2010", {{"CambioClase", "Si"}, {"ClaseB", "Si"},
                                         {"NumeroLicencia", "11.111.111-1"}}),
                solicitud("06-03-2010", {{"PrimeraVez", "Si"}, {"ClaseB", "Si"}, {"ClaseC", "Si"},
                                         {"Sexo", "Femenino"}, {"NumeroLicencia", "09.999.999-3"},
                                         {"Nombres", "ANA, MARÍA"}}),
                solicitud("07-03-2010", {{"Estado", "Reprobado"}, {"ExamenMedico", "No"},
                                         {"ClaseB", "Si"}}),
                solicitud("07-04-2010", {{"CambioClase", "Si"}, {"ClaseB", "Si"}})});
    }

    // Counts page objects by matching "/Type /Page" followed by any character but "s", which
    // leaves out the "/Pages" tree node. Latin-1 turns each byte into one character, so binary
    // streams in the file cannot make the conversion fail.
    static int paginasPdf(const QByteArray& pdf)
    {
        int paginas = 0;
        auto it = QRegularExpression("/Type\\s*/Page[^s]").globalMatch(QString::fromLatin1(pdf));
        while (it.hasNext()) {
            it.next();
            ++paginas;
        }
        return paginas;
    }
};

// Granted March 2010 counts the woman's B and C as two first-time boxes (NE_PVTM 2) and the man's
// class change once (NE_CCBH 1). The rejected application and the April one add nothing.
TEST_F(Comandos, EstadisticaCsvEnElOrdenDeLaHoja)
{
    agregaMes();
    const Resultado r = estadistica({"--tipo", "otorgadas", "--mes", "3", "--anio", "2010"});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    const QStringList lineas = r.salida.split('\n', Qt::SkipEmptyParts);
    // Two header lines, month and year, then one line per box: 2 × (5×8 + 8 + 5×6 + 6) = 168, the
    // same count the box tests derive.
    ASSERT_EQ(lineas.size(), 2 + 168);
    EXPECT_EQ(lineas.mid(0, 6), QStringList({"Text_Mes,Marzo", "MEd_Ano,2010", "NE_CCA1aH,0",
                                             "NE_CCA1aM,0", "NE_CCA2aH,0", "NE_CCA2aM,0"}));
    for (const char* linea : {"NE_CCBH,1", "NE_PVBM,1", "NE_PVCM,1", "NE_PVTM,2", "NE_TTH,1",
                              "NE_TTM,2", "NE_TH,1", "NE_TM,2", "NE_TTPH,0", "NE_TPM,0"}) {
        EXPECT_TRUE(lineas.contains(linea)) << linea;
    }
    // The last box of the sheet, professional total for women, closes the CSV, which shows the
    // order runs to the end of the sheet.
    EXPECT_EQ(lineas.last(), "NE_TPM,0");
    // The same sheet as the form: the month by its name, any case.
    EXPECT_EQ(estadistica({"--tipo", "otorgadas", "--mes", "MARZO", "--anio", "2010"}).salida, r.salida);
}

TEST_F(Comandos, EstadisticaDeUnMesVacioTieneLaHojaSinValores)
{
    // February 2010 has no applications, so every box line ends right after its comma.
    const Resultado r = estadistica({"--tipo", "denegadas", "--mes", "febrero", "--anio", "2010"});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    const QStringList lineas = r.salida.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lineas.mid(0, 3), QStringList({"Text_Mes,Febrero", "MEd_Ano,2010", "NE_CCA1aH,"}));
    // Only lines with something after the comma count here, and in an empty month those are just
    // the month and year lines.
    EXPECT_EQ(lineas.filter(QRegularExpression(",.+$")).size(), 2);
}

// A month or a year the sheet refuses is a mistake of the line: exit 2 and
// nothing written, also not in the database.
TEST_F(Comandos, EstadisticaRechazaElMesYElAnioComoLaHoja)
{
    // One stored row gives the database a FechaActual1 to normalise. Its staying empty below shows
    // that a refused command line stops before the database is touched.
    agrega({solicitud("05-03-2010")});
    const QString mes = "licencias: Error en el mes solicitado, verifique poir favor\n";
    const QString anio =
        "licencias: Error en el año solicitado, el año debe tener 4 digitos, verifique poir favor\n";
    // An empty expected error means only the "licencias: " prefix is checked. That covers a
    // missing --anio and an unknown --formato, whose wording this test does not pin down.
    const struct {
        QStringList opciones;
        int estado;
        QString error;
    } casos[] = {
        {{"--mes", "Marzito", "--anio", "2010"}, 2, mes},
        {{"--mes", "13", "--anio", "2010"}, 2, mes},
        {{"--mes", "", "--anio", "2010"}, 2, mes},
        {{"--mes", "3", "--anio", "0999"}, 2, anio},
        {{"--mes", "3", "--anio", "20"}, 2, anio},
        {{"--mes", "3", "--anio", "20105"}, 2, anio},
        {{"--mes", "3", "--anio", "2O10"}, 2, anio},
        {{"--mes", "3"}, 2, {}},
        {{"--mes", "3", "--anio", "2010", "--formato", "xls"}, 2, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opciones.join(' ').toStdString());
        const Resultado r = estadistica(QStringList{"--tipo", "otorgadas"} + c.opciones);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_TRUE(r.salida.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(r.error, c.error);
        } else {
            EXPECT_TRUE(r.error.startsWith("licencias: ")) << r.error.toStdString();
        }
    }
    // A --tipo other than the two sheets is refused with exit 2.
    EXPECT_EQ(estadistica({"--tipo", "todas", "--mes", "3", "--anio", "2010"}).estado, 2);
    EXPECT_EQ(e.conexion().consulta("SELECT FechaActual1 FROM TLicencias").texto("FechaActual1"), "");
    // Blanks around the month name are accepted, so the month must be trimmed before it is
    // matched.
    EXPECT_EQ(estadistica({"--tipo", "otorgadas", "--mes", " marzo ", "--anio", "2010"}).estado, 0);
}

// The listing of granted licences in March, ordered by RUT. The rejected application and the April
// one drop out, and 09.999.999-3 comes before 11.111.111-1 although it was stored later.
TEST_F(Comandos, ListadoCsvConSusColumnasEnElOrdenDelInforme)
{
    agregaMes();
    const Resultado r = listado({"--tipo", "LicOtorgadas", "--desde", "01-03-2010", "--hasta",
                                 "31-03-2010", "--orden", "rut"});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    EXPECT_EQ(r.salida,
              "NumeroLicencia,Nombres,ApPaterno,ApMaterno,LicActual,FechaActual,FolioActual,Estado\n"
              "09.999.999-3,\"ANA, MARÍA\",PÉREZ,SOTO,B,06-03-2010,CA00000002,Ok\n"
              "11.111.111-1,JUAN,PÉREZ,SOTO,B,05-03-2010,CA00000001,Ok\n");
    // Dates as a date box takes them, as every command reads them.
    EXPECT_EQ(listado({"--tipo", "licotorgadas", "--desde", "1-3-2010", "--hasta", "31/03/2010",
                       "--orden", "RUT"})
                  .salida,
              r.salida);
    // Every stored row has EsDonante "Si". The non-donor listing therefore prints only its header,
    // which adds the CorrNoDonante column, still exits 0 and writes a notice to standard error.
    const Resultado noDonantes = listado({"--tipo", "LicNoDonantes", "--desde", "01-03-2010",
                                          "--hasta", "31-03-2010"});
    EXPECT_EQ(noDonantes.estado, 0);
    EXPECT_EQ(noDonantes.salida, "NumeroLicencia,Nombres,ApPaterno,ApMaterno,LicActual,FechaActual,"
                                 "FolioActual,Estado,CorrNoDonante\n");
    EXPECT_EQ(noDonantes.error, "licencias: No se han encontrado registros en esta fecha\n");
}

TEST_F(Comandos, ListadoRechazaFechasQueNoSonFechas)
{
    // The cases are an impossible day, year-first order, a two-digit year, an empty value and a
    // year earlier than the accepted range. Each is a usage error that names the option.
    for (const char* fecha : {"31-02-2010", "2010-03-01", "01-03-10", "", "01-01-1899"}) {
        const Resultado r = listado({"--tipo", "Folios", "--desde", fecha, "--hasta", "31-03-2010"});
        EXPECT_EQ(r.estado, 2) << fecha;
        EXPECT_TRUE(r.salida.isEmpty());
        EXPECT_TRUE(r.error.contains("--desde")) << r.error.toStdString();
    }
    // An unknown listing type is a usage error as well.
    EXPECT_EQ(listado({"--tipo", "Otros", "--desde", "01-03-2010", "--hasta", "31-03-2010"}).estado, 2);
}

// With --salida the PDF goes to the file and nothing goes to standard output. Both the month sheet
// and the three-row folio listing must fit on one page.
TEST_F(Comandos, PdfDeLaHojaEnUnaPaginaYDelListado)
{
    agregaMes();
    const QString hoja = QDir(e.carpeta()).filePath("hoja.pdf");
    const Resultado r = estadistica({"--tipo", "denegadas", "--mes", "marzo", "--anio", "2010",
                                     "--formato", "pdf", "--salida", hoja});
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    EXPECT_TRUE(r.salida.isEmpty());
    QFile archivo(hoja);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray pdf = archivo.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(paginasPdf(pdf), 1);

    const QString informe = QDir(e.carpeta()).filePath("informe.pdf");
    ASSERT_EQ(listado({"--tipo", "Folios", "--desde", "01-03-2010", "--hasta", "31-03-2010",
                       "--formato", "pdf", "--salida", informe})
                  .estado,
              0);
    QFile otro(informe);
    ASSERT_TRUE(otro.open(QIODevice::ReadOnly));
    const QByteArray pdfInforme = otro.readAll();
    EXPECT_TRUE(pdfInforme.startsWith("%PDF-"));
    EXPECT_EQ(paginasPdf(pdfInforme), 1);
}

// The spreadsheets hold what the CSV holds, as an independent reader sees
// them: the header frozen and filtered, dates as dates, counts as numbers,
// headed and laid out as the printed listing and sheet are, and printing
// from the spreadsheet program as wide as one sheet.
TEST_F(Comandos, PlanillasDelListadoYDeLaHojaConLosValoresDelCsvYSusTipos)
{
    // Writes the March folio listing and the granted sheet as XLSX, then reads them back with
    // LeePlanilla. Each cell comes back with a type prefix: "t:" for text, "f:" for a date and
    // "n:" for a number.
    agregaMes();
    const QString listadoXlsx = QDir(e.carpeta()).filePath("listado.xlsx");
    const QStringList rango = {"--desde", "01-03-2010", "--hasta", "31-03-2010", "--orden", "rut"};
    const Resultado r = listado(QStringList{"--tipo", "Folios", "--formato", "xlsx", "--salida", listadoXlsx} + rango);
    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    const PlanillaLeida listada = LeePlanilla(listadoXlsx);
    ASSERT_TRUE(listada.error.isEmpty()) << listada.error.toStdString();
    EXPECT_EQ(listada.hojas, QStringList{"Listado Total de Folios"});
    EXPECT_EQ(listada.congelada, "A2");
    // Eight columns, A to H, over the header plus the three March rows. The Folios listing keeps
    // the rejected application too, so the reader sees 4 rows.
    EXPECT_EQ(listada.filtro, "A1:H4");
    EXPECT_EQ(listada.encabezadoNegrita, QList<bool>(8, true));
    // Column B must be at least as wide as the longest name it holds.
    EXPECT_GE(listada.anchos.value("B"), QString("ANA, MARÍA").size());
    EXPECT_EQ(listada.filas.value(0), QStringList({"t:R.U.T.", "t:Nombres", "t:Apellido Paterno", "t:Apellido Materno",
                                                   "t:Clases", "t:Fecha", "t:Folio", "t:Estado"}));
    EXPECT_EQ(listada.filas.value(1), QStringList({"t:09.999.999-3", "t:ANA, MARÍA", "t:PÉREZ", "t:SOTO", "t:B",
                                                    "f:06-03-2010", "t:CA00000002", "t:Ok"}));
    EXPECT_EQ(listada.filas.size(), 4);
    EXPECT_EQ(listada.orientacion, "landscape");
    EXPECT_EQ(listada.paginasAncho, 1);
    // One page wide and 0 pages tall, which leaves the page count down the sheet to the
    // spreadsheet program.
    EXPECT_EQ(listada.paginasAlto, 0);
    EXPECT_EQ(listada.filasRepetidas, "$1:$1");

    const QString hojaXlsx = QDir(e.carpeta()).filePath("hoja.xlsx");
    const QStringList mes = {"--tipo", "otorgadas", "--mes", "3", "--anio", "2010"};
    ASSERT_EQ(estadistica(mes + QStringList{"--formato", "XLSX", "--salida", hojaXlsx}).estado, 0);
    const PlanillaLeida hoja = LeePlanilla(hojaXlsx);
    ASSERT_TRUE(hoja.error.isEmpty()) << hoja.error.toStdString();
    EXPECT_EQ(hoja.hojas, QStringList{"Licencias otorgadas"});
    EXPECT_EQ(hoja.orientacion, "landscape");
    EXPECT_EQ(hoja.paginasAncho, 1);
    EXPECT_EQ(hoja.paginasAlto, 1);
    // section(',', 1) takes everything after the first comma, so a value is kept whole even if it
    // held a comma.
    QMap<QString, QString> cajas;  // what the CSV says each box shows
    for (const QString& linea : estadistica(mes).salida.split('\n', Qt::SkipEmptyParts)) {
        cajas[linea.section(',', 0, 0)] = linea.section(',', 1);
    }
    // The index of the first row at or after `desde` whose column A reads `leyenda`, or -1 if
    // there is none.
    const auto fila = [&](const QString& leyenda, int desde) {
        for (int i = desde; i < hoja.filas.size(); ++i) {
            if (hoja.filas[i].value(0) == leyenda) {
                return i;
            }
        }
        return -1;
    };
    // The second row holds "Mes" and its name in A and B, and "Año" and the year in F and G.
    EXPECT_EQ(hoja.filas.value(1).mid(0, 7), QStringList({"t:Mes", "t:Marzo", "", "", "", "t:Año", "t:2010"}));
    // The first table: each class's heading over its H and M, "Total" last,
    // each row's counts under them.
    const int encabezado = fila("t:Petición de Licencia", 0);
    ASSERT_GT(encabezado, 0);
    EXPECT_EQ(hoja.filas[encabezado].mid(1, 16),
              QStringList({"t:A1", "", "t:A2", "", "t:B", "", "t:C", "", "t:D", "", "t:E", "", "t:F", "", "t:Total", ""}));
    // Row numbers in the sheet start at 1, so index `encabezado` is row encabezado+1. The class
    // heading must span the two cells of its H and M columns.
    EXPECT_TRUE(hoja.combinadas.contains(QString("F%1:G%1").arg(encabezado + 1))) << hoja.combinadas.join(' ').toStdString();
    EXPECT_EQ(hoja.filas[encabezado + 1].mid(1, 4), QStringList({"t:H", "t:M", "t:H", "t:M"}));
    // The second "Petición de Licencia" heading opens the professional table, and the row above it
    // carries that table's spaced-out caption.
    const int profesionales = fila("t:Petición de Licencia", encabezado + 1);
    ASSERT_GT(profesionales, encabezado);
    EXPECT_EQ(hoja.filas[profesionales - 1].value(1), "t:L i c e n c i a s P r o f e s i o n a l e s");
    // For each legend, the numbers in its row must equal the CSV's boxes class by class, H before
    // M. For example, code "CC", class "B" and sex "H" read box NE_CCBH.
    const struct {
        const char* leyenda;
        const char* codigo;
        int desde;
        QStringList clases;
    } filas[] = {
        {"t:Cambio de Clase", "CC", encabezado, {"A1a", "A2a", "B", "C", "D", "E", "F", "T"}},
        {"t:1º vez (B,C,D,E,F)", "PV", encabezado, {"A1a", "A2a", "B", "C", "D", "E", "F", "T"}},
        {"t:T O T A L", "T", encabezado, {"A1a", "A2a", "B", "C", "D", "E", "F", "T"}},
        {"t:T O T A L", "T", profesionales, {"A1", "A2", "A3", "A4", "A5", "TP"}},
    };
    for (const auto& f : filas) {
        const int i = fila(QString::fromUtf8(f.leyenda), f.desde);
        // Searching from `desde` and requiring a later row makes the professional "T O T A L"
        // match the second table's row, not the first.
        ASSERT_GT(i, f.desde) << f.leyenda;
        QStringList esperadas;
        for (const QString& clase : f.clases) {
            for (const char* sexo : {"H", "M"}) {
                esperadas << "n:" + cajas.value(QString("NE_%1%2%3").arg(f.codigo, clase, sexo));
            }
        }
        EXPECT_EQ(hoja.filas[i].mid(1, esperadas.size()), esperadas) << f.leyenda;
    }
    // ODS is not an accepted format, so the request is a usage error.
    EXPECT_EQ(estadistica(mes + QStringList{"--formato", "ods"}).estado, 2);
}

}  // namespace
