#pragma once

#include "importacion/lector_csv.h"
#include "datos/conexion.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

// An earlier database to bring in, read as its engine or export gives it:
// opened read-only, with no schema step and no probe statement, each table
// read forward only with a plain SELECT * FROM tabla (all some of the
// earlier engines' drivers answer), or from its exported CSV file.
class OrigenImportacion {
public:
    virtual ~OrigenImportacion() = default;

    // As the command line named it.
    virtual QString nombre() const = 0;
    // How much of the table being read is behind, 0 to 1; nothing when the
    // origin cannot tell (a data source that answers only SELECT *).
    virtual std::optional<double> parteLeida() const = 0;
    // The line of its file where the row just handed begins; nothing for a
    // database.
    virtual std::optional<qint64> lineaDeFila() const { return std::nullopt; }
    // The files the origin is read from, which nothing the import writes
    // may replace: a SQLite file with its journals, a folder's table files
    // (also those it does not have yet, which a later import would read).
    virtual QStringList archivos() const = 0;
    // Hands `alEmpezar` the names of the table's columns, then `porFila`
    // each of its rows, a value per column (a null stays a null QVariant;
    // from a SQLite file, also the engine's own values).
    // False, with nothing handed, when the origin has no such table.
    // Throws ErrorDatos when the origin fails while it is read.
    virtual bool recorre(const QString& tabla, const std::function<void(const QStringList&)>& alEmpezar,
                         const std::function<void(const FilaLeida&)>& porFila) = 0;
};

// The origin the text names: sqlite:RUTA, postgresql://..., odbc:DSN, or a
// folder of TABLA.csv files in `codificacion`. Nothing, with the reason in
// `error`, when the text names no origin or one that does not exist.
// Throws ErrorDatos when a database origin cannot be opened.
std::unique_ptr<OrigenImportacion> AbreOrigen(const QString& texto, Codificacion codificacion, QString* error);
