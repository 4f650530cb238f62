// A server that stops, restarts or loses the answer to a commit, under the
// program: a command says the server cannot be reached (not that the
// address or the account is wrong) and works again when it is back; a
// write whose outcome the lost connection hid is looked up by its folio,
// never stored twice nor lost silently. These run on a throwaway server of
// their own (tests/servidor_postgresql.sh), which they stop and start; they
// are skipped when the tests run on no server.

#include "entorno.h"
#include "fiabilidad.h"
#include "prueba.h"
#include "app/esquema_sistema.h"
#include "datos/conexion.h"
#include "datos/recordset.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/reglas_solicitud.h"
#include "shell/comando.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const QString Script = QStringLiteral(CARPETA_PRUEBAS "/servidor_postgresql.sh");

// A server of the test's own, started with the script the server runs
// use, which the test stops (at once, as a power cut would) and starts.
// Its owner's password stands in the password file for `puertos` too (a
// relay's, the other server's of a pair), and PGPASSFILE names it while it
// runs.
class ServidorPropio {
public:
    explicit ServidorPropio(const QList<int>& otrosPuertos = {})
    {
        QProcess bash;
        bash.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"),
                    QStringLiteral("source \"$1\" && inicia_postgresql \"$2\" && echo \"$puerto\" && echo \"$bin_pg\""),
                    QStringLiteral("_"), Script, carpeta_.path()});
        bash.waitForFinished(120000);
        const QStringList lineas = QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        puerto = lineas.value(0).toInt();
        binarios_ = lineas.value(1);
        anteriorPgpass_ = qgetenv("PGPASSFILE");
        admite(otrosPuertos);
    }
    ~ServidorPropio()
    {
        detiene();
        qputenv("PGPASSFILE", anteriorPgpass_);
    }
    // The owner's password for these ports of the loopback too.
    void admite(const QList<int>& puertos)
    {
        QFile pgpass(QDir(carpeta_.path()).filePath("pgpass"));
        if (!pgpass.open(QIODevice::ReadWrite)) {
            return;
        }
        const QByteArray propia = pgpass.readLine();
        pgpass.seek(pgpass.size());
        for (int otro : puertos) {
            pgpass.write(QByteArray(propia).replace(':' + QByteArray::number(puerto) + ':',
                                                    ':' + QByteArray::number(otro) + ':'));
        }
        qputenv("PGPASSFILE", pgpass.fileName().toLocal8Bit());
    }
    // The lines of the password file, for a pair's.
    QByteArray claves() const
    {
        QFile pgpass(QDir(carpeta_.path()).filePath("pgpass"));
        return pgpass.open(QIODevice::ReadOnly) ? pgpass.readAll() : QByteArray();
    }
    bool enMarcha() const { return puerto > 0; }
    void detiene() { pgCtl({"-m", "immediate", "stop"}); }
    void arranca()
    {
        pgCtl({"-l", QDir(carpeta_.path()).filePath("registro"), "-w", "-o",
               QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(carpeta_.path()).arg(puerto),
               "start"});
    }
    QString direccion(int puertoVisto = 0) const
    {
        return QStringLiteral("postgresql://licencias@127.0.0.1:%1/licencias?sslmode=disable")
            .arg(puertoVisto ? puertoVisto : puerto);
    }
    int puerto = 0;

private:
    void pgCtl(const QStringList& argumentos)
    {
        QStringList linea = {binarios_ + "/pg_ctl", "-D", QDir(carpeta_.path()).filePath("datos")};
        linea += argumentos;
        if (getuid() == 0) {
            linea = QStringList{"-u", "postgres", "--"} + linea;
        }
        QProcess::execute(getuid() == 0 ? QStringLiteral("runuser") : linea.takeFirst(), linea);
    }
    QTemporaryDir carpeta_{QStringLiteral("/tmp/licencias-caido.XXXXXX")};
    QString binarios_;
    QByteArray anteriorPgpass_;
};

bool hayServidor()
{
    QString error;
    const auto origen = OrigenDatos::interpreta(qEnvironmentVariable("LICENCIAS_PRUEBA_DB"), &error);
    return origen && origen->motor == OrigenDatos::Motor::PostgreSQL;
}

// Whether a statement sent to the server ends a write: a commit, or one of
// the clerk actions' functions that is a transaction of its own.
bool confirma(const QByteArray& enviado)
{
    return enviado.contains("COMMIT") || enviado.contains("licencias_registra(") ||
           enviado.contains("licencias_modifica(");
}

// A relay on the loopback between the program and the server, which can
// lose the connection at a commit: before passing it on (the server undoes
// the transaction) or after (the server commits, its answer never comes);
// or amid a large answer.
class Relevo {
public:
    // TrasElCommitYCalla: after the cut the relay takes no connection
    // until `calla` is set back to false.
    enum class Corte { Ninguno, AntesDelCommit, TrasElCommit, TrasElCommitYCalla, EnMedioDeLasFilas };
    static constexpr qint64 MedioDeLasFilas = 256 * 1024;

