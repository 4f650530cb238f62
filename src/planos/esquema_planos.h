#pragma once

#include "datos/esquema.h"

// The indexes the registry files select their range through: the date key
// of FechaActual, the one expression every range and month selection uses,
// and the month's index that tells each file's applications.
ComponenteEsquema EsquemaPlanos();
