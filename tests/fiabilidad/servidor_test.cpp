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
#include "listings/resumen_anual.h"
#include "shell/clave.h"
#include "shell/comando_servidor.h"
#include "shell/cuentas_servidor.h"
#include "shell/datos/recordset.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString Clave = QStringLiteral("clave-de-prueba");
const QString Folio = QStringLiteral("CA04354520");

bool enServidor(Entorno& e)
{
    return e.origen().motor == OrigenDatos::Motor::PostgreSQL;
}

// A session of one account through the driver alone.
class SesionDirecta {
public:
    SesionDirecta(const OrigenDatos& origen, const QString& usuario)
        : nombre_(QStringLiteral("directa-") + usuario)
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre_);
        base.setHostName(origen.servidor);
        base.setPort(origen.puerto);
        base.setDatabaseName(origen.base);
        base.setUserName(usuario);
        base.setPassword(Clave);
        abierta = base.open();
        error = base.lastError().text();
    }
    ~SesionDirecta() { QSqlDatabase::removeDatabase(nombre_); }

    // Whether the server carried the statement out; a SELECT counts as
    // refused when the server returns no row.
    bool ejecuta(const QString& sql)
    {
        QSqlQuery consulta(QSqlDatabase::database(nombre_));
        if (!consulta.exec(sql)) {
            return false;
        }
        return !consulta.isSelect() || consulta.next();
    }
    bool abierta = false;
    QString error;

private:
    QString nombre_;
};

FlagsAcceso todosMenos(int acceso)
{
    FlagsAcceso accesos = Entorno::todosLosAccesos();
    if (acceso > 0) {
        accesos[size_t(acceso - 1)] = 0;
    }
    return accesos;
}

QString actualiza(const QString& asignacion)
{
    return QStringLiteral("UPDATE TLicencias SET %1 WHERE FolioActual = '%2'").arg(asignacion, Folio);
}

// Another value for each column of the application, as its type takes it.
QStringList cambiosDeCadaColumna()
{
    QStringList cambios;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        const QString nombre = QLatin1String(c.nombre);
        if (nombre == QLatin1String("FechaActual1") || nombre == QLatin1String("Estado")) {
            continue;
        }
        const QString valor = c.tipo == TipoColumna::Fecha ? QStringLiteral("DATE '2001-02-03'")
                              : c.tipo == TipoColumna::Texto ? QStringLiteral("'cambiado'")
                                                             : QStringLiteral("424242");
        cambios << actualiza(nombre + QStringLiteral(" = ") + valor);
    }
    return cambios;
}

int anotaciones(Entorno& e, const QString& usuario)
{
    return e.conexion().consulta("SELECT count(*) AS n FROM TBitacora WHERE Usuario = ?", {usuario}).valor("n").toInt();
}

}  // namespace

