#pragma once

#include "datos/esquema.h"

// On a shared server a clerk's account only reads the sittings' tables:
// the examiner's account writes them through functions of the database's
// owner, each of which checks the exam's access flag (8, "Examinar") in the
// account's row of TUsuarios, so that no statement of a clerk's writes or
// locks them:
//
//   examen_abre(posicion, folio, rut, grupo, examinador, estacion, inicio,
//               segundos, preguntas jsonb)      the new sitting's Id; its drawn questions
//                                                ([codigo, version, orden]) stored with it
//   examen_retoma(sesion, estacion, examinador) the open sitting taken here: inicio_, segundos_
//   examen_responde(sesion, estacion, segundos, orden, respuesta)
//                                                the time left and, when orden is not null,
//                                                an answer; false when not open here
//   examen_termina(sesion, estacion, estado, puntos, posibles, aprobado, termino,
//                  cambios jsonb, resumen)       ends the open sitting of that workstation,
//                                                writes the theory exam's columns on the
//                                                application (`cambios`: only ExamenTeorico,
//                                                FechaTeorico, ProfesionalTeorico and Estado,
//                                                checked as a clerk's modify is; empty only for
//                                                an application annulled or deleted) and records
//                                                "Examen teórico" in the audit trail, all in its
//                                                one statement; false when not open here
//
// The examiner written is the session's own account (the one named only
// for the owner's sessions). Nothing on SQLite, where the program checks
// the flag itself.
ComponenteEsquema EsquemaSesionesExamen();

// The audit trail's action of a sitting's result written on its application.
inline const QString AccionExamenTeorico = QStringLiteral("Examen teórico");
