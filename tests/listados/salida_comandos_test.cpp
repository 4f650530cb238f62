/*
 * Tests that the listado and estadistica commands, when given a destination they cannot write, end
 * with Salida::Fallo and an error naming the path and the reason, print nothing on standard
 * output, and leave the earlier file and the database as they were. The fixture stores two March
 * 2010 requests and wraps both commands with a fixed range, so each case only adds a format and a
 * destination. errorDeLaTerminal points the process's real stderr at a temporary file, so a test
 * can also check that Qt printed no warnings of its own. The full-disk cases need a small mounted
 * tmpfs and are skipped when DiscoLleno cannot mount one.
 */
#include "destinos_prueba.h"
#include "fixtura.h"
#include "linea_comandos.h"
#include "listados/comandos_listados.h"
#include "shell/comando.h"
#include "datos/recordset.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace {

// What reaches the terminal's standard error while `paso` runs, besides the
// command's own stream: Qt's warnings, for instance.
QByteArray errorDeLaTerminal(const std::function<void()>& paso)
{
    // The capture file must be open before its handle can be the target of dup2; after stderr is
    // restored, its contents are read back.
    QTemporaryFile captura;
    captura.open();
    // Flushing first keeps text buffered before the call out of the capture. The flush after paso
    // pushes whatever the step buffered into the file before the real descriptor returns.
    std::fflush(stderr);
    // dup keeps a copy of the real stderr descriptor, so it can be put back with dup2 and then
    // closed.
    const int guardado = ::dup(STDERR_FILENO);
    ::dup2(captura.handle(), STDERR_FILENO);
    paso();
    std::fflush(stderr);
    ::dup2(guardado, STDERR_FILENO);
    ::close(guardado);
    // Writing left the position at the end of the file; seeking to 0 lets readAll return
    // everything captured.
    captura.seek(0);
    return captura.readAll();
}

class SalidaComandos : public Listados {
protected:
    // Two requests on 5 and 6 March 2010, inside the March ranges that listado and estadistica ask
    // for below.
    void SetUp() override { agrega({solicitud("05-03-2010"), solicitud("06-03-2010")}); }

    static ResultadoComando listado(const OrigenDatos& origen, const QStringList& opciones)
    {
        // The range options are fixed here, so callers append only --formato and --salida.
        return EjecutaComando(ComandoListado,
                              QStringList{"listado", "--tipo", "Folios", "--desde", "01-03-2010",
                                          "--hasta", "31-03-2010"} + opciones,
                              origen);
    }
    static ResultadoComando estadistica(const OrigenDatos& origen, const QStringList& opciones)
    {
        return EjecutaComando(ComandoEstadistica,
                              QStringList{"estadistica", "--tipo", "otorgadas", "--mes", "3", "--anio",
                                          "2010"} + opciones,
                              origen);
    }
    // A missing file reads as "(no existe)", so a check against the earlier content fails visibly
    // instead of matching empty bytes.
    static QByteArray lee(const QString& ruta)
    {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(no existe)");
    }
};