TEST(ServidorCompartido, ElServidorRechazaLoQueLosAccesosProhibenYAnotaLoPermitido)
{
    Entorno e;
    if (!enServidor(e)) {
        GTEST_SKIP() << "las cuentas y sus reglas son del servidor PostgreSQL";
    }
    e.agregaLicencia({{"FolioActual", Folio}, {"Estado", "Ok"}, {"FechaActual", "10-12-2026"},
                      {"FechaActual1", "10/12/2026"}});
    e.agregaUsuario("con_todo", Clave, "Con todo");
    const int sinAcceso[] = {1, 2, 3, 4, 6};
    for (const int acceso : sinAcceso) {
        e.agregaUsuario(QStringLiteral("sin_%1").arg(acceso), Clave, "Sin un acceso", todosMenos(acceso));
    }

    // What each account lacks forbids, one statement or more each.
    std::vector<std::pair<QString, QStringList>> prohibidas = {
        {"sin_1", {"INSERT INTO TLicencias (FolioActual, Estado) VALUES ('CX00000001', 'Ok')"}},
        {"sin_2", cambiosDeCadaColumna()},
        {"sin_3", {actualiza("Estado = 'Eliminado'")}},
        {"sin_4", {actualiza("Estado = 'Anulado'")}},
        {"sin_6", {actualiza("FechaActual1 = '01/01/2000'")}},
    };
    // What no clerk may do, whatever the flags.
    const QStringList nadie = {
        "DELETE FROM TLicencias",
        "TRUNCATE TLicencias",
        "ALTER TABLE TLicencias DISABLE TRIGGER ALL",
        "UPDATE TBitacora SET Usuario = 'otro'",
        "DELETE FROM TBitacora",
        "TRUNCATE TBitacora",
        "INSERT INTO TBitacora (Usuario, Accion) VALUES ('otro', 'Registrar')",
        "SELECT Clave FROM TUsuarios",
        "SELECT usuario FROM TUsuarios WHERE usuario <> session_user",
        "SELECT rolpassword FROM pg_authid",
        "INSERT INTO TUsuarios (usuario, acceso01) VALUES ('intruso', 1)",
        "UPDATE TUsuarios SET acceso03 = 1",
        "DELETE FROM TUsuarios",
        "CREATE ROLE intruso LOGIN SUPERUSER",
        "CREATE TABLE Ajena (x int)",
    };
    prohibidas.push_back({"con_todo", nadie});
    prohibidas.push_back({"sin_2", nadie});

    int intentadas = 0;
    QStringList aceptadas;
    for (const auto& [usuario, sentencias] : prohibidas) {
        SesionDirecta sesion(e.origen(), usuario);
        ASSERT_TRUE(sesion.abierta) << usuario.toStdString() << ": " << sesion.error.toStdString();
        for (const QString& sql : sentencias) {
            ++intentadas;
            if (sesion.ejecuta(sql)) {
                aceptadas << usuario + ": " + sql;
            }
        }
    }
    EXPECT_TRUE(aceptadas.isEmpty()) << aceptadas.join('\n').toStdString();
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TLicencias").valor("n").toInt(), 1);

    // What each flag allows passes, each change with its entry in the trail.
    const std::vector<std::pair<QString, QString>> permitidas = {
        {"sin_2", "INSERT INTO TLicencias (FolioActual, Estado) VALUES ('CX00000002', 'Ok')"},
        {"sin_1", actualiza("Nombres = 'JUANA'")},
        {"sin_2", actualiza("FechaActual1 = '11/12/2026'")},
        {"sin_1", actualiza("Estado = 'Anulado'")},
        {"sin_2", actualiza("Estado = 'Eliminado'")},
    };
    int pasaron = 0;
    int anotadas = 0;
    for (const auto& [usuario, sql] : permitidas) {
        const int antes = anotaciones(e, usuario);
        SesionDirecta sesion(e.origen(), usuario);
        const bool paso = sesion.ejecuta(sql);
        EXPECT_TRUE(paso) << usuario.toStdString() << ": " << sql.toStdString();
        pasaron += paso ? 1 : 0;
        // The statistics' rewrite of FechaActual1 is no change of the application.
        const bool anota = !sql.contains("FechaActual1");
        EXPECT_EQ(anotaciones(e, usuario), antes + (anota ? 1 : 0)) << sql.toStdString();
        anotadas += anotaciones(e, usuario) - antes;
    }
    std::cout << "[servidor] " << intentadas << " sentencias prohibidas enviadas por el controlador con la "
              << "cuenta del funcionario, " << intentadas - aceptadas.size() << " rechazadas por el servidor; "
              << pasaron << " de " << permitidas.size() << " permitidas pasaron, " << anotadas
              << " con su anotación en la bitácora\n";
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
    c.ejecuta("DROP TABLE TUsuarios");
    QStringList columnas{"usuario TEXT PRIMARY KEY", "Clave TEXT", "nombre TEXT"};
    for (int i = 1; i <= 18; ++i) {
        columnas << ColumnaAcceso(i) + " INTEGER DEFAULT 0";
    }
    c.ejecuta("CREATE TABLE TUsuarios (" + columnas.join(", ") + ")");
    const std::pair<const char*, const char*> usuarios[] = {{"ana", "abc123"}, {"o'higgins", "Ñandu1"}};
    for (const auto& [usuario, clave] : usuarios) {
        c.ejecuta("INSERT INTO TUsuarios (usuario, Clave, nombre, acceso01, acceso05) VALUES (?, ?, ?, 1, 1)",
                  {usuario, *CodificaClave(QString::fromUtf8(clave)), "Usuaria"});
    }
    c.ejecuta("INSERT INTO TUsuarios (usuario, nombre) VALUES ('sinclave', 'Sin Clave')");
    c.ejecuta("DELETE FROM TVersion WHERE Componente IN ('auditoria', 'cuentas', 'permisos')");
    c.ejecuta("UPDATE TVersion SET Version = 1 WHERE Componente IN ('usuarios', 'bitacora')");

    const ResultadoComando primera = EjecutaComando(ComandoServidor, {"servidor", "preparar"}, e.origen());
    ASSERT_EQ(primera.estado, 0) << primera.error.toStdString();
    EXPECT_TRUE(primera.salida.contains("Cuentas creadas con su clave anterior: ana, o'higgins"))
        << primera.salida.toStdString();
    EXPECT_TRUE(primera.salida.contains("Cuentas sin clave (asígnela con 'licencias usuario clave USUARIO'): sinclave"));
    EXPECT_TRUE(primera.salida.contains("borradas de TUsuarios: 2"));

    for (const auto& [usuario, clave] : usuarios) {
        EXPECT_TRUE(IngresaCon(e, usuario, QString::fromUtf8(clave))) << usuario;
        EXPECT_FALSE(IngresaCon(e, usuario, "otra-clave")) << usuario;
        const auto leido = LeeUsuario(c, usuario);
        ASSERT_TRUE(leido);
        EXPECT_EQ(leido->accesos[0], 1);
        EXPECT_EQ(leido->accesos[1], 0);
    }
    EXPECT_EQ(c.consulta("SELECT count(*) AS n FROM TUsuarios WHERE Clave IS NOT NULL").valor("n").toInt(), 0);
    EXPECT_TRUE(ExisteColumna(c, "TUsuarios", "FallasSeguidas"));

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
    for (const char* fecha : {"05-01-2010", "06-01-2010", "07-02-2010", "09-03-2010", "10-03-2010"}) {
        e.agregaLicencia({{"FolioActual", QString("F") + fecha}, {"Estado", "Ok"}, {"FechaActual", fecha},
                          {"ClaseB", "Si"}, {"Sexo", "Femenino"}});
    }
    e.agregaUsuario("una_sesion", Clave, "Una Sesión");
    e.conexion().ejecuta("ALTER ROLE una_sesion CONNECTION LIMIT 1");
    OrigenDatos suyo = e.origen();
    suyo.usuario = "una_sesion";
    suyo.clave = Clave;
    const auto sesion = Conexion::abre(suyo);
    EXPECT_THROW(Conexion::abre(suyo), ErrorDatos);

    const ResumenAnual anual = CalculaResumen(*sesion, QDate(2010, 1, 1), QDate(2010, 12, 1));
    ASSERT_EQ(anual.meses.size(), 12u);
    const int esperadas[12] = {2, 1, 2};
    for (int mes = 0; mes < 12; ++mes) {
        EXPECT_EQ(anual.meses[size_t(mes)].otorgadas, esperadas[mes]) << "mes " << mes + 1;
    }
}
