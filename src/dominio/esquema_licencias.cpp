#include "dominio/esquema_licencias.h"

#include "dominio/acciones_servidor.h"
#include "dominio/columnas_licencia.h"
#include "dominio/clave_fecha.h"
#include "dominio/dialecto_licencias.h"
#include "dominio/lectura_licencias.h"
#include "datos/conexion.h"

#include <QStringList>

namespace {

QString tablaLicencias(const QString& nombre, const DialectoLicencias& dialecto, bool claveAutomatica)
{
    QStringList columnas;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        columnas << QStringLiteral("%1 %2").arg(QLatin1String(c.nombre),
                                                dialecto.tipoColumna(c.tipo, claveAutomatica));
    }
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)")
        .arg(nombre, columnas.join(",\n  "));
}

QString tablaConClave(const QString& nombre, const QString& columna, const DialectoLicencias& dialecto)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Id %2, %3 TEXT)")
        .arg(nombre, dialecto.tipoColumna(TipoColumna::Autonumero, true), columna);
}

void creaTablas(Conexion& conexion)
{
    const DialectoLicencias& dialecto = DialectoLicencias::de(conexion);
    const QString instrucciones[] = {
        tablaLicencias(QStringLiteral("TLicencias"), dialecto, true),
        QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS TLicencias_FolioActual "
                       "ON TLicencias (FolioActual)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS TLicencias_NumeroLicencia "
                       "ON TLicencias (NumeroLicencia)"),
        tablaLicencias(QStringLiteral("AuxTLicencias"), dialecto, false),
        tablaConClave(QStringLiteral("TJefe"), QStringLiteral("Usuario"), dialecto),
        tablaConClave(QStringLiteral("TMedicos"), QStringLiteral("Nombres"), dialecto),
    };
    for (const QString& sql : instrucciones) {
        conexion.ejecuta(sql);
    }
}

// What keeps a large register quick: the date key every range and month
// selection goes through, the rows whose FechaActual1 the statistics must
// still normalise, and the searches by name and surname.
void creaIndicesConsulta(Conexion& conexion)
{
    QStringList instrucciones{
        DialectoLicencias::de(conexion).indiceFechaSolicitud(),
        QStringLiteral("CREATE INDEX IF NOT EXISTS TLicencias_FechaActual1Pendiente "
                       "ON TLicencias (Posicion) WHERE %1")
            .arg(FechaActual1PendienteSql()),
    };
    instrucciones << IndicesBusquedaSql(DialectoLicencias::de(conexion));
    for (const QString& sql : instrucciones) {
        conexion.ejecuta(sql);
    }
}

// The date index as it is now, in the place of an earlier one.
void reponeIndiceFecha(Conexion& conexion, const QString& anterior)
{
    conexion.ejecuta(QStringLiteral("DROP INDEX IF EXISTS %1").arg(anterior));
    conexion.ejecuta(DialectoLicencias::de(conexion).indiceFechaSolicitud());
}

// The date key's index of the first large registers held the key alone:
// the one that also holds what the selections filter and sort on takes its
// place.
void ampliaIndiceFecha(Conexion& conexion)
{
    reponeIndiceFecha(conexion, QStringLiteral("TLicencias_ClaveFechaActual"));
}

// PostgreSQL's date index first carried the state, the denial and the
// donor columns beside its key: they join the key, where the server tests
// them without reading the row.
void filtraEnIndiceFecha(Conexion& conexion)
{
    if (DialectoLicencias::de(conexion).filtraEnIndiceFecha()) {
        reponeIndiceFecha(conexion, IndiceFechaSolicitud);
    }
}

}  // namespace

ComponenteEsquema EsquemaLicencias()
{
    return {QStringLiteral("licencias"),
            {{1, creaTablas},
             {2, creaIndicesConsulta},
             {3, ampliaIndiceFecha},
             {4, filtraEnIndiceFecha},
             {5, CreaAccionesServidor}}};
}
