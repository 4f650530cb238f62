#pragma once

#include <QString>
#include <optional>

// Which database the program works on: an embedded SQLite file, a
// PostgreSQL server shared by several workstations, or an ODBC data source.
struct OrigenDatos {
    enum class Motor { SQLite, PostgreSQL, ODBC };

    Motor motor = Motor::SQLite;
    QString ruta;  // SQLite file, or the ODBC data source name
    // One server, or the servers of a pair separated by commas
    // ("servidor1,servidor2"): the first that answers, or the one the
    // option target_session_attrs asks for, serves the connection.
    QString servidor;
    // The port of every server; several ports, one a server, go in
    // `opciones` as port='5432,5433'.
    int puerto = -1;
    QString base;
    QString usuario;
    // Given at login, never in the address.
    QString clave;
    // The server's connection options, from the address's query
    // (postgresql://...?sslmode=verify-full), as "name='value';name='value'".
    QString opciones;
    // A SQLite file that does not exist is made anew; when false it is
    // refused, naming it (a mistyped path must not give an empty database).
    bool creaSiFalta = true;

    // "sqlite:PATH", "odbc:DSN" (DSN "Licencias" when empty) or
    // "postgresql://user@host:port/db?option=value", also with several
    // servers: "postgresql://user@a:5432,b:5433/db". Returns nothing and an
    // explanation in `error` when the text names no database, or holds a
    // password.
    static std::optional<OrigenDatos> interpreta(const QString& texto, QString* error);
    static OrigenDatos sqlite(const QString& ruta);
    // The embedded database in the user's data folder.
    static OrigenDatos porDefecto();
    static OrigenDatos demo();
    // The user's data folder, created (readable by its owner only) when
    // missing.
    static QString carpetaDatos();

    // As --db names it (without the password).
    QString descripcion() const;
    // As a message names it to the clerk: the file, the data source or the
    // server's database.
    QString nombreVisible() const;
};

// A value of a libpq connection string, between single quotes with its
// backslashes and quotes escaped, so that it can carry no other option.
QString CitaValorConexion(const QString& valor);
