#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

class Conexion;
class OrigenImportacion;

// A row of the origin that was not brought in, and why.
struct RechazoImportacion {
    QString tabla;
    qint64 fila = 0;  // its place among the table's rows in the origin, from 1
    QString clave;    // Posicion, user or name, as the origin holds it
    QString folio;
    QString motivo;
};

// What became of one table's rows.
struct CuentaImportacion {
    QString tabla;
    bool presente = false;  // the origin has the table
    qint64 leidas = 0;
    qint64 importadas = 0;
    qint64 yaEstaban = 0;
    qint64 renumeradas = 0;  // imported under another Posicion than the origin's
    QMap<QString, qint64> rechazadasPorMotivo;
    QStringList columnasOmitidas;  // the origin's columns the destination lacks

    qint64 rechazadas() const;
    // "TABLA: leídas N, importadas N, ya estaban N, renumeradas N,
    // rechazadas N", as the summary and the audit entry say it.
    QString linea() const;
};

struct ResumenImportacion {
    std::vector<CuentaImportacion> tablas;
    std::vector<RechazoImportacion> rechazos;

    bool hayRechazos() const { return !rechazos.empty(); }
};

struct OpcionesImportacion {
    bool simular = false;  // read and check everything, write nothing
    QString autor;         // who the audit trail names
    // Told the applications read so far, now and then.
    std::function<void(qint64 leidas)> avance;
};

// The SQLite destination was deleted or replaced while the import ran.
class DestinoPerdido : public std::runtime_error {
public:
    explicit DestinoPerdido(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

// Brings the applications, users, physicians and signer of an earlier
// database into `destino`, in one transaction: every row whose folio is not
// there yet, with its values as stored (its dates in the program's date
// text), its Posicion kept where free; users with their flags and their
// earlier password protected (on a server, made accounts); no duplicates.
// One entry in the audit trail records the import. Throws ErrorDatos when
// the origin or the destination fails: the destination is then as it was;
// DestinoPerdido when the destination's file is no longer the one it wrote
// into.
ResumenImportacion ImportaBase(OrigenImportacion& origen, Conexion& destino, const OpcionesImportacion& opciones);

// The tables an import reads, in its order.
const QStringList& TablasImportadas();
