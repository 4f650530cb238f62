// A failing engine: each failure explained in plain Spanish, naming the
// database, with the engine's text as the detail; nothing stored, nothing
// reported as done, and the form goes on once the database is back.

#include "app/esquema_sistema.h"
#include "entorno.h"
#include "prueba.h"
#include "registro/form_licencia.h"
#include "datos/recordset.h"
#include "cuentas/form_usuario.h"
#include "sin_privilegios.h"
#include "solicitud_valida.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <iostream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The rows of the application the tests type (LlenaSolicitudValida).
int registradas(Conexion& c)
{
    // Counts rows with the folio LlenaSolicitudValida types. 0 means nothing was stored, and 1
    // means exactly one registration.
    return c.consulta("SELECT count(*) AS n FROM TLicencias WHERE FolioActual = ?", {"CA04354520"})
        .valor("n")
        .toInt();
}

bool esSqlite(Entorno& e)
{
    // Engine-specific steps are chosen by the dialect of the test's own connection.
    return e.conexion().dialecto() == Conexion::Dialecto::SQLite;
}

// Lifts the failure a case provoked.
using Levanta = std::function<void()>;

// Another workstation in the middle of a write that it does not finish.
struct OtraEstacion {
    // Shared with the returned lambda, which keeps the other workstation alive until the failure
    // is lifted.
    std::shared_ptr<Conexion> conexion;
    std::unique_ptr<Transaccion> escritura;
};

// Holds an open write on a second connection, so the form's write finds the database busy.
Levanta ocupa(Entorno& e)
{
    auto otra = std::make_shared<OtraEstacion>();
    otra->conexion = Conexion::abre(e.origen());
    // The transaction is opened first, so the statement below runs inside it and its lock is held.
    otra->escritura = std::make_unique<Transaccion>(*otra->conexion);
    // This workstation waits a moment, not the program's ten seconds.
    if (esSqlite(e)) {
        // On SQLite, a write inside the open transaction takes the write lock. The busy timeout on
        // the test's connection then makes the form give up after 300 ms.
        otra->conexion->ejecuta("INSERT INTO TMedicos (Nombres) VALUES (?)", {"OTRA ESTACION"});
        e.conexion().consulta("PRAGMA busy_timeout = 300");
    } else {
        // On PostgreSQL, an exclusive lock on TLicencias blocks inserts into it. lock_timeout
        // makes the test's connection give up after 300 ms.
        otra->conexion->ejecuta("LOCK TABLE TLicencias IN EXCLUSIVE MODE");
        e.conexion().ejecuta("SET lock_timeout = 300");
    }
    return [otra] {
        // The transaction is dropped before the connection it was opened on, so it does not
        // outlive that connection.
        otra->escritura.reset();
        otra->conexion.reset();
    };
}

// The file may not grow, and its pages are full: rows smaller than any
// application are added until one does not fit.
Levanta llena(Entorno& e)
{
    Conexion& c = e.conexion();
    c.ejecuta("VACUUM");  // no free pages left from earlier tables
    // Setting max_page_count to the current page count keeps the file from growing.
    const int paginas = c.consulta("PRAGMA page_count").valor("page_count").toInt();
    c.consulta(QString("PRAGMA max_page_count = %1").arg(paginas));
    int relleno = 0;
    // Inserts rows holding only FolioActual, at most 10000, until the engine refuses one. Folios
    // run R000000000, R000000001 and so on.
    for (; relleno < 10000; ++relleno) {
        try {
            c.ejecuta("INSERT INTO TLicencias (FolioActual) VALUES (?)",
                      {QString("R%1").arg(relleno, 9, 10, QChar('0'))});
        } catch (const ErrorDatos& error) {
            // Any other error cause fails the check. The loop stops at the first error either way.
            EXPECT_EQ(error.causa(), CausaDatos::DiscoLleno) << error.texto().toStdString();
            break;
        }
    }
    std::cout << "[motor] disco lleno tras " << relleno << " filas de relleno en " << paginas
              << " páginas\n";
    // Lifting raises the page limit to a large value; the filler rows stay in the table.
    return [&c] { c.consulta("PRAGMA max_page_count = 1073741823"); };
}

