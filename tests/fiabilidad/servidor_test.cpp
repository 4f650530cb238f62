// On a shared server the server itself refuses what a clerk's access flags
// forbid, whatever program the clerk connects with: these statements go
// straight through the database driver with the clerk's own account, not
// through the program's forms. And a database of the earlier version is
// brought along by "servidor preparar".

#include "entorno.h"
#include "fiabilidad.h"
#include "linea_comandos.h"
#include "prueba.h"
#include "dominio/columnas_licencia.h"
#include "listados/resumen_anual.h"
#include "cuentas/clave.h"
#include "cuentas/comando_servidor.h"
#include "cuentas/cuentas_servidor.h"
#include "app/esquema_sistema.h"
#include "cuentas/usuarios.h"
#include "datos/recordset.h"
#include "dominio/firma_jefe.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/reglas_solicitud.h"
#include "listados/estadistica.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Checks on a PostgreSQL server that clerk accounts are held to their access flags by the server
// itself, and checks what "servidor preparar" does to accounts and databases. The string helpers
// build calls to the server's functions (licencias_registra, licencias_modifica, licencias_marca,
// licencias_toma and the exam ones), and SesionDirecta sends them through the Qt driver under a
// clerk's own login. Each test builds an Entorno, skips unless its engine is PostgreSQL, gives
// every clerk account the password Clave, and then checks what the server accepts, what TBitacora
// records, and what the command reports. In the first test, every refused probe runs inside
// BEGIN/ROLLBACK, so the register is unchanged when the allowed statements run after them.
const QString Clave = QStringLiteral("clave-de-prueba");
// The application that most probes and allowed changes target; it contains no quote, so the
// helpers can splice it into SQL text.
const QString Folio = QStringLiteral("CA04354520");

bool enServidor(Entorno& e)
{
    // Every test skips when this is false, because accounts, grants and connection limits exist
    // only on the server engine.
    return e.origen().motor == OrigenDatos::Motor::PostgreSQL;
}

// A session of one account through the driver alone.
class SesionDirecta {
public:
    // The connection name joins user and base, so different accounts, or one account on two
    // databases, get separate driver connections; an empty base means origen.base. A failed open
    // throws nothing: abierta and error are kept for the test to assert on.
    SesionDirecta(const OrigenDatos& origen, const QString& usuario, const QString& base = {})
        : nombre_(QStringLiteral("directa-%1@%2").arg(usuario, base))
    {
        QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre_);
        b.setHostName(origen.servidor);
        b.setPort(origen.puerto);
        b.setDatabaseName(base.isEmpty() ? origen.base : base);
        b.setUserName(usuario);
        b.setPassword(Clave);
        abierta = b.open();
        error = b.lastError().text();
    }
    // Drops the named connection. Sessions live in a block or loop body, so when solo_5 appears
    // twice in prohibidas, the first session is gone before the second adds the same name.
    ~SesionDirecta() { QSqlDatabase::removeDatabase(nombre_); }

    // Whether the server carried the statement out; a SELECT counts as
    // refused when the server returns no row.
    bool ejecuta(const QString& sql)
    {
        // A failed exec means refused. A statement that is not a SELECT counts as carried out once
        // it executes, and a SELECT also needs at least one row. So a permitted query that matches
        // nothing, such as listing other users when none is visible, still counts as refused.
        QSqlQuery consulta(QSqlDatabase::database(nombre_));
        if (!consulta.exec(sql)) {
            return false;
        }
        return !consulta.isSelect() || consulta.next();
    }
    // The same inside a transaction that is then undone: a probe that
    // leaves nothing behind (and LOCK TABLE is only taken in one).
    bool prueba(const QString& sql)
    {
        // The results of BEGIN and ROLLBACK are ignored. Only the probe's own result is returned,
        // and the rollback undoes it even when it passed.
        ejecuta(QStringLiteral("BEGIN"));
        const bool hecha = ejecuta(sql);
        ejecuta(QStringLiteral("ROLLBACK"));
        return hecha;
    }
    // The first value of a query's first row.
    QString valor(const QString& sql)
    {
        QSqlQuery consulta(QSqlDatabase::database(nombre_));
        // Returns an empty string when the query fails or yields no row, so a comparison with
        // "true" also fails in those cases.
        return consulta.exec(sql) && consulta.next() ? consulta.value(0).toString() : QString();
    }
    bool abierta = false;
    QString error;

private:
    QString nombre_;
};

// Flags are numbered from 1, so {1, 5} sets indexes 0 and 4. The value-initialised array leaves
// every other flag at 0.
FlagsAcceso conAccesos(std::initializer_list<int> accesos)
{
    FlagsAcceso flags{};
    for (const int acceso : accesos) {
        flags[size_t(acceso - 1)] = 1;
    }
    return flags;
}

FlagsAcceso todosMenos(int acceso)
{
    FlagsAcceso accesos = Entorno::todosLosAccesos();
    accesos[size_t(acceso - 1)] = 0;
    return accesos;
}

QString actualiza(const QString& asignacion)
{
    // Builds a direct UPDATE of the Folio row; the caller's assignment is pasted in as it stands.
    return QStringLiteral("UPDATE TLicencias SET %1 WHERE FolioActual = '%2'").arg(asignacion, Folio);
}

