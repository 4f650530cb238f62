/*
 * Registers the "planos" schema component, whose step 1 creates the application-date index in the
 * connection's SQL dialect.
 */
#include "registry_files/esquema_planos.h"

#include "dominio/clave_fecha.h"
#include "shell/datos/conexion.h"

namespace {

void creaIndiceClaveFecha(Conexion& conexion)
{
    conexion.ejecuta(IndiceFechaSolicitudSql(conexion.dialecto()));
}

}  // namespace

ComponenteEsquema EsquemaPlanos()
{
    return {QStringLiteral("planos"), {{1, creaIndiceClaveFecha}}};
}
