#pragma once

#include <QtGlobal>
#include <array>

// A user's access flags, acceso01 to acceso18 of TUsuarios; index 0 holds
// acceso01. Non-zero grants.
using FlagsAcceso = std::array<quint8, 18>;

// The access flags the program consults, by their number (acceso01 is 1).
namespace Acceso {
constexpr int Registrar = 1;
constexpr int Modificar = 2;
constexpr int Eliminar = 3;
constexpr int Anular = 4;
constexpr int ImprimirYBuscar = 5;
constexpr int TotalesYEstadisticas = 6;
// Change the theory exam's question bank and its rules.
constexpr int BancoPreguntas = 7;
// Open, resume and close the sittings of the theory exam.
constexpr int Examinar = 8;
}  // namespace Acceso