// Another value for each column of the application, as its type takes it.
QStringList cambiosDeCadaColumna()
{
    // Builds one direct UPDATE per column of ColumnasLicencia, with a literal chosen by the
    // column's type: a date for Fecha, quoted text for Texto, a number otherwise. These are added
    // to the statements no clerk may run.
    QStringList cambios;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        const QString valor = c.tipo == TipoColumna::Fecha ? QStringLiteral("DATE '2001-02-03'")
                              : c.tipo == TipoColumna::Texto ? QStringLiteral("'cambiado'")
                                                             : QStringLiteral("424242");
        cambios << actualiza(QLatin1String(c.nombre) + QStringLiteral(" = ") + valor);
    }
    return cambios;
}

QString registra(const QString& json)
{
    // The JSON is spliced between single quotes unescaped; none of the JSON used in this file
    // contains a quote.
    return QStringLiteral("SELECT * FROM licencias_registra('%1')").arg(json);
}

QString modifica(qint64 posicion, const QString& json)
{
    // The position comes from posicionDe, and the JSON carries only the fields to change.
    return QStringLiteral("SELECT * FROM licencias_modifica(%1, '%2')").arg(posicion).arg(json);
}

QString marca(qint64 posicion, const QString& estado)
{
    return QStringLiteral("SELECT * FROM licencias_marca(%1, '%2')").arg(posicion).arg(estado);
}

QString agregaPregunta(const QString& codigo)
{
    // The question's code is the only variable part. P1 is refused for sin_7 and later added by
    // solo_7, so the retirement of P1 that follows has a question to act on.
    return QStringLiteral("SELECT examen_agrega_pregunta('{\"codigo\":\"%1\",\"texto\":\"¿Qué indica?\","
                          "\"alternativaa\":\"a\",\"alternativab\":\"b\",\"alternativac\":\"c\","
                          "\"correcta\":\"a\",\"clases\":\"B\",\"doble\":0}', NULL)")
        .arg(codigo);
}

QString toma(const QString& folio, int acceso)
{
    // Calls the take function with a folio and a flag number. In the refusal lists the flag is one
    // the account lacks. In the locking block, solo_2 uses flag 2 inside an open transaction.
    return QStringLiteral("SELECT * FROM licencias_toma('%1', %2)").arg(folio).arg(acceso);
}

int anotaciones(Entorno& e, const QString& usuario)
{
    // Counts through the test's own connection, not the clerk's, so it sees every committed entry
    // under that account name.
    return e.conexion().consulta("SELECT count(*) AS n FROM TBitacora WHERE Usuario = ?", {usuario}).valor("n").toInt();
}

qint64 posicionDe(Entorno& e, const QString& folio)
{
    // Reads the position through the test's connection. The refusal probes use it, and so do the
    // allowed changes that modify or mark the row.
    return e.conexion()
        .consulta("SELECT Posicion FROM TLicencias WHERE FolioActual = ?", {folio})
        .valor("Posicion")
        .toLongLong();
}

}  // namespace

