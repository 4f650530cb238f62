#pragma once

#include "dominio/lectura_licencias.h"
#include "dominio/solicitud.h"

#include <QSqlQuery>
#include <memory>
#include <optional>

class Conexion;
class DialectoLicencias;

// The application as every write stores it: FechaActual1 follows
// FechaActual (FechaActual1De), whatever the application held.
Solicitud ConFechaActual1(Solicitud solicitud);

// The stored applications of TLicencias: read whole by folio or by
// position, read in pages and searches for the browser, and written whole,
// every column at once, through the one statement that stores them. Values
// travel bound; an apostrophe or an accent is stored as typed. On a server
// every write is the clerk action's function (acciones_servidor.h), so the
// server holds each change to its access flag.
class RepositorioSolicitudes {
public:
    explicit RepositorioSolicitudes(Conexion& conexion);

    // The Posicion of the stored application of a folio, compared exactly as
    // typed; the first such row.
    std::optional<qint64> posicionDelFolio(const QString& folio);
    std::optional<Solicitud> cargaPorPosicion(qint64 posicion);
    std::optional<Solicitud> cargaPorFolio(const QString& folio);

    // Every write stores FechaActual1 as ConFechaActual1 says.
    //
    // Stores a new application in one statement, the whole row or nothing,
    // its Posicion given by the database: that Posicion, or nothing when the
    // folio is already registered (also when another workstation registered
    // it a moment ago). Throws ErrorDatos on any other failure. Many in a row
    // share one prepared statement.
    std::optional<qint64> inserta(const Solicitud& solicitud);
    // On a server each write is one statement of its function (the access
    // flag, the checks, the row, its audit entry): whether this is so.
    bool escribeEnServidor() const;
    // That statement: the application as stored, or nothing when its folio
    // is already registered.
    std::optional<Solicitud> registraEnServidor(const Solicitud& solicitud);
    // Rewrites every column of a stored application but Posicion.
    void actualiza(qint64 posicion, const Solicitud& solicitud);
    // Rewrites Estado and the columns whose values differ between the
    // stored application as read (`almacenada`) and `nueva`: a column
    // neither touches keeps the very text it holds, also one the record
    // cannot hold (a date another program wrote its own way).
    void actualizaCambios(qint64 posicion, const Solicitud& almacenada, const Solicitud& nueva);
    // Annulment and deletion: Estado, LicActual and LicAnterior become
    // `estado`; nothing else changes.
    void marcaEstado(qint64 posicion, const QString& estado);
    // The stored application of a folio (the first such row), held against
    // other workstations until the transaction ends, for the change that
    // access flag `acceso` allows: 2 modify, 3 delete, 4 annul.
    std::optional<Solicitud> tomaParaCambiar(const QString& folio, int acceso);

    // On a server a modification is two statements, without a transaction
    // held between them: the stored application of a folio read for the
    // change (the flag checked), then the change, made only while the row
    // is still as read (FechaActual1 aside), handing back the row as
    // stored; nothing when another workstation changed it in between.
    struct Leida {
        Solicitud solicitud;
        QString fila;  // the row as the server read it
    };
    std::optional<Leida> leeParaModificar(const QString& folio);
    // `nueva`'s folio is the one `leida` was read by.
    std::optional<Solicitud> modificaSiSigueIgual(const Leida& leida, const Solicitud& nueva);

    // The browser's reads: a window of Posicion, the applications of a RUT
    // or of a folio as typed, and those whose given names or father's
    // surname begin with a text.
    std::unique_ptr<LecturaLicencias> pagina(qint64 desde, qint64 hasta);
    std::unique_ptr<LecturaLicencias> delRut(const QString& rut);
    std::unique_ptr<LecturaLicencias> delFolio(const QString& folio);
    std::unique_ptr<LecturaLicencias> porNombres(const QString& prefijo);
    std::unique_ptr<LecturaLicencias> porApPaterno(const QString& prefijo);

private:
    std::unique_ptr<LecturaLicencias> donde(const QString& condicion, const QVariantList& valores);
    std::optional<Solicitud> cargaDonde(const QString& condicion, const QVariant& valor);
    std::optional<Solicitud> primeraDe(const QString& sql, const QVariantList& valores);
    void modificaEnServidor(qint64 posicion, const QString& cambios);

    Conexion& conexion_;
    const DialectoLicencias& dialecto_;
    std::optional<QSqlQuery> insercion_;
};
