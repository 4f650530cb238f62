/*
 * Builds the test fixture: a new temporary folder and database, an Aplicacion whose services are
 * the doubles, and helpers that write users, doctors, TJefe and licence rows straight into the
 * tables. The constructor picks the database, starts the application through inicia, empties a
 * server database and then prepares the schema. The destructor deletes the application before it
 * runs the deletions that were posted. The raw double pointers are lent by the Aplicacion and are
 * valid only while app_ lives.
 */
#include "entorno.h"

#include "dominio/columnas_licencia.h"
#include "app/acciones_menu.h"
#include "app/esquema_sistema.h"
#include "cuentas/clave.h"
#include "cuentas/cuentas_servidor.h"
#include "datos/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <gtest/gtest.h>

namespace {

// LICENCIAS_PRUEBA_DB names another database for the tests (such as a
// PostgreSQL server); its tables are dropped and made anew by every
// test, so such a run goes one test at a time.
OrigenDatos origenDePrueba(const QString& carpeta)
{
    // An unset or empty variable means a SQLite file inside this fixture's own temporary folder,
    // so each Entorno starts from a new file.
    const QString otra = qEnvironmentVariable("LICENCIAS_PRUEBA_DB");
    if (otra.isEmpty()) {
        return OrigenDatos::sqlite(QDir(carpeta).filePath("prueba.sqlite"));
    }
    QString error;
    const auto origen = OrigenDatos::interpreta(otra, &error);
    // A value that interpreta can't read records a nonfatal failure with its error and falls back
    // to the SQLite file, so the test still runs.
    if (!origen) {
        ADD_FAILURE() << error.toStdString();
        return OrigenDatos::sqlite(QDir(carpeta).filePath("prueba.sqlite"));
    }
    return *origen;
}

// The clerks' accounts a server keeps are the cluster's, not the
// database's: those of an earlier test go with its tables.
void quitaCuentas(Conexion& conexion)
{
    if (!CuentasDelServidor(conexion) || !ExisteCuenta(conexion, GrupoUsuarios(conexion))) {
        return;
    }
    // Non-superuser members of the group are gathered first and removed only after the query has
    // finished, outside the row callback.
    QStringList cuentas;
    conexion.recorre("SELECT r.rolname FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid "
                     "JOIN pg_roles g ON g.oid = m.roleid WHERE g.rolname = ? AND NOT r.rolsuper",
                     {GrupoUsuarios(conexion)}, [&](const Fila& f) { cuentas << f.texto("rolname"); });
    for (const QString& cuenta : cuentas) {
        QuitaCuenta(conexion, cuenta);
    }
}

}  // namespace

void BorraTabla(Conexion& conexion, const QString& tabla)
{
    // IF EXISTS makes an absent table a no-op; on a server, for example, "TMedicos" gives DROP
    // TABLE IF EXISTS TMedicos CASCADE.
    const QString dependientes = CuentasDelServidor(conexion) ? QStringLiteral(" CASCADE") : QString();
    conexion.ejecuta(QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(tabla, dependientes));
}

void BorraTablasDelPrograma(Conexion& conexion)
{
    for (const char* tabla :
         {"TLicencias", "AuxTLicencias", "TUsuarios", "TJefe", "TMedicos", "TBitacora", "TRespuestasExamen",
          "TSesionesExamen", "TPreguntasExamen", "TReglasExamen", "TVersion"}) {
        BorraTabla(conexion, QLatin1String(tabla));
    }
}

namespace {

void vaciaBase(Conexion& conexion)
{
    quitaCuentas(conexion);
    BorraTablasDelPrograma(conexion);
}

}  // namespace

// origenDePrueba gets carpeta_.path() only because carpeta_ is declared before origen_ and so is
// constructed first; reordering those members breaks this.
Entorno::Entorno() : origen_(origenDePrueba(carpeta_.path()))
{
    // The connection must be open before it is emptied and the schema prepared; a new SQLite file
    // has nothing left over from an earlier test.
    inicia(true);
    if (origen_.motor != OrigenDatos::Motor::SQLite) {
        vaciaBase(app_->conexion());
    }
    PreparaEsquema(app_->conexion());
}

Entorno::Entorno(const OrigenDatos& origen, bool abre) : origen_(origen)
{
    inicia(abre);
    if (abre) {
        PreparaEsquema(app_->conexion());
    }
}

