/*
 * Tests that the print command, run with --folio and --pdf, either writes a whole new PDF at the
 * destination or fails and leaves what was there untouched. SetUp puts one doctor and one licence
 * row in the environment's database. The imprimir helper then runs the command through
 * EjecutaComando against that same data source. Each test checks the exit state, standard output
 * and error text, and then the bytes and sibling files left on disk. The cases are a full disk, an
 * existing PDF replaced, and destinations that are a directory, a non-regular file or one of the
 * SQLite database's own files.
 */
#include "destinos_prueba.h"
#include "entorno.h"
#include "linea_comandos.h"
#include "prueba.h"
#include "register/comando_imprimir.h"
#include "shell/comando.h"
#include "shell/datos/recordset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace {

// Folio of the only licence row SetUp stores, and the one every run of the command asks to print.
const QString Folio = QStringLiteral("CA04354520");
// Bytes of a PDF that already sits at the destination; tests compare the file with it to tell kept
// from replaced.
const QByteArray Anterior = "%PDF-1.4 la solicitud impresa ayer\n%%EOF\n";

class ComandoImprimirPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The command needs a doctor and a licence in state "Ok" under Folio, so there is
        // something to print.
        e.agregaMedico("DRA. ANA MUÑOZ");
        e.agregaLicencia({{"FolioActual", Folio}, {"FechaActual", "10-12-2026"},
                          {"Nombres", "JUAN ANDRÉS"}, {"Estado", "Ok"}});
    }
    ResultadoComando imprimir(const QString& pdf)
    {
        // Runs the command as typed on a command line, against the same database SetUp filled.
        return EjecutaComando(ComandoImprimir, {"imprimir", "--folio", Folio, "--pdf", pdf},
                              e.origen());
    }
    static QByteArray lee(const QString& ruta)
    {
        QFile archivo(ruta);
        // A missing file reads as "(no existe)" rather than as empty bytes, so a deleted
        // destination never compares equal to Anterior.
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(no existe)");
    }

    Entorno e;
};

}  // namespace

TEST_F(ComandoImprimirPdf, UnDiscoLlenoTerminaConErrorYDejaElPdfAnterior)
{
    // A 4096-byte disk; where it cannot be mounted the test is skipped, not failed.
    DiscoLleno disco(4096);
    if (!disco.montado()) {
        GTEST_SKIP() << "llenar un disco de prueba requiere montar un tmpfs (root)";
    }
    // The earlier PDF is written to the small disk before the command runs, so the test can show
    // it survives the failure.
    disco.escribe("solicitud.pdf", Anterior);
    const ResultadoComando r = imprimir(disco.ruta("solicitud.pdf"));
    EXPECT_EQ(r.estado, Salida::Fallo);
    EXPECT_EQ(r.salida, "");
    // Only the start (prefix and path) and the end (the file was kept) are pinned; the system's
    // reason in between is not.
    EXPECT_TRUE(r.error.startsWith(
        QStringLiteral("licencias: No fue posible escribir el archivo PDF «%1»: ")
            .arg(disco.ruta("solicitud.pdf"))))
        << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith("El archivo anterior, si lo había, quedó como estaba.\n"))
        << r.error.toStdString();
    EXPECT_EQ(lee(disco.ruta("solicitud.pdf")), Anterior);
    // Nothing else is left beside the kept file, not even a partial or temporary one.
    EXPECT_EQ(QDir(disco.ruta(".")).entryList(QDir::Files), QStringList{"solicitud.pdf"});
}

TEST_F(ComandoImprimirPdf, UnPdfEnteroReemplazaAlAnterior)
{
    const QString pdf = QDir(e.carpeta()).filePath("solicitud.pdf");
    QFile anterior(pdf);
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    anterior.write(Anterior);
    anterior.close();
    const ResultadoComando r = imprimir(pdf);
    EXPECT_EQ(r.estado, Salida::Exito) << r.error.toStdString();
    const QByteArray nuevo = lee(pdf);
    EXPECT_TRUE(nuevo.startsWith("%PDF-"));
    EXPECT_TRUE(nuevo.trimmed().endsWith("%%EOF"));
    EXPECT_NE(nuevo, Anterior);
    // The "solicitud.pdf*" pattern would also catch any leftover sibling whose name starts with
    // the target's; only the target itself may remain.
    EXPECT_EQ(QDir(e.carpeta()).entryList({"solicitud.pdf*"}, QDir::Files), QStringList{"solicitud.pdf"});
}

TEST_F(ComandoImprimirPdf, RechazaUnDestinoQueNoEsUnArchivoComunOEsDeLaBase)
{
    // A directory with a PDF-like name is the first destination that must be refused.
    QDir(e.carpeta()).mkdir("carpeta.pdf");
    struct Caso {
        QString destino;
        QString motivo;
    };
    std::vector<Caso> casos = {
        {QDir(e.carpeta()).filePath("carpeta.pdf"),
         "«" + QDir(e.carpeta()).filePath("carpeta.pdf") + "» es una carpeta, no un archivo"},
    };
    // The database's files are looked at, never opened, here as in the program.
    for (const QString& especial : DestinosNoComunes(e.carpeta())) {
        // Each special destination is refused with the same non-regular-file reason.
        casos.push_back({especial, "«" + especial + "» no es un archivo común (es un dispositivo o un canal del sistema)"});
    }
    // Only an SQLite database lives in a file. With another engine base stays empty, so no
    // database-file cases are added.
    const QString base = e.origen().motor == OrigenDatos::Motor::SQLite ? e.origen().ruta : QString();
    // The database file and its -wal and -shm companions each make a case.
    for (const QString& propio : {base, base + "-wal", base + "-shm"}) {
        if (!base.isEmpty()) {
            casos.push_back({propio, "«" + propio + "» es un archivo de la base de datos en uso y no se reemplaza"});
        }
    }
    // Taken before any run, so the check after the loop shows the database file was never written.
    const QDateTime modificada = QFileInfo(base).lastModified();
    for (const auto& c : casos) {
        const ResultadoComando r = imprimir(c.destino);
        EXPECT_EQ(r.estado, Salida::Fallo) << c.destino.toStdString();
        EXPECT_EQ(r.error, QStringLiteral("licencias: No fue posible escribir el archivo PDF «%1»: %2.\n")
                               .arg(c.destino, c.motivo));
        EXPECT_EQ(r.salida, "");
    }
    // The refused directory is still a directory, the database file is unchanged, and the single
    // licence row remains.
    EXPECT_TRUE(QFileInfo(QDir(e.carpeta()).filePath("carpeta.pdf")).isDir());
    EXPECT_EQ(QFileInfo(base).lastModified(), modificada);
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TLicencias").texto("n"), "1");
}
