#pragma once

#include "dominio/columnas_licencia.h"
#include "datos/conexion.h"

#include <QStringList>

// The ranges of a search key that hold the keys beginning with a prefix:
// from each starting text up to it followed by the last character.
struct RangosPrefijo {
    QStringList desde;
    bool exactos = true;  // false: they hold more, the row condition sorts them out
};

// An audit entry as a trigger writes it: each part an SQL expression over
// the trigger's rows; `momento` the database's clock and `desconocido` the
// user named when the program named none.
struct AnotacionDisparador {
    QString accion;
    QString folio;
    QString cambios;
    QString momento;
    QString desconocido;
};

// Every way the register's SQL differs between the engines, in one place:
// the rest of the register speaks the dialect SQLite and PostgreSQL share.
class DialectoLicencias {
public:
    virtual ~DialectoLicencias() = default;

    // The dialect of a connection: SQLite (native or through ODBC) or
    // PostgreSQL.
    static const DialectoLicencias& de(const Conexion& conexion);
    static const DialectoLicencias& de(Conexion::Dialecto dialecto);

    // The SQL type of a column; an auto-number is the table's key, numbered
    // by the database, only when `claveAutomatica`.
    virtual QString tipoColumna(TipoColumna tipo, bool claveAutomatica) const = 0;

    // The key the search index of a text column holds, the bound a prefix
    // is compared with on that key, and the ranges of the key a prefix
    // takes.
    virtual QString claveBusqueda(const QString& columna) const = 0;
    virtual QString limiteBusqueda() const = 0;
    virtual RangosPrefijo rangosPrefijo(const QString& prefijo) const = 0;
    virtual QString indiceBusqueda(const QString& indice, const QString& columna) const = 0;

    // The one index on the key of FechaActual that every range and month
    // selection goes through (see ClaveFechaSql).
    virtual QString indiceFechaSolicitud() const = 0;
    // Whether that index carries the filtered columns inside its key, which
    // its first form did not.
    virtual bool filtraEnIndiceFecha() const = 0;

    // Whether the register is written through the clerk actions' functions
    // of the server (acciones_servidor.h) rather than by statements on its
    // table.
    virtual bool escribeConFunciones() const = 0;

    // What ends an INSERT into TLicencias for the database to hand back the
    // new Posicion; empty where it must be asked for after the insert
    // (ultimaClave).
    virtual QString retornoClave() const = 0;
    virtual QString ultimaClave() const = 0;

    // What brings the numbering of Posicion past the rows stored with a
    // Posicion of their own; empty where the database keeps up by itself.
    virtual QString ajusteAutonumero() const = 0;
    // The indexes of TLicencias but its key, as (name, statement that makes
    // it) rows: a bulk load drops them and makes them again once at the end.
    virtual QString indicesLicencias() const = 0;

    // The statement that removes the trigger `nombre` of `tabla`.
    virtual QString quitaDisparador(const QString& nombre, const QString& tabla) const = 0;

    // The audit triggers: a column of the OLD or NEW row (`valor`) as the
    // browser shows it, never null; a line break; the statement that writes
    // the entry of a change; the statements that (re)make a trigger that
    // runs `cuerpo` after `evento` on each row of `tabla`.
    virtual QString textoEnDisparador(const QString& valor, TipoColumna tipo) const = 0;
    virtual QString saltoLinea() const = 0;
    virtual QString anotacionEnDisparador(const AnotacionDisparador& anotacion) const = 0;
    virtual QStringList disparador(const QString& nombre, const QString& evento, const QString& tabla,
                                   const QString& cuerpo) const = 0;
};
