#pragma once

#include "dominio/solicitud.h"

#include <QString>
#include <functional>
#include <optional>

class Conexion;
class RepositorioSolicitudes;

// How a storing command ended; the form says so in its own words.
enum class DesenlaceRegistro {
    Hecho,
    FolioYaRegistrado,         // registering a folio already stored
    FolioNoRegistrado,         // changing a folio not stored
    ModificadaEnOtraEstacion,  // the stored application changed since it was read
    // The connection was lost before the server's answer, and the folio,
    // looked up again, shows that the command was not carried out: it may
    // be repeated.
    NoHechoAlPerderConexion,
};

struct ResultadoRegistro {
    DesenlaceRegistro desenlace;
    // The application as stored after the command, when it was done.
    std::optional<Solicitud> grabada;
    // NoHechoAlPerderConexion: the engine's text of the lost connection.
    QString detalle = {};
};

// The register's storing commands, each in one transaction: register a new
// application, modify, annul or delete the stored one of a folio. On a
// server, where each is a function of the database, register is one
// statement and modify two, the second changing the row only while it is
// as the first read it: over a branch office's network each statement is a
// round trip. A folio
// is stored once. A change goes only to an application that is as it was
// read (`cargada`, when it is the one of the folio): another workstation's
// change in between is not overwritten. The database's triggers write the
// audit trail's entry in the same transaction. FechaActual1 follows
// FechaActual on every write.
// A connection lost while a command writes leaves its outcome unknown (the
// server may have committed it before its answer was lost): the folio is
// looked up on a new connection before anything else, and the command ends
// done when the stored application is as the command leaves it, or
// NoHechoAlPerderConexion when it is not. When the server cannot be asked
// either, an ErrorDatos says the outcome is unknown and the connection
// keeps the folio as uncertain: the next command on it, the same one
// repeated, ends done without writing again when it finds its work already
// done. Nothing is stored twice, nor lost without a word.
class RegistroSolicitudes {
public:
    explicit RegistroSolicitudes(Conexion& conexion);

    ResultadoRegistro registra(Solicitud nueva);
    // Writes the columns of `nueva` that differ from the stored application
    // of its folio, and its Estado.
    ResultadoRegistro modifica(Solicitud nueva, const std::optional<Solicitud>& cargada);
    // Annulment and deletion of the stored application of a folio.
    ResultadoRegistro marca(const QString& folio, const QString& estado,
                            const std::optional<Solicitud>& cargada);

private:
    // Whether the stored application of the folio is as the command leaves it.
    using Hecho = std::function<bool(const Solicitud& almacenada)>;
    // Runs `escribe`, told whether an earlier write of the folio was left
    // uncertain, and resolves a lost connection's outcome by the folio.
    ResultadoRegistro conDesenlaceCierto(const QString& folio, const Hecho& hecho,
                                         const std::function<ResultadoRegistro(bool incierta)>& escribe);
    using Cambio = std::function<void(RepositorioSolicitudes&, const Solicitud& almacenada)>;
    // `acceso`: the access flag the change needs.
    ResultadoRegistro cambia(const QString& folio, int acceso, const std::optional<Solicitud>& cargada,
                             const Hecho& hecho, const Cambio& cambio);

    Conexion& conexion_;
};
