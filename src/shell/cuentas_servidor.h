#pragma once

#include "shell/datos/esquema.h"

#include <QString>
#include <QStringList>

class Conexion;
struct OrigenDatos;

// On a shared PostgreSQL server every user of TUsuarios is a login account
// of the server, member of one group whose grants say what any clerk may
// touch; the server authenticates each session and keeps its password
// (hashed by the client before it is sent). A clerk reads only the row of
// TUsuarios of their own account, never a password, and changes no user.
inline const QString RolUsuarios = QStringLiteral("licencias_usuarios");

// The group, its grants on the shell's tables and the policy that shows
// each account its own row of TUsuarios. No step on SQLite.
ComponenteEsquema EsquemaCuentas();

// The users of this database are the server's accounts (a PostgreSQL
// database, as opposed to a SQLite file whose users the program checks).
bool CuentasDelServidor(const Conexion& conexion);

// A login account for `usuario` with `clave`, member of the group; an
// account left by an earlier user of this database is taken over. Throws
// std::invalid_argument when the server has an account of that name that is
// not one of this database's clerks (an administrator's, say).
void CreaCuenta(Conexion& conexion, const QString& usuario, const QString& clave);
// A new password for an existing account.
void CambiaClaveCuenta(Conexion& conexion, const QString& usuario, const QString& clave);
void QuitaCuenta(Conexion& conexion, const QString& usuario);
// Whether the server has a login account of that name.
bool ExisteCuenta(Conexion& conexion, const QString& usuario);

// Whether the server behind `origen` answers, whatever it then says of an
// account: a session it refused was refused for its user or password.
bool ServidorResponde(const OrigenDatos& origen);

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
