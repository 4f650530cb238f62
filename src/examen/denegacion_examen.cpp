/*
 * Proposes the denial for `RazonReprobarTeorico` once an application has two or more failed
 * sittings. An application with no position, or in the cancelled or deleted state, gets no
 * proposal.
 */
#include "examen/denegacion_examen.h"

#include "datos/conexion.h"
#include "datos/recordset.h"

std::optional<DenegacionPropuesta> DenegacionPorExamenTeorico(Conexion& conexion, const Solicitud& solicitud)
{
    const QString estado = solicitud.estado.estado.trimmed();
    if (!solicitud.posicion || estado == Estados::Anulado || estado == Estados::Eliminado) {
        return std::nullopt;
    }
    // `Aprobado = 0` leaves out sittings whose Aprobado is NULL, so they are not counted.
    const int reprobadas =
        conexion
            .consulta(QStringLiteral("SELECT count(*) AS n FROM TSesionesExamen WHERE Posicion = ? AND Aprobado = 0"),
                      {*solicitud.posicion})
            .valor(QStringLiteral("n"))
            .toInt();
    // One failure proposes nothing. With 3 failures the proposal's text says "reprobó 3 veces".
    if (reprobadas < 2) {
        return std::nullopt;
    }
    return DenegacionPropuesta{RazonReprobarTeorico,
                               QStringLiteral("El postulante reprobó %1 veces el examen teórico de esta solicitud.")
                                   .arg(reprobadas)};
}
