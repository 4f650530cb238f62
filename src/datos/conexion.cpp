#include "datos/conexion.h"

#include "datos/cerrojos_sqlite.h"
#include "datos/falla_motor.h"
#include "datos/mayusculas_sqlite.h"
#include "datos/recordset.h"

#include <QSqlField>
#include <QSqlResult>

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTimeZone>
#include <QRegularExpression>
#include <libpq-fe.h>
#include <mutex>
#include <netdb.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// A text as a SQL literal, for a statement that must carry its values in
// its text: a bound value costs the server a prepare and a deallocation.
QString textoSql(QString texto)
{
    return QLatin1Char('\'') + texto.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A value as the driver takes a bound one: a null text, bytes, date or
// time is a null, as a missing value is.
QSqlField campoDe(const QVariant& valor)
{
    QSqlField campo(QString(), valor.metaType());
    bool nulo = valor.isNull();
    switch (valor.typeId()) {
    case QMetaType::QString:
        nulo = valor.toString().isNull();
        break;
    case QMetaType::QByteArray:
        nulo = valor.toByteArray().isNull();
        break;
    case QMetaType::QDate:
        nulo = valor.toDate().isNull();
        break;
    case QMetaType::QDateTime:
        nulo = valor.toDateTime().isNull();
        break;
    case QMetaType::QTime:
        nulo = valor.toTime().isNull();
        break;
    default:
        break;
    }
    campo.setValue(nulo ? QVariant(valor.metaType()) : valor);
    return campo;
}

QString nuevoNombreConexion()
{
    static QAtomicInt contador;
    return QStringLiteral("licencias-%1").arg(contador.fetchAndAddRelaxed(1) + 1);
}

sqlite3* manejadorSqlite(const QSqlDatabase& base)
{
    const QVariant manejador = base.driver()->handle();
    if (!manejador.isValid() || qstrcmp(manejador.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(manejador.data());
}

sqlite3_stmt* sentenciaSqlite(const QSqlQuery& consulta)
{
    const QVariant manejador = consulta.result() ? consulta.result()->handle() : QVariant();
    if (!manejador.isValid() || qstrcmp(manejador.typeName(), "sqlite3_stmt*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3_stmt* const*>(manejador.data());
}

// A column of the current row as the driver would give it.
QVariant valorSqlite(sqlite3_stmt* sentencia, int i)
{
    switch (sqlite3_column_type(sentencia, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(sentencia, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(sentencia, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(sentencia, i)),
                                   sqlite3_column_bytes(sentencia, i)));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sentencia, i)),
                                          sqlite3_column_bytes(sentencia, i)));
    }
}

// SQLite counts every allocation under one lock for the whole program,
// which connections reading on two threads would take turns at; nothing
// here reads those counts. Set before the engine starts, once.
void DesligaMemoriaSqlite()
{
    static std::once_flag unaVez;
    std::call_once(unaVez, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// The engine's last refusal on `base`, as the connection reports a statement's.
ErrorDatos errorSqlite(const Conexion& conexion, sqlite3* base)
{
    return conexion.error(QStringLiteral("La base de datos rechazó la instrucción"),
                          QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(base)), QSqlError::StatementError,
                                    QString::number(sqlite3_extended_errcode(base))));
}

// Whether libpq holds the server's connection as broken.
bool conexionRota(const QSqlDatabase& base)
{
    const QVariant manejador = base.driver()->handle();
    if (!manejador.isValid() || qstrcmp(manejador.typeName(), "PGconn*") != 0) {
        return false;
    }
    PGconn* conexion = *static_cast<PGconn* const*>(manejador.constData());
    return conexion && PQstatus(conexion) == CONNECTION_BAD;
}

bool esSqliteNativo(const QSqlDatabase& base)
{
    return base.driverName() == QLatin1String("QSQLITE");
}

bool esOdbc(const QSqlDatabase& base)
{
    return base.driverName() == QLatin1String("QODBC");
}

// A new SQLite file is made here, readable by its owner only, before the
// engine writes to it (its journals take the same mode). A mistyped folder
// is reported, not created: the data would land where nobody looks for it.
void preparaArchivoSqlite(const OrigenDatos& origen)
{
    const QFileInfo info(origen.ruta);
    if (!info.absoluteDir().exists()) {
        throw ErrorDatos(QStringLiteral("No existe la carpeta %1 de la base de datos %2. "
                                        "Revise la ruta indicada en --db, en LICENCIAS_DB o en la "
                                        "configuración de la estación.")
                             .arg(QDir::toNativeSeparators(info.absolutePath()), origen.descripcion()),
                         CausaDatos::NoSePuedeAbrir);
    }
    if (info.exists()) {
        return;
    }
    if (!origen.creaSiFalta) {
        throw ErrorDatos(QStringLiteral("No existe la base de datos %1. Revise la ruta indicada en "
                                        "--db, en LICENCIAS_DB o en la configuración de la estación.")
                             .arg(origen.nombreVisible()),
                         CausaDatos::NoSePuedeAbrir);
    }
    QFile archivo(origen.ruta);
    // Another workstation starting at the same moment may have made it.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        !QFileInfo::exists(origen.ruta)) {
        throw ErrorDatos(QStringLiteral("No fue posible crear la base de datos %1: su carpeta no "
                                        "admite escritura para este usuario.\nPida al personal de "
                                        "informática permiso de escritura sobre la carpeta, o "
                                        "indique otra con --db.\n\nDetalle: %2")
                             .arg(origen.nombreVisible(), archivo.errorString()),
                         CausaDatos::NoSePuedeAbrir);
    }
}

