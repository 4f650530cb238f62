/*
 * Tests that the print command, run with --folio and --pdf, either replaces the destination PDF
 * whole or fails and leaves the old file as it was. SetUp stores one doctor and one licence row.
 * The imprimir helper runs the command against that database through EjecutaComando. Each test
 * then checks the exit state, the output and error text, and what is left on disk. The refused
 * destinations come from DestinosRechazados, each with the reason the command must report.
 */
#include "destinos_prueba.h"
#include "entorno.h"
#include "linea_comandos.h"
#include "prueba.h"
#include "registro/comando_imprimir.h"
#include "shell/comando.h"
#include "datos/recordset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Folio of the licence SetUp stores, and the one each run prints.
const QString Folio = QStringLiteral("CA04354520");
// Bytes of an earlier PDF at the destination, compared with the file afterwards to tell kept from
// replaced.
const QByteArray Anterior = "%PDF-1.4 la solicitud impresa ayer\n%%EOF\n";

class ComandoImprimirPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        e.agregaMedico("DRA. ANA MUÑOZ");
        e.agregaLicencia({{"FolioActual", Folio}, {"FechaActual", "10-12-2026"},
                          {"Nombres", "JUAN ANDRÉS"}, {"Estado", "Ok"}});
    }
    ResultadoComando imprimir(const QString& pdf)
    {
        return EjecutaComando(ComandoImprimir, {"imprimir", "--folio", Folio, "--pdf", pdf},
                              e.origen());
    }
    static QByteArray lee(const QString& ruta)
    {
        QFile archivo(ruta);
        // A missing file reads as "(no existe)", so a deleted destination never matches Anterior.
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(no existe)");
    }

    Entorno e;
};

}  // namespace

TEST_F(ComandoImprimirPdf, UnDiscoLlenoTerminaConErrorYDejaElPdfAnterior)
{
    // A 4096-byte disk that needs a tmpfs mount; without one the test is skipped.
    DiscoLleno disco(4096);
    if (!disco.montado()) {
        GTEST_SKIP() << "llenar un disco de prueba requiere montar un tmpfs (root)";
    }
    disco.escribe("solicitud.pdf", Anterior);
    const ResultadoComando r = imprimir(disco.ruta("solicitud.pdf"));
    EXPECT_EQ(r.estado, Salida::Fallo);
    EXPECT_EQ(r.salida, "");
    // The start (prefix and path) and the end (file kept) are fixed; the system's reason in the
    // middle is not.
    EXPECT_TRUE(r.error.startsWith(
        QStringLiteral("licencias: No fue posible escribir el archivo PDF «%1»: ")
            .arg(disco.ruta("solicitud.pdf"))))
        << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith("El archivo anterior, si lo había, quedó como estaba.\n"))
        << r.error.toStdString();
    EXPECT_EQ(lee(disco.ruta("solicitud.pdf")), Anterior);
    // No partial or temporary file is left next to the kept one.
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
    // The pattern also matches leftover siblings such as a temporary copy; only the target may
    // remain.
    EXPECT_EQ(QDir(e.carpeta()).entryList({"solicitud.pdf*"}, QDir::Files), QStringList{"solicitud.pdf"});
}

TEST_F(ComandoImprimirPdf, RechazaUnDestinoQueNoEsUnArchivoComunOEsDeLaBase)
{
    // The base path is only set for SQLite, where the database is a file; with a server engine it
    // stays empty.
    const QString base = e.origen().motor == OrigenDatos::Motor::SQLite ? e.origen().ruta : QString();
    // Each case holds a path (ruta) and the reason (motivo) that must appear after it in the
    // error.
    const auto casos = DestinosRechazados(e.carpeta(), base);
    // Recorded before the runs so the check afterwards shows the database file was not written.
    const QDateTime modificada = QFileInfo(base).lastModified();
    for (const auto& c : casos) {
        const ResultadoComando r = imprimir(c.ruta);
        EXPECT_EQ(r.estado, Salida::Fallo) << c.ruta.toStdString();
        EXPECT_EQ(r.error, QStringLiteral("licencias: No fue posible escribir el archivo PDF «%1»: %2.\n")
                               .arg(c.ruta, c.motivo));
        EXPECT_EQ(r.salida, "");
    }
    // After all runs, the folder's "carpeta" entry is still a directory, the database file is
    // unmodified and the one licence row remains.
    EXPECT_TRUE(QFileInfo(QDir(e.carpeta()).filePath("carpeta")).isDir());
    EXPECT_EQ(QFileInfo(base).lastModified(), modificada);
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TLicencias").texto("n"), "1");
}
