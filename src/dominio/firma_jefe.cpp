/*
 * Stores the chief's signature. Where writing goes through server functions, one call does it.
 * Otherwise, in a transaction, the lowest-Id TJefe row takes the text, or a row is inserted when
 * TJefe is empty.
 */
#include "dominio/firma_jefe.h"

#include "dominio/dialecto_licencias.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

void GrabaFirmaJefe(Conexion& conexion, const QString& firma)
{
    if (DialectoLicencias::de(conexion).escribeConFunciones()) {
        conexion.consulta(QStringLiteral("SELECT licencias_firma(?)"), {firma});
        return;
    }
    Transaccion t(conexion);
    const Recordset jefe = conexion.consulta(QStringLiteral("SELECT Id FROM TJefe ORDER BY Id LIMIT 1"));
    if (jefe.eof()) {
        conexion.ejecuta(QStringLiteral("INSERT INTO TJefe (Usuario) VALUES (?)"), {firma});
    } else {
        conexion.ejecuta(QStringLiteral("UPDATE TJefe SET Usuario = ? WHERE Id = ?"),
                         {firma, jefe.valor(QStringLiteral("Id"))});
    }
    t.confirma();
}
