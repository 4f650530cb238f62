#include "cuentas/bitacora.h"

#include "datos/recordset.h"

namespace {

// Sortable text, so a range of days is a range of text.
const QString FormatoMomento = QStringLiteral("yyyy-MM-dd HH:mm:ss");

void creaBitacora(Conexion& conexion)
{
    const QString clave = conexion.dialecto() == Conexion::Dialecto::PostgreSQL
                              ? QStringLiteral("SERIAL PRIMARY KEY")
                              : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    conexion.ejecuta(QStringLiteral("CREATE TABLE IF NOT EXISTS TBitacora (Id %1, Momento TEXT, "
                                    "Estacion TEXT, Usuario TEXT, Accion TEXT, Folio TEXT, Cambios TEXT)")
                         .arg(clave));
    conexion.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS TBitacora_Momento ON TBitacora (Momento)"));
    conexion.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS TBitacora_Folio ON TBitacora (Folio)"));
}

// On a server every entry is written by a function of the owner, that only
// the owner's work and the triggers call: it names the session's account
// and the address the session came from, which no session chooses. A
// clerk's session may only say that it logged in.
void anotaEnServidor(Conexion& conexion)
{
    if (conexion.dialecto() != Conexion::Dialecto::PostgreSQL) {
        return;
    }
    const QString instrucciones[] = {
        QStringLiteral("CREATE OR REPLACE FUNCTION licencias_anota(accion text, folio text, cambios text) "
                       "RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = public, pg_temp AS $$ "
                       "INSERT INTO TBitacora (Momento, Estacion, Usuario, Accion, Folio, Cambios) "
                       "VALUES (%1, coalesce(host(inet_client_addr()), 'local'), session_user, accion, folio, "
                       "cambios) $$")
            .arg(MomentoBitacoraSql(Conexion::Dialecto::PostgreSQL)),
        QStringLiteral("REVOKE ALL ON FUNCTION licencias_anota(text, text, text) FROM PUBLIC"),
        QStringLiteral("CREATE OR REPLACE FUNCTION licencias_anota_ingreso() RETURNS void LANGUAGE sql "
                       "SECURITY DEFINER SET search_path = public, pg_temp AS $$ "
                       "SELECT licencias_anota('%1', NULL, NULL) $$")
            .arg(AccionIngreso),
        QStringLiteral("REVOKE ALL ON FUNCTION licencias_anota_ingreso() FROM PUBLIC"),
    };
    for (const QString& sql : instrucciones) {
        conexion.ejecuta(sql);
    }
}

// Who writes, for the database to stamp its entries with. On a server the
// session's account says it; a SQLite file learns it from the program,
// which names its user in TSesion inside each of its write transactions
// (Conexion::fijaSesion).
void preparaAutoria(Conexion& conexion)
{
    if (conexion.dialecto() == Conexion::Dialecto::SQLite) {
        conexion.ejecuta(QStringLiteral("CREATE TABLE IF NOT EXISTS TSesion (Usuario TEXT, Estacion TEXT)"));
        return;
    }
    anotaEnServidor(conexion);
}

}  // namespace

ComponenteEsquema EsquemaBitacora()
{
    return {QStringLiteral("bitacora"), {{1, creaBitacora}, {2, preparaAutoria}, {3, anotaEnServidor}}};
}

QString MomentoBitacoraSql(Conexion::Dialecto dialecto)
{
    return dialecto == Conexion::Dialecto::PostgreSQL
               ? QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')")
               : QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
}

void AnotaBitacora(Conexion& conexion, const QString& usuario, const QString& accion, const QString& folio,
                   const QString& cambios)
{
    if (conexion.dialecto() == Conexion::Dialecto::PostgreSQL) {
        conexion.consulta(QStringLiteral("SELECT licencias_anota(?, ?, ?)"), {accion, folio, cambios});
        return;
    }
    conexion.ejecuta(QStringLiteral("INSERT INTO TBitacora (Momento, Estacion, Usuario, Accion, Folio, "
                                    "Cambios) VALUES (%1, ?, ?, ?, ?, ?)")
                         .arg(MomentoBitacoraSql(conexion.dialecto())),
                     {conexion.estacion(), usuario, accion, folio, cambios});
}

void AnotaIngresoEnServidor(Conexion& conexion)
{
    conexion.consulta(QStringLiteral("SELECT licencias_anota_ingreso()"));
}

void LeeBitacora(Conexion& conexion, const QDate& desde, const QDate& hasta, const QString& folio,
                 const std::function<void(const EntradaBitacora&)>& porEntrada)
{
    QStringList condiciones{QStringLiteral("1 = 1")};
    QVariantList valores;
    if (desde.isValid()) {
        condiciones << QStringLiteral("Momento >= ?");
        valores << desde.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (hasta.isValid()) {
        condiciones << QStringLiteral("Momento < ?");
        valores << hasta.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (!folio.isEmpty()) {
        condiciones << QStringLiteral("Folio = ?");
        valores << folio;
    }
    conexion.recorre(QStringLiteral("SELECT * FROM TBitacora WHERE %1 ORDER BY Id")
                         .arg(condiciones.join(QStringLiteral(" AND "))),
                     valores, [&](const Fila& f) {
                         porEntrada({QDateTime::fromString(f.texto(QStringLiteral("Momento")), FormatoMomento),
                                     f.texto(QStringLiteral("Estacion")), f.texto(QStringLiteral("Usuario")),
                                     f.texto(QStringLiteral("Accion")), f.texto(QStringLiteral("Folio")),
                                     f.texto(QStringLiteral("Cambios"))});
                     });
}
