/*
 * Puts every component's schema into one list for AplicaEsquema, and opens a database with that
 * schema applied, as the program's start and its commands do.
 */
#include "app/esquema_sistema.h"

#include "examen/esquema_examen.h"
#include "examen/sesion_servidor.h"
#include "listados/esquema_listados.h"
#include "registro/auditoria_licencias.h"
#include "dominio/esquema_licencias.h"
#include "planos/esquema_planos.h"
#include "datos/conexion.h"
#include "cuentas/bitacora.h"
#include "cuentas/cuentas_servidor.h"
#include "cuentas/usuarios.h"

void PreparaEsquema(Conexion& conexion)
{
    AplicaEsquema(conexion, {EsquemaUsuarios(), EsquemaLicencias(), EsquemaBitacora(), EsquemaPlanos(), EsquemaListados(),
                             EsquemaAuditoriaLicencias(), EsquemaCuentas(), EsquemaPermisosLicencias(),
                             EsquemaExamen(), EsquemaSesionesExamen()});
}

std::shared_ptr<Conexion> AbreBase(const OrigenDatos& origen)
{
    auto conexion = Conexion::abre(origen);
    // The schema is brought up to date before the connection is handed out; an ErrorDatos from
    // opening or from preparing reaches the caller, and no connection is returned.
    PreparaEsquema(*conexion);
    return conexion;
}
