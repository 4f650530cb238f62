// An import killed half way leaves the destination as it was, and a later
// run finishes it.

#include "app/esquema_sistema.h"
#include "prueba.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

// Enough rows that the import is still writing when the test kills it.
constexpr int FilasOrigen = 150000;

void creaOrigenGrande(const QString& archivo)
{
    {
        // A named connection, so it does not disturb the default one. The inner scope destroys
        // base and consulta before removeDatabase, which Qt requires of a connection still in use.
        QSqlDatabase base = QSqlDatabase::addDatabase("QSQLITE", "grande");
        base.setDatabaseName(archivo);
        ASSERT_TRUE(base.open());
        QSqlQuery consulta(base);
        ASSERT_TRUE(consulta.exec("CREATE TABLE TLicencias (Posicion INTEGER, FolioActual TEXT, "
                                  "FechaActual TEXT, Nombres TEXT, Domicilio TEXT)"));
        // The recursive CTE counts i from 1 to FilasOrigen. For i = 5 it inserts Posicion 5, folio
        // GR5 and NOMBRE 5, all with the same date.
        ASSERT_TRUE(consulta.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO TLicencias SELECT i, 'GR' || i, '15-06-2010', 'NOMBRE ' || i, "
            "'CALLE LARGA DE LA COMUNA ' || i FROM n").arg(FilasOrigen)));
        base.close();
    }
    QSqlDatabase::removeDatabase("grande");
}

// Starts the program with `argumentos` and waits until it has written well
// into the destination's log; false when it ended before.
bool importaHastaLaMitad(QProcess& hijo, const QStringList& argumentos, const QString& destino)
{
    // PROGRAMA_LICENCIAS is started as a separate process, so it can be killed without ending the
    // test.
    hijo.start(PROGRAMA_LICENCIAS, argumentos);
    if (!hijo.waitForStarted()) {
        return false;
    }
    QElapsedTimer reloj;
    reloj.start();
    // Polls every 20 ms until SQLite's write-ahead log next to the destination reaches 8 MiB, the
    // child ends, or 60 seconds pass.
    while (QFileInfo(destino + "-wal").size() < 8 * 1024 * 1024 && hijo.state() == QProcess::Running &&
           reloj.elapsed() < 60000) {
        QThread::msleep(20);
    }
    return hijo.state() == QProcess::Running;
}

int cuenta(Conexion& conexion, const QString& sql)
{
    const Recordset r = conexion.consulta(sql);
    return r.valor(r.columnas().first()).toInt();
}

}  // namespace

TEST(ImportarInterrumpida, MatadaAMediasDejaElDestinoEnteroYOtraCorridaLaTermina)
{
    QTemporaryDir carpeta;
    const QString origen = QDir(carpeta.path()).filePath("grande.sqlite");
    const QString destino = QDir(carpeta.path()).filePath("destino.sqlite");
    creaOrigenGrande(origen);
    // Opening the file that does not exist yet creates it with the tables, so one earlier row can
    // be stored at position 900000.
    AbreBase(OrigenDatos::sqlite(destino))
        ->ejecuta("INSERT INTO TLicencias (Posicion, FolioActual, FechaActual) VALUES (900000, 'PREVIA', '01-06-2010')");
    const QStringList argumentos = {"--db", "sqlite:" + destino, "importar", "--origen", "sqlite:" + origen};

    QProcess hijo;
    // Killed once it has written well into the destination's log.
    const bool aMedias = importaHastaLaMitad(hijo, argumentos, destino);
    // Killed before the ASSERT, so no child is left running if the import had already ended.
    hijo.kill();  // SIGKILL
    hijo.waitForFinished();
    ASSERT_TRUE(aMedias) << "la importación terminó antes de matarla";

    {
        const auto conexion = AbreBase(OrigenDatos::sqlite(destino));
        // After the kill the file must pass SQLite's integrity check and hold only the earlier
        // row. No Importar entry may exist, so none of the interrupted run is visible.
        EXPECT_EQ(conexion->consulta("PRAGMA integrity_check").valor("integrity_check").toString(), "ok");
        EXPECT_EQ(cuenta(*conexion, "SELECT count(*) FROM TLicencias"), 1);
        EXPECT_EQ(cuenta(*conexion, "SELECT count(*) FROM TBitacora WHERE Accion = 'Importar'"), 0);
    }
    QProcess otra;
    // The same arguments again. The run may take up to five minutes and must end with status 0.
    otra.start(PROGRAMA_LICENCIAS, argumentos);
    ASSERT_TRUE(otra.waitForFinished(300000));
    EXPECT_EQ(otra.exitCode(), 0) << otra.readAllStandardError().toStdString();
    const auto conexion = AbreBase(OrigenDatos::sqlite(destino));
    // Every source row plus the earlier one.
    EXPECT_EQ(cuenta(*conexion, "SELECT count(*) FROM TLicencias"), FilasOrigen + 1);
    // The 150000 imported rows must add no Registrar entry to the single one expected.
    EXPECT_EQ(cuenta(*conexion, "SELECT count(*) FROM TBitacora WHERE Accion = 'Registrar'"), 1);
}

