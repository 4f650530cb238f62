/*
 * Builds the database side of the register's audit and access control. creaDisparadores turns each
 * Disparadores entry into dialect-specific trigger statements that write a TBitacora row on
 * inserts into TLicencias and TJefe and on audited updates of them. On servers with accounts,
 * creaPermisos installs a BEFORE trigger that refuses a change when the session's account lacks
 * the access flag for it, and grants the user role its table rights. Both run as schema
 * components. SinAnotarRegistros lets bulk work insert applications without logging a Registrar
 * entry for each one.
 */
#include "register/auditoria_licencias.h"

#include "dominio/columnas_licencia.h"
#include "dominio/dialecto_licencias.h"
#include "dominio/reglas_solicitud.h"
#include "shell/bitacora.h"
#include "shell/cuentas_servidor.h"
#include "shell/datos/conexion.h"

#include <QStringList>

namespace {

bool esFechaActual1(const ColumnaLicencia& columna)
{
    return QLatin1String(columna.nombre) == QLatin1String("FechaActual1");
}

// What a change of the register names: every column but FechaActual1,
// which follows FechaActual. The statistics' rewrite of FechaActual1 alone
// does not even wake the trigger.
QString columnasAuditadas()
{
    QStringList columnas;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        if (!esFechaActual1(c)) {
            columnas << QLatin1String(c.nombre);
        }
    }
    return columnas.join(QStringLiteral(", "));
}

// "Columna: «antes» → «después»" for each column the change left different,
// one per line.
QString cambiosSql(const DialectoLicencias& dialecto)
{
    const QString salto = dialecto.saltoLinea();
    QStringList partes;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        if (esFechaActual1(c)) {
            continue;
        }
        // Both sides go through the dialect's text conversion for the column type, so the values
        // can be compared and joined into the message as text.
        const QString antes = dialecto.textoEnDisparador(QStringLiteral("OLD.") + QLatin1String(c.nombre), c.tipo);
        const QString despues = dialecto.textoEnDisparador(QStringLiteral("NEW.") + QLatin1String(c.nombre), c.tipo);
        partes << QStringLiteral("CASE WHEN %1 <> %2 THEN '%3: «' || %1 || '» → «' || %2 || '»' || %4 ELSE '' END")
                      .arg(antes, despues, QLatin1String(c.nombre), salto);
    }
    // Each CASE ends its text with the dialect's line break, and rtrim then strips the break after
    // the last change; with two columns changed the result is two lines with no trailing break.
    return QStringLiteral("rtrim(%1, %2)").arg(partes.join(QStringLiteral(" || ")), salto);
}

QString accionSql()
{
    // A move into the annulled state logs Anular, and a move into the deleted state logs Eliminar;
    // a row that was already in that state, or any other change, logs Modificar. The coalesce
    // makes an Estado that was null count as a move.
    return QStringLiteral("CASE WHEN trim(NEW.Estado) = '%1' AND coalesce(trim(OLD.Estado), '') <> '%1' THEN 'Anular' "
                          "WHEN trim(NEW.Estado) = '%2' AND coalesce(trim(OLD.Estado), '') <> '%2' THEN 'Eliminar' "
                          "ELSE 'Modificar' END")
        .arg(Estados::Anulado, Estados::Eliminado);
}

QString insercionSql(const Conexion& conexion, const QString& accion, const QString& folio, const QString& cambios)
{
    // The second argument fills both Estacion and Usuario, so six columns take five arguments. The
    // accion, folio and cambios arguments are SQL expressions placed into the text as they are,
    // not bound values.
    return QStringLiteral("INSERT INTO TBitacora (Momento, Estacion, Usuario, Accion, Folio, Cambios) "
                          "VALUES (%1, %2, %3, %4, %5)")
        .arg(MomentoBitacoraSql(conexion.dialecto()),
             DialectoLicencias::de(conexion).estacionYUsuario(UsuarioDesconocido), accion, folio, cambios);
}

struct Disparador {
    const char* nombre;
    const char* momento;  // "INSERT" or "UPDATE"
    const char* tabla;
};

// SinAnotarRegistros takes the first entry as the registration trigger, so TLicencias_Registra
// must stay first.
const Disparador Disparadores[] = {
    {"TLicencias_Registra", "INSERT", "TLicencias"},
    {"TLicencias_Cambia", "UPDATE", "TLicencias"},
    {"TJefe_Firma", "INSERT", "TJefe"},
    {"TJefe_Cambia", "UPDATE", "TJefe"},
};

bool esLicencia(const Disparador& d)
{
    return QLatin1String(d.tabla) == QLatin1String("TLicencias");
}

bool esInsercion(const Disparador& d)
{
    return QLatin1String(d.momento) == QLatin1String("INSERT");
}

// "AFTER UPDATE OF ..." for a change of the register.
QString eventoDe(const Disparador& d)
{
    // Only the TLicencias update trigger lists its columns; the insert triggers and the TJefe
    // update trigger fire on any column.
    return esLicencia(d) && !esInsercion(d) ? QStringLiteral("UPDATE OF ") + columnasAuditadas()
                                            : QLatin1String(d.momento);
}

QString insercionDe(const Disparador& d, const Conexion& conexion)
{
    if (esLicencia(d)) {
        return esInsercion(d) ? insercionSql(conexion, QStringLiteral("'Registrar'"),
                                             QStringLiteral("NEW.FolioActual"), QStringLiteral("''"))
                              : insercionSql(conexion, accionSql(), QStringLiteral("NEW.FolioActual"),
                                             cambiosSql(DialectoLicencias::de(conexion)));
    }
    // TJefe rows log the change of signature; an insert has no old row, so its entry shows an
    // empty previous user.
    const QString antes = esInsercion(d) ? QStringLiteral("''") : QStringLiteral("coalesce(OLD.Usuario, '')");
    return insercionSql(conexion, QStringLiteral("'Firma'"), QStringLiteral("''"),
                        QStringLiteral("'Usuario: «' || %1 || '» → «' || coalesce(NEW.Usuario, '') || '»'").arg(antes));
}

