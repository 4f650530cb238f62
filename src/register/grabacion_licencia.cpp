/*
 * Writes applications to TLicencias and the print signer to TJefe through a Conexion. Values
 * travel as ordered column–value pairs; nombres and datos split them into two lists in the same
 * order, so each column is bound to its own value. Inserts and updates both pass through
 * ConFechaActual1 first, so FechaActual1 is always written together with FechaActual.
 */
#include "register/grabacion_licencia.h"

#include "dominio/clave_fecha.h"
#include "dominio/dialecto_licencias.h"
#include "shell/datos/conexion.h"
#include "shell/datos/recordset.h"

#include <QStringList>
#include <algorithm>

namespace {

// Keeps the pairs' order, which datos must share.
QStringList nombres(const ValoresLicencia& valores)
{
    QStringList columnas;
    for (const auto& [columna, valor] : valores) {
        columnas << columna;
    }
    return columnas;
}

QVariantList datos(const ValoresLicencia& valores)
{
    QVariantList lista;
    for (const auto& [columna, valor] : valores) {
        lista << valor;
    }
    return lista;
}

}  // namespace

// Columns are matched without regard to case. A FechaActual1 already present is overwritten in
// place; otherwise it is appended at the end.
ValoresLicencia ConFechaActual1(ValoresLicencia valores)
{
    const auto columna = [&valores](const char* nombre) {
        return std::find_if(valores.begin(), valores.end(), [nombre](const auto& par) {
            return par.first.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
        });
    };
    const auto fecha = columna("FechaActual");
    if (fecha == valores.end()) {
        return valores;
    }
    const QString normalizada = FechaActual1De(fecha->second.toString());
    if (const auto anterior = columna("FechaActual1"); anterior != valores.end()) {
        anterior->second = normalizada;
    } else {
        valores.emplace_back(QStringLiteral("FechaActual1"), normalizada);
    }
    return valores;
}

std::optional<qint64> PosicionDelFolio(Conexion& conexion, const QString& folio)
{
    // When a folio is stored more than once, the lowest Posicion is returned.
    const Recordset rs = conexion.consulta(
        QStringLiteral("SELECT Posicion FROM TLicencias WHERE FolioActual = ? ORDER BY Posicion LIMIT 1"),
        {folio});
    if (rs.eof()) {
        return std::nullopt;
    }
    return rs.valor(QStringLiteral("Posicion")).toLongLong();
}

std::optional<qint64> InsertaLicencia(Conexion& conexion, const ValoresLicencia& valores)
{
    const ValoresLicencia completos = ConFechaActual1(valores);
    try {
        return conexion
            .inserta({QStringLiteral("TLicencias"), QStringLiteral("Posicion")}, nombres(completos),
                     datos(completos))
            .toLongLong();
    } catch (const ErrorDatos& error) {
        // Only a duplicate key becomes nullopt; every other data error reaches the caller.
        if (error.claveDuplicada()) {
            return std::nullopt;
        }
        throw;
    }
}

void ActualizaLicencia(Conexion& conexion, qint64 posicion, const ValoresLicencia& valores)
{
    const ValoresLicencia completos = ConFechaActual1(valores);
    QStringList asignaciones;
    for (const QString& columna : nombres(completos)) {
        asignaciones << columna + QStringLiteral(" = ?");
    }
    // Column names go into the statement text; the values follow in the same order, with posicion
    // appended last for the WHERE placeholder.
    conexion.ejecuta(QStringLiteral("UPDATE TLicencias SET %1 WHERE Posicion = ?")
                         .arg(asignaciones.join(QStringLiteral(", "))),
                     datos(completos) << posicion);
}

void BloqueaLicencia(Conexion& conexion, qint64 posicion)
{
    const QString bloqueo = DialectoLicencias::de(conexion).bloqueoFila();
    // An empty statement from the dialect means no lock query is sent.
    if (!bloqueo.isEmpty()) {
        conexion.consulta(bloqueo, {posicion});
    }
}

void MarcaEstado(Conexion& conexion, qint64 posicion, const QString& estado)
{
    // The same estado is bound to three placeholders.
    conexion.ejecuta(QStringLiteral("UPDATE TLicencias SET Estado = ?, LicActual = ?, LicAnterior = ? "
                                    "WHERE Posicion = ?"),
                     {estado, estado, estado, posicion});
}

void GrabaFirmaJefe(Conexion& conexion, const QString& firma)
{
    // The read and the write run inside one transaction, which is confirmed only once the write
    // has returned.
    Transaccion t(conexion);
    // Only the row with the lowest Id is read and updated; any other rows are left as they are.
    const Recordset jefe = conexion.consulta(QStringLiteral("SELECT Id FROM TJefe ORDER BY Id LIMIT 1"));
    if (jefe.eof()) {
        conexion.ejecuta(QStringLiteral("INSERT INTO TJefe (Usuario) VALUES (?)"), {firma});
    } else {
        conexion.ejecuta(QStringLiteral("UPDATE TJefe SET Usuario = ? WHERE Id = ?"),
                         {firma, jefe.valor(QStringLiteral("Id"))});
    }
    t.confirma();
}
