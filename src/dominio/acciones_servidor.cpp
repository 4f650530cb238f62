/*
 * Builds the PostgreSQL functions through which a clerk's account changes the register on a shared
 * server, and installs them. Each builder returns the text of one CREATE OR REPLACE FUNCTION
 * statement, made by `funcion`. The Acciones table pairs each builder with the function's name and
 * with whether a clerk's group may run it. CreaAccionesServidor runs the statements in table
 * order, revoking public execution after each. Every writing function first calls licencias_exige
 * for its flag, and register and modify then pass the row they are about to store to
 * licencias_revisa, so those three helpers come first in the table.
 */
#include "dominio/acciones_servidor.h"

#include "dominio/accesos.h"
#include "dominio/clave_fecha.h"
#include "dominio/columnas_licencia.h"
#include "dominio/dialecto_licencias.h"
#include "dominio/reglas_solicitud.h"
#include "datos/conexion.h"

namespace {

// What each access flag a clerk action needs is for, as a refusal says it.
struct Trabajo {
    // The flag's number as in Acceso. trabajoSql compares it with the `acceso` argument of
    // licencias_exige.
    int acceso;
    const char* texto;
};
// Only these five flags get their own wording; any other number reaching licencias_exige falls to
// the CASE's ELSE text.
const Trabajo Trabajos[] = {
    {Acceso::Registrar, "registrar solicitudes"},
    {Acceso::Modificar, "modificar solicitudes"},
    {Acceso::Eliminar, "eliminar solicitudes"},
    {Acceso::Anular, "anular solicitudes"},
    {Acceso::TotalesYEstadisticas, "poner al día la fecha de las estadísticas"},
};

// Builds a SQL CASE on `acceso`, such as "CASE acceso WHEN 1 THEN 'registrar solicitudes' WHEN 2
// THEN ... ELSE 'esto' END". Each text goes between single quotes as it stands, so the texts must
// hold no single quote. The chained arg calls fill %1 with the number and then %2 with the text.
QString trabajoSql()
{
    QString casos;
    for (const Trabajo& t : Trabajos) {
        casos += QStringLiteral(" WHEN %1 THEN '%2'").arg(t.acceso).arg(QString::fromUtf8(t.texto));
    }
    return QStringLiteral("CASE acceso%1 ELSE 'esto' END").arg(casos);
}

// Every column but Posicion, which the database numbers.
QStringList columnasEscritas()
{
    // The names are lower-cased to match the JSON keys and PostgreSQL's folding of unquoted names.
    // Posicion is left out, so an insert leaves it to the database and an update never rewrites
    // the key. The order follows ColumnasLicencia, the same order camposDe uses, so a column list
    // and a value list built from the two line up.
    QStringList columnas;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        if (c.tipo != TipoColumna::Autonumero) {
            columnas << QString::fromLatin1(c.nombre).toLower();
        }
    }
    return columnas;
}

// The columns of a row variable, as a list of its fields.
QString camposDe(const QString& fila)
{
    // For "nueva", gives "nueva.estado, nueva.folioactual, ..." in the order of columnasEscritas.
    // That lets "INSERT ... (columns) VALUES (fields)" and "SET (columns) = (fields)" pair each
    // column with its own field.
    QStringList campos;
    for (const QString& columna : columnasEscritas()) {
        campos << fila + QLatin1Char('.') + columna;
    }
    return campos.join(QStringLiteral(", "));
}

// Each function runs as the owner, with the schema it reads pinned.
QString funcion(const QString& firma, const QString& devuelve, const QString& lenguaje, const QString& cuerpo)
{
    // SECURITY DEFINER runs the body with the owner's rights, so an account only needs EXECUTE on
    // the function and no rights on the tables. The fixed search_path, with pg_temp last, makes
    // the body's table and function names resolve in public whatever path the session sets. The
    // body sits between $$ quotes, so it must not contain "$$".
    return QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURNS %2 LANGUAGE %3 SECURITY DEFINER "
                          "SET search_path = public, pg_temp AS $$\n%4\n$$")
        .arg(firma, devuelve, lenguaje, cuerpo);
}

