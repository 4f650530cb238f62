#pragma once

#include "examen/examen.h"

#include <QStringList>
#include <optional>

class Conexion;

// The groups' names as TReglasExamen and TSesionesExamen store them:
// "noprofesional", "profesional", "especial".
QString NombreGrupo(GrupoExamen grupo);
std::optional<GrupoExamen> GrupoDeNombre(const QString& nombre);
// The group as the chief reads it: "Clases no profesionales" and so on.
QString TituloGrupo(GrupoExamen grupo);
// Every group, in the order the screens list them.
const std::vector<GrupoExamen>& GruposExamen();

// The class codes a licence may grant (A1 to A5, B, C, D, E, F), and the
// group each sits with; nothing for a code no class has.
const QStringList& ClasesExamen();
std::optional<GrupoExamen> GrupoDeClase(const QString& clase);

// How a group sits the exam until the chief sets it otherwise.
ReglasExamen ReglasPredeterminadas(GrupoExamen grupo);
// The group's stored rules, or its defaults when none are stored.
ReglasExamen LeeReglas(Conexion& conexion, GrupoExamen grupo);
// Why the rules cannot be stored, one sentence each; empty when they can.
QStringList RevisaReglas(const ReglasExamen& reglas);
// Stores the group's rules with their entry in the audit trail: by
// `usuario` on a SQLite file, whose caller has checked the bank's flag; on
// a server by the session's account, which the server holds to that flag.
// Throws std::invalid_argument with RevisaReglas' sentences, ErrorDatos.
void GuardaReglas(Conexion& conexion, const ReglasExamen& reglas, const QString& usuario);
