#pragma once

#include "examen/examen.h"

#include <optional>
#include <vector>

class Conexion;

// The current version of every question of the bank not retired that
// serves `grupo` (one of its classes sits with the group, or it serves
// every class), in the order of their codes. The pictures' bytes are left
// out: a sitting reads the ones it draws with LeePregunta.
std::vector<PreguntaExamen> PreguntasActivas(Conexion& conexion, GrupoExamen grupo);
// One version of a question, with its picture; nothing when the bank has
// no such version.
std::optional<PreguntaExamen> LeePregunta(Conexion& conexion, const QString& codigo, int version);
