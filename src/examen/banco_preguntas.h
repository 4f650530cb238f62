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

// The classes of a question as the bank stores them: "todas" for none
// (every class), else the codes joined by "-".
QString TextoClases(const QStringList& clases);

// The current version of `codigo`, retired or not, with its picture;
// nothing for a code the bank does not have.
std::optional<PreguntaExamen> PreguntaVigente(Conexion& conexion, const QString& codigo);

// What a list of the bank shows: the current version of each code, those
// that serve `clase` (a class code; empty for any), whose code, text or an
// alternative holds `texto` (in any case), the retired ones only when asked
// for. In the order of their codes, without the pictures' bytes.
struct FiltroBanco {
    QString clase;
    QString texto;
    bool conRetiradas = false;
};
std::vector<PreguntaExamen> ListaPreguntas(Conexion& conexion, const FiltroBanco& filtro);

// The writes below leave their entry in the audit trail: by `usuario` on a
// SQLite file, whose caller has checked the bank's flag; on a server by the
// session's account, which the server holds to that flag (banco_servidor.h).
// Each throws ErrorDatos.

// Stores `pregunta` as its code's next version (the first of a new code),
// in the bank, and returns that version.
int AgregaVersion(Conexion& conexion, const PreguntaExamen& pregunta, const QString& usuario);
// Takes every version of `codigo` out of the draw; how many were still in
// it (0 for an unknown or already retired code).
int RetiraPregunta(Conexion& conexion, const QString& codigo, const QString& usuario);
