/*
 * Runs 'licencias servidor preparar' on a shared PostgreSQL base. It first opens the base without
 * the schema, to ask whether the account may take every step and to note each component's schema
 * version. Only then does it open through the context, which takes the schema's steps, prepare the
 * clerks' accounts and print what was done. On a failure after that, the versions noted before are
 * compared with those now written, to tell which steps stayed.
 */
#include "cuentas/comando_servidor.h"

#include "shell/comando.h"
#include "cuentas/cuentas_servidor.h"
#include "datos/conexion.h"
#include "datos/esquema.h"
#include "datos/recordset.h"
#include "cuentas/usuarios.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <optional>
#include <stdexcept>

namespace {

QString lista(const QStringList& nombres)
{
    // An empty list prints as "ninguno", so each line of the report has a value.
    return nombres.isEmpty() ? QStringLiteral("ninguno") : nombres.join(QStringLiteral(", "));
}

// What the account that prepares the server lacks, asked before any step is
// taken: refused half way, the steps already taken would stay. A superuser
// lacks nothing.
std::optional<QString> faltaParaPreparar(Conexion& conexion)
{
    // One row: the current account and database, whether the account is a superuser, may create
    // roles and owns the database, and the public tables that other roles own, joined into one
    // text.
    const Recordset cuenta = conexion.consulta(QStringLiteral(
        "SELECT current_user AS cuenta, current_database() AS base, r.rolsuper AS superusuario, "
        "r.rolcreaterole AS crea_cuentas, pg_get_userbyid(d.datdba) = current_user AS duena_base, "
        "(SELECT string_agg(tablename, ', ' ORDER BY tablename) FROM pg_tables "
        " WHERE schemaname = 'public' AND tableowner <> current_user) AS tablas_ajenas "
        "FROM pg_roles r, pg_database d WHERE r.rolname = current_user AND d.datname = current_database()"));
    if (cuenta.valor(QStringLiteral("superusuario")).toBool()) {
        return std::nullopt;
    }
    const QString nombre = cuenta.texto(QStringLiteral("cuenta"));
    const QString base = cuenta.texto(QStringLiteral("base"));
    QStringList faltas;
    QStringList arreglos;
    // Each lack adds a reason to faltas and, at the same index, the statement a superuser runs to
    // supply it, so the two lists stay in step.
    if (!cuenta.valor(QStringLiteral("duena_base")).toBool()) {
        faltas << QStringLiteral("ser la dueña de la base «%1»").arg(base);
        arreglos << QStringLiteral("ALTER DATABASE %1 OWNER TO %2;").arg(ComoIdentificador(base), ComoIdentificador(nombre));
    }
    if (!cuenta.valor(QStringLiteral("crea_cuentas")).toBool()) {
        faltas << QStringLiteral("el atributo CREATEROLE, para crear las cuentas de los funcionarios");
        arreglos << QStringLiteral("ALTER ROLE %1 CREATEROLE;").arg(ComoIdentificador(nombre));
    }
    const QString ajenas = cuenta.texto(QStringLiteral("tablas_ajenas"));
    // An empty text means every public table already belongs to this account.
    if (!ajenas.isEmpty()) {
        faltas << QStringLiteral("ser la dueña de las tablas %1").arg(ajenas);
        arreglos << QStringLiteral("ALTER TABLE ... OWNER TO %1; (una vez por tabla)").arg(ComoIdentificador(nombre));
    }
    if (faltas.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("La cuenta «%1» no puede preparar el servidor: le falta %2. No se guardó nada.\n"
                          "Un superusuario del servidor se lo da con:\n    %3\n"
                          "y luego se vuelve a ejecutar 'licencias servidor preparar'.")
        .arg(nombre, faltas.join(QStringLiteral("; ")), arreglos.join(QStringLiteral("\n    ")));
}

// A failure after some steps of the schema were taken: which ones stay
// written (each is its own transaction), and that running it again with an
// owner that may do the rest finishes it.
QString preparacionAMedias(const ContextoComando& contexto, const std::map<QString, int>& antes,
                           const ErrorDatos& error)
{
    QStringList tomados;
    try {
        // A fresh connection that takes no steps reads the versions now written; if it cannot
        // open, only the original error is given.
        const auto conexion = Conexion::abre(contexto.origen);
        for (const auto& [componente, version] : VersionesEsquema(*conexion)) {
            const auto previa = antes.find(componente);
            // A component absent before, or at another version now, had steps written by this run.
            // For example, one at version 2 before and 4 now is listed as "(paso 4)".
            if (previa == antes.end() || previa->second != version) {
                tomados << QStringLiteral("%1 (paso %2)").arg(componente).arg(version);
            }
        }
    } catch (const ErrorDatos&) {
        return error.texto();
    }
    if (tomados.isEmpty()) {
        return error.texto();
    }
    // Keeps what follows the last "Detalle: " of the error, so "… Detalle: permiso denegado" gives
    // "permiso denegado". With no such marker the whole text is kept.
    const QString detalle = error.texto().section(QStringLiteral("Detalle: "), -1);
    return QStringLiteral("La preparación del servidor quedó a medias: se guardaron estos pasos del esquema: %1; "
                          "lo demás no se guardó. Vuelva a ejecutar 'licencias servidor preparar' con un dueño "
                          "que tenga los permisos que faltaron: continúa donde quedó.\nDetalle: %2")
        .arg(tomados.join(QStringLiteral(", ")), detalle);
}

}  // namespace

int ComandoServidor(ContextoComando& contexto)
{
    QCommandLineParser parser;
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    // The first positional word is the command's own name; exactly "preparar" must follow it, and
    // any other or extra word is refused.
    if (parser.positionalArguments().mid(1) != QStringList{QStringLiteral("preparar")}) {
        return FallaComando(contexto, QStringLiteral("Use: licencias servidor preparar --db "
                                                     "postgresql://DUEÑO@servidor/base"),
                            Salida::Uso);
    }
    if (contexto.origen.motor != OrigenDatos::Motor::PostgreSQL) {
        return FallaComando(contexto,
                            QStringLiteral("'servidor preparar' es para una base PostgreSQL compartida "
                                           "(--db postgresql://DUEÑO@servidor/base); en un archivo SQLite "
                                           "el programa revisa las claves por sí mismo."),
                            Salida::Uso);
    }
    std::map<QString, int> antes;
    try {
        // Opened with Conexion::abre rather than the context's open, so no schema step is taken
        // while the account's permissions are checked.
        const auto sinEsquema = Conexion::abre(contexto.origen);
        if (const auto falta = faltaParaPreparar(*sinEsquema)) {
            return FallaComando(contexto, *falta);
        }
        // The versions before any step, which preparacionAMedias compares with later.
        antes = VersionesEsquema(*sinEsquema);
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, e.texto());
    }
    try {
        // The schema's steps are taken here (the run passes AbreBase as the context's open), then
        // PreparaCuentas runs with the system user. Its result gives the created accounts, the
        // accounts without a password and how many old-form passwords were removed.
        const auto conexion = contexto.abre();
        const PreparacionServidor hecho = PreparaCuentas(*conexion, UsuarioDelSistema());
        contexto.salida << "Tablas, cuentas, permisos y bitácora del servidor al día en "
                        << contexto.origen.nombreVisible() << ".\n"
                        << "Grupo de las cuentas de esta base: " << GrupoUsuarios(*conexion) << "\n"
                        << "Cuentas creadas con su clave anterior: " << lista(hecho.cuentasCreadas) << "\n"
                        << "Cuentas sin clave (asígnela con 'licencias usuario clave USUARIO'): "
                        << lista(hecho.sinClave) << "\n"
                        << "Claves en la forma anterior borradas de TUsuarios: " << hecho.clavesBorradas << "\n";
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, preparacionAMedias(contexto, antes, e));
    } catch (const std::invalid_argument& e) {
        // An std::invalid_argument from the preparation is reported with its own message.
        return FallaComando(contexto, QString::fromStdString(e.what()));
    }
    return Salida::Exito;
}
