#pragma once

#include <QString>
#include <QStringList>

class Conexion;

// On a shared server a clerk's account writes no table itself: each clerk
// action is one function of the database's owner that checks the access
// flag in the account's row of TUsuarios, makes exactly the change the
// program's own action makes, and lets the audit trail's trigger record it
// in the same transaction. Register (flag 1) stores only an application
// "Ok" or "Reprobado"; modify (flag 2) changes any column but the folio,
// and leaves the application "Ok" or "Reprobado"; annul (4) and delete (3)
// change the three state columns only; FechaActual1 follows FechaActual on
// every write, and alone changes only through the statistics' rewrite
// (flag 6); the signature needs no flag. The owner's own sessions (IT, an
// import) may do all of it.
//
//   licencias_registra(fila jsonb)              the stored row; none when the folio is taken
//   licencias_toma(folio text, acceso int)      the row of a folio, held until the transaction ends,
//                                               for the change `acceso` (2, 3 or 4) allows
//   licencias_modifica(posicion bigint, cambios jsonb)   the row as changed
//   licencias_marca(posicion bigint, estado text)        the row "Anulado" or "Eliminado"
//   licencias_firma(firma text)
//   licencias_normaliza_fechas()                the number of rows brought up to date
//
// A row travels as a JSON object keyed by the columns' names in lower case.
// Part of the register's schema on a server; nothing on SQLite.
void CreaAccionesServidor(Conexion& conexion);

// The functions above that a clerk's group may run; the others are the
// owner's alone.
QStringList AccionesDelFuncionario();

// A function of the database's owner as the schema makes each of them:
// CREATE OR REPLACE, run as the owner (SECURITY DEFINER) with the schema it
// reads pinned.
QString FuncionDelDueno(const QString& firma, const QString& devuelve, const QString& lenguaje, const QString& cuerpo);
// Makes the function of `definicion`; nobody but the owner may run it
// (`nombre`, with its argument types when it has any) until granted.
void CreaFuncionDelDueno(Conexion& conexion, const QString& definicion, const QString& nombre);
