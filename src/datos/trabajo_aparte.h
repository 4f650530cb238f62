#pragma once

#include "datos/conexion.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>

// Whether a second session to a database pays off: a SQLite file, or a
// server on this same machine (the loopback). Over a network a session's connection, password exchange and
// settings cost a dozen round trips, about what the read it would overlap
// takes: at 30 ms a month's two licence files took longer with it.
inline bool SesionAparteConviene(Conexion::Dialecto dialecto, const OrigenDatos& origen)
{
    if (dialecto == Conexion::Dialecto::SQLite) {
        return true;
    }
    if (origen.motor != OrigenDatos::Motor::PostgreSQL) {
        return false;  // a data source does not say where its server is
    }
    const QString& servidor = origen.servidor;
    return servidor.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           servidor.startsWith(QLatin1String("127.")) || servidor == QLatin1String("::1");
}

// Work that reads a large part of the database, done on a thread of its own
// through a connection of its own to the same database while the caller
// goes on through its connection: two such reads take the time of the
// larger one on a machine with two cores. Where a second session does not
// pay off (SesionAparteConviene), or cannot be opened (a server's limit,
// say), the work is done through the caller's connection when its result
// is asked for. A failure of the work leaves from resultado().
template <typename T>
class TrabajoAparte {
public:
    TrabajoAparte(Conexion& conexion, std::function<T(Conexion&)> trabajo)
        : conexion_(conexion), trabajo_(std::move(trabajo)),
          hecho_(SesionAparteConviene(conexion.dialecto(), conexion.origen())
                     ? std::async(std::launch::async, [this] { return conSuConexion(); })
                     : std::async(std::launch::deferred, [] { return std::optional<T>(); }))
    {
    }
    TrabajoAparte(const TrabajoAparte&) = delete;
    TrabajoAparte& operator=(const TrabajoAparte&) = delete;

    // Waits for the work.
    T resultado()
    {
        std::optional<T> hecho = hecho_.get();
        return hecho ? std::move(*hecho) : trabajo_(conexion_);
    }

private:
    // The connection is opened, used and closed on the work's thread, as the
    // drivers ask.
    std::optional<T> conSuConexion()
    {
        std::shared_ptr<Conexion> propia;
        try {
            propia = Conexion::abre(conexion_.origen());
        } catch (const ErrorDatos&) {
            return std::nullopt;
        }
        return trabajo_(*propia);
    }

    Conexion& conexion_;
    std::function<T(Conexion&)> trabajo_;
    // Last, so that it is the first to go: it waits for the thread, which
    // uses the members above.
    std::future<std::optional<T>> hecho_;
};