// Whether one of the servers, named by a comma-separated list, is a name
// this workstation finds (or a socket folder): a server that does not
// answer there is stopped, starting or out of the network's reach, not a
// mistyped address.
bool NombresConocidos(const QString& servidores)
{
    for (const QString& nombre : servidores.split(QLatin1Char(','))) {
        if (nombre.startsWith(QLatin1Char('/'))) {
            return true;
        }
        addrinfo* direcciones = nullptr;
        addrinfo pista{};
        pista.ai_socktype = SOCK_STREAM;
        const bool conocido = getaddrinfo(nombre.toUtf8().constData(), nullptr, &pista, &direcciones) == 0;
        if (direcciones) {
            freeaddrinfo(direcciones);
        }
        if (conocido) {
            return true;
        }
    }
    return false;
}

// Whether the address's options (name='value';...) give `nombre`.
bool nombraOpcion(const QString& opciones, const char* nombre)
{
    return QRegularExpression(QStringLiteral("(^|;)%1=").arg(QLatin1String(nombre))).match(opciones).hasMatch();
}

// Whether the address names several servers, in its comma form or in its
// option host='a,b'.
bool nombraVariosServidores(const OrigenDatos& origen)
{
    static const QRegularExpression varios(QStringLiteral("(^|;)host='[^']*,"));
    return origen.servidor.contains(QLatin1Char(',')) || varios.match(origen.opciones).hasMatch();
}

QString contextoApertura(const OrigenDatos& origen)
{
    return QStringLiteral("No fue posible abrir la base de datos %1").arg(origen.descripcion());
}

}  // namespace

QString OpcionesServidor(const OrigenDatos& origen)
{
    // A server that does not answer, or a link that goes silent (packets
    // dropped, no reset), must not hold the clerk for ever: the connection
    // gives up after a bounded wait, and its loss is noticed whatever the
    // statement waits for. A pair of servers serves from the one that
    // takes writes, also after it changed.
    const struct {
        const char* nombre;
        QString valor;
    } Predeterminadas[] = {
        {"connect_timeout", QString::number(Conexion::EsperaConexionSegundos)},
        {"keepalives", QStringLiteral("1")},
        {"keepalives_idle", QString::number(Conexion::SilencioSegundos)},
        {"keepalives_interval", QString::number(Conexion::SondeoSegundos)},
        {"keepalives_count", QString::number(Conexion::Sondeos)},
        {"tcp_user_timeout", QString::number(Conexion::SinAcuseMs)},
        {"target_session_attrs", nombraVariosServidores(origen) ? QStringLiteral("read-write") : QString()},
    };
    QStringList opciones;
    for (const auto& [nombre, valor] : Predeterminadas) {
        if (!valor.isEmpty() && !nombraOpcion(origen.opciones, nombre)) {
            opciones << QStringLiteral("%1=%2").arg(QLatin1String(nombre), valor);
        }
    }
    if (!origen.opciones.isEmpty()) {
        opciones << origen.opciones;
    }
    return opciones.join(QLatin1Char(';'));
}

