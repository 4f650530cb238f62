#pragma once

#include "datos/esquema.h"

// On a shared server the sittings are written by the examiner's own
// account, held by the server to access flag 8 ("Examinar"):
//   - a sitting is opened, its answers and its time stored, by statements
//     on TSesionesExamen and TRespuestasExamen that triggers check: the
//     account has flag 8, the sitting is open, the examiner named is the
//     session's account, and nothing but the answer and the time changes;
//   - a sitting ends only through
//       licencias_examen_termina(sesion bigint, estacion text, estado text,
//                                puntos int, posibles int, aprobado int,
//                                termino timestamp, cambios jsonb, resumen text)
//     which, in its one statement, ends the open sitting of that workstation,
//     writes the theory exam's columns on the application (`cambios`: only
//     ExamenTeorico, FechaTeorico, ProfesionalTeorico and Estado, checked as
//     a clerk's modify is), and records "Examen teórico" in the audit trail
//     by the session's account. False when the sitting is no longer open at
//     that workstation.
// Nothing on SQLite, where the program checks the flag itself.
ComponenteEsquema EsquemaSesionesExamen();

// The audit trail's action of a sitting's result written on its application.
inline const QString AccionExamenTeorico = QStringLiteral("Examen teórico");
