/*
 * Tests how ArchivoSalida chooses and writes an output file. rechazo judges a destination against
 * the database's own files before anything is opened. abre starts a write that leaves the
 * destination as it was, dispositivo takes the bytes, and termina puts them in place whole or
 * leaves a Spanish reason in motivo. MotivoSistema and MotivoArchivo turn system errors into
 * Spanish reasons, and the backup command is run on each rejected destination to show nothing gets
 * replaced. The tests that need a full or read-only disk mount a tmpfs and skip unless run as
 * root.
 */
#include "destinos_prueba.h"
#include "entorno.h"
#include "linea_comandos.h"
#include "prueba.h"
#include "salidas/archivo_salida.h"
#include "shell/comando.h"
#include "shell/comando_respaldo.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the inode number of the path, or 0 when stat fails, as it does for a path that does not
// exist. Comparing the number before and after a run shows whether another file was put under the
// same name, since a replaced file gets a new inode even when its type is unchanged.
ino_t inodoDe(const QString& ruta)
{
    struct stat datos {};
    return ::stat(QFile::encodeName(ruta).constData(), &datos) == 0 ? datos.st_ino : 0;
}

// Each test gets a fresh temporary folder, which is removed along with the fixture; the helpers
// name, read and fill files inside it.
class Salidas : public ::testing::Test {
protected:
    QString en(const QString& nombre) const { return QDir(carpeta.path()).filePath(nombre); }
    // A file that cannot be opened reads as the marker "(no existe)". A missing file therefore
    // fails any comparison with real content instead of matching an empty one.
    QByteArray lee(const QString& nombre) const
    {
        QFile archivo(en(nombre));
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(no existe)");
    }
    // On failure, ASSERT_TRUE ends only this helper. gtest still records the failure, and the
    // calling test goes on.
    void escribe(const QString& nombre, const QByteArray& bytes) const
    {
        QFile archivo(en(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
    }
    QStringList archivos() const
    {
        // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
        // still shows up.
        return QDir(carpeta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Reasons quote paths between « and », so the expected texts are built the same way.
    static QString entre(const QString& ruta) { return "«" + ruta + "»"; }

    QTemporaryDir carpeta;
};

}  // namespace

TEST_F(Salidas, CadaDestinoQueNoSeEscribeDiceSuMotivo)
{
    escribe("anterior.csv", "x");
    escribe("base.sqlite", "");
    escribe("archivo", "x");
    // On Unix, QFile::link makes a symbolic link. A link that points at the database must be
    // refused just as the database file itself is.
    QFile::link(en("base.sqlite"), en("enlace_a_la_base"));
    // Lists the database file and its SQLite companion names. base.sqlite-journal is never
    // created, so it can only be refused by its name, not because it exists.
    const QStringList base{en("base.sqlite"), en("base.sqlite-wal"), en("base.sqlite-shm"),
                           en("base.sqlite-journal")};
    struct Caso {
        QString destino;
        std::optional<QString> motivo;
    };
    // nullopt means the destination is accepted: an existing regular file may be overwritten, and
    // a new name in an existing folder may be created. A missing folder is named in full, here
    // «.../no/existe», not just its first missing part.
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
    // Adds the cases shared through destinos_prueba.h, which are checked against the same list of
    // database files.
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
        // Until termina runs, the written bytes do not reach the destination, so a reader sees the
        // old content the whole time.
        ArchivoSalida salida(en("informe.csv"));
        ASSERT_TRUE(salida.abre()) << salida.motivo().toStdString();
        salida.dispositivo().write("nuevo\n");
        EXPECT_EQ(lee("informe.csv"), "anterior\n") << "nadie lee un archivo a medias";
        ASSERT_TRUE(salida.termina());
    }
    EXPECT_EQ(lee("informe.csv"), "nuevo\n");
    {
        ArchivoSalida salida(en("informe.csv"));
        ASSERT_TRUE(salida.abre());
        salida.dispositivo().write("a medias");
        // termina takes a check of the written file. A check that returns false makes termina fail
        // with this reason, and the destination keeps its earlier content.
        EXPECT_FALSE(salida.termina([](const QString&) { return false; }));
        EXPECT_EQ(salida.motivo(), "el archivo no quedó completo");
    }
    {
        // This object is destroyed without termina ever being called.
        ArchivoSalida abandonada(en("informe.csv"));
        ASSERT_TRUE(abandonada.abre());
        abandonada.dispositivo().write("una corrida que no termina");
    }
    EXPECT_EQ(lee("informe.csv"), "nuevo\n");
    // Only the destination is left after the three runs, so neither a refused run nor an abandoned
    // one leaves a temporary file behind.
    EXPECT_EQ(archivos(), QStringList{"informe.csv"});
}

TEST_F(Salidas, UnDiscoLlenoSeDiceYMantieneElAnterior)
{
    // The 64 KiB written below is far more than the 4096 given here, so the new content cannot be
    // stored whole.
    DiscoLleno disco(4096);
    if (!disco.montado()) {
        GTEST_SKIP() << "llenar un disco de prueba requiere montar un tmpfs (root)";
    }
    disco.escribe("informe.csv", "anterior\n");
    ArchivoSalida salida(disco.ruta("informe.csv"));
    ASSERT_TRUE(salida.abre());
    salida.dispositivo().write(QByteArray(64 * 1024, 'x'));
    EXPECT_FALSE(salida.termina());
    EXPECT_EQ(salida.motivo(), "el disco se llenó");
    QFile anterior(disco.ruta("informe.csv"));
    ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
    EXPECT_EQ(anterior.readAll(), "anterior\n");
    // Only regular files are listed. The single name shows that no partial file was left on the
    // full disk.
    EXPECT_EQ(QDir(disco.ruta(".")).entryList(QDir::Files), QStringList{"informe.csv"});
}

// However much room is left and however the writer's blocks fall (a last
// write the disk takes only in part, one it refuses whole), a full disk is
// said as such.
TEST_F(Salidas, UnDiscoLlenoSiempreDiceQueSeLleno)
{
    // Covers 16 pairs of room and block size. Each run writes blocks until at least 300 KiB have
    // gone out: with 7-byte blocks that is 43,886 writes (307,202 bytes), with 16 KiB blocks it is
    // 19 writes (311,296 bytes), and with 300 KiB blocks a single write.
    for (const qint64 libres : {0, 100, 4096, 10000}) {
        for (const qint64 bloque : {7, 700, 16 * 1024, 300 * 1024}) {
            SCOPED_TRACE(std::to_string(libres) + " libres, bloques de " + std::to_string(bloque));
            DiscoLleno disco(libres);
            if (!disco.montado()) {
                // GTEST_SKIP returns from the whole test body, so the first combination that
                // cannot mount skips all the others.
                GTEST_SKIP() << "llenar un disco de prueba requiere montar un tmpfs (root)";
            }
            ArchivoSalida salida(disco.ruta("informe.csv"));
            // With little or no room, opening can already fail. The reason must then still say
            // that the disk is full.
            if (!salida.abre()) {
                EXPECT_EQ(salida.motivo(), "el disco se llenó");
                continue;
            }
            for (qint64 escritos = 0; escritos < 300 * 1024; escritos += bloque) {
                salida.dispositivo().write(QByteArray(int(bloque), 'x'));
            }
            EXPECT_FALSE(salida.termina());
            EXPECT_EQ(salida.motivo(), "el disco se llenó");
        }
    }
}

// What the system says of a file that cannot be written reaches the clerk
// in Spanish, one reason for each cause.
TEST_F(Salidas, CadaMotivoDelSistemaSeDiceEnCastellano)
{
    escribe("archivo", "x");
    // The missing folder that gets named is the parent, «.../no». The 300-character name goes past
    // the 255-byte limit Linux puts on one path component.
    const struct {
        QString destino;
        QString motivo;
    } casos[] = {
        {en("no/existe.csv"), "no existe la carpeta " + entre(en("no"))},
        {en(QString(300, 'n')), "el nombre del archivo o de la ruta es demasiado largo"},
    };
    for (const auto& c : casos) {
        ArchivoSalida salida(c.destino);
        EXPECT_FALSE(salida.abre());
        EXPECT_EQ(salida.motivo(), c.motivo);
    }
    // Opening the folder itself for writing fails. MotivoArchivo then reads the reason from the
    // QFile after that failed open.
    QFile carpetaComoArchivo(carpeta.path());
    EXPECT_FALSE(carpetaComoArchivo.open(QIODevice::WriteOnly));
    EXPECT_EQ(MotivoArchivo(carpetaComoArchivo), "es una carpeta, no un archivo");
    QFile dentroDeUnArchivo(en("archivo/a.csv"));
    EXPECT_FALSE(dentroDeUnArchivo.open(QIODevice::WriteOnly));
    EXPECT_EQ(MotivoArchivo(dentroDeUnArchivo), "una parte de la ruta es un archivo y no una carpeta");
    QFile falta(en("no-esta.csv"));
    EXPECT_FALSE(falta.open(QIODevice::ReadOnly));
    EXPECT_EQ(MotivoArchivo(falta), "no existe la carpeta o el archivo");
    // Each errno number maps to its own text, and an unknown number such as 9999 falls back to a
    // message that carries the number. The texts are UTF-8 byte strings, so they go through
    // fromUtf8 before the comparison.
    for (const auto& [numero, motivo] : {std::pair{EPERM, "el sistema no permite esa operación en ese archivo o carpeta"},
                                         {EROFS, "el disco es de solo lectura"},
                                         {EACCES, "no tiene permiso para escribir ahí"},
                                         {ENOSPC, "el disco se llenó"},
                                         {EDQUOT, "el disco se llenó: se agotó el espacio que este usuario tiene en él"},
                                         {EIO, "el disco falló al leer o escribir (puede estar dañado o desconectado)"},
                                         {9999, "el sistema respondió con el error número 9999"}}) {
        EXPECT_EQ(MotivoSistema(numero), QString::fromUtf8(motivo)) << numero;
    }
}

// A disk mounted read-only says so, not "Read-only file system".
TEST_F(Salidas, UnDiscoDeSoloLecturaSeDiceEnCastellano)
{
    // The mount is tried only when the effective user is root. It puts a 64 KiB read-only tmpfs
    // over the temporary folder, so creating any file there fails.
    QTemporaryDir punto;
    if (::geteuid() != 0 ||
        ::mount("tmpfs", QFile::encodeName(punto.path()).constData(), "tmpfs", MS_RDONLY, "size=64k") != 0) {
        GTEST_SKIP() << "montar un disco de solo lectura requiere root";
    }
    // The checks use EXPECT rather than ASSERT, so the unmount is always reached. MNT_DETACH
    // detaches lazily, and the temporary folder can then be removed.
    ArchivoSalida salida(QDir(punto.path()).filePath("informe.csv"));
    EXPECT_FALSE(salida.abre());
    EXPECT_EQ(salida.motivo(), "el disco es de solo lectura");
    ::umount2(QFile::encodeName(punto.path()).constData(), MNT_DETACH);
}

TEST_F(Salidas, ElRespaldoNoReemplazaLoQueNoEsUnArchivoComunNiLosArchivosDeLaBase)
{
    Entorno e;
    if (e.conexion().dialecto() != Conexion::Dialecto::SQLite) {
        GTEST_SKIP() << "el respaldo del programa es de una base SQLite";
    }
    // A user is added before the backups. The query at the end shows that the database still holds
    // this data after every refused run.
    e.agregaUsuario("ana", "abc123", "Ana Rojas");
    QStringList destinos;
    // Only the paths of the shared rejected destinations are used; the reason is read here from
    // the command's error instead.
    for (const auto& rechazado : DestinosRechazados(carpeta.path(), e.conexion().archivoSqlite())) {
        destinos << rechazado.ruta;
    }
    for (const QString& destino : destinos) {
        const QFileInfo antes(destino);
        // Taken before the run; for a destination that does not exist it is 0 and must still be 0
        // afterwards.
        const ino_t inodo = inodoDe(destino);
        const ResultadoComando r =
            EjecutaComando(ComandoRespaldo, {"respaldo", "--destino", destino}, e.origen());
        EXPECT_EQ(r.estado, Salida::Fallo) << destino.toStdString();
        // The error names the destination twice: first as the place of the backup, then as the
        // subject of the reason that follows.
        EXPECT_TRUE(r.error.startsWith(
            QStringLiteral("licencias: No fue posible hacer el respaldo en «%1»: «%1» ").arg(destino)))
            << r.error.toStdString();
        // The very same file, never one put in its place.
        EXPECT_EQ(QFileInfo(destino).isFile(), antes.isFile()) << destino.toStdString();
        EXPECT_EQ(inodoDe(destino), inodo) << destino.toStdString();
        EXPECT_FALSE(QFileInfo::exists(destino + ".parcial")) << destino.toStdString();
    }
    EXPECT_EQ(e.conexion().consulta("SELECT usuario FROM TUsuarios").texto("usuario"), "ana");
}

TEST(AvisosDeQt, NoLleganALaTerminalDeUnComando)
{
    QTemporaryFile captura;
    ASSERT_TRUE(captura.open());
    // stdio is flushed before each switch of descriptor 2. Buffered output then lands on the
    // descriptor it was written for, and earlier output stays out of the capture.
    std::fflush(stderr);
    const int guardado = ::dup(STDERR_FILENO);
    ::dup2(captura.handle(), STDERR_FILENO);
    // The two messages copy Qt's own warning texts. After CallaAvisosDeQt, neither may appear on
    // standard error.
    CallaAvisosDeQt();
    qWarning("QIODevice::write (QSaveFile): device not open");
    qCritical("QPainter::begin(): Returned false");
    // Puts back Qt's default message handler, so later tests print their messages as usual.
    qInstallMessageHandler(nullptr);
    std::fflush(stderr);
    ::dup2(guardado, STDERR_FILENO);
    ::close(guardado);
    // The writes went through a descriptor that shares the file offset, so reading has to start
    // again from the beginning.
    captura.seek(0);
    EXPECT_EQ(captura.readAll(), "");
}