TEST_F(SalidaComandos, UnDestinoQueNoEsUnArchivoComunOEsDeLaBaseSeRechazaSinAvisosDeQt)
{
    // Only an SQLite source has a database file on disk that could be named as an output; other
    // engines pass a null QString as base.
    const QString base = e.origen().motor == OrigenDatos::Motor::SQLite ? e.origen().ruta : QString();
    auto casos = DestinosRechazados(e.carpeta(), base);
    // Adds a destination whose parent folder is missing, with the reason the command must report
    // for it.
    casos.push_back({QDir(e.carpeta()).filePath("no/existe/listado.csv"),
                     "no existe la carpeta «" + QDir(e.carpeta()).filePath("no/existe") + "»"});
    // The database file's modification time before any attempt, compared at the end to show that
    // no rejected write touched it.
    const QDateTime modificada = QFileInfo(base).lastModified();
    for (const auto& c : casos) {
        for (const auto& formato : {QStringList{"--formato", "csv"}, QStringList{"--formato", "pdf"}}) {
            // Each destination runs under two formats and two commands, four runs in all.
            for (auto* comando : {&SalidaComandos::listado, &SalidaComandos::estadistica}) {
                ResultadoComando r{};
                const QByteArray terminal = errorDeLaTerminal(
                    [&] { r = comando(e.origen(), formato + QStringList{"--salida", c.ruta}); });
                SCOPED_TRACE((c.ruta + " " + formato.join(' ')).toStdString());
                EXPECT_EQ(r.estado, Salida::Fallo);
                EXPECT_EQ(r.error, QStringLiteral("licencias: No fue posible escribir el archivo «%1»: %2.\n")
                                       .arg(c.ruta, c.motivo));
                EXPECT_EQ(r.salida, "");
                // An empty capture means nothing besides the command's own error text reached the
                // terminal's stderr.
                EXPECT_EQ(terminal, "");
            }
        }
    }
    EXPECT_EQ(QFileInfo(base).lastModified(), modificada);
    // Still the two rows stored in SetUp, so no run added or removed any.
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TLicencias").texto("n"), "2");
}

TEST_F(SalidaComandos, UnDiscoLlenoTerminaConErrorYDejaElArchivoAnterior)
{
    DiscoLleno disco(4096);
    if (!disco.montado()) {
        GTEST_SKIP() << "llenar un disco de prueba requiere montar un tmpfs (root)";
    }
    const QByteArray anterior = "el informe de ayer\n";
    // Puts an earlier file at the destination, so the test can check that a failed write leaves it
    // byte for byte.
    disco.escribe("informe", anterior);
    for (const auto& [comando, formato] :
         {std::pair{&SalidaComandos::listado, "pdf"}, {&SalidaComandos::estadistica, "pdf"}}) {
        const ResultadoComando r =
            comando(e.origen(), {"--formato", formato, "--salida", disco.ruta("informe")});
        EXPECT_EQ(r.estado, Salida::Fallo);
        EXPECT_TRUE(r.error.startsWith(
            QStringLiteral("licencias: No fue posible escribir el archivo «%1»: el disco se llenó")
                .arg(disco.ruta("informe"))))
            << r.error.toStdString();
        EXPECT_EQ(lee(disco.ruta("informe")), anterior);
        // Only "informe" remains in the folder, so no partial file is left beside it.
        EXPECT_EQ(QDir(disco.ruta(".")).entryList(QDir::Files), QStringList{"informe"});
    }
}

}  // namespace

// The spreadsheet is first made whole in the temporary folder: there, a
// full disk is a failure too, and the earlier file stays.
TEST_F(SalidaComandos, UnaPlanillaSinLugarEnLaCarpetaTemporalTerminaConError)
{
    DiscoLleno disco(4096);
    if (!disco.montado()) {
        GTEST_SKIP() << "llenar un disco de prueba requiere montar un tmpfs (root)";
    }
    const QString destino = QDir(e.carpeta()).filePath("informe.xlsx");
    const QByteArray anterior = "la planilla de ayer";
    {
        QFile archivo(destino);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly) && archivo.write(anterior) == anterior.size());
    }
    // Saves TMPDIR and points it at the full disk, so the spreadsheet's temporary copy has no
    // room. The old value is restored right after the command, so later code uses the usual
    // temporary folder.
    const QByteArray temporal = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disco.ruta(".")));
    const ResultadoComando r = listado(e.origen(), {"--formato", "xlsx", "--salida", destino});
    qputenv("TMPDIR", temporal);
    EXPECT_EQ(r.estado, Salida::Fallo);
    EXPECT_TRUE(r.error.startsWith("licencias: No fue posible")) << r.error.toStdString();
    EXPECT_EQ(lee(destino), anterior);
    // No file matching "licencias-*" is left in that temporary folder after the failure.
    EXPECT_EQ(QDir(disco.ruta(".")).entryList({"licencias-*"}, QDir::Files), QStringList());
}