void creaDisparadores(Conexion& conexion)
{
    const DialectoLicencias& dialecto = DialectoLicencias::de(conexion);
    // A dialect may return several statements for one trigger, and they run in the order returned.
    for (const Disparador& d : Disparadores) {
        const QStringList instrucciones = dialecto.disparador(QLatin1String(d.nombre), eventoDe(d),
                                                              QLatin1String(d.tabla), insercionDe(d, conexion));
        for (const QString& sql : instrucciones) {
            conexion.ejecuta(sql);
        }
    }
}

}  // namespace

void SinAnotarRegistros(Conexion& conexion, const std::function<void()>& trabajo)
{
    // The registration trigger is dropped while trabajo runs and is then created again from the
    // same definition, so rows inserted by trabajo get no Registrar entry while logging of updates
    // stays on.
    const Disparador& registra = Disparadores[0];
    const DialectoLicencias& dialecto = DialectoLicencias::de(conexion);
    conexion.ejecuta(dialecto.quitaDisparador(QLatin1String(registra.nombre), QLatin1String(registra.tabla)));
    trabajo();
    for (const QString& sql : dialecto.disparador(QLatin1String(registra.nombre), eventoDe(registra),
                                                  QLatin1String(registra.tabla), insercionDe(registra, conexion))) {
        conexion.ejecuta(sql);
    }
}

namespace {

// Which access flag a change needs, and how the refusal names the work.
const char* const FuncionPermiso = R"(
CREATE OR REPLACE FUNCTION licencias_permiso() RETURNS trigger LANGUAGE plpgsql
SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
  acceso int;
  trabajo text;
  concedido boolean;
BEGIN
  IF pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'MEMBER') THEN
    RETURN NEW;
  END IF;
  IF TG_OP = 'INSERT' THEN
    acceso := 1; trabajo := 'registrar';
  ELSIF trim(NEW.Estado) = '%1' AND coalesce(trim(OLD.Estado), '') <> '%1' THEN
    acceso := 3; trabajo := 'eliminar';
  ELSIF trim(NEW.Estado) = '%2' AND coalesce(trim(OLD.Estado), '') <> '%2' THEN
    acceso := 4; trabajo := 'anular';
  ELSIF NEW.FechaActual1 IS DISTINCT FROM OLD.FechaActual1
        AND (to_jsonb(NEW) - 'fechaactual1') = (to_jsonb(OLD) - 'fechaactual1') THEN
    acceso := 6; trabajo := 'poner al día la fecha de las estadísticas de';
  ELSE
    acceso := 2; trabajo := 'modificar';
  END IF;
  SELECT coalesce((to_jsonb(u) ->> ('acceso' || lpad(acceso::text, 2, '0')))::int, 0) <> 0
    INTO concedido FROM TUsuarios u WHERE u.usuario = session_user;
  IF NOT coalesce(concedido, false) THEN
    RAISE EXCEPTION 'La cuenta % no tiene el acceso %, que se necesita para % solicitudes',
      session_user, acceso, trabajo USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN NEW;
END $$)";

// Nothing is installed on servers without accounts. The function body takes Eliminado as %1 and
// Anulado as %2. Members of the table owner's role pass without checks. Anyone else needs a
// non-zero value in the TUsuarios column named acceso plus the two-digit flag: a change of
// FechaActual1 alone checks acceso06, and an annulment checks acceso04. A null or zero value
// raises insufficient_privilege.
void creaPermisos(Conexion& conexion)
{
    if (!CuentasDelServidor(conexion)) {
        return;
    }
    // The trigger is dropped before it is created so this step can run again. PUBLIC loses every
    // right, and the user role gets select, insert and update on TLicencias and TJefe but no
    // delete.
    const QString instrucciones[] = {
        QString::fromUtf8(FuncionPermiso).arg(Estados::Eliminado, Estados::Anulado),
        QStringLiteral("DROP TRIGGER IF EXISTS TLicencias_Permiso ON TLicencias"),
        QStringLiteral("CREATE TRIGGER TLicencias_Permiso BEFORE INSERT OR UPDATE ON TLicencias "
                       "FOR EACH ROW EXECUTE FUNCTION licencias_permiso()"),
        QStringLiteral("REVOKE ALL ON TLicencias, AuxTLicencias, TJefe, TMedicos FROM PUBLIC"),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE ON TLicencias TO {grupo}"),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE ON TJefe TO {grupo}"),
        QStringLiteral("GRANT SELECT ON AuxTLicencias, TMedicos TO {grupo}"),
        QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO {grupo}"),
    };
    for (const QString& sql : instrucciones) {
        // The copy is needed because replace changes its string and the array holds const strings.
        conexion.ejecuta(QString(sql).replace(QLatin1String("{grupo}"), RolUsuarios));
    }
}

}  // namespace

ComponenteEsquema EsquemaAuditoriaLicencias()
{
    // Each component has a single step, numbered 1, which creates its objects.
    return {QStringLiteral("auditoria"), {{1, creaDisparadores}}};
}

ComponenteEsquema EsquemaPermisosLicencias()
{
    return {QStringLiteral("permisos"), {{1, creaPermisos}}};
}