Levanta soloLectura(Entorno& e)
{
    Conexion& c = e.conexion();
    if (esSqlite(e)) {
        // query_only makes SQLite refuse writes on this connection. Setting it off lifts that.
        c.consulta("PRAGMA query_only = ON");
        return [&c] { c.consulta("PRAGMA query_only = OFF"); };
    }
    // On the server, transactions this session opens afterwards are read-only by default.
    c.ejecuta("SET default_transaction_read_only = on");
    return [&c] { c.ejecuta("SET default_transaction_read_only = off"); };
}

// The server ends this workstation's connection, as a restart does.
Levanta cortaServidor(Entorno& e)
{
    // PostgreSQL only: the backend pid of the test's connection, which a second connection then
    // terminates.
    const QVariant pid = e.conexion().consulta("SELECT pg_backend_pid() AS pid").valor("pid");
    const auto otra = Conexion::abre(e.origen());
    otra->ejecuta("SELECT pg_terminate_backend(?)", {pid});
    // Polls pg_stat_activity up to 100 times, 20 ms apart (about 2 s), until the terminated
    // backend is gone. The form's click then meets a connection already cut.
    for (int i = 0; i < 100; ++i) {
        if (otra->consulta("SELECT count(*) AS n FROM pg_stat_activity WHERE pid = ?", {pid})
                .valor("n")
                .toInt() == 0) {
            break;
        }
        QThread::msleep(20);
    }
    // Nothing to lift: the test's second click must succeed without help.
    return [] {};
}

// A socket on the loopback that accepts connections (the kernel completes
// them) and never reads or answers.
class PuertoMudo {
public:
    PuertoMudo()
    {
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof direccion;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&direccion), largo) == 0 && listen(fd_, 8) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&direccion), &largo) == 0) {
            puerto_ = ntohs(direccion.sin_port);
        }
    }
    // Closing the socket frees its port. A port taken from a PuertoMudo that has been destroyed is
    // one nothing listens on.
    ~PuertoMudo() { close(fd_); }
    int puerto() const { return puerto_; }

private:
    // Created by the member initializer, before the constructor body binds it.
    int fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int puerto_ = 0;
};

// One provoked failure, with the text its message must contain, whether it happens only on SQLite
// or only on a server, and the function that provokes it and returns how to lift it.
struct Falla {
    const char* nombre;
    const char* dice;
    bool soloSqlite;
    bool soloServidor;
    Levanta (*provoca)(Entorno&);
};

// The cases run in this order, each with a new Entorno.
const Falla Fallas[] = {
    {"ocupada por otra estación", "está ocupada", false, false, ocupa},
    {"disco lleno", "no tiene espacio", true, false, llena},
    {"solo lectura", "es de solo lectura", false, false, soloLectura},
    // The connection cut under the write: the folio, looked up again, was not stored.
    {"conexión cortada por el servidor", "se comprobó que el folio quedó como estaba", false, true, cortaServidor},
};

}  // namespace

