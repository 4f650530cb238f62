#include "app/esquema_sistema.h"

#include "listados/esquema_listados.h"
#include "registro/auditoria_licencias.h"
#include "dominio/esquema_licencias.h"
#include "planos/esquema_planos.h"
#include "datos/conexion.h"
#include "shell/bitacora.h"
#include "shell/cuentas_servidor.h"
#include "shell/usuarios.h"

void PreparaEsquema(Conexion& conexion)
{
    AplicaEsquema(conexion, {EsquemaUsuarios(), EsquemaLicencias(), EsquemaBitacora(), EsquemaPlanos(), EsquemaListados(),
                             EsquemaAuditoriaLicencias(), EsquemaCuentas(), EsquemaPermisosLicencias()});
}

std::shared_ptr<Conexion> AbreBase(const OrigenDatos& origen)
{
    auto conexion = Conexion::abre(origen);
    PreparaEsquema(*conexion);
    return conexion;
}