RespuestaServidor SondeaServidor(const OrigenDatos& origen, int esperaSegundos)
{
    QString texto;
    for (const auto& [nombre, valor] : {std::pair{"host", origen.servidor}, std::pair{"dbname", origen.base},
                                        std::pair{"user", origen.usuario},
                                        std::pair{"port", origen.puerto > 0 ? QString::number(origen.puerto) : QString()}}) {
        if (!valor.isEmpty()) {
            texto += QStringLiteral("%1=%2 ").arg(QLatin1String(nombre), CitaValorConexion(valor));
        }
    }
    texto += OpcionesServidor(origen).replace(QLatin1Char(';'), QLatin1Char(' '));
    if (esperaSegundos > 0 && !nombraOpcion(origen.opciones, "connect_timeout")) {
        // The last one given is the one libpq takes.
        texto += QStringLiteral(" connect_timeout=%1").arg(esperaSegundos);
    }
    switch (PQping(texto.toUtf8().constData())) {
    case PQPING_OK:
        return RespuestaServidor::Responde;
    case PQPING_REJECT:
        return RespuestaServidor::NoAtiende;
    case PQPING_NO_RESPONSE:
        return NombresConocidos(origen.servidor) ? RespuestaServidor::NoAtiende : RespuestaServidor::Desconocido;
    default:
        return RespuestaServidor::Desconocido;
    }
}

QSqlDatabase DefineBase(const OrigenDatos& origen, const QString& nombre)
{
    QSqlDatabase base;
    switch (origen.motor) {
    case OrigenDatos::Motor::SQLite:
        base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        base.setDatabaseName(origen.ruta);
        base.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Conexion::EsperaMs));
        break;
    case OrigenDatos::Motor::PostgreSQL: {
        base = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
        base.setHostName(origen.servidor);
        if (origen.puerto > 0) {
            base.setPort(origen.puerto);
        }
        base.setDatabaseName(origen.base);
        base.setUserName(origen.usuario);
        base.setPassword(origen.clave);
        base.setConnectOptions(OpcionesServidor(origen));
        break;
    }
    case OrigenDatos::Motor::ODBC:
        base = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nombre);
        base.setDatabaseName(origen.ruta);
        // A login's account goes in the place of the data source's own; the
        // password in braces, so that no character of it ends the value.
        if (!origen.usuario.isEmpty()) {
            base.setUserName(origen.usuario);
            base.setPassword(QLatin1Char('{') + QString(origen.clave).replace(QLatin1Char('}'), QLatin1String("}}")) +
                             QLatin1Char('}'));
        }
        break;
    }
    return base;
}

Conexion::Conexion(OrigenDatos origen, QString nombre)
    : origen_(std::move(origen)), nombre_(std::move(nombre))
{
}

std::shared_ptr<Conexion> Conexion::abre(const OrigenDatos& origen)
{
    DesligaMemoriaSqlite();
    ProtegeCerrojosSqlite();
    std::shared_ptr<Conexion> conexion(new Conexion(origen, nuevoNombreConexion()));
    if (origen.motor == OrigenDatos::Motor::SQLite) {
        preparaArchivoSqlite(origen);
    }
    if (!DefineBase(origen, conexion->nombre_).isValid()) {
        throw ErrorDatos(QStringLiteral("No está instalado el controlador de base de datos para %1")
                             .arg(origen.descripcion()));
    }
    conexion->conecta();
    return conexion;
}

void Conexion::conecta()
{
    QSqlDatabase b = base();
    if (!b.open()) {
        throw errorConEstado(contextoApertura(origen_), b.lastError(), QString(), true);
    }
    perdida_ = false;
    if (origen_.motor == OrigenDatos::Motor::PostgreSQL) {
        dialecto_ = Dialecto::PostgreSQL;
    } else if (origen_.motor == OrigenDatos::Motor::ODBC) {
        QSqlQuery prueba(b);
        dialecto_ = prueba.exec(QStringLiteral("SELECT sqlite_version()")) ? Dialecto::SQLite
                                                                            : Dialecto::PostgreSQL;
    }
    configura();
}