// Whether the session's account holds a flag: the owner's sessions hold
// them all.
QString concedido()
{
    // Inside a SECURITY DEFINER function current_user is the owner, so the first test holds for
    // the owner and for any role that is a member of the owner. Otherwise the TUsuarios row named
    // like the session account is turned into JSON, and the flag is read by key: acceso 7 reads
    // 'acceso07'. A missing user row, a missing key or a value of 0 each end as false.
    return funcion(QStringLiteral("licencias_concedido(acceso bigint)"), QStringLiteral("boolean"),
                   QStringLiteral("plpgsql STABLE"),
                   QStringLiteral("BEGIN\n"
                                  "  IF pg_has_role(session_user, current_user, 'MEMBER') THEN\n"
                                  "    RETURN true;\n"
                                  "  END IF;\n"
                                  "  RETURN coalesce((SELECT (to_jsonb(u) ->> ('acceso' || lpad(acceso::text, 2, '0')))::int <> 0\n"
                                  "    FROM TUsuarios u WHERE u.usuario = session_user), false);\n"
                                  "END"));
}

QString exige()
{
    // Returns nothing when the flag is held, so callers use PERFORM. Otherwise it raises
    // insufficient_privilege with the account, the number and the job text. Flag 3 held by no one,
    // for example, ends the message with "que se necesita para eliminar solicitudes".
    return funcion(QStringLiteral("licencias_exige(acceso bigint)"), QStringLiteral("void"), QStringLiteral("plpgsql"),
                   QStringLiteral("BEGIN\n"
                                  "  IF NOT licencias_concedido(acceso) THEN\n"
                                  "    RAISE EXCEPTION 'La cuenta % no tiene el acceso %, que se necesita para %',\n"
                                  "      session_user, acceso, %1 USING ERRCODE = 'insufficient_privilege';\n"
                                  "  END IF;\n"
                                  "END")
                       .arg(trabajoSql()));
}

// A row as only register and modify leave it: with its folio, examined
// ("Ok" or "Reprobado"), never with the words that annulling and deleting
// write, and with no key that is no column of the register. The owner's
// sessions may store history as it was (an annulled form of earlier years).
QString revisa()
{
    // The checks run in order. First, a key of `claves` that is no live column raises
    // undefined_column, naming the first such key. attnum > 0 skips system columns and
    // attisdropped skips dropped ones, and keys are matched to attname exactly as written. These
    // are keys jsonb_populate_record would otherwise ignore without a word. Second, a folio that
    // is null or only spaces is refused. Third, for sessions other than the owner's, Estado must
    // be one of the two examined words, and no state column may carry the annul or delete word.
    return funcion(
        QStringLiteral("licencias_revisa(fila tlicencias, claves jsonb)"), QStringLiteral("void"),
        QStringLiteral("plpgsql"),
        QStringLiteral(
            "DECLARE\n"
            "  ajena text;\n"
            "BEGIN\n"
            "  SELECT k INTO ajena FROM jsonb_object_keys(claves) k WHERE NOT EXISTS (SELECT 1 FROM pg_attribute\n"
            "    WHERE attrelid = 'tlicencias'::regclass AND attname = k AND attnum > 0 AND NOT attisdropped) LIMIT 1;\n"
            "  IF ajena IS NOT NULL THEN\n"
            "    RAISE EXCEPTION 'TLicencias no tiene la columna «%»', ajena USING ERRCODE = 'undefined_column';\n"
            "  END IF;\n"
            "  IF coalesce(trim(fila.FolioActual), '') = '' THEN\n"
            "    RAISE EXCEPTION 'Una solicitud se guarda con el folio de su especie valorada'\n"
            "      USING ERRCODE = 'check_violation';\n"
            "  END IF;\n"
            "  IF NOT pg_has_role(session_user, current_user, 'MEMBER') AND (\n"
            "     fila.Estado IS NULL OR fila.Estado NOT IN ('%1', '%2')\n"
            "     OR fila.LicActual IN ('%3', '%4') OR fila.LicAnterior IN ('%3', '%4')) THEN\n"
            "    RAISE EXCEPTION 'Registrar y modificar dejan la solicitud «%1» o «%2»: «%3» y «%4» los dan "
            "«Anular» y «Eliminar», cada uno con su acceso' USING ERRCODE = 'insufficient_privilege';\n"
            "  END IF;\n"
            "END")
            .arg(Estados::Ok, Estados::Reprobado, Estados::Anulado, Estados::Eliminado));
}