    explicit Relevo(int destino) : destino_(destino)
    {
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof direccion;
        bind(escucha_, reinterpret_cast<sockaddr*>(&direccion), largo);
        listen(escucha_, 8);
        getsockname(escucha_, reinterpret_cast<sockaddr*>(&direccion), &largo);
        puerto = ntohs(direccion.sin_port);
        hilo_ = std::thread([this] { atiende(); });
    }
    ~Relevo()
    {
        fin_ = true;
        shutdown(escucha_, SHUT_RDWR);
        close(escucha_);
        hilo_.join();
    }
    std::atomic<Corte> corte{Corte::Ninguno};
    std::atomic<bool> calla{false};
    int puerto = 0;

private:
    void atiende()
    {
        std::vector<std::thread> pares;
        while (!fin_) {
            const int cliente = accept(escucha_, nullptr, nullptr);
            if (cliente < 0) {
                break;
            }
            if (calla) {
                close(cliente);
                continue;
            }
            pares.emplace_back([this, cliente] { pasa(cliente); });
        }
        for (auto& par : pares) {
            par.join();
        }
    }
    void pasa(int cliente)
    {
        const int servidor = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        direccion.sin_port = htons(destino_);
        if (connect(servidor, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) == 0) {
            copia(cliente, servidor);
        }
        close(servidor);
        close(cliente);
    }
    void copia(int cliente, int servidor)
    {
        pollfd vigilados[] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
        char bloque[65536];
        qint64 recibidos = 0;
        while (!fin_ && poll(vigilados, 2, 200) >= 0) {
            for (int i = 0; i < 2; ++i) {
                if (!(vigilados[i].revents & (POLLIN | POLLHUP))) {
                    continue;
                }
                const ssize_t leidos = read(vigilados[i].fd, bloque, sizeof bloque);
                if (leidos <= 0) {
                    return;
                }
                recibidos += i == 1 ? leidos : 0;
                if (recibidos > MedioDeLasFilas && corte == Corte::EnMedioDeLasFilas) {
                    corte = Corte::Ninguno;
                    return;
                }
                const bool commit = i == 0 && confirma(QByteArray(bloque, leidos));
                const Corte ahora = commit ? corte.exchange(Corte::Ninguno) : Corte::Ninguno;
                if (ahora == Corte::AntesDelCommit) {
                    return;
                }
                write(vigilados[1 - i].fd, bloque, size_t(leidos));
                if (ahora == Corte::TrasElCommit || ahora == Corte::TrasElCommitYCalla) {
                    // The server commits; its answer goes nowhere.
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    calla = ahora == Corte::TrasElCommitYCalla;
                    return;
                }
            }
        }
    }
    int destino_;
    int escucha_ = socket(AF_INET, SOCK_STREAM, 0);
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};

struct Corrida {
    int estado = -1;
    QString error;
};

Corrida licencias(const QString& db, const QStringList& argumentos)
{
    QProcess proceso;
    proceso.start(ProgramaLicencias, QStringList{"--db", db} + argumentos);
    proceso.waitForFinished(60000);
    return {proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1,
            QString::fromUtf8(proceso.readAllStandardError())};
}

Solicitud solicitudDe(const QString& folio)
{
    Solicitud s;
    s.actual.folio = folio;
    s.actual.fecha = QDate(2010, 6, 5);
    s.solicitante.nombres = QStringLiteral("JOSÉ O'NEILL");
    s.estado.estado = Estados::Ok;
    return s;
}

int filasDelFolio(Conexion& conexion, const QString& folio)
{
    return conexion.consulta("SELECT count(*) FROM TLicencias WHERE FolioActual = ?", {folio})
        .fila()
        .valores()
        .value(0)
        .toInt();
}

// Each proof on a server of its own, skipped when the tests run on none.
class ServidorCaido : public testing::Test {
protected:
    void SetUp() override
    {
        if (!hayServidor()) {
            GTEST_SKIP() << "sin servidor PostgreSQL de prueba";
        }
        servidor_ = std::make_unique<ServidorPropio>();
        ASSERT_TRUE(servidor_->enMarcha());
    }
    ServidorPropio& servidor() { return *servidor_; }
    // A relay in front of the server, whose port the password file admits.
    std::unique_ptr<Relevo> relevo()
    {
        auto relevo = std::make_unique<Relevo>(servidor_->puerto);
        servidor_->admite({relevo->puerto});
        return relevo;
    }

private:
    std::unique_ptr<ServidorPropio> servidor_;
};

}  // namespace

