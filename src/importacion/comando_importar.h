#pragma once

struct ContextoComando;

// "licencias importar --origen ORIGEN [--simular] [--rechazos ARCHIVO.csv]
// [--codificacion utf-8|windows-1252]": brings an earlier database (a
// database the program speaks, or a folder of its tables' CSV exports) into
// the database of --db, made when it is a SQLite file that does not exist.
// Prints a summary per table; exits 0 when every row was imported or
// already there, 3 when some were refused, 1 on failure, 2 for a usage
// error.
int ComandoImportar(ContextoComando& contexto);
