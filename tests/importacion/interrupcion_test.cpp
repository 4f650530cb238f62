// An import killed half way leaves the destination as it was, and a later
// run finishes it.

#include "app/esquema_sistema.h"
#include "prueba.h"
#include "shell/datos/conexion.h"
#include "shell/datos/recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

namespace {

constexpr int FilasOrigen = 150000;

void creaOrigenGrande(const QString& archivo)
{
    {
        QSqlDatabase base = QSqlDatabase::addDatabase("QSQLITE", "grande");
        base.setDatabaseName(archivo);
        ASSERT_TRUE(base.open());
        QSqlQuery consulta(base);
        ASSERT_TRUE(consulta.exec("CREATE TABLE TLicencias (Posicion INTEGER, FolioActual TEXT, "
                                  "FechaActual TEXT, Nombres TEXT, Domicilio TEXT)"));
        ASSERT_TRUE(consulta.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO TLicencias SELECT i, 'GR' || i, '15-06-2010', 'NOMBRE ' || i, "
            "'CALLE LARGA DE LA COMUNA ' || i FROM n").arg(FilasOrigen)));
        base.close();
    }
    QSqlDatabase::removeDatabase("grande");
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
    AbreBase(OrigenDatos::sqlite(destino))
        ->ejecuta("INSERT INTO TLicencias (Posicion, FolioActual, FechaActual) VALUES (900000, 'PREVIA', '01-06-2010')");
    const QStringList argumentos = {"--db", "sqlite:" + destino, "importar", "--origen", "sqlite:" + origen};

    QProcess hijo;
    hijo.start(PROGRAMA_LICENCIAS, argumentos);
    ASSERT_TRUE(hijo.waitForStarted());
    // Killed once it has written well into the destination's log.
    QElapsedTimer reloj;
    reloj.start();
    while (QFileInfo(destino + "-wal").size() < 8 * 1024 * 1024 && hijo.state() == QProcess::Running &&
           reloj.elapsed() < 60000) {
        QThread::msleep(20);
    }
    const bool aMedias = hijo.state() == QProcess::Running;
    hijo.kill();  // SIGKILL
    hijo.waitForFinished();
    ASSERT_TRUE(aMedias) << "la importación terminó antes de matarla";

    {
        const auto conexion = AbreBase(OrigenDatos::sqlite(destino));
        EXPECT_EQ(conexion->consulta("PRAGMA integrity_check").valor("integrity_check").toString(), "ok");
        EXPECT_EQ(cuenta(*conexion, "SELECT count(*) FROM TLicencias"), 1);
        EXPECT_EQ(cuenta(*conexion, "SELECT count(*) FROM TBitacora WHERE Accion = 'Importar'"), 0);
    }
    QProcess otra;
    otra.start(PROGRAMA_LICENCIAS, argumentos);
    ASSERT_TRUE(otra.waitForFinished(300000));
    EXPECT_EQ(otra.exitCode(), 0) << otra.readAllStandardError().toStdString();
    const auto conexion = AbreBase(OrigenDatos::sqlite(destino));
    EXPECT_EQ(cuenta(*conexion, "SELECT count(*) FROM TLicencias"), FilasOrigen + 1);
    EXPECT_EQ(cuenta(*conexion, "SELECT count(*) FROM TBitacora WHERE Accion = 'Registrar'"), 1);
}