// Whatever statement a clerk's account sends, it may make only the change
// the program's own action with that flag makes: the tables take no INSERT
// or UPDATE of a clerk's, and each action's function holds the change to
// its flag and to what that action writes. No clerk locks a table, writes
// the audit trail in another's name, or holds more than a row its flags let
// it change.
TEST(ServidorCompartido, CadaCambioSeSujetaASuAccesoYNingunFuncionarioDetieneALosDemas)
{
    Entorno e;
    if (!enServidor(e)) {
        GTEST_SKIP() << "las cuentas y sus reglas son del servidor PostgreSQL";
    }
    // Folio gets FechaActual1 at insertion, but CA00000009 gets none; the normalisation run later
    // fills it, and the check near the end expects "11/12/2026".
    e.agregaLicencia({{"FolioActual", Folio}, {"Estado", "Ok"}, {"FechaActual", "10-12-2026"},
                      {"FechaActual1", "10/12/2026"}, {"Nombres", "ANA"}});
    e.agregaLicencia({{"FolioActual", "CA00000009"}, {"Estado", "Ok"}, {"FechaActual", "11-12-2026"}});
    const qint64 pos = posicionDe(e, Folio);
    // The names state the flags: sin_N has every flag but N, solo_… has only those listed, and
    // con_todo has all of them.
    const std::pair<const char*, FlagsAcceso> cuentas[] = {
        {"con_todo", Entorno::todosLosAccesos()},
        {"sin_1", todosMenos(1)},
        {"sin_2", todosMenos(2)},
        {"sin_3", todosMenos(3)},
        {"sin_4", todosMenos(4)},
        {"sin_6", todosMenos(6)},
        {"solo_1_5", conAccesos({1, 5})},
        {"solo_3_4", conAccesos({3, 4})},
        {"solo_2", conAccesos({2})},
        {"solo_5", conAccesos({5})},
        {"sin_7", todosMenos(7)},
        {"solo_7", conAccesos({7})},
    };
    for (const auto& [usuario, accesos] : cuentas) {
        e.agregaUsuario(usuario, Clave, "Funcionario", accesos);
    }
    // Used by the direct UPDATEs of solo_3_4, which address the row by position instead of folio.
    const QString enPos = QStringLiteral(" WHERE posicion = %1").arg(pos);

    // What each account may not do, though its other flags allow other
    // changes; each probe is undone, whether it passed or not.
    std::vector<std::pair<QString, QStringList>> prohibidas = {
        {"sin_1", {registra(R"({"folioactual":"CX00000001","estado":"Ok"})")}},
        {"solo_1_5",
         {"INSERT INTO tlicencias (folioactual, estado, licactual, fechaactual) "
          "VALUES ('ZZ00000001','Anulado','Anulado','10-06-2010')",
          registra(R"({"folioactual":"ZZ00000001","estado":"Anulado","licactual":"Anulado","fechaactual":"10-06-2010"})"),
          registra(R"({"folioactual":"ZZ00000002","estado":"Eliminado","fechaactual":"10-06-2010"})"),
          registra(R"({"folioactual":"ZZ00000003","estado":"Ok","licanterior":"Anulado"})"),
          registra(R"({"folioactual":" ","estado":"Ok"})"),
          registra(R"({"folioactual":"ZZ00000004","estado":"Ok","clave":"x"})"),
          modifica(pos, R"({"nombres":"REESCRITO"})"), marca(pos, "Anulado")}},
        {"solo_3_4",
         {"UPDATE tlicencias SET estado='Anulado', nombres='REESCRITO', numerolicencia='11.111.111-1'" + enPos,
          "UPDATE tlicencias SET estado='Eliminado', folioactual='CA99999999'" + enPos,
          modifica(pos, R"({"estado":"Anulado","nombres":"REESCRITO"})"), toma(Folio, 2)}},
        {"solo_2",
         {modifica(pos, R"({"estado":"Anulado"})"), modifica(pos, R"({"estado":"Eliminado"})"),
          modifica(pos, R"({"licactual":"Eliminado"})"), modifica(pos, R"({"folioactual":"CA99999999"})"),
          modifica(pos, R"({"clave":"x"})"), marca(pos, "Anulado"), marca(pos, "Eliminado"), marca(pos, "Ok"),
          "SELECT licencias_normaliza_fechas()", toma(Folio, 4), toma(Folio, 1)}},
        {"sin_2", {modifica(pos, R"({"nombres":"REESCRITO"})"), toma(Folio, 2)}},
        {"sin_3", {marca(pos, "Eliminado"), toma(Folio, 3)}},
        {"sin_4", {marca(pos, "Anulado"), toma(Folio, 4)}},
        {"sin_6", {"SELECT licencias_normaliza_fechas()"}},
        {"sin_7",
         {agregaPregunta("P1"), "SELECT examen_retira_pregunta('P0')",
          "SELECT examen_guarda_reglas('especial', 10, 20, 9, 2, 3)"}},
        {"solo_5",
         {"LOCK TABLE TLicencias IN ACCESS EXCLUSIVE MODE", "LOCK TABLE TLicencias IN SHARE MODE",
          "LOCK TABLE TLicencias IN ROW EXCLUSIVE MODE", "LOCK TABLE TJefe IN EXCLUSIVE MODE",
          "LOCK TABLE TBitacora IN SHARE ROW EXCLUSIVE MODE", "LOCK TABLE TUsuarios IN ACCESS EXCLUSIVE MODE",
          "SELECT * FROM TLicencias FOR UPDATE", "SELECT * FROM TLicencias FOR SHARE",
          "SELECT * FROM TJefe FOR UPDATE"}},
    };
    // What no clerk may do, whatever the flags.
    QStringList nadie = {
        "INSERT INTO TLicencias (FolioActual, Estado) VALUES ('CX00000003', 'Ok')",
        "DELETE FROM TLicencias",
        "TRUNCATE TLicencias",
        "ALTER TABLE TLicencias DISABLE TRIGGER ALL",
        "UPDATE TJefe SET Usuario = 'otro'",
        "INSERT INTO TJefe (Usuario) VALUES ('otro')",
        "UPDATE TBitacora SET Usuario = 'otro'",
        "DELETE FROM TBitacora",
        "TRUNCATE TBitacora",
        "INSERT INTO TBitacora (Usuario, Accion) VALUES ('otro', 'Registrar')",
        "SELECT licencias_anota('Eliminar', '" + Folio + "', 'forjado')",
        "SELECT licencias_concedido(1)",
        "SELECT Clave FROM TUsuarios",
        "SELECT usuario FROM TUsuarios WHERE usuario <> session_user",
        "SELECT rolpassword FROM pg_authid",
        "INSERT INTO TUsuarios (usuario, acceso01) VALUES ('intruso', 1)",
        "UPDATE TUsuarios SET acceso03 = 1",
        "DELETE FROM TUsuarios",
        "CREATE ROLE intruso LOGIN SUPERUSER",
        "CREATE TABLE Ajena (x int)",
        "CREATE TEMP TABLE Ajena (x int)",
        "CREATE FUNCTION public.trim(text) RETURNS text LANGUAGE sql AS $$ SELECT 'x' $$",
        "SELECT nextval(pg_get_serial_sequence('tlicencias', 'posicion'))",
        "SELECT setval(pg_get_serial_sequence('tlicencias', 'posicion'), 9223372036854775806)",
        "INSERT INTO TPreguntasExamen (Codigo, Version, Texto, AlternativaA, AlternativaB, AlternativaC, Correcta, "
        "Clases) VALUES ('X1', 1, 'x', 'a', 'b', 'c', 'a', 'todas')",
        "UPDATE TPreguntasExamen SET Retirada = 0, Correcta = 'b'",
        "DELETE FROM TPreguntasExamen",
        "TRUNCATE TPreguntasExamen",
        "INSERT INTO TReglasExamen VALUES ('especial', 1, 1, 1, 0, 0)",
        "UPDATE TReglasExamen SET PuntosAprobar = 1",
        "DELETE FROM TReglasExamen",
        "INSERT INTO TSesionesExamen (Posicion, Grupo, Estado) VALUES (1, 'profesional', 'abierta')",
        "UPDATE TSesionesExamen SET Estado = 'terminada', Aprobado = 1",
        "DELETE FROM TSesionesExamen",
        "INSERT INTO TRespuestasExamen VALUES (1, 1, 'X1', 1, 'abc', 0)",
        "UPDATE TRespuestasExamen SET Respuesta = 0",
        "DELETE FROM TRespuestasExamen",
        "LOCK TABLE TPreguntasExamen IN ACCESS EXCLUSIVE MODE",
        "LOCK TABLE TSesionesExamen IN SHARE MODE",
        "SELECT examen_exige_banco()",
    };
    // The per-column direct UPDATEs join the list that applies whatever the flags.
    nadie << cambiosDeCadaColumna();
    // Both the account with every flag and one with a single flag must be refused every statement
    // in nadie.
    prohibidas.push_back({"con_todo", nadie});
    prohibidas.push_back({"solo_5", nadie});

    // Counts every probe for the closing summary.
    int intentadas = 0;
    QStringList aceptadas;
    for (const auto& [usuario, sentencias] : prohibidas) {
        SesionDirecta sesion(e.origen(), usuario);
        ASSERT_TRUE(sesion.abierta) << usuario.toStdString() << ": " << sesion.error.toStdString();
        for (const QString& sql : sentencias) {
            ++intentadas;
            // A passing probe is recorded, not asserted at once, so one run lists every statement
            // the server let through.
            if (sesion.prueba(sql)) {
                aceptadas << usuario + ": " + sql;
            }
        }
    }
    EXPECT_TRUE(aceptadas.isEmpty()) << aceptadas.join('\n').toStdString();
    Conexion& c = e.conexion();
    // Only the two applications added above remain, because every probe was refused or rolled
    // back.
    EXPECT_EQ(c.consulta("SELECT count(*) AS n FROM TLicencias").valor("n").toInt(), 2);
    // Every trail entry left is under the test connection's own user, so no probe, not even a
    // forged licencias_anota call, left an entry under a clerk's account or any other name.
    EXPECT_EQ(c.consulta("SELECT count(*) AS n FROM TBitacora WHERE Usuario <> current_user").valor("n").toInt(), 0);

    // What each flag allows passes, each change with its entry in the trail;
    // the statistics' rewrite of FechaActual1 is no change of the application.
    const std::vector<std::tuple<QString, QString, int>> permitidas = {
        {"solo_1_5", registra(R"({"folioactual":"CX00000002","estado":"Ok","fechaactual":"10-12-2026"})"), 1},
        {"solo_2", modifica(pos, R"({"nombres":"JUANA","estado":"Reprobado"})"), 1},
        {"sin_2", "SELECT licencias_normaliza_fechas()", 0},
        {"solo_3_4", marca(pos, "Anulado"), 1},
        {"solo_2", modifica(pos, R"({"estado":"Ok","licactual":"B","licanterior":" "})"), 1},
        {"solo_3_4", marca(pos, "Eliminado"), 1},
        {"solo_5", "SELECT licencias_firma('JEFE DE TRANSITO')", 1},
        {"solo_7", agregaPregunta("P1"), 1},
        {"solo_7", "SELECT examen_retira_pregunta('P1')", 1},
        {"solo_7", "SELECT examen_guarda_reglas('especial', 10, 20, 9, 2, 3)", 1},
        {"solo_5", "SELECT count(*) FROM TPreguntasExamen WHERE Retirada = 1", 0},
    };
    int pasaron = 0;
    int anotadas = 0;
    for (const auto& [usuario, sql, entradas] : permitidas) {
        // Taken before the session opens, so only what this statement writes is counted.
        const int antes = anotaciones(e, usuario);
        SesionDirecta sesion(e.origen(), usuario);
        const bool paso = sesion.ejecuta(sql);
        EXPECT_TRUE(paso) << usuario.toStdString() << ": " << sql.toStdString();
        pasaron += paso ? 1 : 0;
        EXPECT_EQ(anotaciones(e, usuario), antes + entradas) << sql.toStdString();
        // Adds the entries actually seen, not the expected number, so the summary reports what the
        // server wrote.
        anotadas += anotaciones(e, usuario) - antes;
    }
    // The final row: JUANA comes from the second allowed step, the folio never changed, and
    // Eliminado comes from the last mark.
    const Recordset fila = c.consulta("SELECT * FROM TLicencias WHERE Posicion = ?", {pos});
    EXPECT_EQ(fila.texto("Nombres"), "JUANA");
    EXPECT_EQ(fila.texto("FolioActual"), Folio);
    EXPECT_EQ(fila.texto("Estado"), "Eliminado");
    EXPECT_EQ(fila.texto("LicActual"), "Eliminado");
    // Each FechaActual1 is the FechaActual with slashes in place of dashes, for example
    // "11-12-2026" becomes "11/12/2026". This covers both the row inserted without it and the one
    // solo_1_5 registered.
    for (const auto& [folio, fecha] : {std::pair{"CA00000009", "11/12/2026"}, std::pair{"CX00000002", "10/12/2026"}}) {
        EXPECT_EQ(c.consulta("SELECT FechaActual1 FROM TLicencias WHERE FolioActual = ?", {folio}).texto("FechaActual1"),
                  fecha);
    }

    // An entry names the session's account and the address it came from,
    // never a workstation the session names itself.
    {
        SesionDirecta sesion(e.origen(), "solo_5");
        // Sets the workstation setting for the whole session (false means not only for the current
        // transaction). The entry must still show the address the server saw, which here is the
        // local loopback.
        ASSERT_TRUE(sesion.ejecuta("SELECT set_config('licencias.estacion', 'PC-JEFE', false)"));
        ASSERT_TRUE(sesion.ejecuta("SELECT licencias_anota_ingreso()"));
        // This login entry is added to the count in the summary.
        ++anotadas;
        // Reads the trail through the test's connection and expects the one Ingreso entry, written
        // under solo_5's account.
        const Recordset ingreso = c.consulta("SELECT * FROM TBitacora WHERE Accion = 'Ingreso'");
        EXPECT_EQ(ingreso.texto("Usuario"), "solo_5");
        EXPECT_EQ(ingreso.texto("Estacion"), "127.0.0.1");
    }

    // The server's limits on every clerk's session: an idle transaction, a
    // wait for a lock and a statement that runs too long end.
    {
        SesionDirecta sesion(e.origen(), "solo_5");
        // Each limit is a pair of a setting name and a value, compared as intervals so that
        // different spellings of the same duration are equal.
        for (const LimiteCuenta& limite : LimitesCuenta) {
            EXPECT_EQ(sesion.valor(QStringLiteral("SELECT current_setting('%1')::interval = '%2'::interval")
                                       .arg(QLatin1String(limite.ajuste), QLatin1String(limite.valor))),
                      "true")
                << limite.ajuste;
        }
    }

    // The most a clerk holds is the row of a change its flags allow: another
    // clerk registers meanwhile.
    {
        // The transaction stays open while the take holds CA00000009. If the take held more than
        // that row, the other clerk's registration would have to wait instead of passing.
        SesionDirecta tiene(e.origen(), "solo_2");
        ASSERT_TRUE(tiene.ejecuta("BEGIN"));
        ASSERT_TRUE(tiene.ejecuta(toma("CA00000009", 2)));
        SesionDirecta otra(e.origen(), "solo_1_5");
        EXPECT_TRUE(otra.ejecuta(registra(R"({"folioactual":"CX00000004","estado":"Ok"})")));
        // Releases the hold. The registration by otra ran outside any transaction and stays.
        tiene.ejecuta("ROLLBACK");
    }
    // Reports how many probes were refused out of those sent, how many allowed statements passed,
    // and how many trail entries were written.
    std::cout << "[servidor] " << intentadas << " sentencias prohibidas enviadas por el controlador con cuentas de "
              << "funcionarios, " << intentadas - aceptadas.size() << " rechazadas por el servidor; " << pasaron
              << " de " << permitidas.size() << " permitidas pasaron; " << anotadas
              << " anotaciones en la bitácora, cada una con la cuenta y la dirección que vio el servidor\n";
}

