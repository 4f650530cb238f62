#pragma once

#include "datos/conexion.h"
#include "datos/esquema.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

// The audit trail TBitacora: who changed which application or user, when,
// where, and for a change the columns with their old and new values
// ("Columna: «antes» → «después»", one per line). The database writes each
// entry itself, in the transaction of the change it records: the changes of
// the register by its triggers, whoever writes; logins and changes of the
// users through AnotaBitacora. Nobody but the database's owner changes or
// removes an entry.
struct EntradaBitacora {
    QDateTime momento;
    QString estacion;
    QString usuario;
    QString accion;  // "Registrar", "Modificar", "Anular", "Eliminar", "Firma", "Ingreso", ...
    QString folio;
    QString cambios;
};

ComponenteEsquema EsquemaBitacora();

// What the trail holds as the user of a change made by a program that does
// not say who works with it.
inline const QString UsuarioDesconocido = QStringLiteral("(otro programa)");

// The database's clock as the trail writes its moments.
QString MomentoBitacoraSql(Conexion::Dialecto dialecto);

inline const QString AccionIngreso = QStringLiteral("Ingreso");

// Records an event that is no row of the register: a login, a refused one,
// a change of the users. On a server the entry carries the session's own
// account, whatever `usuario` says.
void AnotaBitacora(Conexion& conexion, const QString& usuario, const QString& accion,
                   const QString& folio = {}, const QString& cambios = {});

// A clerk's login to a server, the one entry a clerk's own session may
// write: the server names the account and where it came from.
void AnotaIngresoEnServidor(Conexion& conexion);

// The entries of the days from `desde` to `hasta` (an invalid date leaves
// that end open) and of `folio` when given, oldest first, one at a time.
void LeeBitacora(Conexion& conexion, const QDate& desde, const QDate& hasta, const QString& folio,
                 const std::function<void(const EntradaBitacora&)>& porEntrada);