QString registra()
{
    // Needs flag 1. Builds the row from the JSON, with absent keys null, and recomputes
    // FechaActual1 from FechaActual, so dd-mm-yyyy becomes dd/mm/yyyy. It then checks the row with
    // the keys as sent. A folio already stored returns no row and raises no error, and so does a
    // unique_violation from the insert. The inner BEGIN ... EXCEPTION block rolls back only the
    // insert. Callers tell "stored" from "folio taken" by whether a row comes back.
    return funcion(
        QStringLiteral("licencias_registra(fila jsonb)"), QStringLiteral("SETOF tlicencias"), QStringLiteral("plpgsql"),
        QStringLiteral("DECLARE\n"
                       "  nueva tlicencias;\n"
                       "BEGIN\n"
                       "  PERFORM licencias_exige(1);\n"
                       "  nueva := jsonb_populate_record(NULL::tlicencias, fila);\n"
                       "  nueva.FechaActual1 := %1;\n"
                       "  PERFORM licencias_revisa(nueva, fila);\n"
                       "  IF EXISTS (SELECT 1 FROM TLicencias WHERE FolioActual = nueva.FolioActual) THEN\n"
                       "    RETURN;\n"
                       "  END IF;\n"
                       "  BEGIN\n"
                       "    INSERT INTO TLicencias (%2) VALUES (%3) RETURNING * INTO nueva;\n"
                       "  EXCEPTION WHEN unique_violation THEN\n"
                       "    RETURN;\n"
                       "  END;\n"
                       "  RETURN NEXT nueva;\n"
                       "END")
            .arg(FechaActual1DeSql(QStringLiteral("nueva.FechaActual")), columnasEscritas().join(QStringLiteral(", ")),
                 camposDe(QStringLiteral("nueva"))));
}

QString toma()
{
    // Accepts only the modify, delete and annul flags (2, 3, 4), and checks the one given. Returns
    // the row of the folio with the lowest Posicion, locked FOR UPDATE until the transaction ends,
    // so a following licencias_modifica or licencias_marca in the same transaction works on a row
    // no one else changed. An unknown folio returns no row.
    return funcion(QStringLiteral("licencias_toma(folio_ text, acceso bigint)"), QStringLiteral("SETOF tlicencias"),
                   QStringLiteral("plpgsql"),
                   QStringLiteral("BEGIN\n"
                                  "  IF acceso NOT IN (2, 3, 4) THEN\n"
                                  "    RAISE EXCEPTION 'Una solicitud se toma para modificarla, eliminarla o anularla'\n"
                                  "      USING ERRCODE = 'invalid_parameter_value';\n"
                                  "  END IF;\n"
                                  "  PERFORM licencias_exige(acceso);\n"
                                  "  RETURN QUERY SELECT * FROM TLicencias WHERE FolioActual = folio_\n"
                                  "    ORDER BY Posicion LIMIT 1 FOR UPDATE;\n"
                                  "END"));
}

