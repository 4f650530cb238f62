/*
 * Times the clerk's actions, the start of a command and a few commands run as processes, against a
 * PostgreSQL server reached through a ProxyRetardo relay, once per requested round-trip delay.
 * MideRed reads a folio and a RUT from the middle of the register over a direct connection. Then,
 * for each delay, it builds a relay, an Aplicacion connected through it and a list of Accion. mide
 * runs each action and reads the relay's shared round-trip counter before and after. The actions
 * from accionesDelEscribiente share a Form_Licencia pointer that the form-opening action sets and
 * later ones dereference, so their order in the list matters. Targets are judged only at 30 ms.
 */
#include "acciones_red.h"

#include "mensajes_mudos.h"
#include "proxy_retardo.h"

#include "app/acciones_menu.h"
#include "app/esquema_sistema.h"
#include "cuentas/form_usuario.h"
#include "datos/conexion.h"
#include "datos/recordset.h"
#include "demo/generador_solicitudes.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/repositorio_solicitudes.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/grilla.h"
#include "registro/form_licencia.h"
#include "shell/aplicacion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Runs of each action after the first; the first also prepares what its
// connection keeps prepared, and is reported apart when it costs more.
constexpr int Veces = 3;

// An action to time. An objetivoMs of zero or less means no target, as the commands run as
// processes have.
struct Accion {
    QString nombre;
    std::function<void()> corre;
    // What it must stay under at 30 ms, in ms.
    double objetivoMs;
    // Before each run, not timed.
    std::function<void()> antes = {};
};

// Holds the round trips of the busiest timed run, those of the untimed first run, and the median
// time in ms.
struct Medicion {
    qint64 idasYVueltas = 0;
    qint64 primeraVez = 0;
    double mediana = 0;
};

// Runs the action Veces + 1 times. Run 0 only gives primeraVez; the others give the times, sorted,
// and the largest round-trip count.
Medicion mide(const Accion& accion, const ProxyRetardo& proxy)
{
    Medicion m;
    std::vector<double> tiempos;
    for (int i = 0; i <= Veces; ++i) {
        if (accion.antes) {
            accion.antes();
        }
        // Events left by `antes` are handled before the clock starts, so they are not timed.
        QCoreApplication::processEvents();
        const qint64 antes = proxy.idasYVueltas();
        QElapsedTimer reloj;
        reloj.start();
        // A throwing action is reported and its run still counted, with the time it took up to the
        // throw.
        try {
            accion.corre();
        } catch (const std::exception& e) {
            QTextStream(stderr) << "rendimiento: " << accion.nombre << ": " << e.what() << "\n";
        }
        // Events the action posted, such as the grid's rows, are part of its time.
        QCoreApplication::processEvents();
        const double ms = double(reloj.nsecsElapsed()) / 1e6;
        // The relay counts for every connection through it, child processes' included, so the
        // difference covers all the traffic of this run.
        const qint64 idas = proxy.idasYVueltas() - antes;
        if (i == 0) {
            m.primeraVez = idas;
            continue;
        }
        tiempos.push_back(ms);
        m.idasYVueltas = std::max(m.idasYVueltas, idas);
    }
    std::sort(tiempos.begin(), tiempos.end());
    // With Veces at 3 there are three times, and index 1 is the middle one.
    m.mediana = tiempos[tiempos.size() / 2];
    return m;
}

// The database's address with the relay in the server's place.
QString atravesDe(const QString& conexion, const ProxyRetardo& proxy)
{
    // Only host and port change; scheme, user, database and query stay as given.
    QUrl url(conexion);
    url.setHost(proxy.direccion());
    url.setPort(proxy.puerto());
    return url.toString();
}

// An address that does not parse gives nullopt, with the reason sent to standard error.
std::optional<OrigenDatos> origenDe(const QString& conexion)
{
    QString error;
    auto origen = OrigenDatos::interpreta(conexion, &error);
    if (!origen) {
        QTextStream(stderr) << "rendimiento: " << error << "\n";
    }
    return origen;
}