TEST_F(ServidorCaido, UnComandoDiceQueNoHayServidorYVuelveAFuncionarCuandoArranca)
{
    AbreBase(*OrigenDatos::interpreta(servidor().direccion(), nullptr));
    const QStringList bitacora = {"bitacora", "--formato", "csv"};
    EXPECT_EQ(licencias(servidor().direccion(), bitacora).estado, Salida::Exito);

    servidor().detiene();
    const Corrida detenido = licencias(servidor().direccion(), bitacora);
    EXPECT_EQ(detenido.estado, Salida::Fallo);
    EXPECT_TRUE(detenido.error.contains("No hay comunicación con el servidor")) << detenido.error.toStdString();
    EXPECT_TRUE(detenido.error.contains("vuelve a conectarse")) << detenido.error.toStdString();
    EXPECT_FALSE(detenido.error.contains("LICENCIAS_DB")) << detenido.error.toStdString();

    // A wrong password is still a matter of the address and the account.
    servidor().arranca();
    QTemporaryDir otra;
    const QByteArray pgpass = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", QDir(otra.path()).filePath("nada").toLocal8Bit());
    const Corrida sinClave = licencias(servidor().direccion(), bitacora);
    qputenv("PGPASSFILE", pgpass);
    EXPECT_EQ(sinClave.estado, Salida::Fallo);
    EXPECT_TRUE(sinClave.error.contains("LICENCIAS_DB")) << sinClave.error.toStdString();

    EXPECT_EQ(licencias(servidor().direccion(), bitacora).estado, Salida::Exito);
    std::cout << "[servidor caído] " << detenido.error.section('\n', 0, 0).toStdString() << "\n";
}

