#include "app/acciones_menu.h"
#include "app/ayuda_programa.h"
#include "app/comandos_programa.h"
#include "app/demo_programa.h"
#include "app/esquema_sistema.h"
#include "app/traducciones.h"
#include "shell/aplicacion.h"
#include "shell/comando.h"
#include "shell/configuracion_estacion.h"
#include "shell/manual_usuario.h"
#include "datos/falla_motor.h"
#include "datos/respaldo.h"
#include "cuentas/form_usuario.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace {

int errorDeUso(const QString& texto)
{
    QTextStream(stderr) << "licencias: " << texto << "\n"
                        << "Use 'licencias --help' para ver las opciones.\n";
    return Salida::Uso;
}

// The words of the command line, with the options every run shares taken
// out: --db (any command) and --demo, --version, -h, --help (the program
// itself). The build runs the program with --genera-manual and
// --genera-completado for the manual page and the shell completion it
// installs; they are not offered to the user.
struct LineaComandos {
    QStringList palabras;
    QString db;
    bool demo = false;
    bool ayuda = false;
    bool version = false;
    QString genera;
};

std::optional<LineaComandos> separa(const QStringList& argumentos, QString* error)
{
    LineaComandos linea;
    bool conDb = false;
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (a == QLatin1String("--db") || a.startsWith(QLatin1String("--db="))) {
            // Two databases on one line are a mistake, never the last one.
            if (conDb) {
                *error = OpcionRepetida(QStringLiteral("db"));
                return std::nullopt;
            }
            conDb = true;
            if (a == QLatin1String("--db") && i + 1 >= argumentos.size()) {
                *error = QStringLiteral("Falta el valor de la opción --db");
                return std::nullopt;
            }
            linea.db = a == QLatin1String("--db") ? argumentos[++i] : a.mid(5);
        } else if (a == QLatin1String("--demo")) {
            linea.demo = true;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            linea.ayuda = true;
        } else if (a == QLatin1String("--version")) {
            linea.version = true;
        } else if (a == QLatin1String("--genera-manual") || a == QLatin1String("--genera-completado")) {
            linea.genera = a;
        } else {
            linea.palabras << a;
        }
    }
    return linea;
}

// What a run that does no work prints: the help, the version, or what the
// build installs.
std::optional<QString> textoInformativo(const LineaComandos& linea)
{
    if (linea.ayuda) {
        return TextoAyuda();
    }
    if (linea.version) {
        return QStringLiteral("licencias %1\n").arg(QStringLiteral(LICENCIAS_VERSION));
    }
    if (linea.genera == QLatin1String("--genera-manual")) {
        return PaginaManual(QStringLiteral(LICENCIAS_VERSION));
    }
    if (linea.genera == QLatin1String("--genera-completado")) {
        return CompletadoBash();
    }
    return std::nullopt;
}

// Qt's dialogs speak Spanish; without its translations they stay in English,
// and the program still runs.
std::unique_ptr<QTranslator> traduceQt()
{
    auto traductor = TraduccionesQt();
    if (traductor) {
        QCoreApplication::installTranslator(traductor.get());
    } else {
        QTextStream(stderr) << "licencias: no se encontraron las traducciones de Qt al castellano "
                               "(paquete qt6-translations-l10n): sus diálogos se verán en inglés.\n";
    }
    return traductor;
}

// The workstation's configuration file, read once at start. A fault in it
// is said (in a box too when the program opens its windows) and nothing
// runs: a workstation must not fall back silently on another database.
std::optional<ConfiguracionEstacion> configuracionDeEstacion(bool conPantalla, int argc, char** argv)
{
    QString error;
    auto configuracion = ConfiguracionEstacion::leeDeEstacion(&error);
    if (configuracion) {
        return configuracion;
    }
    QTextStream(stderr) << "licencias: " << error << "\n";
    if (conPantalla) {
        QApplication aplicacion(argc, argv);
        const auto traductor = traduceQt();
        QMessageBox::critical(nullptr, QStringLiteral("Configuración de la estación"),
                              error + QStringLiteral("\n\nAvise al personal de informática."));
    }
    return std::nullopt;
}

std::optional<OrigenDatos> origenDe(const LineaComandos& linea, const ConfiguracionEstacion& configuracion,
                                    int* estado)
{
    const QString texto =
        EligeConexion(linea.db, qEnvironmentVariable("LICENCIAS_DB"), configuracion, linea.demo);
    if (texto.isEmpty()) {
        return linea.demo ? OrigenDatos::demo() : OrigenDatos::porDefecto();
    }
    QString error;
    auto origen = OrigenDatos::interpreta(texto, &error);
    if (!origen) {
        *estado = errorDeUso(error);
    }
    return origen;
}