void buscaTexto(Form_Licencia& forma, bool apellido, const QString& texto)
{
    forma.control<QRadioButton>(apellido ? QStringLiteral("Opt_Apellido") : QStringLiteral("Opt_Nombre"))
        .setChecked(true);
    forma.texto(QStringLiteral("Text_NomApe")).setText(texto);
    forma.Cmd_BuscaTexto_Click();
}

// A command as a process, from its start to its exit; a failure is said.
void correComando(const QString& programa, const QStringList& argumentos, const QString& carpeta)
{
    // Standard output is dropped; standard error is kept for the report below.
    QProcess proceso;
    proceso.setWorkingDirectory(carpeta);
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.start(programa, argumentos);
    // Waits without limit. Exit code 3 counts as success alongside 0; anything else, or a crash,
    // is reported but does not stop the bench.
    if (!proceso.waitForFinished(-1) || proceso.exitStatus() != QProcess::NormalExit ||
        (proceso.exitCode() != 0 && proceso.exitCode() != 3)) {
        QTextStream(stderr) << "rendimiento: " << argumentos.join(QLatin1Char(' ')) << " terminó con "
                            << proceso.exitCode() << ": " << proceso.readAllStandardError() << "\n";
    }
}

// The clerk actions of one clerk's session, in the order a clerk meets them.
std::vector<Accion> accionesDelEscribiente(Aplicacion& app, Form_Licencia*& forma, const QString& usuario,
                                           const QString& clave, const QString& folio, const QString& rut)
{
    // Each clerk action's target, in ms, at a 30 ms round trip.
    constexpr double Escribiente = 100;
    // A folio prefix unlikely to repeat between runs: seconds since the epoch modulo 1000000,
    // padded to six digits, so a clock ending in ...004321 gives "RD004321".
    const QString serie = QStringLiteral("RD%1").arg(QDateTime::currentSecsSinceEpoch() % 1000000, 6, 10,
                                                     QLatin1Char('0'));
    auto generador = std::make_shared<GeneradorSolicitudes>(quint32(QDateTime::currentSecsSinceEpoch()),
                                                            QDate::currentDate(), 1);
    // Shared because each action's lambda holds its own copy of `nueva`; one counter gives the
    // folios of both registrar and modificar.
    auto registradas = std::make_shared<int>(0);
    // With `otra` the counter advances and a new folio is made; without it the last folio is
    // reused. registrar runs four times, making N1 to N4, so modificar then changes the one
    // numbered N4.
    const auto nueva = [generador, serie, registradas](bool otra) {
        Solicitud s = generador->siguiente();
        // Annulled and deleted are other actions' states.
        while (s.estado.estado != QLatin1String("Ok") && s.estado.estado != QLatin1String("Reprobado")) {
            s = generador->siguiente();
        }
        s.actual.folio = QStringLiteral("%1N%2").arg(serie).arg(*registradas += otra ? 1 : 0);
        // A date long before the previous month, keeping these rows out of the month the commands
        // read.
        s.actual.fecha = QDate(1990, 1, 1);
        return s;
    };
    std::vector<Accion> acciones{
        // From the click on the login window, open with the clerk's name and
        // password typed.
        {QStringLiteral("iniciar sesión"), [&app] { app.forma<Form_Usuario>().Cmd_ValidaUsuario_Click(); },
         Escribiente,
         [&app, usuario, clave] {
             // Not timed: the login window is unloaded and its deferred deletion flushed, so each
             // run clicks on a fresh window with the name and password typed again.
             app.descarga<Form_Usuario>();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             Form_Usuario& login = app.forma<Form_Usuario>();
             login.control<QLineEdit>(QStringLiteral("Text_Usuario")).setText(usuario);
             login.control<QLineEdit>(QStringLiteral("Text_Clave")).setText(clave);
         }},
        {QStringLiteral("abrir el formulario"),
         [&app, &forma] {
             // Unloading first and flushing the deferred delete makes app.forma build a new form
             // each run, so the open is timed from nothing.
             app.descarga<Form_Licencia>();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             // Every later action dereferences this pointer, so this action must stay ahead of
             // them in the list.
             forma = &app.forma<Form_Licencia>();
         },
         Escribiente},
        {QStringLiteral("página siguiente"), [&forma] { forma->Cmd_Proximos_Click(); }, Escribiente},
        {QStringLiteral("página anterior"), [&forma] { forma->Cmd_Anterior_Click(); }, Escribiente},
        {QStringLiteral("folio"), [&app, folio] { RepositorioSolicitudes(app.conexion()).posicionDelFolio(folio); },
         Escribiente},
        {QStringLiteral("búsqueda por RUT"),
         [&forma, rut] {
             forma->mascara(QStringLiteral("MEd_BuscaRut")).fijaTexto(rut);
             forma->Cmd_BuscaRut_Click();
         },
         Escribiente},
        {QStringLiteral("registrar"),
         [&app, nueva] { RegistroSolicitudes(app.conexion()).registra(nueva(true)); }, Escribiente},
        {QStringLiteral("modificar"),
         [&app, nueva] { RegistroSolicitudes(app.conexion()).modifica(nueva(false), std::nullopt); },
         Escribiente},
        {QStringLiteral("nombres \"MA\""), [&forma] { buscaTexto(*forma, false, QStringLiteral("MA")); },
         Escribiente},
        {QStringLiteral("apellido \"s\""), [&forma] { buscaTexto(*forma, true, QStringLiteral("s")); },
         Escribiente},
        {QStringLiteral("apellido \"QXZW\" (ninguno)"),
         [&forma] { buscaTexto(*forma, true, QStringLiteral("QXZW")); }, Escribiente},
    };
    return acciones;
}

}  // namespace