// The destination's file deleted, or replaced by another, while the import
// writes into it: the rows would reach a file nobody opens. The run says so
// and fails; the file put in its place stays as it was.
TEST(ImportarInterrumpida, UnDestinoBorradoOReemplazadoAMediasSeDiceYTerminaConError)
{
    QTemporaryDir carpeta;
    const QString origen = QDir(carpeta.path()).filePath("grande.sqlite");
    creaOrigenGrande(origen);
    // The same origin is used twice: once with the destination deleted mid-run, once with another
    // file moved over it.
    for (const bool reemplazado : {false, true}) {
        SCOPED_TRACE(reemplazado ? "reemplazado" : "borrado");
        const QString destino = QDir(carpeta.path()).filePath(reemplazado ? "reemplazado.sqlite" : "borrado.sqlite");
        const QString otro = QDir(carpeta.path()).filePath(reemplazado ? "otro-reemplazo.sqlite" : "otro.sqlite");
        // Creates the destination file with its tables and drops the connection.
        AbreBase(OrigenDatos::sqlite(destino));
        AbreBase(OrigenDatos::sqlite(otro))
            ->ejecuta("INSERT INTO TLicencias (FolioActual, FechaActual) VALUES ('OTRO', '01-06-2010')");
        QProcess hijo;
        ASSERT_TRUE(importaHastaLaMitad(hijo, {"--db", "sqlite:" + destino, "importar", "--origen", "sqlite:" + origen},
                                        destino))
            << "la importación terminó antes de tocar su destino";
        // rename puts the other file in the destination's place under the same name, while the
        // import still has the old one open.
        ASSERT_TRUE(reemplazado ? ::rename(QFile::encodeName(otro).constData(), QFile::encodeName(destino).constData()) == 0
                                : QFile::remove(destino));
        ASSERT_TRUE(hijo.waitForFinished(300000));
        const QString error = QString::fromUtf8(hijo.readAllStandardError());
        // Status 1, the message naming the file, and no import report on standard output.
        EXPECT_EQ(hijo.exitCode(), 1) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("El archivo de destino «%1» se borró o se reemplazó mientras la "
                                                  "importación corría")
                                       .arg(destino)))
            << error.toStdString();
        EXPECT_FALSE(QString::fromUtf8(hijo.readAllStandardOutput()).contains("importadas"));
        if (reemplazado) {
            const auto conexion = AbreBase(OrigenDatos::sqlite(destino));
            // The file that took its place keeps its one OTRO row and nothing else.
            EXPECT_EQ(conexion->consulta("SELECT FolioActual FROM TLicencias").texto("FolioActual"), "OTRO");
            EXPECT_EQ(cuenta(*conexion, "SELECT count(*) FROM TLicencias"), 1);
        } else {
            // The deleted destination must not be created again.
            EXPECT_FALSE(QFileInfo::exists(destino));
        }
    }
}
