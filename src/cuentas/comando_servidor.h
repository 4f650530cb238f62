#pragma once

struct ContextoComando;

// "licencias servidor preparar --db postgresql://DUEÑO@servidor/base": run
// once by IT with the database's owner, it takes every schema step (the
// tables, the accounts' group, its grants and the server's rules), turns
// the users of TUsuarios into the server's accounts and says what it did.
int ComandoServidor(ContextoComando& contexto);
