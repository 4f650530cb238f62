// Reading an earlier database: a CSV export as the export tool writes it,
// the dates of the earlier engines, and each kind of origin opened read-only.

#include "importacion/fecha_importada.h"
#include "importacion/lector_csv.h"
#include "importacion/origen_importacion.h"
#include "origen_prueba.h"
#include "prueba.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using Registro = std::vector<std::optional<QString>>;

// Reads the whole text through LectorCsv and returns every record. Any read error fails the
// calling test with the reader's message, so a case that expects an error must drive the reader
// itself, as the unclosed-quote test does.
std::vector<Registro> lee(const QByteArray& texto, Codificacion codificacion = Codificacion::Utf8)
{
    QBuffer entrada;
    // The data is set before the buffer is opened read-only, so the reader starts at its first
    // byte.
    entrada.setData(texto);
    entrada.open(QIODevice::ReadOnly);
    LectorCsv lector(entrada, codificacion);
    std::vector<Registro> registros;
    // The loop ends at the first empty optional from siguiente; each record is copied out before
    // the next call.
    while (auto registro = lector.siguiente()) {
        registros.push_back(*registro);
    }
    // This is checked after the loop, so an error that cut the reading short still fails the test.
    EXPECT_TRUE(lector.error().isEmpty()) << lector.error().toStdString();
    return registros;
}

}  // namespace

TEST(LectorCsv, LeeLoQueEscribeLaHerramientaDeExportacion)
{
    // The header ends in LF and the first record in CRLF, and the last record has no final
    // newline. Quoted fields hold doubled quotes, a comma and a newline.
    const QByteArray exportado =
        "FolioActual,Nombres,Edad,Observaciones,FechaActual\n"
        "\"CA00000001\",\"JOSÉ \"\"PEPE\"\" O'HIGGINS\",34,\"una, dos\ny tres\",\"10-06-2010\"\r\n"
        "\"CA00000002\",\"\",,\"\",\n"
        "\"CA00000003\",\"MUÑOZ\",7,,\"01-07-2010\"";
    const auto registros = lee(exportado);
    // There must be four records: the quoted newline must not split record 1, and the unterminated
    // last line must still count.
    ASSERT_EQ(registros.size(), 4u);
    EXPECT_EQ(registros[0], Registro({"FolioActual", "Nombres", "Edad", "Observaciones", "FechaActual"}));
    // Each doubled quote becomes one quote, and the newline inside the quotes stays in the value.
    EXPECT_EQ(registros[1], Registro({"CA00000001", "JOSÉ \"PEPE\" O'HIGGINS", "34", "una, dos\ny tres", "10-06-2010"}));
    // A quoted empty field is an empty text; an unquoted one is a null.
    EXPECT_EQ(registros[2], Registro({"CA00000002", "", std::nullopt, "", std::nullopt}));
    EXPECT_EQ(registros[3], Registro({"CA00000003", "MUÑOZ", "7", std::nullopt, "01-07-2010"}));
}

TEST(LectorCsv, EnLaPaginaDeCodigosDeLasEstacionesYConUnaComillaSinCerrar)
{
    // These bytes are read as windows-1252 and must come out as the expected text.
    const auto registros = lee("\"N\xd1U\xd1OA\",\"\x80 5\"\n", Codificacion::Windows1252);
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0], Registro({"NÑUÑOA", "€ 5"}));

    QBuffer entrada;
    // The second line opens a quote that is never closed before the end of the input.
    entrada.setData("a,b\n\"abierta,sin cerrar\n");
    entrada.open(QIODevice::ReadOnly);
    LectorCsv lector(entrada, Codificacion::Utf8);
    lector.siguiente();
    lector.siguiente();
    EXPECT_TRUE(lector.error().contains("línea 2")) << lector.error().toStdString();
}

