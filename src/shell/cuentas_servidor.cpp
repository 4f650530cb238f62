/*
 * Maps the users of TUsuarios onto PostgreSQL login roles that all belong to one group.
 * EsquemaCuentas contributes two schema steps: the first creates the group and lets it connect,
 * and the second grants it reading rights on the shell's tables, with a row policy on TUsuarios.
 * The account functions create, re-password and drop roles through statements the server composes
 * with format, using a password hash computed on the client with libpq. PreparaCuentas runs inside
 * one transaction and moves each stored password into a server account before clearing it from the
 * table. ServidorResponde checks only whether the server answers, using libpq's ping.
 */
#include "shell/cuentas_servidor.h"

#include "shell/bitacora.h"
#include "shell/clave.h"
#include "shell/datos/conexion.h"
#include "shell/datos/recordset.h"
#include "shell/usuarios.h"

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
    // Each value is bound as text and passed to format as a separate argument. formato is placed
    // inside a SQL string literal, so it must hold no single quote; no caller's format has one.
    QStringList marcas(valores.size(), QStringLiteral("CAST(? AS text)"));
    const Recordset compuesta = conexion.consulta(
        QStringLiteral("SELECT format('%1', %2) AS sentencia").arg(formato, marcas.join(QStringLiteral(", "))),
        valores);
    // The server returns the finished statement, for example DROP ROLE ana for a name ana (a name
    // with capitals or spaces comes back in double quotes), and that text is then run as it
    // stands.
    conexion.ejecuta(compuesta.texto(QStringLiteral("sentencia")));
}

// The password as the server keeps it, hashed here by the server's own
// client library: the password itself never travels, nor reaches the
// server's log. The library wants a connection object only to hold its
// messages; one that connects nowhere serves, whatever driver the program
// reaches the server with.
QString verificador(const QString& usuario, const QString& clave)
{
    // The unique_ptr calls PQfinish on every path, including when hashing fails. A null handle
    // from PQconnectStart skips the hash and leads to the throw below.
    const std::unique_ptr<PGconn, decltype(&PQfinish)> mensajes(PQconnectStart("host=/nonexistent"), &PQfinish);
    char* hash = mensajes ? PQencryptPasswordConn(mensajes.get(), clave.toUtf8().constData(),
                                                  usuario.toUtf8().constData(), "scram-sha-256")
                          : nullptr;
    if (!hash) {
        throw errorCuenta(QStringLiteral("No fue posible proteger la clave de la cuenta %1").arg(usuario));
    }
    // The hash libpq returns is allocated by libpq, so it is copied into a QString first and then
    // released with PQfreemem.
    const QString texto = QString::fromLatin1(hash);
    PQfreemem(hash);
    return texto;
}

// A clerk's account of this system: a plain member of the group, and
// nothing more (never an administrator's account).
bool esCuentaDeUsuario(Conexion& conexion, const QString& usuario)
{
    // An account counts only if it is a member of RolUsuarios and has none of superuser,
    // create-role or create-database. A role outside the group, or a group member with any of
    // those attributes, is not a clerk.
    return !conexion
                .consulta(QStringLiteral(
                              "SELECT 1 FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid "
                              "JOIN pg_roles g ON g.oid = m.roleid WHERE r.rolname = ? AND g.rolname = ? "
                              "AND NOT r.rolsuper AND NOT r.rolcreaterole AND NOT r.rolcreatedb"),
                          {usuario, RolUsuarios})
                .eof();
}

// Gives "usuario, nombre" followed by one access column per flag, from ColumnaAcceso(1) to
// ColumnaAcceso(n). The Clave column is left out, so the group's column grant never covers a
// password.
QString columnasLegibles()
{
    QStringList columnas{QStringLiteral("usuario"), QStringLiteral("nombre")};
    for (int i = 1; i <= int(FlagsAcceso().size()); ++i) {
        columnas << ColumnaAcceso(i);
    }
    return columnas.join(QStringLiteral(", "));
}

// The DO block creates the group only when it is missing, so running this step again changes
// nothing. The CONNECT grant then names the database the connection is open on.
void preparaGrupo(Conexion& conexion)
{
    if (!CuentasDelServidor(conexion)) {
        return;
    }
    conexion.ejecuta(QStringLiteral(
        "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
        "CREATE ROLE %1 NOLOGIN; END IF; END $$")
                         .arg(RolUsuarios));
    const QString base =
        conexion.consulta(QStringLiteral("SELECT current_database() AS base")).texto(QStringLiteral("base"));
    ejecutaCompuesta(conexion, QStringLiteral("GRANT CONNECT ON DATABASE %I TO %I"), {base, RolUsuarios});
}

void concedeTablasShell(Conexion& conexion)
{
    if (!CuentasDelServidor(conexion)) {
        return;
    }
    // The order matters: PUBLIC loses all rights before the group gets its column grant, and the
    // old policy is dropped before it is created again, so the step can be repeated without
    // failing.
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
        QStringLiteral("GRANT EXECUTE ON FUNCTION licencias_anota(text, text, text) TO {grupo}"),
    };
    for (const QString& sql : instrucciones) {
        // Both placeholders are replaced in every statement; one with no placeholder passes
        // through unchanged.
        conexion.ejecuta(QString(sql).replace(QLatin1String("{grupo}"), RolUsuarios)
                             .replace(QLatin1String("{columnas}"), columnasLegibles()));
    }
}