int ejecutaComando(const ComandoLinea& comando, const LineaComandos& linea,
                   const OrigenDatos& origen)
{
    QTextStream salida(stdout);
    QTextStream error(stderr);
    ContextoComando contexto{linea.palabras, origen, AbreBase, salida, error};
    const int estado = comando.ejecuta(contexto);
    salida.flush();
    error.flush();
    return estado;
}

// The first start of the day copies a SQLite database into the daily set;
// a copy that fails is said, and the program goes on.
void respaldaDelDia(Conexion& conexion, const Reloj& reloj)
{
    try {
        RespaldoDiario(conexion, reloj.ahora().date(), CarpetaRespaldos());
    } catch (const ErrorDatos& e) {
        QMessageBox::warning(nullptr, QStringLiteral("Respaldo diario"),
                             e.texto() + QStringLiteral("\n\nEl programa sigue; avise al personal "
                                                        "de informática."));
    }
}

// Before the login the program takes the schema's steps, fills the demo and
// copies the day's backup on the database as the workstation names it. A
// shared server named without an account (the clerks' own accounts open
// their sessions at the login) leaves that to its owner ("servidor
// preparar"); so does a data source that opens only with a clerk's account.
bool preparaAntesDelIngreso(const OrigenDatos& origen, bool demo, const Reloj& reloj)
{
    if (origen.motor == OrigenDatos::Motor::PostgreSQL && origen.usuario.isEmpty()) {
        return true;
    }
    try {
        const auto conexion = AbreBase(origen);
        if (demo) {
            PreparaDemoPrograma(*conexion, reloj);
        }
        respaldaDelDia(*conexion, reloj);
    } catch (const ErrorDatos& e) {
        if (origen.motor == OrigenDatos::Motor::ODBC && e.causa() == CausaDatos::SinConexion &&
            FuenteOdbcDefinida(origen.ruta)) {
            return true;
        }
        QMessageBox::critical(nullptr, QStringLiteral("Error en la base de datos"), e.texto());
        return false;
    }
    return true;
}

int programa(const OrigenDatos& origen, bool demo)
{
    const auto traductor = traduceQt();
    RelojQt reloj;
    if (!preparaAntesDelIngreso(origen, demo, reloj)) {
        return Salida::Fallo;
    }
    Aplicacion app(Servicios::reales(), origen, QCoreApplication::applicationDirPath());
    InstalaAcciones(app);
    const TeclaAyuda ayuda(app);
    Form_Usuario& login = app.forma<Form_Usuario>();
    app.ventanas().muestra(login);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    // The data folder is named after the program, before any path is read.
    QCoreApplication::setApplicationName(QStringLiteral("licencias"));
    QStringList argumentos;
    for (int i = 0; i < argc; ++i) {
        argumentos << QString::fromLocal8Bit(argv[i]);
    }
    QString error;
    const auto linea = separa(argumentos, &error);
    if (!linea) {
        return errorDeUso(error);
    }
    if (const auto texto = textoInformativo(*linea)) {
        QTextStream(stdout) << *texto;
        return Salida::Exito;
    }
    const auto configuracion = configuracionDeEstacion(linea->palabras.isEmpty(), argc, argv);
    if (!configuracion) {
        return Salida::Uso;
    }
    ConfiguracionEstacion::instala(*configuracion);
    int estado = Salida::Exito;
    const auto origen = origenDe(*linea, *configuracion, &estado);
    if (!origen) {
        return estado;
    }
    if (linea->palabras.isEmpty()) {
        QApplication aplicacion(argc, argv);
        return programa(*origen, linea->demo);
    }
    for (const ComandoLinea& comando : ComandosPrograma()) {
        if (linea->palabras.first() != comando.nombre) {
            continue;
        }
        if (comando.abreVentana && comando.abreVentana(linea->palabras)) {
            QApplication aplicacion(argc, argv);
            const auto traductor = traduceQt();
            return ejecutaComando(comando, *linea, *origen);
        }
        CallaAvisosDeQt();
        if (comando.necesitaPantalla) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication aplicacion(argc, argv);
            const auto traductor = traduceQt();
            return ejecutaComando(comando, *linea, *origen);
        }
        if (comando.pinta && comando.pinta(linea->palabras)) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication pintura(argc, argv);
            return ejecutaComando(comando, *linea, *origen);
        }
        QCoreApplication nucleo(argc, argv);
        return ejecutaComando(comando, *linea, *origen);
    }
    return errorDeUso(QStringLiteral("Comando desconocido: %1").arg(linea->palabras.first()));
}
