// A mistyped path in --db names a SQLite file that does not exist: every
// command refuses it, naming it, and makes nothing, except the two that
// make a new database (the program's start and "usuario agregar").

#include "fiabilidad.h"
#include "prueba.h"

#include <QDir>
#include <QTemporaryDir>

// Each command runs against a path inside a fresh temporary folder, so nothing exists there
// beforehand and any file a command made would show up in the folder listing checked after each
// run.
TEST(BaseInexistente, CadaComandoLaRechazaNombrandolaYNoCreaNada)
{
    QTemporaryDir carpeta;
    const QString ruta = QDir(carpeta.path()).filePath("licencais.sqlite");
    // The "sqlite:" prefix gives --db the SQLite engine and this path, as the other tests pass it
    // through TextoOrigen.
    const QString db = "sqlite:" + ruta;
    const QStringList comandos[] = {
        {"bitacora"},
        {"usuario", "listar"},
        {"planos", "--tipo", "licencias", "--desde", "01-06-2010", "--hasta", "30-06-2010", "--planos",
         carpeta.path() + "/planos"},
        {"listado", "--tipo", "Folios", "--desde", "01-06-2010", "--hasta", "30-06-2010"},
        {"estadistica", "--tipo", "otorgadas", "--mes", "6", "--anio", "2010"},
        {"imprimir", "--folio", "CA04354520", "--pdf", carpeta.path() + "/f.pdf"},
        {"respaldo", "--destino", carpeta.path() + "/copia.sqlite"},
    };
    // The same --db is appended to every command, so only the command itself differs between runs.
    for (const QStringList& comando : comandos) {
        QProcess proceso;
        ASSERT_TRUE(Inicia(proceso, ProgramaLicencias, comando + QStringList{"--db", db}));
        // Standard input is closed at once, so a command that reads from it gets end of input
        // instead of waiting until the 60-second limit.
        proceso.closeWriteChannel();
        ASSERT_TRUE(proceso.waitForFinished(60000));
        const QString error = QString::fromUtf8(proceso.readAllStandardError());
        EXPECT_EQ(proceso.exitCode(), 1) << comando.join(' ').toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(error.contains("No existe la base de datos «" + ruta + "»")) << error.toStdString();
        // After each refusal the folder must still be empty: no database file, no companion file,
        // and no output folder, PDF or copy. The "." and ".." entries are left out of the listing.
        EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
            << comando.join(' ').toStdString();
    }

    // Only after every refusal does "usuario agregar" run, and it is expected to make the
    // database; the password is fed through standard input, followed by a newline.
    QProcess agrega;
    ASSERT_TRUE(Inicia(agrega, ProgramaLicencias,
                       {"usuario", "agregar", "ana", "--nombre", "Ana", "--accesos", "1", "--db", db}));
    agrega.write("abc123\n");
    agrega.closeWriteChannel();
    ASSERT_TRUE(agrega.waitForFinished(60000));
    EXPECT_EQ(agrega.exitCode(), 0) << agrega.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(ruta));
}
