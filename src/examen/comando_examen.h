#pragma once

struct ContextoComando;

// licencias examen informe --desde DD-MM-AAAA --hasta DD-MM-AAAA
//     [--formato csv|xlsx|pdf] [--salida ARCHIVO]
// The chief's figures of the theory exam over the sittings that ended in
// the range.
int ComandoExamenInforme(ContextoComando& contexto);
