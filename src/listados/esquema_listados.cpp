#include "listados/esquema_listados.h"

#include "listados/estadistica.h"
#include "listados/informe_folios.h"
#include "dominio/clave_fecha.h"
#include "datos/conexion.h"

namespace {

// An index in the order of the date key and the filtered columns, holding
// the columns only read. PostgreSQL keeps those beside the key (INCLUDE),
// where they do not widen its comparisons; SQLite has no such place and
// keeps them in the key.
QString indiceDelMes(Conexion::Dialecto dialecto, const QString& nombre, const QStringList& filtradas,
                     const QStringList& leidas)
{
    const QString orden =
        (QStringList{QStringLiteral("(%1)").arg(ClaveFechaSql())} + filtradas).join(QStringLiteral(", "));
    const QString columnas =
        dialecto == Conexion::Dialecto::PostgreSQL
            ? QStringLiteral("%1) INCLUDE (%2").arg(orden, leidas.join(QStringLiteral(", ")))
            : (QStringList{orden} + leidas).join(QStringLiteral(", "));
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON TLicencias (%2)").arg(nombre, columnas);
}

void creaIndices(Conexion& conexion)
{
    conexion.ejecuta(indiceDelMes(conexion.dialecto(), QStringLiteral("TLicencias_EstadisticaMes"),
                                  {QStringLiteral("trim(Estado)")}, ColumnasContadas()));
    conexion.ejecuta(indiceDelMes(
        conexion.dialecto(), QStringLiteral("TLicencias_ListadoFolios"),
        {QStringLiteral("trim(Estado)"), QStringLiteral("EsDonante")},
        ConsultaListado(*BuscaTipoListado(QStringLiteral("LicNoDonantes")), PeticionFolios{}).columnas));
}

// The licences due for control: a range of next control dates in its
// order, and for each of its applications whether its RUT has a later
// granted one, found in the RUT's own entries.
void creaIndicesPorVencer(Conexion& conexion)
{
    conexion.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS TLicencias_ProximoControl "
                                    "ON TLicencias ((%1), trim(Estado))")
                         .arg(ClaveFechaSql(QStringLiteral("FechaProximoControl"))));
    conexion.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS TLicencias_UltimaOtorgada "
                                    "ON TLicencias (NumeroLicencia, trim(Estado), (%1), Posicion)")
                         .arg(ClaveFechaSql()));
}

}  // namespace

ComponenteEsquema EsquemaListados()
{
    return {QStringLiteral("listados"), {{1, creaIndices}, {2, creaIndicesPorVencer}}};
}
