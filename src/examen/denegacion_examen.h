#pragma once

#include "registro/form_licencia.h"

class Conexion;

// The reason of the denial a second failure of the theory exam proposes:
// "05 Reprobar examen teórico".
constexpr int RazonReprobarTeorico = 5;

// What the theory exam proposes for an application a clerk loads: the
// denial with reason 05 once the applicant failed two sittings of it, none
// otherwise.
std::optional<DenegacionPropuesta> DenegacionPorExamenTeorico(Conexion& conexion, const Solicitud& solicitud);