TEST_F(ServidorCaido, UnaEscrituraSinRespuestaSeResuelvePorSuFolio)
{
    const auto relevo = this->relevo();
    const auto origen = OrigenDatos::interpreta(servidor().direccion(relevo->puerto), nullptr);
    Entorno e(*origen, true);
    const Solicitud solicitud = solicitudDe(QStringLiteral("CA04354520"));
    RegistroSolicitudes registro(e.conexion());

    // The commit never reached the server: the folio is not there, and the
    // clerk may register it again.
    relevo->corte = Relevo::Corte::AntesDelCommit;
    EXPECT_EQ(registro.registra(solicitud).desenlace, DesenlaceRegistro::NoHechoAlPerderConexion);
    EXPECT_EQ(filasDelFolio(e.conexion(), solicitud.actual.folio), 0);

    // The server committed and its answer was lost: the folio is there, once.
    relevo->corte = Relevo::Corte::TrasElCommit;
    const ResultadoRegistro guardada = registro.registra(solicitud);
    ASSERT_EQ(guardada.desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(filasDelFolio(e.conexion(), solicitud.actual.folio), 1);

    // So with an annulment.
    relevo->corte = Relevo::Corte::TrasElCommit;
    EXPECT_EQ(registro.marca(solicitud.actual.folio, Estados::Anulado, guardada.grabada).desenlace,
              DesenlaceRegistro::Hecho);

    // The server committed, its answer was lost, and it cannot be asked
    // either: the outcome is unknown, and said so. Repeated once the server
    // answers again, the register finds the application stored and stores
    // it no second time.
    const Solicitud otra = solicitudDe(QStringLiteral("CA99999999"));
    relevo->corte = Relevo::Corte::TrasElCommitYCalla;
    try {
        registro.registra(otra);
        ADD_FAILURE() << "sin servidor, el registro no puede terminar";
    } catch (const ErrorDatos& error) {
        EXPECT_EQ(error.causa(), CausaDatos::SinServidor);
        EXPECT_TRUE(error.texto().contains("no se pudo comprobar si quedó guardado")) << error.texto().toStdString();
    }
    relevo->calla = false;
    EXPECT_EQ(registro.registra(otra).desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(filasDelFolio(e.conexion(), otra.actual.folio), 1);
    EXPECT_EQ(registro.registra(otra).desenlace, DesenlaceRegistro::FolioYaRegistrado);
}

// A listing streamed to standard output and cut by a lost connection ends
// with exit 1 and, last on standard error, the line that says so.
TEST_F(ServidorCaido, UnListadoCortadoTerminaConUnoYLoDice)
{
    const auto relevo = this->relevo();
    const auto conexion = AbreBase(*OrigenDatos::interpreta(servidor().direccion(), nullptr));
    conexion->ejecuta("INSERT INTO TBitacora (Momento, Estacion, Usuario, Accion, Folio, Cambios) "
                      "SELECT '2020-01-02 10:00:00', 'ESTACION', 'ANA', 'Modifica', 'CA' || g, repeat('x', 200) "
                      "FROM generate_series(1, 20000) g");
    const QStringList bitacora = {"bitacora", "--formato", "csv"};

    relevo->corte = Relevo::Corte::EnMedioDeLasFilas;
    const Corrida cortada = licencias(servidor().direccion(relevo->puerto), bitacora);
    EXPECT_EQ(cortada.estado, Salida::Fallo);
    EXPECT_EQ(cortada.error.trimmed().section('\n', -1),
              "licencias: La salida quedó incompleta: se perdió la conexión con el servidor.")
        << cortada.error.toStdString();
    EXPECT_EQ(licencias(servidor().direccion(relevo->puerto), bitacora).estado, Salida::Exito);
}

// Workstations name both servers of a pair in one address: the one that
// takes writes serves; when it stops and the other takes its place, the
// statement under way fails as a lost connection does, and the next one
// follows the new one.
TEST_F(ServidorCaido, UnParDeServidoresSigueAlQueAdmiteEscrituras)
{
    ServidorPropio& primero = servidor();
    ServidorPropio segundo;
    ASSERT_TRUE(segundo.enMarcha());
    QTemporaryDir carpeta;
    QFile claves(QDir(carpeta.path()).filePath("pgpass"));
    ASSERT_TRUE(claves.open(QIODevice::WriteOnly));
    claves.write(primero.claves() + segundo.claves());
    claves.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    claves.close();
    qputenv("PGPASSFILE", claves.fileName().toLocal8Bit());
    AbreBase(*OrigenDatos::interpreta(primero.direccion(), nullptr));
    const auto respaldo = AbreBase(*OrigenDatos::interpreta(segundo.direccion(), nullptr));
    const auto soloLectura = [&](bool si) {
        respaldo->ejecuta(si ? "ALTER SYSTEM SET default_transaction_read_only = on"
                             : "ALTER SYSTEM RESET default_transaction_read_only");
        respaldo->ejecuta("SELECT pg_reload_conf()");
    };
    soloLectura(true);

    const QString par = QStringLiteral("postgresql://licencias@127.0.0.1:%1,127.0.0.1:%2/licencias?sslmode=disable")
                            .arg(segundo.puerto)
                            .arg(primero.puerto);
    const auto origen = OrigenDatos::interpreta(par, nullptr);
    ASSERT_TRUE(origen);
    const auto conexion = Conexion::abre(*origen);
    const auto puerto = [&] { return conexion->consulta("SHOW port").fila().valores().value(0).toInt(); };
    EXPECT_EQ(puerto(), primero.puerto);
    EXPECT_EQ(licencias(par, {"bitacora"}).estado, Salida::Exito);

    primero.detiene();
    soloLectura(false);
    try {
        puerto();
        ADD_FAILURE() << "la sesión con el servidor detenido no puede seguir";
    } catch (const ErrorDatos& error) {
        EXPECT_EQ(error.causa(), CausaDatos::SinServidor) << error.texto().toStdString();
    }
    EXPECT_EQ(puerto(), segundo.puerto);
    RegistroSolicitudes registro(*conexion);
    EXPECT_EQ(registro.registra(solicitudDe(QStringLiteral("CA1"))).desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(licencias(par, {"bitacora"}).estado, Salida::Exito);
}

// A link that goes silent (packets dropped, nothing reset) while a command
// waits on the server: the command gives up within the bounded time, says
// the server cannot be reached and that its output is incomplete. The
// silence is the loopback of a network namespace taken down, which needs
// root.
TEST(EnlaceQueCalla, UnComandoNoEsperaMasDeLoAcotado)
{
    if (!hayServidor()) {
        GTEST_SKIP() << "sin servidor PostgreSQL de prueba";
    }
    if (getuid() != 0 || QProcess::execute("unshare", {"-n", "true"}) != 0) {
        GTEST_SKIP() << "hace falta un espacio de red propio (root)";
    }
    QProcess silencio;
    silencio.start("unshare", {"-n", QStringLiteral(CARPETA_PRUEBAS "/fiabilidad/silencio.sh"), ProgramaLicencias, Script});
    ASSERT_TRUE(silencio.waitForFinished(120000));
    const QString salida = QString::fromUtf8(silencio.readAllStandardOutput());
    static const QRegularExpression segundos(QStringLiteral("segundos=([0-9.]+)"));
    const double tardo = segundos.match(salida).captured(1).toDouble();
    EXPECT_TRUE(salida.contains("estado=1")) << salida.toStdString();
    EXPECT_GT(tardo, 0);
    EXPECT_LE(tardo, Conexion::PerdidaMaximaSegundos + 1.0) << salida.toStdString();
    EXPECT_TRUE(salida.contains("No hay comunicación con el servidor")) << salida.toStdString();
    EXPECT_TRUE(salida.trimmed().endsWith("La salida quedó incompleta: se perdió la conexión con el servidor."))
        << salida.toStdString();
    Cifras("silencio", {QStringLiteral("%1 s hasta darse por perdida la conexión").arg(tardo, 0, 'f', 1)});
}
