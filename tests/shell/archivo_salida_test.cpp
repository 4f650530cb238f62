/*
 * Tests ArchivoSalida under the shell: destinations refused by rechazo, writes that reach the
 * destination only when termina succeeds, and a full disk that keeps the old content. The backup
 * command must fail on every rejected destination without touching it. Qt's warnings, once
 * silenced by CallaAvisosDeQt, must not reach standard error. The full-disk test mounts a tmpfs
 * and skips without root.
 */
#include "destinos_prueba.h"
#include "entorno.h"
#include "linea_comandos.h"
#include "prueba.h"
#include "shell/archivo_salida.h"
#include "shell/comando.h"
#include "shell/comando_respaldo.h"
#include "shell/datos/conexion.h"
#include "shell/datos/recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>
#include <sys/stat.h>

namespace {

// Gives the inode number, or 0 when stat fails, as it does for a missing path. An unchanged number
// means the same file was kept, not a new one renamed into its place.
ino_t inodoDe(const QString& ruta)
{
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? datos.st_ino : 0;
}

// Each test works in its own temporary folder, which is removed with the fixture.
class Salidas : public ::testing::Test {
protected:
    QString en(const QString& nombre) const { return QDir(carpeta.path()).filePath(nombre); }
    QByteArray lee(const QString& nombre) const
    {
        QFile archivo(en(nombre));
        // The marker "(no existe)" stands for a file that cannot be opened, so it never equals
        // real content.
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(no existe)");
    }
    void escribe(const QString& nombre, const QByteArray& bytes) const
    {
        QFile archivo(en(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
    }
    QStringList archivos() const
    {
        // Hidden names are included, so any leftover temporary file counts.
        return QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static QString entre(const QString& ruta) { return "«" + ruta + "»"; }

    QTemporaryDir carpeta;
};

}  // namespace

TEST_F(Salidas, CadaDestinoQueNoSeEscribeDiceSuMotivo)
{
    escribe("anterior.csv", "x");
    escribe("base.sqlite", "");
    escribe("archivo", "x");
    // A symbolic link to the database must be refused like the database itself.
    QFile::link(en("base.sqlite"), en("enlace_a_la_base"));
    // base.sqlite-journal is never created, so it is refused by name alone.
    const QStringList base{en("base.sqlite"), en("base.sqlite-wal"), en("base.sqlite-shm"),
                           en("base.sqlite-journal")};
    struct Caso {
        QString destino;
        std::optional<QString> motivo;
    };
    // nullopt means accepted: overwriting an existing regular file and creating a new name are
    // both allowed.
    std::vector<Caso> casos = {
        {en("anterior.csv"), std::nullopt},
        {en("nuevo.pdf"), std::nullopt},
        {"", "falta el nombre del archivo"},
        {en("no/existe/a.pdf"), "no existe la carpeta " + entre(en("no/existe"))},
        {en("archivo/a.pdf"), entre(en("archivo")) + " es un archivo y no una carpeta: elija otra "
                                                     "carpeta o quite ese archivo"},
        {en("enlace_a_la_base"),
         entre(en("enlace_a_la_base")) + " es un archivo de la base de datos en uso y no se reemplaza"},
        {en("base.sqlite-journal"),
         entre(en("base.sqlite-journal")) + " es un archivo de la base de datos en uso y no se reemplaza"},
    };
    // Adds the rejected destinations shared through destinos_prueba.h.
    for (const auto& [ruta, motivo] : DestinosRechazados(carpeta.path(), en("base.sqlite"))) {
        casos.push_back({ruta, motivo});
    }
    for (const auto& c : casos) {
        EXPECT_EQ(ArchivoSalida::rechazo(c.destino, base), c.motivo) << c.destino.toStdString();
    }
}

TEST_F(Salidas, EscribeEnteroOMantieneElAnteriorSinDejarRestos)
{
    escribe("informe.csv", "anterior\n");
    {
        ArchivoSalida salida(en("informe.csv"));
        ASSERT_TRUE(salida.abre()) << salida.motivo().toStdString();
        // The destination still holds its old content until termina succeeds.
        salida.dispositivo().write("nuevo\n");
        EXPECT_EQ(lee("informe.csv"), "anterior\n") << "nadie lee un archivo a medias";
        ASSERT_TRUE(salida.termina());
    }
    EXPECT_EQ(lee("informe.csv"), "nuevo\n");
    {
        ArchivoSalida salida(en("informe.csv"));
        ASSERT_TRUE(salida.abre());
        salida.dispositivo().write("a medias");
        // A check passed to termina that returns false makes the run fail with this reason.
        EXPECT_FALSE(salida.termina([](const QString&) { return false; }));
        EXPECT_EQ(salida.motivo(), "el archivo no quedó completo (el disco puede estar lleno)");
    }
    {
        // This object is destroyed without termina; the earlier content must survive.
        ArchivoSalida abandonada(en("informe.csv"));
        ASSERT_TRUE(abandonada.abre());
        abandonada.dispositivo().write("una corrida que no termina");
    }
    EXPECT_EQ(lee("informe.csv"), "nuevo\n");
    // No temporary file from any of the three runs is left in the folder.
    EXPECT_EQ(archivos(), QStringList{"informe.csv"});
}

TEST_F(Salidas, UnDiscoLlenoSeDiceYMantieneElAnterior)
{
    DiscoLleno disco(4096);
    if (!disco.montado()) {
        GTEST_SKIP() << "llenar un disco de prueba requiere montar un tmpfs (root)";
    }
    disco.escribe("informe.csv", "anterior\n");
    ArchivoSalida salida(disco.ruta("informe.csv"));
    ASSERT_TRUE(salida.abre());
    // 64 KiB is far more than the 4096 given to the disk. Only the start of the reason is fixed; a
    // detail in parentheses follows it.
    salida.dispositivo().write(QByteArray(64 * 1024, 'x'));
    EXPECT_FALSE(salida.termina());
    EXPECT_TRUE(salida.motivo().startsWith("el disco se llenó o no admite más datos ("))
        << salida.motivo().toStdString();
    QFile anterior(disco.ruta("informe.csv"));
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    EXPECT_EQ(anterior.readAll(), "anterior\n");
    // Only regular files are listed, so no partial file was left on the disk.
    EXPECT_EQ(QDir(disco.ruta(".")).entryList(QDir::Files), QStringList{"informe.csv"});
}

TEST_F(Salidas, ElRespaldoNoReemplazaLoQueNoEsUnArchivoComunNiLosArchivosDeLaBase)
{
    Entorno e;
    if (e.conexion().dialecto() != Conexion::Dialecto::SQLite) {
        GTEST_SKIP() << "el respaldo del programa es de una base SQLite";
    }
    // The backup only works on SQLite, and the user added here is read back at the end to show the
    // database survived every refused run.
    e.agregaUsuario("ana", "abc123", "Ana Rojas");
    QStringList destinos;
    for (const auto& rechazado : DestinosRechazados(carpeta.path(), e.conexion().archivoSqlite())) {
        destinos << rechazado.ruta;
    }
    for (const QString& destino : destinos) {
        const QFileInfo antes(destino);
        // Taken before the run, 0 for a missing destination; the same value afterwards means
        // nothing was put in its place.
        const ino_t inodo = inodoDe(destino);
        const ResultadoComando r =
            EjecutaComando(ComandoRespaldo, {"respaldo", "--destino", destino}, e.origen());
        EXPECT_EQ(r.estado, Salida::Fallo) << destino.toStdString();
        EXPECT_TRUE(r.error.startsWith(
            QStringLiteral("licencias: No fue posible hacer el respaldo en «%1»: «%1» ").arg(destino)))
            << r.error.toStdString();
        // The very same file, never one put in its place.
        EXPECT_EQ(QFileInfo(destino).isFile(), antes.isFile()) << destino.toStdString();
        EXPECT_EQ(inodoDe(destino), inodo) << destino.toStdString();
        // No sibling with .parcial appended may remain.
        EXPECT_FALSE(QFileInfo::exists(destino + ".parcial")) << destino.toStdString();
    }
    EXPECT_EQ(e.conexion().consulta("SELECT usuario FROM TUsuarios").texto("usuario"), "ana");
}

TEST(AvisosDeQt, NoLleganALaTerminalDeUnComando)
{
    QTemporaryFile captura;
    ASSERT_TRUE(captura.open());
    // Standard error is sent to the temporary file and later restored from the saved descriptor;
    // stdio is flushed before each switch.
    std::fflush(stderr);
    const int guardado = ::dup(STDERR_FILENO);
    ::dup2(captura.handle(), STDERR_FILENO);
    CallaAvisosDeQt();
    qWarning("QIODevice::write (QSaveFile): device not open");
    qCritical("QPainter::begin(): Returned false");
    // Restores Qt's default message handler for the tests that follow.
    qInstallMessageHandler(nullptr);
    std::fflush(stderr);
    ::dup2(guardado, STDERR_FILENO);
    ::close(guardado);
    // The captured writes moved the shared offset, so reading starts from the beginning again.
    captura.seek(0);
    EXPECT_EQ(captura.readAll(), "");
}