TEST(FechaImportada, CadaFormaDeLosMotoresAnterioresYLoQueNoEsFecha)
{
    // Each case gives the input value and the expected date: dd-mm-yyyy text, an empty text for
    // null or blank input, and nullopt for anything that is not a date. For example, "1/6/2010" is
    // padded to "01-06-2010", ISO order is turned around, times are dropped, "31-02-2010" is
    // refused, and year 999 is padded to "0999".
    const struct {
        QVariant valor;
        std::optional<QString> fecha;
    } casos[] = {
        {"10-06-2010", "10-06-2010"},
        {"1/6/2010", "01-06-2010"},
        {"10/06/2010 00:00:00", "10-06-2010"},
        {"2010-06-10", "10-06-2010"},
        {"2010-06-10 13:45:00", "10-06-2010"},
        {QDate(2010, 6, 10), "10-06-2010"},
        {QDateTime(QDate(2010, 6, 10), QTime(9, 0)), "10-06-2010"},
        {QVariant(), ""},
        {"  ", ""},
        {"31-02-2010", std::nullopt},
        {"10.06.2010", std::nullopt},
        {"mañana", std::nullopt},
        // A server's date the program's four-digit year cannot hold.
        {QDate(10000, 1, 1), std::nullopt},
        {QDate(999, 12, 31), "31-12-0999"},
    };
    for (const auto& caso : casos) {
        // The input is streamed on failure, so the failing case can be identified.
        EXPECT_EQ(FechaImportada(caso.valor), caso.fecha) << caso.valor.toString().toStdString();
    }
}

TEST(OrigenImportacion, CadaClaseDeOrigenSeLeeSinTocarlo)
{
    QTemporaryDir carpeta;
    const QString archivo = QDir(carpeta.path()).filePath("anterior.sqlite");
    {
        // A file as another program left it, in its own journal mode.
        QSqlDatabase base = QSqlDatabase::addDatabase("QSQLITE", "anterior");
        base.setDatabaseName(archivo);
        ASSERT_TRUE(base.open());
        QSqlQuery(base).exec("CREATE TABLE TMedicos (Id INTEGER PRIMARY KEY, Nombres TEXT)");
        // The second row stores NULL, which both origins must hand back as a null value.
        QSqlQuery(base).exec("INSERT INTO TMedicos (Nombres) VALUES ('DR. PEDRO SOTO'), (NULL)");
        base.close();
    }
    QSqlDatabase::removeDatabase("anterior");
    const QString csv = QDir(carpeta.path()).filePath("exportado");
    QDir().mkdir(csv);
    // The folder holds "tmedicos.CSV" while the test asks for "TMedicos", so the lookup must
    // ignore case. The unquoted empty field in row 2 must read as a null, like the SQLite NULL.
    EscribeArchivo(QDir(csv).filePath("tmedicos.CSV"), "Id,Nombres\n1,\"DR. PEDRO SOTO\"\n2,\n");

    QString error;
    // The same checks run on the file named with a "sqlite:" prefix and on the folder given as a
    // plain path.
    for (const QString& texto : {"sqlite:" + archivo, csv}) {
        SCOPED_TRACE(texto.toStdString());
        const auto origen = AbreOrigen(texto, Codificacion::Utf8, &error);
        ASSERT_TRUE(origen) << error.toStdString();
        QStringList columnas;
        std::vector<QVariantList> filas;
        // recorre passes the column names to the first callback, then each row to the second, and
        // returns true when it found the table.
        EXPECT_TRUE(origen->recorre("TMedicos", [&](const QStringList& c) { columnas = c; },
                                    [&](const FilaLeida& f) { filas.push_back({f.valor(0), f.valor(1)}); }));
        EXPECT_EQ(columnas, QStringList({"Id", "Nombres"}));
        ASSERT_EQ(filas.size(), 2u);
        EXPECT_EQ(filas[0].value(1).toString(), "DR. PEDRO SOTO");
        EXPECT_TRUE(filas[1].value(1).isNull());
        // A table the origin does not have makes recorre return false.
        EXPECT_FALSE(origen->recorre("TJefe", [](const QStringList&) {}, [](const FilaLeida&) {}));
    }
    // Read-only: no write-ahead log, no schema, nothing added beside the file.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList({"anterior.sqlite"}));

    // There is one missing origin of each form (SQLite file, folder and ODBC data source), and
    // each must fail with the same message.
    for (const QString& falta : {QString("sqlite:" + carpeta.path() + "/no-esta.sqlite"),
                                 QString(carpeta.path() + "/no-esta"), QString("odbc:FuenteQueNoExiste")}) {
        // The error is cleared so that the text checked comes from this call alone.
        error.clear();
        EXPECT_FALSE(AbreOrigen(falta, Codificacion::Utf8, &error)) << falta.toStdString();
        EXPECT_TRUE(error.contains("No existe el origen")) << error.toStdString();
    }
}