TEST(MotorQueFalla, RegistrarSeExplicaNoGuardaNadaYFuncionaAlVolverLaBase)
{
    int probadas = 0;
    for (const Falla& falla : Fallas) {
        Entorno e;
        // Cases that cannot happen on this engine are printed and skipped.
        if ((falla.soloSqlite && !esSqlite(e)) || (falla.soloServidor && esSqlite(e))) {
            std::cout << "[motor] " << falla.nombre << ": no se da en este motor\n";
            continue;
        }
        SCOPED_TRACE(falla.nombre);
        e.app().Accesos.fill(1);
        e.agregaMedico("DR. PEDRO SOTO");
        Form_Licencia& f = e.app().forma<Form_Licencia>();
        // The form is filled once; the second click reuses the same data.
        LlenaSolicitudValida(f);
        auto* registrar = f.findChild<QPushButton*>("Cmd_Registrar");

        // The failure is provoked after the form is filled and just before the click, so only the
        // registration meets it.
        const Levanta levanta = falla.provoca(e);
        e.mensajes->cajas.clear();
        e.mensajes->esperaCriticos();
        registrar->click();
        // One critical box, and no question about printing a stored application.
        ASSERT_EQ(e.mensajes->cajas.size(), 1u) << e.mensajes->textos().join(" / ").toStdString();
        const MensajesFalsos::Caja caja = e.mensajes->cajas[0];
        EXPECT_EQ(caja.titulo, "Error en la base de datos");
        EXPECT_EQ(caja.icono, Icono::Critico);
        // The message must name the cause and the database, and carry the engine's text after a
        // blank line and "Detalle: ".
        EXPECT_TRUE(caja.texto.contains(falla.dice)) << caja.texto.toStdString();
        EXPECT_TRUE(caja.texto.contains(e.origen().nombreVisible())) << caja.texto.toStdString();
        EXPECT_TRUE(caja.texto.contains("\n\nDetalle: ")) << caja.texto.toStdString();
        // The failure is lifted before the rows are counted, so the count reads the database as it
        // stands afterwards.
        levanta();
        const int tras = registradas(e.conexion());
        EXPECT_EQ(tras, 0);
        // On SQLite, the file must also still pass its integrity check.
        if (esSqlite(e)) {
            EXPECT_EQ(e.conexion().consulta("PRAGMA integrity_check").fila().valores().value(0).toString(),
                      "ok");
        }
        // The form keeps what was typed, so the clerk can try again without retyping.
        EXPECT_EQ(f.texto("Text_FolioActual").text(), "CA04354520");
        EXPECT_EQ(f.texto("Text_Nombres").text(), "JUAN");

        e.mensajes->cajas.clear();
        // Answers No to the printing question. That question being the only message shows the
        // retry stored the application.
        e.mensajes->responde(Respuesta::No);
        registrar->click();
        EXPECT_EQ(e.mensajes->textos(),
                  QStringList({"Licencia ha sido registrada, desea imprimir ahora ?"}));
        const int luego = registradas(e.conexion());
        EXPECT_EQ(luego, 1);
        ++probadas;
        std::cout << "[motor] " << falla.nombre << ": 1 rechazo explicado, " << tras
                  << " filas escritas; al volver la base, " << luego << " fila registrada\n"
                  << "[motor]   " << caja.texto.section('\n', 0, 0).toStdString() << "\n";
    }
    std::cout << "[motor] " << probadas << " fallas probadas al registrar\n";
    // On either engine three cases apply: occupied and read-only on both, full disk only on
    // SQLite, and cut connection only on a server.
    EXPECT_GE(probadas, 2);
}

namespace {

// The login form's loading over a database that does not open: its one
// message, which must be critical.
MensajesFalsos::Caja abreConLogin(const OrigenDatos& origen)
{
    Entorno e(origen, false);
    e.mensajes->esperaCriticos();
    Form_Usuario& login = e.app().forma<Form_Usuario>();
    // Exactly one box is expected, and the login must still load with its exit button enabled
    // although the database did not open.
    EXPECT_EQ(e.mensajes->cajas.size(), 1u) << e.mensajes->textos().join(" / ").toStdString();
    EXPECT_TRUE(e.app().cargada<Form_Usuario>());
    EXPECT_TRUE(login.findChild<QPushButton*>("Cmd_Salir")->isEnabled());
    // With no box, returns an empty Caja, so the callers' text checks fail instead of indexing
    // past the end.
    if (e.mensajes->cajas.empty()) {
        return {};
    }
    const MensajesFalsos::Caja caja = e.mensajes->cajas[0];
    EXPECT_EQ(caja.titulo, "Error en la base de datos");
    EXPECT_TRUE(caja.texto.contains(origen.nombreVisible())) << caja.texto.toStdString();
    EXPECT_TRUE(caja.texto.contains("\n\nDetalle: ")) << caja.texto.toStdString();
    std::cout << "[apertura] " << origen.descripcion().toStdString() << ": "
              << caja.texto.section('\n', 0, 0).toStdString() << "\n";
    return caja;
}

}  // namespace