void Conexion::configura()
{
    sqlite3* manejador = manejadorSqlite(base());
    if (manejador) {
        sqlite3_extended_result_codes(manejador, 1);
    }
    if (dialecto_ == Dialecto::PostgreSQL) {
        // A writer waits for another one as long as on SQLite, then gives up.
        // A month's applications lie together and are read from memory or a
        // solid-state disk: read through the date index, not by a scan of
        // the whole register. The statements are too short for compiling
        // them, or for workers beside the one the clerks' sessions share
        // the server with, to pay off.
        // The server's notices ("... does not exist, skipping" of a schema
        // step) are not for the clerk's terminal; warnings and errors are.
        // The audit trail's moments in this workstation's time.
        // All in one statement: over a branch office's network each
        // statement costs a round trip.
        const std::pair<const char*, QString> ajustes[] = {
            {"lock_timeout", QString::number(EsperaMs)},
            {"random_page_cost", QStringLiteral("1.1")},
            {"jit", QStringLiteral("off")},
            {"max_parallel_workers_per_gather", QStringLiteral("0")},
            {"client_min_messages", QStringLiteral("warning")},
            {"TimeZone", QString::fromLatin1(QTimeZone::systemTimeZoneId())},
        };
        QStringList llamadas;
        for (const auto& [nombre, valor] : ajustes) {
            llamadas << QStringLiteral("set_config('%1', %2, false)").arg(QLatin1String(nombre), textoSql(valor));
        }
        ejecutaControl(QStringLiteral("SELECT ") + llamadas.join(QStringLiteral(", ")), contextoApertura(origen_));
        return;
    }
    // SQLite opens any file; the first read tells whether it is a database.
    ejecutaControl(QStringLiteral("SELECT count(*) FROM sqlite_master"), contextoApertura(origen_));
    // Readers do not wait for a writer, and a writer waits its turn for the
    // busy timeout, when two connections share the file.
    // A driver may run a statement only when its row is fetched.
    for (const QString& pragma : {QStringLiteral("PRAGMA journal_mode=WAL"),
                                  QStringLiteral("PRAGMA busy_timeout = %1").arg(EsperaMs)}) {
        QSqlQuery consulta(base());
        if (consulta.exec(pragma)) {
            consulta.next();
        }
    }
    if (manejador) {
        RegistraMayusculasUnicode(manejador);
    }
    recuerdaWal();
}

namespace {

std::optional<std::pair<quint64, quint64>> identidadArchivo(const QByteArray& ruta)
{
    struct stat datos {};
    if (ruta.isEmpty() || ::stat(ruta.constData(), &datos) != 0) {
        return std::nullopt;
    }
    return std::pair<quint64, quint64>(datos.st_dev, datos.st_ino);
}

}  // namespace