QString modifica()
{
    // Needs flag 2 and locks the row by Posicion; an unknown Posicion returns no row.
    // jsonb_populate_record starts from the current row, so keys absent from `cambios` keep their
    // values and a key given as null sets null. IS DISTINCT FROM counts a change to or from null
    // as a folio change. FechaActual1 is recomputed after the merge, so a value sent for it is
    // overwritten. The UPDATE then rewrites every written column from the merged row.
    return funcion(
        QStringLiteral("licencias_modifica(posicion_ bigint, cambios jsonb)"), QStringLiteral("SETOF tlicencias"),
        QStringLiteral("plpgsql"),
        QStringLiteral("DECLARE\n"
                       "  antes tlicencias;\n"
                       "  despues tlicencias;\n"
                       "BEGIN\n"
                       "  PERFORM licencias_exige(2);\n"
                       "  SELECT * INTO antes FROM TLicencias WHERE Posicion = posicion_ FOR UPDATE;\n"
                       "  IF NOT FOUND THEN\n"
                       "    RETURN;\n"
                       "  END IF;\n"
                       "  despues := jsonb_populate_record(antes, cambios);\n"
                       "  IF despues.FolioActual IS DISTINCT FROM antes.FolioActual THEN\n"
                       "    RAISE EXCEPTION 'Modificar no cambia el folio de una solicitud'\n"
                       "      USING ERRCODE = 'insufficient_privilege';\n"
                       "  END IF;\n"
                       "  despues.FechaActual1 := %1;\n"
                       "  PERFORM licencias_revisa(despues, cambios);\n"
                       "  UPDATE TLicencias SET (%2) = (%3) WHERE Posicion = posicion_ RETURNING * INTO despues;\n"
                       "  RETURN NEXT despues;\n"
                       "END")
            .arg(FechaActual1DeSql(QStringLiteral("despues.FechaActual")), columnasEscritas().join(QStringLiteral(", ")),
                 camposDe(QStringLiteral("despues"))));
}

QString marca()
{
    // The annul word needs flag 4 and the delete word needs flag 3; any other word raises before
    // anything changes. The word goes into all three state columns, and the row does not pass
    // through licencias_revisa, which refuses those words for clerk sessions. An unknown Posicion
    // updates nothing and returns no row.
    return funcion(QStringLiteral("licencias_marca(posicion_ bigint, estado_ text)"), QStringLiteral("SETOF tlicencias"),
                   QStringLiteral("plpgsql"),
                   QStringLiteral("DECLARE\n"
                                  "  marcada tlicencias;\n"
                                  "BEGIN\n"
                                  "  IF estado_ = '%1' THEN\n"
                                  "    PERFORM licencias_exige(4);\n"
                                  "  ELSIF estado_ = '%2' THEN\n"
                                  "    PERFORM licencias_exige(3);\n"
                                  "  ELSE\n"
                                  "    RAISE EXCEPTION 'Una solicitud se marca «%1» o «%2», no «%»', estado_\n"
                                  "      USING ERRCODE = 'invalid_parameter_value';\n"
                                  "  END IF;\n"
                                  "  UPDATE TLicencias SET Estado = estado_, LicActual = estado_, LicAnterior = estado_\n"
                                  "    WHERE Posicion = posicion_ RETURNING * INTO marcada;\n"
                                  "  IF FOUND THEN\n"
                                  "    RETURN NEXT marcada;\n"
                                  "  END IF;\n"
                                  "END")
                       .arg(Estados::Anulado, Estados::Eliminado));
}

// The signer of the printed forms, the first row of TJefe.
QString firma()
{
    // Calls no licencias_exige, so any account allowed to run it may set the signer. length counts
    // characters: 25 pass and 26 raise. It rewrites the row with the smallest Id; on an empty
    // TJefe, min(Id) is null, nothing matches, and a first row is inserted.
    return funcion(QStringLiteral("licencias_firma(firma text)"), QStringLiteral("void"), QStringLiteral("plpgsql"),
                   QStringLiteral("BEGIN\n"
                                  "  IF length(firma) > 25 THEN\n"
                                  "    RAISE EXCEPTION 'La firma tiene a lo más 25 caracteres'\n"
                                  "      USING ERRCODE = 'string_data_right_truncation';\n"
                                  "  END IF;\n"
                                  "  UPDATE TJefe SET Usuario = firma WHERE Id = (SELECT min(Id) FROM TJefe);\n"
                                  "  IF NOT FOUND THEN\n"
                                  "    INSERT INTO TJefe (Usuario) VALUES (firma);\n"
                                  "  END IF;\n"
                                  "END"));
}