TEST(MotorQueFalla, UnArchivoQueNoEsUnaBaseSeNombraYNoSeToca)
{
    QTemporaryDir carpeta;
    const QString ruta = QDir(carpeta.path()).filePath("licencias.sqlite");
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    // 200 lines of plain text: the file is not empty, yet it is not an SQLite database.
    const QByteArray contenido = QByteArray("Planilla de folios entregados\r\n").repeated(200);
    archivo.write(contenido);
    archivo.close();

    const auto caja = abreConLogin(OrigenDatos::sqlite(ruta));
    EXPECT_TRUE(caja.texto.contains("no es una base de datos del sistema")) << caja.texto.toStdString();
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The file must come back byte for byte: trying to open it neither overwrote it nor set it up.
    EXPECT_EQ(archivo.readAll(), contenido);
}

TEST(MotorQueFalla, UnaBaseQueNoSePuedeLeerSeNombra)
{
    ComoUsuarioComun([] {
        QTemporaryDir carpeta;
        const OrigenDatos origen = OrigenDatos::sqlite(QDir(carpeta.path()).filePath("licencias.sqlite"));
        AbreBase(origen);
        // Clearing every permission bit makes the file unreadable to its owner. The owner's read
        // and write bits are put back at the end.
        ASSERT_TRUE(QFile::setPermissions(origen.ruta, {}));
        const auto caja = abreConLogin(origen);
        EXPECT_TRUE(caja.texto.contains("No se puede abrir la base de datos")) << caja.texto.toStdString();
        QFile::setPermissions(origen.ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
}

TEST(MotorQueFalla, UnServidorQueRechazaONoContestaSeNombraSinDejarEsperando)
{
    const PuertoMudo mudo;
    ASSERT_NE(mudo.puerto(), 0);
    // A port taken and then freed when its PuertoMudo is destroyed at the end of the block, so
    // connecting to it is refused.
    int puertoCerrado = 0;
    {
        const PuertoMudo cerrado;
        puertoCerrado = cerrado.puerto();
    }
    // A server stopped or restarting is said to be out of reach, and the
    // program to connect again; a name or account that is wrong, to be
    // checked.
    const QString Inalcanzable = QStringLiteral("No hay comunicación con el servidor");
    const QString Revisar = QStringLiteral("No fue posible conectarse con la base de datos");
    struct Caso {
        const char* caso;
        QString direccion;
        QString dice;
    };
    std::vector<Caso> casos = {
        {"rechaza", QString("postgresql://licencias@127.0.0.1:%1/licencias").arg(puertoCerrado), Inalcanzable},
        // Accepts the connection and never answers.
        {"no contesta",
         QString("postgresql://licencias@127.0.0.1:%1/licencias?connect_timeout=1").arg(mudo.puerto()),
         Inalcanzable},
        {"servidor que no existe", "postgresql://licencias@servidor-que-no-existe.invalid/licencias", Revisar},
        {"fuente ODBC que no existe", "odbc:FuenteQueNoExisteEnEsteEquipo", Revisar},
    };
    // On a test server, a database that it does not have.
    QString error;
    // When the tests run against a PostgreSQL server, one more case asks that server, with the
    // same user, host and port, for a database it lacks.
    const auto prueba = OrigenDatos::interpreta(qEnvironmentVariable("LICENCIAS_PRUEBA_DB"), &error);
    if (prueba && prueba->motor == OrigenDatos::Motor::PostgreSQL) {
        casos.push_back({"no tiene la base",
                         QString("postgresql://%1@%2:%3/base_que_no_existe")
                             .arg(prueba->usuario, prueba->servidor)
                             .arg(prueba->puerto),
                         Revisar});
    }
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const auto origen = OrigenDatos::interpreta(caso.direccion, &error);
        ASSERT_TRUE(origen) << error.toStdString();
        QElapsedTimer reloj;
        reloj.start();
        const auto caja = abreConLogin(*origen);
        EXPECT_TRUE(caja.texto.contains(caso.dice)) << caja.texto.toStdString();
        // Only the messages that say to check the configuration mention LICENCIAS_DB; the
        // out-of-reach ones must not.
        EXPECT_EQ(caja.texto.contains("LICENCIAS_DB"), caso.dice == Revisar) << caja.texto.toStdString();
        // Each message must arrive within 5 s. For the silent port this rests on connect_timeout=1
        // in its address.
        EXPECT_LT(reloj.elapsed(), 5000);
        std::cout << "[apertura] " << caso.caso << ": mensaje en " << reloj.elapsed()
                  << " ms\n";
    }
}

TEST(MotorQueFalla, UnaBaseDeSoloLecturaSeAnunciaAlAbrirYElIngresoSigue)
{
    ComoUsuarioComun([] {
        QTemporaryDir carpeta;
        const OrigenDatos origen = OrigenDatos::sqlite(QDir(carpeta.path()).filePath("licencias.sqlite"));
        {
            Entorno preparada(origen, true);
            preparada.agregaUsuario("ana", "abc123", "Ana Rojas");
            preparada.agregaMedico("DR. PEDRO SOTO");
        }
        // The file's own mode; its folder still takes the engine's side files.
        ASSERT_TRUE(QFile::setPermissions(origen.ruta, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                           QFileDevice::ReadOther));

        Entorno e(origen, false);
        e.mensajes->esperaCriticos(2);
        Form_Usuario& login = e.app().forma<Form_Usuario>();
        // Opening gives exactly one box, the read-only notice.
        ASSERT_EQ(e.mensajes->cajas.size(), 1u) << e.mensajes->textos().join(" / ").toStdString();
        EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en la base de datos");
        EXPECT_TRUE(e.mensajes->cajas[0].texto.contains("es de solo lectura"))
            << e.mensajes->cajas[0].texto.toStdString();
        EXPECT_TRUE(e.mensajes->cajas[0].texto.contains(origen.nombreVisible()));
        std::cout << "[apertura] solo lectura: "
                  << e.mensajes->cajas[0].texto.section('\n', 0, 0).toStdString() << "\n";

        // Reading goes on: the clerk logs in.
        login.findChild<QLineEdit*>("Text_Usuario")->setText("ana");
        login.findChild<QLineEdit*>("Text_Clave")->setText("abc123");
        login.findChild<QPushButton*>("Cmd_ValidaUsuario")->click();
        // Continuar showing means the login read the user table from the read-only file.
        EXPECT_FALSE(login.findChild<QPushButton*>("Cmd_Continuar")->isHidden());

        // A register is refused with the same reason, and nothing is stored.
        e.app().Accesos.fill(1);
        Form_Licencia& f = e.app().forma<Form_Licencia>();
        LlenaSolicitudValida(f);
        e.mensajes->cajas.clear();
        f.findChild<QPushButton*>("Cmd_Registrar")->click();
        ASSERT_EQ(e.mensajes->cajas.size(), 1u) << e.mensajes->textos().join(" / ").toStdString();
        EXPECT_TRUE(e.mensajes->cajas[0].texto.contains("es de solo lectura"));
        // With the file read-only, nothing is stored.
        EXPECT_EQ(registradas(e.conexion()), 0);

        // Gives the owner write permission again.
        QFile::setPermissions(origen.ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
}

TEST(MotorQueFalla, UnaBaseQueAdmiteEscrituraNoSeAnunciaComoSoloLectura)
{
    Entorno e;
    // A writable database does not report a refused write.
    EXPECT_FALSE(e.conexion().rechazoEscritura());
    e.agregaUsuario("ana", "abc123", "Ana Rojas");
    e.app().forma<Form_Usuario>();
    // Loading the login over a writable database shows no box at all.
    EXPECT_TRUE(e.mensajes->cajas.empty()) << e.mensajes->textos().join(" / ").toStdString();
}
