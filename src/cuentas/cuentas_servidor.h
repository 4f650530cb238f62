#pragma once

#include "datos/esquema.h"

#include <QString>
#include <QStringList>

class Conexion;
struct OrigenDatos;

// On a shared PostgreSQL server every user of TUsuarios is a login account
// of the server, member of its database's own group, whose grants say what
// any clerk of that database may touch; the server authenticates each
// session and keeps its password (hashed by the client before it is sent).
// A clerk reads only the row of TUsuarios of their own account, never a
// password, and changes no user. Accounts are the whole server's: the
// group, and the database's CONNECT granted to it alone, keep the clerks of
// one database (one department, a test database) out of every other.
QString GrupoUsuarios(Conexion& conexion);
// A name (a group's) written into a statement as an identifier, quoted.
QString ComoIdentificador(const QString& nombre);

// The group, its grants on the shell's tables and the policy that shows
// each account its own row of TUsuarios; the limits of every account. No
// step on SQLite.
ComponenteEsquema EsquemaCuentas();

// What each clerk's session is held to by the server, whatever program it
// connects with: an open transaction left idle ends, and so does a wait for
// a lock and a statement that runs too long.
struct LimiteCuenta {
    const char* ajuste;
    const char* valor;
};
inline constexpr LimiteCuenta LimitesCuenta[] = {
    {"idle_in_transaction_session_timeout", "60s"},
    {"lock_timeout", "10s"},
    {"statement_timeout", "5min"},
};

// The users of this database are the server's accounts (a PostgreSQL
// database, as opposed to a SQLite file whose users the program checks).
bool CuentasDelServidor(const Conexion& conexion);

// A login account for `usuario` with `clave`, member of this database's
// group and held to its limits; an account left by an earlier user of this
// database is taken over. Throws std::invalid_argument when the server has
// an account of that name that is another database's clerk (naming that
// database) or no clerk at all (an administrator's, say).
void CreaCuenta(Conexion& conexion, const QString& usuario, const QString& clave);
// A new password for an existing account of this database.
void CambiaClaveCuenta(Conexion& conexion, const QString& usuario, const QString& clave);
// The account leaves this database's group; it is removed from the server
// only when no other database still counts it among its clerks.
void QuitaCuenta(Conexion& conexion, const QString& usuario);
// Whether the server has a login account of that name.
bool ExisteCuenta(Conexion& conexion, const QString& usuario);


// What preparing a server did with the users of TUsuarios.
struct PreparacionServidor {
    QStringList cuentasCreadas;  // with the password they had
    QStringList sinClave;        // no password to bring: IT gives them one
    int clavesBorradas = 0;      // reversible passwords cleared from TUsuarios
};
// Turns every user of TUsuarios into a login account with the password its
// row held in the earlier program's form, and clears that form; a user
// whose row holds none gets an account IT gives a password to. Run by the
// database's owner once the schema is taken; running it again changes
// nothing. One transaction.
PreparacionServidor PreparaCuentas(Conexion& conexion, const QString& autor);