void Entorno::inicia(bool abre)
{
    Servicios servicios;
    auto m = std::make_unique<MensajesFalsos>();
    auto v = std::make_unique<VentanasFalsas>();
    auto r = std::make_unique<RelojFijo>();
    auto rs = std::make_unique<RelojSistemaFalso>();
    auto p = std::make_unique<ProcesosFalsos>();
    auto i = std::make_unique<SuperficieGrabadora>();
    // The pointers are kept before ownership moves into Servicios and then the Aplicacion; tests
    // reach the doubles through them.
    mensajes = m.get();
    ventanas = v.get();
    reloj = r.get();
    relojSistema = rs.get();
    procesos = p.get();
    impresora = i.get();
    servicios.mensajes = std::move(m);
    servicios.ventanas = std::move(v);
    servicios.reloj = std::move(r);
    servicios.relojSistema = std::move(rs);
    servicios.procesos = std::move(p);
    servicios.impresora = std::move(i);
    app_ = std::make_unique<Aplicacion>(std::move(servicios), origen_, carpeta_.path());
    InstalaAcciones(*app_);
    if (abre) {
        app_->AbreConexion();
    }
}

Entorno::~Entorno()
{
    // Deletions posted while the application shuts down are run here, before the temporary folder
    // goes.
    app_.reset();
    procesaEliminaciones();
}

void Entorno::procesaEliminaciones()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

FlagsAcceso Entorno::todosLosAccesos()
{
    FlagsAcceso a;
    a.fill(1);
    return a;
}

void Entorno::agregaUsuario(const QString& usuario, const QString& clave, const QString& nombre,
                            FlagsAcceso accesos)
{
    AgregaUsuario(conexion(), Usuario{usuario, nombre, accesos}, clave);
}

void Entorno::agregaMedico(const QString& nombre)
{
    conexion().ejecuta(QStringLiteral("INSERT INTO TMedicos (Nombres) VALUES (?)"), {nombre});
}

void Entorno::fijaJefe(const QString& nombre)
{
    conexion().ejecuta(QStringLiteral("INSERT INTO TJefe (Usuario) VALUES (?)"), {nombre});
}

void Entorno::agregaLicencia(const QMap<QString, QVariant>& valores)
{
    QVariantList fila;
    // Positions are 1-based, so a column at position 3 lands in fila[2]; the columns not given
    // stay null.
    for (int posicion = 1; posicion <= NumeroColumnasLicencia; ++posicion) {
        fila << QVariant();
    }
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        const int posicion = PosicionColumna(it.key());
        // PosicionColumna gives 0 for an unknown name: that value is reported and skipped, and the
        // others are still stored.
        if (posicion == 0) {
            ADD_FAILURE() << "Columna desconocida " << it.key().toStdString();
            continue;
        }
        fila[posicion - 1] = it.value();
    }
    AgregaFilasLicencias(conexion(), {fila});
}

void AgregaFilasLicencias(Conexion& conexion, const std::vector<QVariantList>& filas)
{
    QStringList columnas;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        columnas << QLatin1String(c.nombre);
    }
    // Posicion is removed at the same index from the names and from each by-value row copy, so
    // binding by index still lines up: n columns give n-1 placeholders.
    const int posicion = PosicionColumna("Posicion") - 1;
    columnas.removeAt(posicion);
    Transaccion transaccion(conexion);
    QSqlQuery insercion = conexion.prepara(QStringLiteral("INSERT INTO TLicencias (%1) VALUES (%2)")
                                               .arg(columnas.join(", "), QStringList(columnas.size(), "?").join(", ")));
    for (QVariantList fila : filas) {
        fila.removeAt(posicion);
        for (int i = 0; i < fila.size(); ++i) {
            insercion.bindValue(i, fila[i]);
        }
        conexion.ejecutaPreparada(insercion);
    }
    transaccion.confirma();
}

bool IngresaCon(Entorno& entorno, const QString& usuario, const QString& clave)
{
    // Without server accounts, a missing user is refused, and any comparison result except
    // NoCoincide is accepted.
    if (!CuentasDelServidor(entorno.conexion())) {
        const Recordset fila =
            entorno.conexion().consulta("SELECT Clave FROM TUsuarios WHERE usuario = ?", {usuario});
        return !fila.eof() && ComparaClave(clave, fila.texto("Clave")) != ComparacionClave::NoCoincide;
    }
    // On a server the open reuses the fixture's origin with this account's name and password; any
    // ErrorDatos counts as a refusal.
    OrigenDatos cuenta = entorno.origen();
    cuenta.usuario = usuario;
    cuenta.clave = clave;
    try {
        Conexion::abre(cuenta);
        return true;
    } catch (const ErrorDatos&) {
        return false;
    }
}
