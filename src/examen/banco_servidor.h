#pragma once

#include <QString>
#include <QVariantList>

class Conexion;

// On a shared server a clerk's account only reads the exam's tables: the
// bank and the rules change through functions of the database's owner, each
// of which checks the bank's access flag (7) in the account's row of
// TUsuarios and writes its entry in the audit trail in the same
// transaction:
//
//   examen_agrega_pregunta(pregunta jsonb, imagen bytea)   the version stored: the code's next
//   examen_retira_pregunta(codigo text)                    how many versions it retired
//   examen_guarda_reglas(grupo text, preguntas int, minutos int, puntos int, dobles int, dias int)
//
// A question travels as a JSON object keyed by its columns' names in lower
// case. The sittings' tables get no grant but reading. Nothing on SQLite.
void CreaFuncionesBanco(Conexion& conexion);

// What the audit trail says of a change of the bank or the rules: the
// action, and the text of its entry as an SQL expression over the values
// given (columns, parameters or a function's arguments), so that the
// server's functions and the program on a SQLite file write the same.
// Each expression takes its values once, in the order of its arguments, so
// that they may be parameters bound in that order.
inline const QString AccionPreguntaExamen = QStringLiteral("Pregunta del examen");
inline const QString AccionRetiroPregunta = QStringLiteral("Retirar pregunta");
inline const QString AccionReglasExamen = QStringLiteral("Reglas del examen");
QString CambiosPreguntaSql(const QString& codigo, const QString& version);
QString CambiosRetiroSql(const QString& codigo);
QString CambiosReglasSql(const QString& grupo, const QString& preguntas, const QString& minutos, const QString& puntos,
                         const QString& dobles, const QString& dias);

// Writes, on a SQLite file, the entry of `accion` by `usuario` with the
// text of `cambios` (one of the expressions above over parameters) for
// `valores`.
void AnotaCambioExamen(Conexion& conexion, const QString& usuario, const QString& accion, const QString& cambios,
                       const QVariantList& valores);

// The statement that stores a group's rules, the one already stored
// replaced: its six values bound in the order of the function's arguments.
QString GuardaReglasSql(const QString& grupo, const QString& preguntas, const QString& minutos, const QString& puntos,
                        const QString& dobles, const QString& dias);