void Conexion::recuerdaWal()
{
    rutaWal_.clear();
    identidadWal_.reset();
    sqlite3* manejador = manejadorSqlite(base());
    const char* archivo = manejador ? sqlite3_db_filename(manejador, "main") : nullptr;
    if (!archivo || !*archivo) {
        return;
    }
    // A read opens the log of a database just turned to write-ahead logging.
    sqlite3_exec(manejador, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    rutaWal_ = QByteArray(archivo) + "-wal";
    identidadWal_ = identidadArchivo(rutaWal_);
}

bool Conexion::walVigente() const
{
    return !identidadWal_ || identidadArchivo(rutaWal_) == identidadWal_;
}

void Conexion::aseguraConexion()
{
    if (!perdida_ && base().isOpen()) {
        return;
    }
    if (profundidad_ > 0) {
        throw ErrorDatos(MensajeFalla(CausaDatos::SinServidor, origen_, QString(),
                                      QStringLiteral("la conexión se perdió durante la transacción")),
                         CausaDatos::SinServidor);
    }
    base().close();
    conecta();
}

Conexion::~Conexion()
{
    {
        QSqlDatabase base = QSqlDatabase::database(nombre_, false);
        if (base.isOpen()) {
            base.close();
        }
    }
    QSqlDatabase::removeDatabase(nombre_);
}

ErrorDatos Conexion::error(const QString& contexto, const QSqlError& error) const
{
    const QSqlDatabase b = base();
    return errorConEstado(contexto, error,
                          esOdbc(b) ? EstadoOdbc(b.driver()->handle(), false) : QString());
}

ErrorDatos Conexion::error(const QString& contexto, const QSqlQuery& consulta) const
{
    const QString estado = esOdbc(base()) && consulta.result()
                               ? EstadoOdbc(consulta.result()->handle(), true)
                               : QString();
    return errorConEstado(contexto, consulta.lastError(), estado);
}

ErrorDatos Conexion::errorConEstado(const QString& contexto, const QSqlError& error,
                                    const QString& estadoOdbc, bool alAbrir) const
{
    FallaMotor falla;
    falla.sqlite = dialecto_ == Dialecto::SQLite;
    falla.codigo = error.nativeErrorCode();
    falla.estado = estadoOdbc;
    falla.texto = error.text();
    falla.alAbrir = alAbrir;
    CausaDatos causa = ClasificaFalla(falla, origen_.motor);
    // A server that refuses a session says so in words alone, which libpq
    // may translate: a knock that opens none tells a stopped or restarting
    // server (the program connects again at the next action) from a wrong
    // address, account or password.
    if (alAbrir && causa == CausaDatos::SinConexion && origen_.motor == OrigenDatos::Motor::PostgreSQL &&
        falla.codigo.isEmpty() && SondeaServidor(origen_, EsperaSondeoSegundos) == RespuestaServidor::NoAtiende) {
        causa = CausaDatos::SinServidor;
    }
    // A server connection that closed itself, or that libpq found broken
    // (a server stopped at once, a link that went silent), says nothing more.
    if (causa == CausaDatos::Otra && origen_.motor != OrigenDatos::Motor::SQLite &&
        (!base().isOpen() || conexionRota(base()))) {
        causa = CausaDatos::SinServidor;
    }
    if (causa == CausaDatos::SinServidor) {
        perdida_ = true;
    }
    return ErrorDatos(MensajeFalla(causa, origen_, contexto, error.text()), causa);
}

std::optional<ErrorDatos> Conexion::rechazoEscritura()
{
    if (sqlite3* manejador = manejadorSqlite(base())) {
        if (sqlite3_db_readonly(manejador, "main") == 1) {
            return ErrorDatos(MensajeFalla(CausaDatos::SoloLectura, origen_, QString(), QString()),
                              CausaDatos::SoloLectura);
        }
        return std::nullopt;
    }
    // A server in read-only mode says so; what an account may write is the
    // server's to refuse, statement by statement.
    if (dialecto_ == Dialecto::PostgreSQL) {
        Recordset modo = consulta(QStringLiteral("SELECT current_setting('transaction_read_only') AS modo"));
        if (modo.texto(QStringLiteral("modo")) == QLatin1String("on")) {
            return ErrorDatos(MensajeFalla(CausaDatos::SoloLectura, origen_, QString(), QString()),
                              CausaDatos::SoloLectura);
        }
        return std::nullopt;
    }
    // A statement that would write, and changes no row.
    try {
        ejecuta(QStringLiteral("UPDATE TVersion SET Version = Version WHERE 1 = 0"));
    } catch (const ErrorDatos& e) {
        if (e.causa() == CausaDatos::SoloLectura) {
            return e;
        }
    }
    return std::nullopt;
}

QString Conexion::archivoSqlite()
{
    if (dialecto_ != Dialecto::SQLite) {
        return {};
    }
    QString archivo;
    recorre(QStringLiteral("PRAGMA database_list"), {}, [&archivo](const Fila& f) {
        if (f.texto(QStringLiteral("name")) == QLatin1String("main")) {
            archivo = f.texto(QStringLiteral("file"));
        }
    });
    return archivo;
}

std::shared_ptr<const ColumnasFila> Conexion::columnasDe(const QSqlQuery& consulta) const
{
    const QSqlRecord registro = consulta.record();
    sqlite3_stmt* sentencia = sentenciaSqlite(consulta);
    QStringList nombres;
    QList<bool> fechas;
    for (int i = 0; i < registro.count(); ++i) {
        nombres << registro.fieldName(i);
        // SQLite hands dates back as text; its declared type tells them apart.
        const char* declarado = sentencia ? sqlite3_column_decltype(sentencia, i) : nullptr;
        fechas << (registro.field(i).metaType().id() == QMetaType::QDate ||
                   (declarado && qstricmp(declarado, "DATE") == 0));
    }
    return std::make_shared<ColumnasFila>(nombres, fechas);
}

Recordset Conexion::consulta(const QString& sql, const QVariantList& valores)
{
    std::vector<Fila> filas;
    std::shared_ptr<const ColumnasFila> columnas;
    QSqlQuery consulta = ejecutaCon(sql, valores);
    columnas = columnasDe(consulta);
    while (consulta.next()) {
        QVariantList valoresFila;
        valoresFila.reserve(columnas->cantidad());
        for (int i = 0; i < columnas->cantidad(); ++i) {
            valoresFila << consulta.value(i);
        }
        filas.emplace_back(columnas, std::move(valoresFila));
    }
    if (consulta.lastError().isValid()) {
        throw error(QStringLiteral("Error al leer los datos"), consulta);
    }
    consulta.finish();
    return Recordset(columnas, std::move(filas));
}

void Conexion::recorre(const QString& sql, const QVariantList& valores,
                       const std::function<void(const Fila&)>& porFila)
{
    QSqlQuery consulta = ejecutaCon(sql, valores);
    const auto columnas = columnasDe(consulta);
    if (sqlite3_stmt* sentencia = sentenciaSqlite(consulta); sentencia && sqlite3_stmt_busy(sentencia)) {
        recorreSqlite(sentencia, columnas, porFila);
        return;
    }
    QVariantList valoresFila;
    while (consulta.next()) {
        valoresFila.clear();
        for (int i = 0; i < columnas->cantidad(); ++i) {
            valoresFila << consulta.value(i);
        }
        porFila(Fila(columnas, valoresFila));
    }
    if (consulta.lastError().isValid()) {
        throw error(QStringLiteral("Error al leer los datos"), consulta);
    }
}

// The driver has stepped onto the first row: the rest come straight from
// the engine, each value made once from its UTF-8 text instead of being
// translated by the engine and copied through the driver's row cache.
void Conexion::recorreSqlite(sqlite3_stmt* sentencia, const std::shared_ptr<const ColumnasFila>& columnas,
                             const std::function<void(const Fila&)>& porFila)
{
    QVariantList valoresFila;
    for (;;) {
        valoresFila.clear();
        for (int i = 0; i < columnas->cantidad(); ++i) {
            valoresFila << valorSqlite(sentencia, i);
        }
        porFila(Fila(columnas, valoresFila));
        const int resultado = sqlite3_step(sentencia);
        if (resultado == SQLITE_DONE) {
            return;
        }
        if (resultado != SQLITE_ROW) {
            throw error(QStringLiteral("Error al leer los datos"),
                        QSqlError(QStringLiteral("Unable to fetch row"),
                                  QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(sentencia))),
                                  QSqlError::StatementError, QString::number(resultado)));
        }
    }
}

