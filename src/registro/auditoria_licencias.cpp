#include "registro/auditoria_licencias.h"

#include "dominio/acciones_servidor.h"
#include "dominio/columnas_licencia.h"
#include "dominio/dialecto_licencias.h"
#include "dominio/reglas_solicitud.h"
#include "cuentas/bitacora.h"
#include "cuentas/cuentas_servidor.h"
#include "datos/conexion.h"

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
        const QString antes = dialecto.textoEnDisparador(QStringLiteral("OLD.") + QLatin1String(c.nombre), c.tipo);
        const QString despues = dialecto.textoEnDisparador(QStringLiteral("NEW.") + QLatin1String(c.nombre), c.tipo);
        partes << QStringLiteral("CASE WHEN %1 <> %2 THEN '%3: «' || %1 || '» → «' || %2 || '»' || %4 ELSE '' END")
                      .arg(antes, despues, QLatin1String(c.nombre), salto);
    }
    return QStringLiteral("rtrim(%1, %2)").arg(partes.join(QStringLiteral(" || ")), salto);
}

QString accionSql()
{
    return QStringLiteral("CASE WHEN trim(NEW.Estado) = '%1' AND coalesce(trim(OLD.Estado), '') <> '%1' THEN 'Anular' "
                          "WHEN trim(NEW.Estado) = '%2' AND coalesce(trim(OLD.Estado), '') <> '%2' THEN 'Eliminar' "
                          "ELSE 'Modificar' END")
        .arg(Estados::Anulado, Estados::Eliminado);
}

QString insercionSql(const Conexion& conexion, const QString& accion, const QString& folio, const QString& cambios)
{
    return DialectoLicencias::de(conexion).anotacionEnDisparador(
        {accion, folio, cambios, MomentoBitacoraSql(conexion.dialecto()), UsuarioDesconocido});
}

struct Disparador {
    const char* nombre;
    const char* momento;  // "INSERT" or "UPDATE"
    const char* tabla;
};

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
    const QString antes = esInsercion(d) ? QStringLiteral("''") : QStringLiteral("coalesce(OLD.Usuario, '')");
    return insercionSql(conexion, QStringLiteral("'Firma'"), QStringLiteral("''"),
                        QStringLiteral("'Usuario: «' || %1 || '» → «' || coalesce(NEW.Usuario, '') || '»'").arg(antes));
}

void creaDisparadores(Conexion& conexion)
{
    const DialectoLicencias& dialecto = DialectoLicencias::de(conexion);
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

// A clerk's account reads the register and writes it only through the
// clerk actions' functions: with no INSERT or UPDATE of its own, no
// statement makes a change its flags forbid, and none takes a lock on a
// table that would hold the other clerks.
void concedeAcciones(Conexion& conexion)
{
    if (!CuentasDelServidor(conexion)) {
        return;
    }
    QStringList instrucciones{
        QStringLiteral("DROP TRIGGER IF EXISTS TLicencias_Permiso ON TLicencias"),
        QStringLiteral("DROP FUNCTION IF EXISTS licencias_permiso()"),
        QStringLiteral("REVOKE ALL ON TLicencias, AuxTLicencias, TJefe, TMedicos FROM PUBLIC, {grupo}"),
        QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC, {grupo}"),
        QStringLiteral("GRANT SELECT ON TLicencias, AuxTLicencias, TJefe, TMedicos TO {grupo}"),
    };
    for (const QString& accion : AccionesDelFuncionario()) {
        instrucciones << QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO {grupo}").arg(accion);
    }
    const QString grupo = ComoIdentificador(GrupoUsuarios(conexion));
    for (const QString& sql : instrucciones) {
        conexion.ejecuta(QString(sql).replace(QLatin1String("{grupo}"), grupo));
    }
}
}  // namespace

ComponenteEsquema EsquemaAuditoriaLicencias()
{
    // Step 1 made the triggers write their entries themselves; on a server
    // they now go through the trail's one function.
    return {QStringLiteral("auditoria"), {{2, creaDisparadores}}};
}

ComponenteEsquema EsquemaPermisosLicencias()
{
    // Step 1 held each statement of a clerk's to a flag with a trigger.
    return {QStringLiteral("permisos"), {{2, concedeAcciones}}};
}
