#pragma once

#include "datos/error_datos.h"
#include "datos/fila.h"
#include "datos/origen_datos.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FilaLeida;
class Recordset;
class SentenciaSqlite;
struct sqlite3;
struct sqlite3_stmt;

// One connection to the database. Values always travel as bound parameters.
// Every failure becomes an ErrorDatos with its cause, a plain message and the
// engine's text. A connection the server dropped is opened again by the next
// statement outside a transaction.
class Conexion : public std::enable_shared_from_this<Conexion> {
public:
    // Opens the database; a new SQLite file is created, readable by its owner
    // only. Throws ErrorDatos, also for a file that is not a database.
    static std::shared_ptr<Conexion> abre(const OrigenDatos& origen);
    // How long a statement waits for another writer, and a server for its
    // connection, before it gives up.
    static constexpr int EsperaMs = 10000;
    static constexpr int EsperaConexionSegundos = 10;
    // A server's link that goes silent (packets dropped, no reset) is
    // probed after SilencioSegundos without a packet, every SondeoSegundos,
    // Sondeos times; data the server does not acknowledge gives up after
    // SinAcuseMs. Either way the connection counts as lost within
    // PerdidaMaximaSegundos, whatever the statement was waiting for.
    static constexpr int SilencioSegundos = 5;
    static constexpr int SondeoSegundos = 2;
    static constexpr int Sondeos = 3;
    static constexpr int SinAcuseMs = 10000;
    static constexpr int PerdidaMaximaSegundos = SilencioSegundos + SondeoSegundos * Sondeos + 1;
    // How long a knock waits for a server, after a session that did not
    // open, to tell a stopped server from a wrong address or account.
    static constexpr int EsperaSondeoSegundos = 3;
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // The SQL both SQLite and PostgreSQL speak; an ODBC source leads to one
    // of them.
    enum class Dialecto { SQLite, PostgreSQL };
    Dialecto dialecto() const { return dialecto_; }
    const OrigenDatos& origen() const { return origen_; }
    QSqlDatabase base() const { return QSqlDatabase::database(nombre_, false); }

    // A client-side snapshot of the rows of a query.
    Recordset consulta(const QString& sql, const QVariantList& valores = {});
    // Hands the rows of a query to `porFila` one at a time, holding none of
    // them. `porFila` must not use this connection while the rows flow.
    void recorre(const QString& sql, const QVariantList& valores,
                 const std::function<void(const Fila&)>& porFila);
    void ejecuta(const QString& sql, const QVariantList& valores = {});
    // Prepares a statement for repeated execution; throws on failure.
    QSqlQuery prepara(const QString& sql);
    void ejecutaPreparada(QSqlQuery& consulta);
    // Runs `sql`, a statement of one row's values, once for each of
    // `filas`, prepared once. On a SQLite file the values go straight to
    // the engine: for a bulk load the driver's binding costs far more than
    // the engine's own work.
    void ejecutaPorFila(const QString& sql, const std::vector<QVariantList>& filas);
    // `sql` prepared on the engine of a SQLite file, to be run once per row
    // bound to it; nothing on another engine or through ODBC.
    std::unique_ptr<SentenciaSqlite> preparaSqlite(const QString& sql);

    // Transactions nest: the outermost one is the database's transaction,
    // each inner one a savepoint, so an inner failure undoes only its own
    // writes. Prefer the Transaccion guard.
    void comienza();
    void confirma();
    void deshace();
    int profundidadTransaccion() const { return profundidad_; }

    // Who works with this connection, for the audit trail the database
    // writes: a SQLite file is told inside each write transaction (TSesion);
    // a server knows its session's account. Empty for nobody in particular.
    void fijaSesion(const QString& usuario) { usuarioSesion_ = usuario; }
    // This workstation, as the audit trail names it.
    static QString estacion();

    // Writes whose outcome a lost connection hid and that could not be
    // looked up then, by their key (a folio): the next command on the key
    // takes it and resolves it before anything else.
    void anotaIncierta(const QString& clave) { inciertas_.insert(clave); }
    bool tomaIncierta(const QString& clave) { return inciertas_.remove(clave); }

    // The refusal a write would meet, when the database (or this user) may
    // not write at all; nothing when writes are allowed. Writes nothing.
    std::optional<ErrorDatos> rechazoEscritura();
    // The SQLite file behind the connection, native or through ODBC; empty
    // for another engine.
    QString archivoSqlite();

