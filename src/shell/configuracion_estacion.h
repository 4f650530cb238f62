#pragma once

#include <QString>
#include <optional>

// What the department's IT staff set once for every user of a workstation,
// in /etc/licencias/licencias.conf: the shared database, the registry-file
// folder and the print offsets' defaults. A user's own settings (the
// folder chosen on the panel, the calibration) still come first; --db and
// LICENCIAS_DB come before the file's database.
//
// The file holds lines "clave = valor"; blank lines and lines starting
// with "#" or ";" are comments, and a value never holds "#". Every key is
// optional. Only its owner may write it.
class ConfiguracionEstacion {
public:
    // The file LICENCIAS_CONF names, else /etc/licencias/licencias.conf.
    static QString archivoDeEstacion();

    // Reads `archivo`. A file that does not exist gives an empty
    // configuration, unless `debeExistir` (a file named on purpose). A file
    // that cannot be read or that its group or others may write, a line that
    // is not "clave = valor", an unknown or repeated key and a bad value give
    // nothing, with `error` naming the file (and the line, or the mode).
    static std::optional<ConfiguracionEstacion> lee(const QString& archivo, bool debeExistir,
                                                    QString* error);
    // The workstation's own file, as the program reads it at start.
    static std::optional<ConfiguracionEstacion> leeDeEstacion(QString* error);

    // The configuration the program read at start; an empty one until it
    // installs one (the tests, and a run without the file).
    static const ConfiguracionEstacion& actual();
    static void instala(ConfiguracionEstacion configuracion);

    // As --db takes it; empty when the file names no database.
    const QString& conexion() const { return conexion_; }
    // An absolute path; empty when the file names none.
    const QString& carpetaPlanos() const { return carpetaPlanos_; }
    // Millimetres, -20 to 20; nothing when the file gives none.
    std::optional<double> desplazamientoHorizontalMm() const { return horizontalMm_; }
    std::optional<double> desplazamientoVerticalMm() const { return verticalMm_; }

private:
    bool asigna(const QString& clave, const QString& valor, QString* motivo);

    QString conexion_;
    QString carpetaPlanos_;
    std::optional<double> horizontalMm_;
    std::optional<double> verticalMm_;
};

// The database text a run works on: --db, else LICENCIAS_DB, else the
// workstation's file (not for the demo, which keeps its own file), else
// empty (the embedded database, or the demo's).
QString EligeConexion(const QString& opcionDb, const QString& variableEntorno,
                      const ConfiguracionEstacion& configuracion, bool demo);

// A folder as the department names it: a full path, or "~" and "~/x" for
// the home of whoever runs the program and the folder x in it; empty for a
// path relative to the working folder, which would mean another folder to
// every program started elsewhere.
QString RutaAbsoluta(const QString& valor);