void Conexion::ejecuta(const QString& sql, const QVariantList& valores)
{
    ejecutaCon(sql, valores).finish();
}

QSqlQuery Conexion::ejecutaCon(const QString& sql, const QVariantList& valores)
{
    aseguraConexion();
    // PostgreSQL prepares statements on the server, and it cannot prepare
    // table definitions: a statement without values runs as it is. Its
    // driver would prepare one with values, run it and free it again, a
    // round trip each: the values go in its text, written as the driver
    // writes them into a prepared statement's run, and it runs in one.
    if (valores.isEmpty() || base().driverName() == QLatin1String("QPSQL")) {
        QSqlQuery consulta(base());
        consulta.setForwardOnly(true);
        if (!consulta.exec(valores.isEmpty() ? sql : conValores(sql, valores))) {
            throw error(QStringLiteral("La base de datos rechazó la instrucción"),
                        consulta);
        }
        return consulta;
    }
    QSqlQuery consulta = prepara(sql);
    consulta.setForwardOnly(true);
    for (int i = 0; i < valores.size(); ++i) {
        consulta.bindValue(i, valores[i]);
    }
    ejecutaPreparada(consulta);
    return consulta;
}

QString Conexion::conValores(const QString& sql, const QVariantList& valores) const
{
    const QSqlDriver& driver = *base().driver();
    QString texto;
    texto.reserve(sql.size() + 16 * valores.size());
    qsizetype siguiente = 0;
    QChar comilla;  // the quote of the literal or name being read
    for (const QChar c : sql) {
        if (!comilla.isNull()) {
            comilla = c == comilla ? QChar() : comilla;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('?')) {
            if (siguiente >= valores.size()) {
                throw ErrorDatos(QStringLiteral("La instrucción pide más valores de los que se le dieron"));
            }
            texto += driver.formatValue(campoDe(valores[siguiente++]));
            continue;
        }
        texto += c;
    }
    if (siguiente != valores.size()) {
        throw ErrorDatos(QStringLiteral("La instrucción pide menos valores de los que se le dieron"));
    }
    return texto;
}

QSqlQuery Conexion::prepara(const QString& sql)
{
    aseguraConexion();
    QSqlQuery consulta(base());
    if (!consulta.prepare(sql)) {
        throw error(QStringLiteral("La base de datos rechazó la instrucción"),
                    consulta);
    }
    return consulta;
}

