// Licence applications are personal data: the program's folders and files
// are for their owner only, whatever the session's file-creation mask.

#include "app/esquema_sistema.h"
#include "entorno.h"
#include "linea_comandos.h"
#include "listados/comandos_listados.h"
#include "plataforma/superficie_impresora.h"
#include "prueba.h"
#include "registro/comando_bitacora.h"
#include "registro/comando_imprimir.h"
#include "planos/comando_planos.h"
#include "datos/conexion.h"
#include "datos/respaldo.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <iostream>
#include <sys/stat.h>

namespace {

// Returns the permission bits of the path, or -1 when stat fails, so a missing file fails every
// comparison below instead of passing; the path goes through QFile::encodeName to reach stat in
// the local file-name encoding.
int modo(const QString& ruta)
{
    struct stat datos {};
    if (stat(QFile::encodeName(ruta).constData(), &datos) != 0) {
        return -1;
    }
    // Masking with 07777 keeps the rwx, setuid, setgid and sticky bits and drops the file-type
    // bits, so a directory whose st_mode is 040700 yields 0700.
    return int(datos.st_mode & 07777);
}

// Sets an environment variable for the life of the object.
class Variable {
public:
    // The previous value and whether the variable existed are both captured before it is
    // overwritten, because unset and set-to-empty are different states the destructor must tell
    // apart; nombre_ keeps the pointer itself, so the name passed must outlive the object, as the
    // string literals here do.
    Variable(const char* nombre, const QByteArray& valor)
        : nombre_(nombre), antes_(qgetenv(nombre)), habia_(qEnvironmentVariableIsSet(nombre))
    {
        qputenv(nombre, valor);
    }
    ~Variable()
    {
        // A variable that did not exist before is unset again rather than set empty, so
        // qEnvironmentVariableIsSet reports it absent afterwards.
        if (habia_) {
            qputenv(nombre_, antes_);
        } else {
            qunsetenv(nombre_);
        }
    }

private:
    const char* nombre_;
    QByteArray antes_;
    bool habia_;
};

}  // namespace

// With no file-creation mask at all, the data folder, the database and its WAL files, the
// daily-backup folder, a daily copy and an on-demand copy must still end up readable by their
// owner alone.
TEST(DatosPrivados, CarpetaBaseSusDiariosYRespaldosSoloParaSuDueno)
{
    // umask returns the mask in force, which is restored at the end; with 0 every mode the code
    // passes to open or mkdir is granted as is, so the expected modes can only come from the code
    // asking for them.
    const mode_t mascara = umask(0);  // a mask that would leave everything open
    QTemporaryDir raiz;
    // Set before carpetaDatos is asked, so that folder is derived while the temporary directory is
    // in effect; the Variable puts the old value back when the test ends.
    const Variable datos("XDG_DATA_HOME", QFile::encodeName(raiz.path()));
    const QString carpeta = OrigenDatos::carpetaDatos();
    const QString archivo = QDir(carpeta).filePath("licencias.sqlite");
    // Declared outside the block so its size can still be printed after the connection is
    // released.
    std::map<QString, int> modos;
    {
        // The modes are checked inside this block, while the connection is open, because an SQLite
        // database in WAL mode keeps its -wal and -shm files only while connections to it exist.
        const auto conexion = AbreBase(OrigenDatos::sqlite(archivo));
        conexion->ejecuta("INSERT INTO TMedicos (Nombres) VALUES (?)", {"DR. PEDRO SOTO"});
        const QString diarios = CarpetaRespaldos();
        // RespaldoDiario yields an optional path that is empty when no copy is made; the ASSERT
        // stops the test before *diario would be read from an empty one.
        const auto diario = RespaldoDiario(*conexion, QDate(2026, 12, 10), diarios);
        ASSERT_TRUE(diario);
        // The on-demand copy sits directly in the temporary root, outside any folder the program
        // made, so its 0600 must come from RespaldaSqlite itself.
        const QString aPedido = QDir(raiz.path()).filePath("respaldo.sqlite");
        RespaldaSqlite(archivo, aPedido);
        // Folders 0700 and files 0600: nothing for group or others.
        modos = {{carpeta, 0700},
                 {archivo, 0600},
                 {archivo + "-wal", 0600},
                 {archivo + "-shm", 0600},
                 {diarios, 0700},
                 {*diario, 0600},
                 {aPedido, 0600}};
        for (const auto& [ruta, esperado] : modos) {
            EXPECT_EQ(modo(ruta), esperado) << ruta.toStdString();
            // Prints the actual mode in octal and the path relative to the root, as in "600
            // respaldo.sqlite".
            std::cout << "[privacidad] " << QString::number(modo(ruta), 8).toStdString() << " "
                      << QDir(raiz.path()).relativeFilePath(ruta).toStdString() << "\n";
        }
    }
    umask(mascara);
    std::cout << "[privacidad] " << modos.size() << " rutas revisadas con la máscara 000\n";
}