// Quotes one keyword=value pair for a libpq connection string. Backslashes are doubled before
// quotes are escaped, so the escape added for a quote is not doubled again; O'Brien gives
// host='O\'Brien' followed by a space that separates it from the next pair.
QString textoConexion(const QString& nombre, const QString& valor)
{
    QString citado = valor;
    citado.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    citado.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QStringLiteral("%1='%2' ").arg(nombre, citado);
}

}  // namespace

ComponenteEsquema EsquemaCuentas()
{
    return {QStringLiteral("cuentas"), {{1, preparaGrupo}, {2, concedeTablasShell}}};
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
    // The hash is computed before any query, so a hashing failure throws before the server has
    // been touched.
    const QString hash = verificador(usuario, clave);
    if (!ExisteCuenta(conexion, usuario)) {
        // A name the server does not know becomes a new login role that joins the group as it is
        // created.
        ejecutaCompuesta(conexion, QStringLiteral("CREATE ROLE %I LOGIN PASSWORD %L IN ROLE %I"),
                         {usuario, hash, RolUsuarios});
        return;
    }
    if (!esCuentaDeUsuario(conexion, usuario)) {
        throw errorCuenta(QStringLiteral("El servidor ya tiene una cuenta «%1» que no es de un usuario "
                                         "de este sistema; elija otro nombre de usuario")
                              .arg(usuario));
    }
    // A clerk's existing account is taken over: it is given login and the new password.
    ejecutaCompuesta(conexion, QStringLiteral("ALTER ROLE %I LOGIN PASSWORD %L"), {usuario, hash});
}

void CambiaClaveCuenta(Conexion& conexion, const QString& usuario, const QString& clave)
{
    if (!esCuentaDeUsuario(conexion, usuario)) {
        throw errorCuenta(QStringLiteral("El servidor no tiene la cuenta «%1» de este sistema").arg(usuario));
    }
    // Unlike CreaCuenta, this never grants login; it only replaces the password.
    ejecutaCompuesta(conexion, QStringLiteral("ALTER ROLE %I PASSWORD %L"),
                     {usuario, verificador(usuario, clave)});
}

void QuitaCuenta(Conexion& conexion, const QString& usuario)
{
    // A missing account, or one that is not a clerk's, is left alone without an error.
    if (esCuentaDeUsuario(conexion, usuario)) {
        ejecutaCompuesta(conexion, QStringLiteral("DROP ROLE %I"), {usuario});
    }
}

bool ServidorResponde(const OrigenDatos& origen)
{
    QString texto = textoConexion(QStringLiteral("host"), origen.servidor) +
                    textoConexion(QStringLiteral("dbname"), origen.base);
    // A port of 0 or less leaves the port out, so libpq uses its own default.
    if (origen.puerto > 0) {
        texto += textoConexion(QStringLiteral("port"), QString::number(origen.puerto));
    }
    // Semicolons in the stored options become spaces, which is how libpq separates pairs; the
    // option text is added without quoting.
    texto += QString(origen.opciones).replace(QLatin1Char(';'), QLatin1Char(' '));
    // The program's default timeout is added only when the options do not already set
    // connect_timeout.
    if (!origen.opciones.contains(QLatin1String("connect_timeout"))) {
        texto += textoConexion(QStringLiteral("connect_timeout"), QString::number(Conexion::EsperaConexionSegundos));
    }
    // PQping reports PQPING_OK when the server accepts connections, without logging in, so a wrong
    // user or password does not make it fail.
    return PQping(texto.toUtf8().constData()) == PQPING_OK;
}

PreparacionServidor PreparaCuentas(Conexion& conexion, const QString& autor)
{
    PreparacionServidor hecho;
    Transaccion transaccion(conexion);
    Recordset usuarios =
        conexion.consulta(QStringLiteral("SELECT usuario, Clave FROM TUsuarios ORDER BY usuario"));
    // Users are handled in order of name. A user whose stored password decodes gets an account
    // with it; a user with none gets a login role without a password, but only when the server has
    // no account of that name yet.
    for (usuarios.moveFirst(); !usuarios.eof(); usuarios.moveNext()) {
        const QString usuario = usuarios.texto(QStringLiteral("usuario"));
        const QString guardada = usuarios.texto(QStringLiteral("Clave"));
        const auto anterior = DecodificaClave(guardada);
        if (anterior) {
            // CreaCuenta throws when the name belongs to a non-clerk account; that exception
            // leaves this function before confirma is reached.
            CreaCuenta(conexion, usuario, *anterior);
            hecho.cuentasCreadas << usuario;
        } else if (!ExisteCuenta(conexion, usuario)) {
            ejecutaCompuesta(conexion, QStringLiteral("CREATE ROLE %I LOGIN IN ROLE %I"), {usuario, RolUsuarios});
            hecho.sinClave << usuario;
        }
        // Any non-empty Clave is cleared, whether or not it decoded, and clavesBorradas counts
        // those rows.
        if (!guardada.isEmpty()) {
            conexion.ejecuta(QStringLiteral("UPDATE TUsuarios SET Clave = NULL WHERE usuario = ?"), {usuario});
            ++hecho.clavesBorradas;
        }
    }
    // The log entry lists the created accounts, the users without a password and the number of
    // cleared passwords, and is written in the same transaction.
    AnotaBitacora(conexion, autor, QStringLiteral("Preparar servidor"), {},
                  QStringLiteral("cuentas creadas: %1\nsin clave: %2\nclaves borradas: %3")
                      .arg(hecho.cuentasCreadas.join(QStringLiteral(", ")), hecho.sinClave.join(QStringLiteral(", ")))
                      .arg(hecho.clavesBorradas));
    transaccion.confirma();
    return hecho;
}
