#include "cuentas/cuentas_servidor.h"

#include "cuentas/bitacora.h"
#include "cuentas/clave.h"
#include "datos/conexion.h"
#include "datos/recordset.h"
#include "cuentas/usuarios.h"

#include <QCryptographicHash>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>

namespace {

std::invalid_argument errorCuenta(const QString& texto)
{
    return std::invalid_argument(texto.toStdString());
}

// Runs a statement the server composes itself, with each name quoted as an
// identifier (%I) and each value as a literal (%L): statements on accounts
// take no bound values.
void ejecutaCompuesta(Conexion& conexion, const QString& formato, const QVariantList& valores)
{
    QStringList marcas(valores.size(), QStringLiteral("CAST(? AS text)"));
    const Recordset compuesta = conexion.consulta(
        QStringLiteral("SELECT format('%1', %2) AS sentencia").arg(formato, marcas.join(QStringLiteral(", "))),
        valores);
    conexion.ejecuta(compuesta.texto(QStringLiteral("sentencia")));
}

// The password as the server keeps it, hashed here by the server's own
// client library: the password itself never travels, nor reaches the
// server's log. The library wants a connection object only to hold its
// messages; one that connects nowhere serves, whatever driver the program
// reaches the server with.
QString verificador(const QString& usuario, const QString& clave)
{
    const std::unique_ptr<PGconn, decltype(&PQfinish)> mensajes(PQconnectStart("host=/nonexistent"), &PQfinish);
    char* hash = mensajes ? PQencryptPasswordConn(mensajes.get(), clave.toUtf8().constData(),
                                                  usuario.toUtf8().constData(), "scram-sha-256")
                          : nullptr;
    if (!hash) {
        throw errorCuenta(QStringLiteral("No fue posible proteger la clave de la cuenta %1").arg(usuario));
    }
    const QString texto = QString::fromLatin1(hash);
    PQfreemem(hash);
    return texto;
}

// The one group all databases of a server shared before each had its own.
const QString GrupoCompartidoAnterior = QStringLiteral("licencias_usuarios");

// A server keeps 63 bytes of a name.
constexpr int LargoMaximoNombre = 63;

QString baseActual(Conexion& conexion)
{
    return conexion.consulta(QStringLiteral("SELECT current_database() AS base")).texto(QStringLiteral("base"));
}

// A plain member of `grupo`, and nothing more (never an administrator's
// account).
bool esMiembroSimple(Conexion& conexion, const QString& usuario, const QString& grupo)
{
    return !conexion
                .consulta(QStringLiteral(
                              "SELECT 1 FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid "
                              "JOIN pg_roles g ON g.oid = m.roleid WHERE r.rolname = ? AND g.rolname = ? "
                              "AND NOT r.rolsuper AND NOT r.rolcreaterole AND NOT r.rolcreatedb"),
                          {usuario, grupo})
                .eof();
}

// The other databases of the server that count `usuario` among their
// clerks: those that grant CONNECT to a group the account belongs to.
QStringList otrasBasesDeLaCuenta(Conexion& conexion, const QString& usuario)
{
    QStringList bases;
    conexion.recorre(QStringLiteral(
                         "SELECT DISTINCT d.datname FROM pg_roles r "
                         "JOIN pg_auth_members m ON m.member = r.oid "
                         "JOIN pg_database d ON EXISTS (SELECT 1 FROM aclexplode(d.datacl) a "
                         "WHERE a.grantee = m.roleid AND a.privilege_type = 'CONNECT') "
                         "WHERE r.rolname = ? AND d.datname <> current_database() ORDER BY 1"),
                     {usuario}, [&bases](const Fila& f) { bases << f.texto(QStringLiteral("datname")); });
    return bases;
}

// An existing account that this database may take over: one of its own
// clerks, left by an earlier user of it. Another database's clerk, or an
// account that is nobody's clerk, is refused.
void exigeCuentaDeEstaBase(Conexion& conexion, const QString& usuario, const QString& grupo)
{
    const QStringList otras = otrasBasesDeLaCuenta(conexion, usuario);
    if (!otras.isEmpty()) {
        throw errorCuenta(QStringLiteral("La cuenta «%1» ya es de un usuario de la base «%2» del mismo servidor, "
                                         "y las cuentas del servidor son de todas sus bases: elija otro nombre "
                                         "de usuario")
                              .arg(usuario, otras.join(QStringLiteral("», «"))));
    }
    if (!esMiembroSimple(conexion, usuario, grupo)) {
        throw errorCuenta(QStringLiteral("El servidor ya tiene una cuenta «%1» que no es de un usuario "
                                         "de este sistema; elija otro nombre de usuario")
                              .arg(usuario));
    }
}

QString columnasLegibles()
{
    QStringList columnas{QStringLiteral("usuario"), QStringLiteral("nombre")};
    for (int i = 1; i <= int(FlagsAcceso().size()); ++i) {
        columnas << ColumnaAcceso(i);
    }
    return columnas.join(QStringLiteral(", "));
}

void limitaCuenta(Conexion& conexion, const QString& usuario)
{
    for (const LimiteCuenta& limite : LimitesCuenta) {
        ejecutaCompuesta(conexion, QStringLiteral("ALTER ROLE %I SET %s = %L"),
                         {usuario, QLatin1String(limite.ajuste), QLatin1String(limite.valor)});
    }
}

// The database's own group, the only one that may connect to it; nobody
// may create objects in its schema or temporary tables that the owner's
// functions could meet.
void preparaGrupo(Conexion& conexion)
{
    const QString grupo = GrupoUsuarios(conexion);
    if (!ExisteCuenta(conexion, grupo)) {
        ejecutaCompuesta(conexion, QStringLiteral("CREATE ROLE %I NOLOGIN"), {grupo});
    }
    const QString base = baseActual(conexion);
    ejecutaCompuesta(conexion, QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %I FROM PUBLIC"), {base});
    ejecutaCompuesta(conexion, QStringLiteral("GRANT CONNECT ON DATABASE %I TO %I"), {base, grupo});
    conexion.ejecuta(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
}

void concedeTablasShell(Conexion& conexion)
{
    const QString instrucciones[] = {
        QStringLiteral("GRANT USAGE ON SCHEMA public TO {grupo}"),
        QStringLiteral("REVOKE ALL ON TUsuarios FROM PUBLIC"),
        QStringLiteral("GRANT SELECT ({columnas}) ON TUsuarios TO {grupo}"),
        QStringLiteral("ALTER TABLE TUsuarios ENABLE ROW LEVEL SECURITY"),
        QStringLiteral("DROP POLICY IF EXISTS TUsuarios_Propia ON TUsuarios"),
        QStringLiteral("CREATE POLICY TUsuarios_Propia ON TUsuarios FOR SELECT TO {grupo} "
                       "USING (usuario = session_user)"),
        QStringLiteral("REVOKE ALL ON TBitacora, TVersion FROM PUBLIC"),
        QStringLiteral("GRANT SELECT ON TBitacora, TVersion TO {grupo}"),
        QStringLiteral("GRANT EXECUTE ON FUNCTION licencias_anota_ingreso() TO {grupo}"),
    };
    const QString grupo = ComoIdentificador(GrupoUsuarios(conexion));
    for (const QString& sql : instrucciones) {
        conexion.ejecuta(QString(sql).replace(QLatin1String("{grupo}"), grupo)
                             .replace(QLatin1String("{columnas}"), columnasLegibles()));
    }
}

// The database's group and grants. A database prepared when every
// database of the server shared one group gets its own: its clerks join it
// with their limits, and the shared group keeps nothing of this database.
void preparaCuentasDeLaBase(Conexion& conexion)
{
    if (!CuentasDelServidor(conexion)) {
        return;
    }
    preparaGrupo(conexion);
    concedeTablasShell(conexion);
    const QString grupo = GrupoUsuarios(conexion);
    QStringList cuentas;
    conexion.recorre(QStringLiteral("SELECT r.rolname FROM pg_roles r JOIN TUsuarios u ON u.usuario = r.rolname "
                                    "WHERE r.rolcanlogin AND NOT r.rolsuper"),
                     {}, [&cuentas](const Fila& f) { cuentas << f.texto(QStringLiteral("rolname")); });
    for (const QString& cuenta : cuentas) {
        if (esMiembroSimple(conexion, cuenta, GrupoCompartidoAnterior) || esMiembroSimple(conexion, cuenta, grupo)) {
            ejecutaCompuesta(conexion, QStringLiteral("GRANT %I TO %I"), {grupo, cuenta});
            limitaCuenta(conexion, cuenta);
        }
    }
    if (!ExisteCuenta(conexion, GrupoCompartidoAnterior)) {
        return;
    }
    ejecutaCompuesta(conexion, QStringLiteral("REVOKE ALL ON DATABASE %I FROM %I"),
                     {baseActual(conexion), GrupoCompartidoAnterior});
    for (const char* objetos : {"ALL TABLES", "ALL SEQUENCES", "ALL FUNCTIONS"}) {
        ejecutaCompuesta(conexion, QStringLiteral("REVOKE ALL ON %1 IN SCHEMA public FROM %I").arg(QLatin1String(objetos)),
                         {GrupoCompartidoAnterior});
    }
    ejecutaCompuesta(conexion, QStringLiteral("REVOKE ALL ON SCHEMA public FROM %I"), {GrupoCompartidoAnterior});
}

}  // namespace

ComponenteEsquema EsquemaCuentas()
{
    // Steps 1 and 2 made one group for every database of the server.
    return {QStringLiteral("cuentas"), {{3, preparaCuentasDeLaBase}}};
}

QString GrupoUsuarios(Conexion& conexion)
{
    const QString base = baseActual(conexion);
    const QString prefijo = QStringLiteral("licencias_usuarios_");
    if ((prefijo + base).toUtf8().size() <= LargoMaximoNombre) {
        return prefijo + base;
    }
    // Databases whose long names begin alike still get groups apart.
    return prefijo + QString::fromLatin1(QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString ComoIdentificador(const QString& nombre)
{
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

bool CuentasDelServidor(const Conexion& conexion)
{
    return conexion.dialecto() == Conexion::Dialecto::PostgreSQL;
}

bool ExisteCuenta(Conexion& conexion, const QString& usuario)
{
    return !conexion.consulta(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {usuario}).eof();
}

void CreaCuenta(Conexion& conexion, const QString& usuario, const QString& clave)
{
    const QString hash = verificador(usuario, clave);
    const QString grupo = GrupoUsuarios(conexion);
    if (!ExisteCuenta(conexion, usuario)) {
        ejecutaCompuesta(conexion, QStringLiteral("CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %I"), {usuario, hash, grupo});
        limitaCuenta(conexion, usuario);
        return;
    }
    exigeCuentaDeEstaBase(conexion, usuario, grupo);
    ejecutaCompuesta(conexion, QStringLiteral("ALTER ROLE %I LOGIN PASSWORD %L"), {usuario, hash});
    limitaCuenta(conexion, usuario);
}

void CambiaClaveCuenta(Conexion& conexion, const QString& usuario, const QString& clave)
{
    if (!esMiembroSimple(conexion, usuario, GrupoUsuarios(conexion))) {
        throw errorCuenta(QStringLiteral("El servidor no tiene la cuenta «%1» de este sistema").arg(usuario));
    }
    ejecutaCompuesta(conexion, QStringLiteral("ALTER ROLE %I PASSWORD %L"),
                     {usuario, verificador(usuario, clave)});
}

void QuitaCuenta(Conexion& conexion, const QString& usuario)
{
    const QString grupo = GrupoUsuarios(conexion);
    if (!esMiembroSimple(conexion, usuario, grupo)) {
        return;
    }
    if (otrasBasesDeLaCuenta(conexion, usuario).isEmpty()) {
        ejecutaCompuesta(conexion, QStringLiteral("DROP ROLE %I"), {usuario});
    } else {
        ejecutaCompuesta(conexion, QStringLiteral("REVOKE %I FROM %I"), {grupo, usuario});
    }
}

PreparacionServidor PreparaCuentas(Conexion& conexion, const QString& autor)
{
    PreparacionServidor hecho;
    Transaccion transaccion(conexion);
    const QString grupo = GrupoUsuarios(conexion);
    Recordset usuarios =
        conexion.consulta(QStringLiteral("SELECT usuario, Clave FROM TUsuarios ORDER BY usuario"));
    for (usuarios.moveFirst(); !usuarios.eof(); usuarios.moveNext()) {
        const QString usuario = usuarios.texto(QStringLiteral("usuario"));
        const QString guardada = usuarios.texto(QStringLiteral("Clave"));
        const auto anterior = DecodificaClave(guardada);
        if (anterior) {
            CreaCuenta(conexion, usuario, *anterior);
            hecho.cuentasCreadas << usuario;
        } else if (!ExisteCuenta(conexion, usuario)) {
            ejecutaCompuesta(conexion, QStringLiteral("CREATE ROLE %I LOGIN IN ROLE %I"), {usuario, grupo});
            limitaCuenta(conexion, usuario);
            hecho.sinClave << usuario;
        } else {
            exigeCuentaDeEstaBase(conexion, usuario, grupo);
        }
        if (!guardada.isEmpty()) {
            conexion.ejecuta(QStringLiteral("UPDATE TUsuarios SET Clave = NULL WHERE usuario = ?"), {usuario});
            ++hecho.clavesBorradas;
        }
    }
    AnotaBitacora(conexion, autor, QStringLiteral("Preparar servidor"), {},
                  QStringLiteral("cuentas creadas: %1\nsin clave: %2\nclaves borradas: %3")
                      .arg(hecho.cuentasCreadas.join(QStringLiteral(", ")), hecho.sinClave.join(QStringLiteral(", ")))
                      .arg(hecho.clavesBorradas));
    transaccion.confirma();
    return hecho;
}
