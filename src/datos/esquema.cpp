#include "datos/esquema.h"

#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QSqlRecord>
#include <algorithm>
#include <QStringList>

namespace {

// Workstations that start at once take the steps one at a time. SQLite's
// write transaction already serialises them.
void esperaTurnoEsquema(Conexion& conexion)
{
    if (conexion.dialecto() == Conexion::Dialecto::PostgreSQL) {
        conexion.ejecuta(QStringLiteral("SELECT pg_advisory_xact_lock(20100607)"));
    }
}

void creaTablaVersiones(Conexion& conexion)
{
    conexion.ejecuta(QStringLiteral("CREATE TABLE IF NOT EXISTS TVersion ("
                                    "Componente TEXT PRIMARY KEY, Version INTEGER NOT NULL)"));
}

void fijaVersion(Conexion& conexion, const QString& componente, int version)
{
    conexion.ejecuta(QStringLiteral("DELETE FROM TVersion WHERE Componente = ?"), {componente});
    conexion.ejecuta(QStringLiteral("INSERT INTO TVersion (Componente, Version) VALUES (?, ?)"),
                     {componente, version});
}

}  // namespace

bool ExisteTabla(const Conexion& conexion, const QString& tabla)
{
    return conexion.base().tables().contains(tabla, Qt::CaseInsensitive);
}

bool ExisteColumna(Conexion& conexion, const QString& tabla, const QString& columna)
{
    return conexion.base().record(tabla).contains(columna) ||
           conexion.base().record(tabla.toLower()).contains(columna.toLower());
}

int VersionEsquema(Conexion& conexion, const QString& componente)
{
    if (!ExisteTabla(conexion, QStringLiteral("TVersion"))) {
        return 0;
    }
    Recordset rs = conexion.consulta(
        QStringLiteral("SELECT Version FROM TVersion WHERE Componente = ?"), {componente});
    return rs.eof() ? 0 : rs.valor(QStringLiteral("Version")).toInt();
}

// One read, as every program's start makes it: the tables are listed only
// when there is no version table to read, a database that took no step.
std::map<QString, int> VersionesEsquema(Conexion& conexion)
{
    std::map<QString, int> versiones;
    const auto lee = [&] {
        versiones.clear();
        conexion.recorre(QStringLiteral("SELECT Componente, Version FROM TVersion"), {}, [&versiones](const Fila& f) {
            versiones[f.texto(QStringLiteral("Componente"))] = f.valor(QStringLiteral("Version")).toInt();
        });
    };
    try {
        lee();
    } catch (const ErrorDatos& e) {
        if (e.causa() != CausaDatos::Otra) {
            throw;
        }
        if (!ExisteTabla(conexion, QStringLiteral("TVersion"))) {
            return {};
        }
        // Another workstation starting on the same new database made it a
        // moment ago.
        lee();
    }
    return versiones;
}

namespace {

bool alDia(Conexion& conexion, const std::vector<ComponenteEsquema>& componentes)
{
    const std::map<QString, int> versiones = VersionesEsquema(conexion);
    return std::all_of(componentes.begin(), componentes.end(), [&versiones](const ComponenteEsquema& componente) {
        const auto version = versiones.find(componente.nombre);
        return componente.pasos.empty() ||
               (version != versiones.end() && version->second >= componente.pasos.back().version);
    });
}

}  // namespace

void AplicaEsquema(Conexion& conexion, const std::vector<ComponenteEsquema>& componentes)
{
    // A database with every step taken is only read: a read-only one opens.
    if (alDia(conexion, componentes)) {
        return;
    }
    {
        Transaccion transaccion(conexion);
        esperaTurnoEsquema(conexion);
        creaTablaVersiones(conexion);
        transaccion.confirma();
    }
    for (const ComponenteEsquema& componente : componentes) {
        for (const PasoEsquema& paso : componente.pasos) {
            // Another workstation may be taking the same steps: the version is
            // read again inside the transaction that takes the step.
            Transaccion transaccion(conexion);
            esperaTurnoEsquema(conexion);
            if (VersionEsquema(conexion, componente.nombre) >= paso.version) {
                continue;
            }
            paso.aplica(conexion);
            fijaVersion(conexion, componente.nombre, paso.version);
            transaccion.confirma();
        }
    }
}
