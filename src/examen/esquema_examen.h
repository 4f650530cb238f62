#pragma once

#include "datos/esquema.h"

// The theory exam's part of the schema, on both engines:
//   TPreguntasExamen   every version of every question of the bank, unique
//                      by (Codigo, Version); a code's highest version is its
//                      current one, the earlier ones stay for the sittings
//                      that drew them
//   TReglasExamen      how each group of classes sits the exam, one row per
//                      group ('noprofesional', 'profesional', 'especial');
//                      a group without a row sits it by the defaults
//   TSesionesExamen    the sittings; at most one 'abierta' per application
//   TRespuestasExamen  each sitting's drawn questions in order, the order
//                      their alternatives are shown in, and the answer
// On a shared server a clerk's group only reads them: the bank and the
// rules change through the owner's functions (banco_servidor.h).
ComponenteEsquema EsquemaExamen();
