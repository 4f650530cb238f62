#pragma once

// What the sittings' proofs share: a small bank, the rules, an examiner,
// applications, and the examiner's own connection (on a server, the
// examiner's account).

#include "entorno.h"
#include "examen/examen.h"

#include <memory>

class Conexion;

inline const QString ClaveExamen = QStringLiteral("clave-de-examen");
inline const QString EstacionUno = QStringLiteral("sala-1");
inline const QString EstacionDos = QStringLiteral("sala-2");

// Single questions "S01".."Snn" and double ones "D01".."Dnn" for every
// class, three alternatives each, "b" the right one.
void PreparaBanco(Conexion& conexion, int simples, int dobles);
// The non-professional group's rules.
void FijaReglas(Conexion& conexion, const ReglasExamen& reglas);
// 6 questions, 2 of them double, 10 minutes, pass with 6 of 8 points, 7
// days before sitting again.
ReglasExamen ReglasDePrueba();
// A user with flag 8 ("Examinar") alone.
void AgregaExaminador(Entorno& entorno, const QString& usuario, const QString& nombre);
// A first licence of class B dated `fecha`, stored; its position.
qint64 RegistraPostulante(Conexion& conexion, const QString& folio, const QString& rut, const QDate& fecha);
// The connection an examiner works with: the test's own on SQLite, one of
// the examiner's account on a server.
std::shared_ptr<Conexion> ConexionDe(Entorno& entorno, const QString& usuario);
bool EnServidor(Entorno& entorno);
// The shown index of a drawn question's right alternative, and of a wrong one.
int Correcta(const PreguntaSorteada& pregunta);
int Errada(const PreguntaSorteada& pregunta);
