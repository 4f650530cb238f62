#pragma once

#include "datos/esquema.h"
#include "dominio/accesos.h"
#include "datos/origen_datos.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class Conexion;
class Fila;

// The column of access flag `numero` (1 to 18): "acceso01" and so on.
QString ColumnaAcceso(int numero);
// The flags of a TUsuarios row; a value outside 0 to 255 is held at its
// nearest bound.
FlagsAcceso LeeAccesos(const Fila& usuario);

struct Usuario {
    QString usuario;
    QString nombre;
    FlagsAcceso accesos{};
};

// Who runs a command, as the audit trail names them on a SQLite file.
QString UsuarioDelSistema();

// Adds a user: on a server, its login account and its row of TUsuarios;
// on SQLite its row with the password kept as a hash. One transaction, with
// its entry in the audit trail by `autor`. Throws std::invalid_argument with
// a Spanish text for an empty or overlong name, a password that is not 6 to
// 64 characters, or a user that already exists, and ErrorDatos for a
// failing database.
void AgregaUsuario(Conexion& conexion, const Usuario& usuario, const QString& clave,
                   const QString& autor = UsuarioDelSistema());
// The access flags of a user, the password, or the user itself, as above;
// std::invalid_argument for a user that does not exist.
void CambiaAccesos(Conexion& conexion, const QString& usuario, const FlagsAcceso& accesos,
                   const QString& autor = UsuarioDelSistema());
void CambiaClave(Conexion& conexion, const QString& usuario, const QString& clave,
                 const QString& autor = UsuarioDelSistema());
void QuitaUsuario(Conexion& conexion, const QString& usuario, const QString& autor = UsuarioDelSistema());

// The users this account may read: every one on SQLite and for the owner
// of a server's database, the clerk's own on a server.
std::vector<Usuario> ListaUsuarios(Conexion& conexion);
std::optional<Usuario> LeeUsuario(Conexion& conexion, const QString& usuario);
bool HayUsuarios(Conexion& conexion);
// What the login says over a database without users: that nobody can log in
// yet, and the command that adds the first user.
QString MensajeSinUsuarios(const OrigenDatos& origen);

// The login's check where the program checks users itself (a SQLite file),
// in the login's order. After `FallasAntesDeEsperar` refused passwords in a
// row a user waits `SegundosDeEspera` before the next try, counted in the
// database so that a restart does not reset it. A password kept in the
// earlier program's form is replaced by its hash at the login that gives it.
// Each login and each refused password leaves its entry in the audit trail.
constexpr int FallasAntesDeEsperar = 5;
constexpr int SegundosDeEspera = 30;
struct Ingreso {
    enum class Resultado { Aceptado, UsuarioDesconocido, ClaveCorta, ClaveRechazada, EnEspera };
    Resultado resultado = Resultado::UsuarioDesconocido;
    Usuario usuario;
    int segundosPorEsperar = 0;
};
Ingreso CompruebaIngreso(Conexion& conexion, const QString& usuario, const QString& clave,
                         const QDateTime& ahora);
// The audit trail's entry of a login to a server, whose account the server
// checked and names.
void AnotaIngreso(Conexion& conexion);

// The users' part of the schema: TUsuarios, with the count of refused
// passwords in a row (FallasSeguidas) and the moment of the last one.
ComponenteEsquema EsquemaUsuarios();