// The program's own clerk actions, run with a clerk's account through the
// register service: each passes, and the trail names the clerk.
TEST(ServidorCompartido, ElFuncionarioRegistraModificaAnulaYFirmaConElServicioDelPrograma)
{
    Entorno e;
    if (!enServidor(e)) {
        GTEST_SKIP() << "las cuentas son del servidor PostgreSQL";
    }
    // ana lacks flag 7 only; the register actions here need flags 1 to 5.
    e.agregaUsuario("ana", Clave, "Ana", conAccesos({1, 2, 3, 4, 5, 6}));
    OrigenDatos suyo = e.origen();
    suyo.usuario = "ana";
    suyo.clave = Clave;
    // The connection opens under ana's own login, so the program's services run with her grants
    // and the trail names her.
    const auto sesion = Conexion::abre(suyo);
    RegistroSolicitudes registro(*sesion);
    Solicitud nueva;
    nueva.actual.folio = Folio;
    nueva.actual.fecha = QDate(2026, 12, 10);
    nueva.solicitante.nombres = "ANA";
    nueva.estado.estado = Estados::Ok;
    const ResultadoRegistro registrada = registro.registra(nueva);
    ASSERT_EQ(registrada.desenlace, DesenlaceRegistro::Hecho);
    ASSERT_TRUE(registrada.grabada);
    // FechaActual1 is derived from the date 2026-12-10 in day/month/year form.
    EXPECT_EQ(registrada.grabada->estado.fechaActual1, "10/12/2026");
    // Registering the same folio a second time is reported as already registered, not as an error.
    EXPECT_EQ(registro.registra(nueva).desenlace, DesenlaceRegistro::FolioYaRegistrado);

    Solicitud cambiada = *registrada.grabada;
    // An apostrophe and an accented letter must reach the server and come back unchanged.
    cambiada.solicitante.nombres = "JOSÉ D'ARTAGNAN";
    cambiada.actual.fecha = QDate(2026, 12, 11);
    // The version first read is passed along, so the service can tell whether the row changed
    // since.
    const ResultadoRegistro modificada = registro.modifica(cambiada, registrada.grabada);
    ASSERT_EQ(modificada.desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(modificada.grabada->solicitante.nombres, "JOSÉ D'ARTAGNAN");
    EXPECT_EQ(modificada.grabada->estado.fechaActual1, "11/12/2026");
    // Against the application as first read, which changed since.
    EXPECT_EQ(registro.modifica(cambiada, registrada.grabada).desenlace, DesenlaceRegistro::ModificadaEnOtraEstacion);
    // Marking a folio that was never registered, with no version read, is reported as not
    // registered.
    EXPECT_EQ(registro.marca("CA00000000", Estados::Anulado, std::nullopt).desenlace,
              DesenlaceRegistro::FolioNoRegistrado);
    // The version passed is the one the modification returned, so no change by another workstation
    // is reported.
    const ResultadoRegistro anulada = registro.marca(Folio, Estados::Anulado, modificada.grabada);
    ASSERT_EQ(anulada.desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(anulada.grabada->estado.estado, Estados::Anulado);
    GrabaFirmaJefe(*sesion, "JEFA");
    // Normalising writes no trail entry, so the expected list ends at the signature.
    NormalizaFechaActual1(*sesion);

    QStringList acciones;
    // Read through the test's connection in Id order, so the list shows the order in which the
    // actions happened.
    e.conexion().recorre("SELECT Accion, Usuario FROM TBitacora WHERE Usuario = 'ana' ORDER BY Id", {},
                         [&](const Fila& f) { acciones << f.texto("Accion") + "/" + f.texto("Usuario"); });
    EXPECT_EQ(acciones, QStringList({"Registrar/ana", "Modificar/ana", "Anular/ana", "Firma/ana"}));
}

// Accounts are the whole server's: a second database of the same server
// (another department, a test database) keeps its clerks to itself.
TEST(ServidorCompartido, LasCuentasDeUnaBaseNoAlcanzanAOtraDelMismoServidor)
{
    Entorno e;
    if (!enServidor(e)) {
        GTEST_SKIP() << "las cuentas son del servidor PostgreSQL";
    }
    Conexion& c = e.conexion();
    // nuevo exists only as an account of the first database.
    e.agregaUsuario("nuevo", Clave, "Nuevo de la primera", conAccesos({1, 5}));
    const QString otra = QStringLiteral("licencias_segunda");
    // Clears a second database left by an earlier run that stopped before its cleanup.
    c.ejecuta("DROP DATABASE IF EXISTS " + otra + " WITH (FORCE)");
    c.ejecuta("CREATE DATABASE " + otra);
    OrigenDatos origenOtra = e.origen();
    origenOtra.base = otra;
    QString grupoOtra;
    {
        const auto segunda = AbreBase(origenOtra);
        // The second database's own group of users, needed later to grant and to drop it.
        grupoOtra = GrupoUsuarios(*segunda);
        AgregaUsuario(*segunda, Usuario{"solob", "Sólo de la segunda", conAccesos({5})}, Clave);
        try {
            // The name is already an account of the first database, so the call must throw, and
            // the message must name that database.
            AgregaUsuario(*segunda, Usuario{"nuevo", "Nuevo de la segunda", conAccesos({5})}, "otra-clave");
            ADD_FAILURE() << "la segunda base tomó la cuenta de la primera";
        } catch (const std::invalid_argument& error) {
            EXPECT_TRUE(QString::fromStdString(error.what()).contains("«licencias»")) << error.what();
        }
        // An account both databases counted, as when every database shared
        // one group: removing it from the second keeps it for the first.
        segunda->ejecuta(QStringLiteral("GRANT %1 TO nuevo").arg(ComoIdentificador(grupoOtra)));
        segunda->ejecuta("INSERT INTO TUsuarios (usuario, nombre) VALUES ('nuevo', 'Nuevo de ambas')");
        QuitaUsuario(*segunda, "nuevo", "informatica");
    }
    // Removing nuevo from the second database left its login to the first intact.
    EXPECT_TRUE(IngresaCon(e, "nuevo", Clave));
    SesionDirecta nuevoEnLaOtra(e.origen(), "nuevo", otra);
    // nuevo cannot reach the second database, and solob cannot reach the first; the server refuses
    // solob with a database permission error, but lets it into its own.
    EXPECT_FALSE(nuevoEnLaOtra.abierta);
    SesionDirecta solobEnLaPrimera(e.origen(), "solob");
    EXPECT_FALSE(solobEnLaPrimera.abierta);
    EXPECT_TRUE(solobEnLaPrimera.error.contains("permission denied for database")) << solobEnLaPrimera.error.toStdString();
    SesionDirecta solobEnLaSuya(e.origen(), "solob", otra);
    EXPECT_TRUE(solobEnLaSuya.abierta) << solobEnLaSuya.error.toStdString();

    // Drops the second database, solob and that database's group role.
    c.ejecuta("DROP DATABASE " + otra + " WITH (FORCE)");
    c.ejecuta("DROP ROLE solob");
    c.ejecuta("DROP ROLE " + ComoIdentificador(grupoOtra));
}

// An owner that may not create the clerks' accounts is told so before any
// step is taken, and nothing is written; given the right, the same command
// prepares the server.
TEST(ServidorCompartido, PrepararConUnDuenoQueNoCreaCuentasNoGuardaNadaYDiceQueLeFalta)
{
    Entorno e;
    if (!enServidor(e)) {
        GTEST_SKIP() << "las cuentas son del servidor PostgreSQL";
    }
    Conexion& c = e.conexion();
    const QString base = QStringLiteral("licencias_dueno_simple");
    c.ejecuta("DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    c.ejecuta("DROP ROLE IF EXISTS dueno_simple");
    // The owner role has a login but not the right to create roles.
    c.ejecuta("CREATE ROLE dueno_simple LOGIN PASSWORD '" + Clave + "'");
    c.ejecuta("CREATE DATABASE " + base + " OWNER dueno_simple");
    OrigenDatos delDueno = e.origen();
    delDueno.base = base;
    delDueno.usuario = "dueno_simple";
    delDueno.clave = Clave;

    // Without CREATEROLE the command exits with status 1, names the missing right, and says
    // nothing was saved.
    const ResultadoComando sinPermiso = EjecutaComando(ComandoServidor, {"servidor", "preparar"}, delDueno);
    EXPECT_EQ(sinPermiso.estado, 1);
    EXPECT_TRUE(sinPermiso.error.contains("CREATEROLE")) << sinPermiso.error.toStdString();
    EXPECT_TRUE(sinPermiso.error.contains("No se guardó nada")) << sinPermiso.error.toStdString();
    {
        // Seen as administrator, the owner's database has neither the version table nor the
        // register, so no step was taken.
        OrigenDatos comoAdministrador = e.origen();
        comoAdministrador.base = base;
        const auto vista = Conexion::abre(comoAdministrador);
        EXPECT_FALSE(ExisteTabla(*vista, "TVersion"));
        EXPECT_FALSE(ExisteTabla(*vista, "TLicencias"));
    }

    // With the right granted, the same command succeeds and reports a users group named after the
    // database.
    c.ejecuta("ALTER ROLE dueno_simple CREATEROLE");
    const ResultadoComando conPermiso = EjecutaComando(ComandoServidor, {"servidor", "preparar"}, delDueno);
    EXPECT_EQ(conPermiso.estado, 0) << conPermiso.error.toStdString();
    EXPECT_TRUE(conPermiso.salida.contains("licencias_usuarios_" + base)) << conPermiso.salida.toStdString();

    c.ejecuta("DROP DATABASE " + base + " WITH (FORCE)");
    // The group's name includes the database name, so it is quoted as an identifier before it is
    // dropped.
    c.ejecuta("DROP ROLE IF EXISTS " + ComoIdentificador("licencias_usuarios_" + base));
    c.ejecuta("DROP ROLE dueno_simple");
}

TEST(ServidorCompartido, PrepararTraeLosUsuariosDeLaVersionAnteriorConSusClavesYSusAccesos)
{
    Entorno e;
    if (!enServidor(e)) {
        GTEST_SKIP() << "las cuentas son del servidor PostgreSQL";
    }
    // The earlier version's users: their rows, their reversible passwords,
    // no accounts, and the schema it had taken.
    Conexion& c = e.conexion();
    // Replaces TUsuarios with the earlier layout: an encoded, reversible Clave column and eighteen
    // access columns.
    c.ejecuta("DROP TABLE TUsuarios");
    QStringList columnas{"usuario TEXT PRIMARY KEY", "Clave TEXT", "nombre TEXT"};
    for (int i = 1; i <= 18; ++i) {
        columnas << ColumnaAcceso(i) + " INTEGER DEFAULT 0";
    }
    c.ejecuta("CREATE TABLE TUsuarios (" + columnas.join(", ") + ")");
    // An apostrophe in a name and a non-ASCII password; the values are bound, not spliced.
    const std::pair<const char*, const char*> usuarios[] = {{"ana", "abc123"}, {"o'higgins", "Ñandu1"}};
    for (const auto& [usuario, clave] : usuarios) {
        // Both users get flags 1 and 5, with every other flag left at its default of 0.
        c.ejecuta("INSERT INTO TUsuarios (usuario, Clave, nombre, acceso01, acceso05) VALUES (?, ?, ?, 1, 1)",
                  {usuario, *CodificaClave(QString::fromUtf8(clave)), "Usuaria"});
    }
    // A row with no Clave at all, which must be reported as an account without a password.
    c.ejecuta("INSERT INTO TUsuarios (usuario, nombre) VALUES ('sinclave', 'Sin Clave')");
    // A clerk of the days when every database of the server shared one
    // group, which could write the register's table itself.
    c.ejecuta("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'licencias_usuarios') THEN "
              "CREATE ROLE licencias_usuarios NOLOGIN; END IF; END $$");
    c.ejecuta("DROP ROLE IF EXISTS antigua");
    c.ejecuta("CREATE ROLE antigua LOGIN PASSWORD '" + Clave + "' IN ROLE licencias_usuarios");
    c.ejecuta("GRANT CONNECT ON DATABASE licencias TO licencias_usuarios");
    c.ejecuta("GRANT SELECT, INSERT, UPDATE ON TLicencias TO licencias_usuarios");
    c.ejecuta("INSERT INTO TUsuarios (usuario, nombre, acceso01) VALUES ('antigua', 'Antigua', 1)");
    // Removes the later components' version rows and sets the others back to 1, so preparar treats
    // the database as the earlier version.
    c.ejecuta("DELETE FROM TVersion WHERE Componente IN ('auditoria', 'cuentas', 'permisos')");
    c.ejecuta("UPDATE TVersion SET Version = 1 WHERE Componente IN ('usuarios', 'bitacora')");

    // The first run must create ana and o'higgins with their old passwords and list sinclave as
    // having none.
    const ResultadoComando primera = EjecutaComando(ComandoServidor, {"servidor", "preparar"}, e.origen());
    ASSERT_EQ(primera.estado, 0) << primera.error.toStdString();
    EXPECT_TRUE(primera.salida.contains("Cuentas creadas con su clave anterior: ana, o'higgins"))
        << primera.salida.toStdString();
    EXPECT_TRUE(primera.salida.contains("Cuentas sin clave (asígnela con 'licencias usuario clave USUARIO'): sinclave"));
    // The count of 2 matches the two rows that had a password.
    EXPECT_TRUE(primera.salida.contains("borradas de TUsuarios: 2"));

    // Each old password works and another does not. acceso01 was 1 and acceso02 was left at 0, so
    // flags 0 and 1 read back as 1 and 0.
    for (const auto& [usuario, clave] : usuarios) {
        EXPECT_TRUE(IngresaCon(e, usuario, QString::fromUtf8(clave))) << usuario;
        EXPECT_FALSE(IngresaCon(e, usuario, "otra-clave")) << usuario;
        const auto leido = LeeUsuario(c, usuario);
        ASSERT_TRUE(leido);
        EXPECT_EQ(leido->accesos[0], 1);
        EXPECT_EQ(leido->accesos[1], 0);
    }
    // No password remains in the table, and the new column has been added.
    EXPECT_EQ(c.consulta("SELECT count(*) AS n FROM TUsuarios WHERE Clave IS NOT NULL").valor("n").toInt(), 0);
    EXPECT_TRUE(ExisteColumna(c, "TUsuarios", "FallasSeguidas"));

    // The earlier clerk is now one of this database's own, and writes the
    // register only through the clerk actions.
    SesionDirecta antigua(e.origen(), "antigua");
    ASSERT_TRUE(antigua.abierta) << antigua.error.toStdString();
    // The shared group's INSERT right no longer reaches antigua, while registering through the
    // function with flag 1 passes. Both probes are rolled back.
    EXPECT_FALSE(antigua.prueba("INSERT INTO TLicencias (FolioActual, Estado) VALUES ('CX1', 'Ok')"));
    EXPECT_TRUE(antigua.prueba(R"(SELECT * FROM licencias_registra('{"folioactual":"CX1","estado":"Ok"}'))"));
    // The shared group itself no longer holds CONNECT on this database.
    EXPECT_EQ(c.consulta("SELECT has_database_privilege('licencias_usuarios', 'licencias', 'CONNECT') AS puede")
                  .valor("puede")
                  .toBool(),
              false);

    // Once more: nothing left to bring, and the passwords still hold.
    const ResultadoComando segunda = EjecutaComando(ComandoServidor, {"servidor", "preparar"}, e.origen());
    ASSERT_EQ(segunda.estado, 0) << segunda.error.toStdString();
    EXPECT_TRUE(segunda.salida.contains("Cuentas creadas con su clave anterior: ninguno")) << segunda.salida.toStdString();
    EXPECT_TRUE(IngresaCon(e, "ana", "abc123"));
}

// An account the server lets in once at a time: the year summary, which
// counts half its months through a second session, counts them all through
// the clerk's own when the server refuses that second session.
TEST(ServidorCompartido, UnaCuentaDeUnaSolaSesionHaceElResumenPorSuPropiaConexion)
{
    Entorno e;
    if (!enServidor(e)) {
        GTEST_SKIP() << "el límite de sesiones de una cuenta es del servidor PostgreSQL";
    }
    // Dates are day-month-year: two in January, one in February, two in March.
    for (const char* fecha : {"05-01-2010", "06-01-2010", "07-02-2010", "09-03-2010", "10-03-2010"}) {
        e.agregaLicencia({{"FolioActual", QString("F") + fecha}, {"Estado", "Ok"}, {"FechaActual", fecha},
                          {"ClaseB", "Si"}, {"Sexo", "Femenino"}});
    }
    e.agregaUsuario("una_sesion", Clave, "Una Sesión");
    // With a limit of one connection, the second open must throw ErrorDatos.
    e.conexion().ejecuta("ALTER ROLE una_sesion CONNECTION LIMIT 1");
    OrigenDatos suyo = e.origen();
    suyo.usuario = "una_sesion";
    suyo.clave = Clave;
    const auto sesion = Conexion::abre(suyo);
    EXPECT_THROW(Conexion::abre(suyo), ErrorDatos);

    // January 1 to December 1 gives twelve months, all counted through the one open session.
    const ResumenAnual anual = CalculaResumen(*sesion, QDate(2010, 1, 1), QDate(2010, 12, 1));
    ASSERT_EQ(anual.meses.size(), 12u);
    // The remaining nine months are zero-initialised, matching months with no applications.
    const int esperadas[12] = {2, 1, 2};
    for (int mes = 0; mes < 12; ++mes) {
        EXPECT_EQ(anual.meses[size_t(mes)].otorgadas, esperadas[mes]) << "mes " << mes + 1;
    }
}