    ErrorDatos error(const QString& contexto, const class QSqlError& error) const;
    ErrorDatos error(const QString& contexto, const QSqlQuery& consulta) const;

private:
    Conexion(OrigenDatos origen, QString nombre);
    QSqlQuery ejecutaCon(const QString& sql, const QVariantList& valores);
    // `sql` with each ? outside its quotes replaced by the next of `valores`
    // as the driver writes a value into a statement.
    QString conValores(const QString& sql, const QVariantList& valores) const;
    std::shared_ptr<const ColumnasFila> columnasDe(const QSqlQuery& consulta) const;
    void recorreSqlite(sqlite3_stmt* sentencia, const std::shared_ptr<const ColumnasFila>& columnas,
                       const std::function<void(const Fila&)>& porFila);
    void ejecutaControl(const QString& sql, const QString& contexto);
    ErrorDatos errorConEstado(const QString& contexto, const QSqlError& error,
                              const QString& estadoOdbc, bool alAbrir = false) const;
    void conecta();
    void aseguraConexion();
    void configura();
    void recuerdaWal();
    bool nombraSesion() const;
    bool walVigente() const;
    OrigenDatos origen_;
    QString nombre_;
    Dialecto dialecto_ = Dialecto::SQLite;
    int profundidad_ = 0;
    // The server dropped the connection: the next statement opens it again.
    mutable bool perdida_ = false;
    // The SQLite write-ahead log this connection writes into, as the file
    // system knew it when the connection opened: a log deleted or replaced
    // since then is read by nobody else.
    QByteArray rutaWal_;
    QString usuarioSesion_;
    QSet<QString> inciertas_;
    std::optional<std::pair<quint64, quint64>> identidadWal_;
};

// The connection options of a server's `origen`: those of its address,
// and the program's bounded waits where the address gives none (see
// Conexion::PerdidaMaximaSegundos); a pair of servers serves from the one
// that takes writes (target_session_attrs=read-write).
QString OpcionesServidor(const OrigenDatos& origen);

// What a server says to a knock that opens no session.
enum class RespuestaServidor {
    Responde,     // it answers: a refused session was refused for its account or database
    NoAtiende,    // stopped, starting, shutting down or out of reach of a name this workstation knows
    Desconocido,  // no server name this workstation knows, or an address libpq cannot use
};
// `esperaSegundos`, when given and the address sets no connect_timeout,
// bounds the wait for each server: after a session that did not open, the
// knock only tells why.
RespuestaServidor SondeaServidor(const OrigenDatos& origen, int esperaSegundos = 0);

// The driver's connection `nombre` to the database of `origen`, defined
// and not yet opened: the SQLite file, the server with its options and a
// bounded wait, or the data source with a login's account.
QSqlDatabase DefineBase(const OrigenDatos& origen, const QString& nombre);

// One row of a query read forward, while it is handed on: its values and,
// read from a SQLite file, the engine's statement standing on it, whose
// values a SentenciaSqlite takes as they are.
class FilaLeida {
public:
    explicit FilaLeida(const QVariantList& valores) : valores_(&valores), columnas_(int(valores.size())) {}
    FilaLeida(sqlite3_stmt* sentencia, int columnas) : sentencia_(sentencia), columnas_(columnas) {}

    int tamano() const { return columnas_; }
    // Column i as the driver would give it; an invalid value past the last.
    QVariant valor(int i) const;
    // Null while the row is read through the driver.
    sqlite3_stmt* sentenciaSqlite() const { return sentencia_; }

private:
    const QVariantList* valores_ = nullptr;
    sqlite3_stmt* sentencia_ = nullptr;
    int columnas_ = 0;
};

// Hands the rows of `consulta`, executed forward only, to `porFila` one at
// a time; from a SQLite file straight from the engine.
// False, with the engine's text in `error`, when the rows stop early.
bool LeeFilas(QSqlQuery& consulta, const std::function<void(const FilaLeida&)>& porFila, QString* error);

// A statement prepared on a SQLite file (Conexion::preparaSqlite), bound
// and run once per row with no driver in between: for a bulk load the
// driver's binding costs far more than the engine's own work. Parameters
// count from 1.
class SentenciaSqlite {
public:
    SentenciaSqlite(Conexion& conexion, sqlite3* base, sqlite3_stmt* sentencia)
        : conexion_(conexion), base_(base), sentencia_(sentencia)
    {
    }
    ~SentenciaSqlite();
    SentenciaSqlite(const SentenciaSqlite&) = delete;
    SentenciaSqlite& operator=(const SentenciaSqlite&) = delete;

    // As the driver would bind it: null (also a null text), a number,
    // bytes, or its text.
    void liga(int parametro, const QVariant& valor);
    // The value of `fila`'s column as its SQLite engine holds it, not
    // copied: the row must not move on before ejecuta().
    void ligaTalCual(int parametro, const FilaLeida& fila, int columna);
    // Runs the statement with what is bound; throws ErrorDatos.
    void ejecuta();

private:
    [[noreturn]] void falla();
    Conexion& conexion_;
    sqlite3* base_;
    sqlite3_stmt* sentencia_;
};

// Undoes its transaction (or its savepoint, when nested) unless confirmed.
class Transaccion {
public:
    explicit Transaccion(Conexion& conexion) : conexion_(conexion) { conexion_.comienza(); }
    ~Transaccion();
    void confirma();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

private:
    Conexion& conexion_;
    bool terminada_ = false;
};