void Conexion::ejecutaPreparada(QSqlQuery& consulta)
{
    if (!consulta.exec()) {
        throw error(QStringLiteral("La base de datos rechazó la instrucción"),
                    consulta);
    }
}

QVariant FilaLeida::valor(int i) const
{
    if (i < 0 || i >= columnas_) {
        return {};
    }
    return sentencia_ ? valorSqlite(sentencia_, i) : (*valores_)[i];
}

bool LeeFilas(QSqlQuery& consulta, const std::function<void(const FilaLeida&)>& porFila, QString* error)
{
    const int columnas = consulta.record().count();
    if (sqlite3_stmt* sentencia = sentenciaSqlite(consulta); sentencia && sqlite3_stmt_busy(sentencia)) {
        const FilaLeida fila(sentencia, columnas);
        for (;;) {
            porFila(fila);
            const int resultado = sqlite3_step(sentencia);
            if (resultado == SQLITE_DONE) {
                return true;
            }
            if (resultado != SQLITE_ROW) {
                *error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(sentencia)));
                return false;
            }
        }
    }
    QVariantList valores;
    while (consulta.next()) {
        valores.clear();
        for (int i = 0; i < columnas; ++i) {
            valores << consulta.value(i);
        }
        porFila(FilaLeida(valores));
    }
    *error = consulta.lastError().isValid() ? consulta.lastError().text() : QString();
    return error->isEmpty();
}

void Conexion::ejecutaPorFila(const QString& sql, const std::vector<QVariantList>& filas)
{
    if (const auto sentencia = preparaSqlite(sql)) {
        for (const QVariantList& fila : filas) {
            for (int i = 0; i < fila.size(); ++i) {
                sentencia->liga(i + 1, fila[i]);
            }
            sentencia->ejecuta();
        }
        return;
    }
    QSqlQuery consulta = prepara(sql);
    for (const QVariantList& fila : filas) {
        for (int i = 0; i < fila.size(); ++i) {
            consulta.bindValue(i, fila[i]);
        }
        ejecutaPreparada(consulta);
    }
}

std::unique_ptr<SentenciaSqlite> Conexion::preparaSqlite(const QString& sql)
{
    aseguraConexion();
    sqlite3* nativa = manejadorSqlite(base());
    if (!nativa) {
        return nullptr;
    }
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* sentencia = nullptr;
    const int codigo = sqlite3_prepare_v2(nativa, texto.constData(), int(texto.size()), &sentencia, nullptr);
    if (codigo != SQLITE_OK) {
        sqlite3_finalize(sentencia);
        throw errorSqlite(*this, nativa);
    }
    return std::make_unique<SentenciaSqlite>(*this, nativa, sentencia);
}

SentenciaSqlite::~SentenciaSqlite()
{
    sqlite3_finalize(sentencia_);
}

void SentenciaSqlite::falla()
{
    throw errorSqlite(conexion_, base_);
}

