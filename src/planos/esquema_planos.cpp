#include "planos/esquema_planos.h"

#include "dominio/clave_fecha.h"
#include "datos/conexion.h"

namespace {

void creaIndiceClaveFecha(Conexion& conexion)
{
    conexion.ejecuta(IndiceFechaSolicitudSql(conexion.dialecto()));
}

// Which applications of a month each file reports, told by the index alone:
// the state, the denial and whether there are restrictions.
void creaIndicePlanos(Conexion& conexion)
{
    conexion.ejecuta(QStringLiteral("CREATE INDEX IF NOT EXISTS TLicencias_PlanosMes ON TLicencias "
                                    "((%1), Estado, Denegada, RestriccionActual)")
                         .arg(ClaveFechaSql()));
}

}  // namespace

ComponenteEsquema EsquemaPlanos()
{
    return {QStringLiteral("planos"), {{1, creaIndiceClaveFecha}, {2, creaIndicePlanos}}};
}