// The rows whose FechaActual1 is not yet as FechaActual says, found through
// the partial index that holds exactly them and rewritten by key: the
// planner cannot tell how few they are and would otherwise read the whole
// register.
QString normalizaFechas()
{
    // Needs flag 6. The pending condition is written twice. Inside ARRAY(...) it matches the
    // partial index's predicate text, and on the outer WHERE it limits the rewrite to rows still
    // pending when each is updated. Returns how many rows changed, 0 when all are up to date.
    return funcion(QStringLiteral("licencias_normaliza_fechas()"), QStringLiteral("bigint"), QStringLiteral("plpgsql"),
                   QStringLiteral("DECLARE\n"
                                  "  puestas bigint;\n"
                                  "BEGIN\n"
                                  "  PERFORM licencias_exige(6);\n"
                                  "  UPDATE TLicencias SET FechaActual1 = %1\n"
                                  "    WHERE Posicion = ANY (ARRAY(SELECT Posicion FROM TLicencias WHERE %2)) AND (%2);\n"
                                  "  GET DIAGNOSTICS puestas = ROW_COUNT;\n"
                                  "  RETURN puestas;\n"
                                  "END")
                       .arg(FechaActual1Sql(), FechaActual1PendienteSql()));
}

// `definicion` builds the statement and `nombre` is used in the REVOKE without argument types, so
// each name must identify a single function. `delFuncionario` marks the names
// AccionesDelFuncionario hands out.
struct Accion {
    QString (*definicion)();
    const char* nombre;
    bool delFuncionario;
};
// The three helpers are not for clerks: a clerk reaches them only from inside the other functions,
// where current_user is already the owner.
const Accion Acciones[] = {
    {concedido, "licencias_concedido", false},
    {exige, "licencias_exige", false},
    {revisa, "licencias_revisa", false},
    {registra, "licencias_registra", true},
    {toma, "licencias_toma", true},
    {modifica, "licencias_modifica", true},
    {marca, "licencias_marca", true},
    {firma, "licencias_firma", true},
    {normalizaFechas, "licencias_normaliza_fechas", true},
};

}  // namespace

// On a dialect that does not write through functions this creates nothing. PostgreSQL gives
// EXECUTE on a new function to PUBLIC, so each creation is followed by a revoke; access for clerks
// is granted separately by the names of AccionesDelFuncionario.
void CreaAccionesServidor(Conexion& conexion)
{
    if (!DialectoLicencias::de(conexion).escribeConFunciones()) {
        return;
    }
    for (const Accion& accion : Acciones) {
        CreaFuncionDelDueno(conexion, accion.definicion(), QLatin1String(accion.nombre));
    }
}

// Lets other schema code build functions with the same SECURITY DEFINER and search_path settings
// as the actions here.
QString FuncionDelDueno(const QString& firma, const QString& devuelve, const QString& lenguaje, const QString& cuerpo)
{
    return funcion(firma, devuelve, lenguaje, cuerpo);
}

// The definition runs first, so the revoke has a function to name.
void CreaFuncionDelDueno(Conexion& conexion, const QString& definicion, const QString& nombre)
{
    conexion.ejecuta(definicion);
    conexion.ejecuta(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(nombre));
}

QStringList AccionesDelFuncionario()
{
    // Table order; six of the nine names qualify.
    QStringList nombres;
    for (const Accion& accion : Acciones) {
        if (accion.delFuncionario) {
            nombres << QLatin1String(accion.nombre);
        }
    }
    return nombres;
}