void SentenciaSqlite::liga(int parametro, const QVariant& valor)
{
    int codigo = SQLITE_OK;
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        codigo = sqlite3_bind_int64(sentencia_, parametro, valor.toLongLong());
        break;
    case QMetaType::Double:
        codigo = sqlite3_bind_double(sentencia_, parametro, valor.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = valor.toByteArray();
        codigo = sqlite3_bind_blob(sentencia_, parametro, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // A text as it stands; anything else as its text.
        const QString texto = valor.typeId() == QMetaType::QString
                                  ? *static_cast<const QString*>(valor.constData())
                                  : valor.toString();
        if (valor.isNull() || texto.isNull()) {
            codigo = sqlite3_bind_null(sentencia_, parametro);
        } else {
            const QByteArray utf8 = texto.toUtf8();
            codigo = sqlite3_bind_text(sentencia_, parametro, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    }
    if (codigo != SQLITE_OK) {
        falla();
    }
}

void SentenciaSqlite::ligaTalCual(int parametro, const FilaLeida& fila, int columna)
{
    // The row's own bytes, which stay where they are until its statement
    // moves on.
    sqlite3_stmt* origen = fila.sentenciaSqlite();
    int codigo = SQLITE_OK;
    switch (sqlite3_column_type(origen, columna)) {
    case SQLITE_NULL:
        codigo = sqlite3_bind_null(sentencia_, parametro);
        break;
    case SQLITE_INTEGER:
        codigo = sqlite3_bind_int64(sentencia_, parametro, sqlite3_column_int64(origen, columna));
        break;
    case SQLITE_FLOAT:
        codigo = sqlite3_bind_double(sentencia_, parametro, sqlite3_column_double(origen, columna));
        break;
    case SQLITE_TEXT:
        codigo = sqlite3_bind_text(sentencia_, parametro, reinterpret_cast<const char*>(sqlite3_column_text(origen, columna)),
                                   sqlite3_column_bytes(origen, columna), SQLITE_STATIC);
        break;
    default:
        codigo = sqlite3_bind_blob(sentencia_, parametro, sqlite3_column_blob(origen, columna),
                                   sqlite3_column_bytes(origen, columna), SQLITE_STATIC);
    }
    if (codigo != SQLITE_OK) {
        falla();
    }
}

void SentenciaSqlite::ejecuta()
{
    const int codigo = sqlite3_step(sentencia_);
    sqlite3_reset(sentencia_);
    if (codigo != SQLITE_DONE) {
        falla();
    }
}

void Conexion::ejecutaControl(const QString& sql, const QString& contexto)
{
    QSqlQuery q(base());
    if (!q.exec(sql)) {
        throw error(contexto, q);
    }
}

void Conexion::comienza()
{
    const QString contexto = QStringLiteral("No fue posible iniciar la transacción");
    if (profundidad_ == 0) {
        if (!walVigente()) {
            // Written there, the row would reach no other reader.
            base().close();
            conecta();
        }
        aseguraConexion();
    }
    if (profundidad_ > 0) {
        ejecutaControl(QStringLiteral("SAVEPOINT nivel%1").arg(profundidad_), contexto);
    } else if (esSqliteNativo(base())) {
        // A deferred SQLite transaction that reads and then writes fails at
        // once under concurrency; an immediate one waits for the busy timeout.
        ejecutaControl(QStringLiteral("BEGIN IMMEDIATE"), contexto);
    } else if (QSqlDatabase b = base(); !b.transaction()) {
        throw error(contexto, b.lastError());
    }
    ++profundidad_;
    if (profundidad_ == 1 && nombraSesion()) {
        ejecuta(QStringLiteral("INSERT INTO TSesion (Usuario, Estacion) VALUES (?, ?)"),
                {usuarioSesion_, estacion()});
    }
}

bool Conexion::nombraSesion() const
{
    return dialecto_ == Dialecto::SQLite && !usuarioSesion_.isEmpty();
}

QString Conexion::estacion()
{
    return QSysInfo::machineHostName();
}

void Conexion::confirma()
{
    if (profundidad_ == 0) {
        throw ErrorDatos(QStringLiteral("No hay una transacción que confirmar"));
    }
    const QString contexto = QStringLiteral("No fue posible confirmar la transacción");
    if (profundidad_ == 1 && nombraSesion()) {
        // The name stays with this transaction's changes only.
        ejecuta(QStringLiteral("DELETE FROM TSesion"));
    }
    if (profundidad_ > 1) {
        ejecutaControl(QStringLiteral("RELEASE SAVEPOINT nivel%1").arg(profundidad_ - 1), contexto);
    } else if (esSqliteNativo(base())) {
        ejecutaControl(QStringLiteral("COMMIT"), contexto);
    } else if (QSqlDatabase b = base(); !b.commit()) {
        throw error(contexto, b.lastError());
    }
    --profundidad_;
}

void Conexion::deshace()
{
    if (profundidad_ == 0) {
        return;
    }
    --profundidad_;
    QSqlDatabase b = base();
    if (profundidad_ > 0) {
        const QString punto = QStringLiteral("nivel%1").arg(profundidad_);
        QSqlQuery(b).exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + punto);
        QSqlQuery(b).exec(QStringLiteral("RELEASE SAVEPOINT ") + punto);
    } else if (esSqliteNativo(b)) {
        QSqlQuery(b).exec(QStringLiteral("ROLLBACK"));
    } else if (!b.rollback()) {
        // The engine had already ended the transaction (SQLite does on a
        // full disk) and the driver kept its transaction mode: the next
        // statement starts on a fresh connection.
        perdida_ = true;
    }
}

Transaccion::~Transaccion()
{
    if (!terminada_) {
        conexion_.deshace();
    }
}

void Transaccion::confirma()
{
    conexion_.confirma();
    terminada_ = true;
}
