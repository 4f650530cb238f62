#pragma once

struct ContextoComando;

// "licencias preguntas importar --origen CARPETA_O_CSV [--simular]
// [--rechazos ARCHIVO.csv]", "preguntas listar [--clase X] [--buscar TEXTO]
// [--retiradas]" and "preguntas retirar CODIGO": the theory exam's question
// bank. importar exits 0 when every row came in or was already there, 3
// when some were refused (the rest came in), 1 on failure, 2 for a usage
// error.
int ComandoPreguntas(ContextoComando& contexto);