namespace {

// Every file the program writes for someone to read, each made by the code
// a clerk or a command runs, with the folders it made for them.
std::map<QString, int> escribeCadaSalida(Entorno& e, const QString& raiz)
{
    // One application dated inside the range the commands below ask for, so each of them has a row
    // to write out.
    e.agregaLicencia({{"FolioActual", "CA04354520"}, {"Estado", "Ok"}, {"FechaActual", "10-06-2010"},
                      {"FechaActual1", "10/06/2010"}, {"NumeroLicencia", "14.000.000-K"}, {"Denegada", "no"}});
    // Two folder levels that do not exist yet, so the command has to create both, and both are
    // expected at 0700.
    const QString planos = QDir(raiz).filePath("nueva/planos");
    const QString antes = QDir::currentPath();
    // The expectations list LPVN000 and RPVN000 both in the root and in the planos folder; running
    // the command with the root as current directory is what places the first pair there, and the
    // old directory is restored right after.
    QDir::setCurrent(raiz);
    const QStringList llamadas[] = {
        {"planos", "--tipo", "licencias", "--desde", "01-06-2010", "--hasta", "30-06-2010", "--planos", planos},
    };
    EXPECT_EQ(EjecutaComando(ComandoPlanos, llamadas[0], e.origen()).estado, 0);
    QDir::setCurrent(antes);
    // Absolute paths in the root, so the later commands do not depend on the current directory.
    const auto en = [&](const QString& nombre) { return QDir(raiz).filePath(nombre); };
    EXPECT_EQ(EjecutaComando(ComandoListado,
                             {"listado", "--tipo", "Folios", "--desde", "01-06-2010", "--hasta", "30-06-2010",
                              "--salida", en("folios.csv")},
                             e.origen()).estado, 0);
    EXPECT_EQ(EjecutaComando(ComandoListado,
                             {"listado", "--tipo", "Folios", "--desde", "01-06-2010", "--hasta", "30-06-2010",
                              "--formato", "pdf", "--salida", en("folios.pdf")},
                             e.origen()).estado, 0);
    EXPECT_EQ(EjecutaComando(ComandoEstadistica,
                             {"estadistica", "--tipo", "otorgadas", "--mes", "6", "--anio", "2010", "--formato",
                              "pdf", "--salida", en("estadistica.pdf")},
                             e.origen()).estado, 0);
    EXPECT_EQ(EjecutaComando(ComandoImprimir, {"imprimir", "--folio", "CA04354520", "--pdf", en("solicitud.pdf")},
                             e.origen()).estado, 0);
    EXPECT_EQ(EjecutaComando(ComandoBitacora, {"bitacora", "--formato", "csv", "--salida", en("bitacora.csv")},
                             e.origen()).estado, 0);
    EXPECT_EQ(EjecutaComando(ComandoBitacora, {"bitacora", "--formato", "xlsx", "--salida", en("bitacora.xlsx")},
                             e.origen()).estado, 0);
    {
        // "Imprimir a archivo (PDF)" of the print dialog.
        SuperficieImpresora impresa(en("impresa.pdf"));
        impresa.imprimeLinea("LICENCIA");
        // The enclosing braces destroy the surface before any mode is read.
        impresa.terminaDocumento();
    }
    std::map<QString, int> modos = {{QDir(raiz).filePath("nueva"), 0700}, {planos, 0700}};
    for (const char* nombre : {"LPVN000", "RPVN000"}) {
        modos[en(nombre)] = 0600;
        modos[QDir(planos).filePath(nombre)] = 0600;
    }
    for (const char* nombre : {"folios.csv", "folios.pdf", "estadistica.pdf", "solicitud.pdf", "bitacora.csv",
                               "bitacora.xlsx", "impresa.pdf"}) {
        modos[en(nombre)] = 0600;
    }
    return modos;
}

void revisa(const std::map<QString, int>& modos, int grupo, const QString& raiz)
{
    for (const auto& [ruta, esperado] : modos) {
        // Folders get the group's read bit plus search: grupo 040 gives 040 | 010, so 0700 becomes
        // 0750; files get only the read bit, 0600 becomes 0640; grupo 0 leaves both unchanged.
        const int conGrupo = esperado | (esperado == 0700 ? grupo | (grupo >> 2) : grupo);
        EXPECT_EQ(modo(ruta), conGrupo) << ruta.toStdString();
        std::cout << "[privacidad] " << QString::number(modo(ruta), 8).toStdString() << " "
                  << QDir(raiz).relativeFilePath(ruta).toStdString() << "\n";
    }
}

}  // namespace

TEST(DatosPrivados, CadaSalidaEsDeSuDuenoOTambienDeSuGrupoSiLaEstacionLoPide)
{
    // Under 022, files created without explicit modes would come out 0644 and folders 0755, so
    // every tighter mode below has to be set by the program.
    const mode_t mascara = umask(022);  // the usual mask, that leaves files readable by all
    for (const bool grupo : {false, true}) {
        QTemporaryDir configuracion;
        // A fresh configuration folder for each round, so the QSettings file written next starts
        // empty and the first round's setting does not carry into the second.
        const Variable ajustes("XDG_CONFIG_HOME", QFile::encodeName(configuracion.path()));
        // The temporary QSettings is destroyed at the end of the statement, which writes the value
        // out before Entorno and the commands read it.
        QSettings(QStringLiteral("licencias"), QStringLiteral("licencias"))
            .setValue(QStringLiteral("salidas/legiblesPorGrupo"), grupo);
        Entorno e;
        QTemporaryDir raiz;
        const auto modos = escribeCadaSalida(e, raiz.path());
        // 040 is the group-read bit that revisa adds to each expected mode.
        revisa(modos, grupo ? 040 : 0, raiz.path());
        std::cout << "[privacidad] " << modos.size() << " salidas revisadas con la máscara 022"
                  << (grupo ? ", legibles por el grupo" : "") << "\n";
    }
    umask(mascara);
}
