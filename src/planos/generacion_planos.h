#pragma once

#include "plataforma/mensajes.h"
#include "planos/registros_planos.h"

#include <QByteArrayList>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Conexion;
class Fila;

// The three registry files.
enum class TipoPlano { Licencias, Restricciones, Denegaciones };

// The application dates of a run, both ends included.
struct RangoSolicitud {
    QDate desde;
    QDate hasta;
};

// Where a run writes its files (the working folder) and where it copies them.
struct CarpetasPlanos {
    QString trabajo;
    QString salida;
    // How long a run waits for another one that uses the same output folder.
    int esperaTurnoMs = 60000;
};

// A message of the run: what a file became, or why it failed. The panel
// shows it in a box; the command line prints it.
struct AvisoPlano {
    QString texto;
    QString titulo;
    Icono icono;
    bool falla;  // the file was not written or not copied
};
using Avisa = std::function<void(const AvisoPlano&)>;

// Hands `porFila` the applications of the range that the file reports, and
// nothing else, with the columns their records read: the rows that copying
// the whole table into AuxTLicencias and deleting what does not belong would
// leave, read straight through the date-key index instead (AuxTLicencias
// holds nothing of value between runs). In the order they were stored
// (ascending Posicion), whatever their application dates, as the
// department's earlier program wrote them; one statement, so the file holds
// the applications as they stood at one moment. A null column counts as
// empty text.
void RecorrePlano(Conexion& conexion, TipoPlano tipo, const RangoSolicitud& rango,
                  const std::function<void(const Fila&)>& porFila);

// Hands the rows of the file's selection to `porFila`.
using RecorreFilas = std::function<void(const std::function<void(const Fila&)>& porFila)>;

struct ResultadoPlano {
    bool escrito = false;
    qint64 filas = 0;
    QString motivo;  // why it was not written
};

// Writes a registry file: the header and the lines of each row, or one line
// holding a blank when there is no row; whole or not at all, and never over
// one of `protegidos` (the database's own files). The rows of `recorre` come
// from one selection. A failure of `recorre` leaves for the caller and
// leaves the earlier file untouched.
ResultadoPlano EscribePlano(const QString& ruta, const QByteArray& encabezado,
                            LineasDeFila lineas, const RecorreFilas& recorre,
                            const QStringList& protegidos = {});

// One file: the file in the working folder, its copy, its message. The
// rows written when it was written and copied, nothing when not. A failure
// of the database leaves as ErrorDatos.
std::optional<qint64> GeneraPlano(Conexion& conexion, TipoPlano tipo, const RangoSolicitud& rango,
                                  const CarpetasPlanos& carpetas, const Avisa& avisa);
// A run: LPVN000, then RPVN000 whatever became of the first; or DPVN000.
// Two runs that share the working folder or the output folder take turns,
// so that a run copies only its own files and the files of an output folder
// always come from one run. `avisa` hears the run's messages once its turn
// is over. The applications the run's files hold, nothing when a file was
// not written or not copied.
std::optional<qint64> GeneraPlanoLicencias(Conexion& conexion, const RangoSolicitud& rango,
                                           const CarpetasPlanos& carpetas, const Avisa& avisa);
std::optional<qint64> GeneraPlanoDenegaciones(Conexion& conexion, const RangoSolicitud& rango,
                                              const CarpetasPlanos& carpetas, const Avisa& avisa);

// The name of the file of a kind: "LPVN000", "RPVN000", "DPVN000".
QString NombrePlano(TipoPlano tipo);
