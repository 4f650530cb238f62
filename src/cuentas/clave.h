#pragma once

#include <QString>
#include <optional>

// A password the clerk types: 6 to 64 characters.
constexpr int LargoMinimoClave = 6;
constexpr int LargoMaximoClave = 64;

// Why a password cannot be taken, or nothing.
std::optional<QString> ProblemaClave(const QString& clave);

// What TUsuarios.Clave keeps of a password: a slow salted hash (Argon2id,
// with its salt and costs in the text), from which the password cannot be
// read back.
QString ProtegeClave(const QString& clave);

enum class ComparacionClave { Coincide, CoincideFormaAntigua, NoCoincide };
// Compares a typed password with what TUsuarios.Clave holds: a hash, or
// the earlier program's reversible form, accepted so that it is replaced
// by a hash at that login.
ComparacionClave ComparaClave(const QString& clave, const QString& guardada);

// The earlier program's reversible form of a 6-character password: each
// stored character is a typed one, by the single-byte Windows code page,
// with a fixed offset added. Nothing when the password is not 6 characters,
// holds a character outside that code page, or one whose code plus its
// offset passes 255.
std::optional<QString> CodificaClave(const QString& clave);
// The password back from that form, once, to give it a server account.
std::optional<QString> DecodificaClave(const QString& guardada);