// Returns 2 when the address is not PostgreSQL, and 0 otherwise, whether or not the targets were
// met.
int MideRed(const QString& conexion, const QList<int>& idasYVueltasMs, const QString& usuario,
            const QString& clave, const QString& programa, QTextStream& salida)
{
    const QUrl servidor(conexion);
    const auto directo = origenDe(conexion);
    if (!directo || directo->motor != OrigenDatos::Motor::PostgreSQL) {
        QTextStream(stderr) << "rendimiento: --red mide un servidor PostgreSQL (postgresql://...)\n";
        return 2;
    }
    QString folio;
    QString rut;
    {
        // A direct connection, closed at the end of this block, picks the row at or after half the
        // largest Posicion. Its folio and RUT feed the folio and RUT actions at every delay.
        const auto base = AbreBase(*directo);
        const Recordset medio = base->consulta(
            QStringLiteral("SELECT NumeroLicencia, FolioActual FROM TLicencias WHERE Posicion >= "
                           "(SELECT max(Posicion) / 2 FROM TLicencias) ORDER BY Posicion LIMIT 1"));
        folio = medio.texto(QStringLiteral("FolioActual"));
        rut = medio.texto(QStringLiteral("NumeroLicencia"));
    }
    // Working folder of the commands and home of their files; removed when MideRed returns.
    QTemporaryDir carpeta;
    // The month before the current one, from its first to its last day, as dd-MM-yyyy: a 30-day
    // month gives 01-MM-yyyy to 30-MM-yyyy.
    const QDate mes = QDate::currentDate().addMonths(-1);
    const QString desde = QDate(mes.year(), mes.month(), 1).toString(QStringLiteral("dd-MM-yyyy"));
    const QString hasta =
        QDate(mes.year(), mes.month(), mes.daysInMonth()).toString(QStringLiteral("dd-MM-yyyy"));
    // Stays true only while every action measured at 30 ms meets its target.
    bool cumple = true;
    for (const int ms : idasYVueltasMs) {
        // A new relay and application per delay, so no connection of the previous delay carries
        // over; the server's port defaults to 5432.
        ProxyRetardo proxy(servidor.host(), quint16(servidor.port(5432)), ms);
        const QString porProxy = atravesDe(conexion, proxy);
        const auto origen = origenDe(porProxy);
        salida << "\nIda y vuelta de " << ms << " ms:\n";
        Servicios servicios = Servicios::reales();
        // Message boxes are counted, not shown, so a search that finds nothing does not wait for a
        // click.
        servicios.mensajes = std::make_unique<MensajesMudos>();
        Aplicacion app(std::move(servicios), *origen, QCoreApplication::applicationDirPath());
        InstalaAcciones(app);
        Form_Licencia* forma = nullptr;
        // Opens a connection through the relay, with a 300 ms target; its round trips include the
        // connection's handshake.
        std::vector<Accion> acciones{{QStringLiteral("inicio de un comando"),
                                      [&origen] { AbreBase(*origen); }, 300}};
        const auto escribiente = accionesDelEscribiente(app, forma, usuario, clave, folio, rut);
        acciones.insert(acciones.end(), escribiente.begin(), escribiente.end());
        // Named by its first three arguments, e.g. "proceso: planos --tipo licencias". --db points
        // at the relay so the child's queries are delayed and counted too; target 0 means none.
        const auto comando = [&](const QStringList& argumentos) {
            return Accion{QStringLiteral("proceso: ") + argumentos.mid(0, 3).join(QLatin1Char(' ')),
                          [&, argumentos] {
                              correComando(programa, argumentos + QStringList{QStringLiteral("--db"), porProxy},
                                           carpeta.path());
                          },
                          0};
        };
        acciones.push_back(comando({QStringLiteral("planos"), QStringLiteral("--tipo"), QStringLiteral("licencias"),
                                    QStringLiteral("--desde"), desde, QStringLiteral("--hasta"), hasta,
                                    QStringLiteral("--planos"), carpeta.filePath(QStringLiteral("planos"))}));
        acciones.push_back(comando({QStringLiteral("listado"), QStringLiteral("--tipo"), QStringLiteral("Folios"),
                                    QStringLiteral("--desde"), desde, QStringLiteral("--hasta"), hasta,
                                    QStringLiteral("--formato"), QStringLiteral("csv")}));
        acciones.push_back(comando({QStringLiteral("vencimientos"), QStringLiteral("--desde"), desde,
                                    QStringLiteral("--hasta"), hasta}));
        for (const Accion& accion : acciones) {
            const Medicion m = mide(accion, proxy);
            // Only the 30 ms pass is judged. There, a clerk action with a median of 120 ms against
            // 100 fails, while at any other delay every action passes.
            const bool aTiempo = ms != 30 || accion.objetivoMs <= 0 || m.mediana < accion.objetivoMs;
            cumple = cumple && aTiempo;
            salida << QStringLiteral("  %1: %2 idas y vueltas, %3 ms%4%5\n")
                          .arg(accion.nombre)
                          .arg(m.idasYVueltas)
                          .arg(m.mediana, 0, 'f', 1)
                          .arg(m.primeraVez != m.idasYVueltas
                                   ? QStringLiteral(" (la primera vez %1 idas y vueltas)").arg(m.primeraVez)
                                   : QString())
                          .arg(aTiempo ? QString() : QStringLiteral("  NO (> %1 ms)").arg(accion.objetivoMs));
            // Each line is written as soon as it is measured.
            salida.flush();
        }
    }
    salida << "\n"
           << (cumple ? "Todas las acciones cumplen sus objetivos a 30 ms.\n"
                      : "Hay acciones que no cumplen sus objetivos a 30 ms.\n");
    // The verdict is only in the text; the return value does not tell it.
    return 0;
}
