/*
 * Turns a failure reported by the database engine into a CausaDatos and a message for the user.
 * ClasificaFalla reads the SQLSTATE first, then either SQLite's numeric code or the code taken as
 * a SQLSTATE. At open time it treats an unclassified or lost-server failure on a server as a
 * refused connection. MensajeFalla picks the text for that cause, checking the SQLite file itself
 * when the cause is a full disk, and appends the engine's detail. EstadoOdbc and
 * FuenteOdbcDefinida ask the ODBC driver manager for a handle's SQLSTATE and whether a data source
 * name is defined.
 */
#include "datos/falla_motor.h"

#include <QFile>
#include <QVariant>
#include <sqlite3.h>

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

namespace {

// SQLite's primary result codes (the low byte of an extended code).
struct CausaSqlite {
    int codigo;
    CausaDatos causa;
};
// Matched against the low byte of the code, so an extended code falls back to its primary one:
// 1290 & 0xff = 10 gives FallaDisco.
const CausaSqlite CausasSqlite[] = {
    {3, CausaDatos::SoloLectura},      // SQLITE_PERM
    {5, CausaDatos::Bloqueada},        // SQLITE_BUSY
    {6, CausaDatos::Bloqueada},        // SQLITE_LOCKED
    {8, CausaDatos::SoloLectura},      // SQLITE_READONLY
    {10, CausaDatos::FallaDisco},      // SQLITE_IOERR
    {11, CausaDatos::NoEsBase},        // SQLITE_CORRUPT
    {13, CausaDatos::DiscoLleno},      // SQLITE_FULL
    {14, CausaDatos::NoSePuedeAbrir},  // SQLITE_CANTOPEN
    {26, CausaDatos::NoEsBase},        // SQLITE_NOTADB
};
// A WAL database in a folder without write access cannot even be read.
constexpr int SqliteCarpetaSoloLectura = 1544;  // SQLITE_READONLY_DIRECTORY
// The plain constraint code also covers other constraints, so causaSqlite calls it a duplicate
// only when the engine's text names a unique or primary key.
constexpr int SqliteRestriccion = 19;
// These extended codes name the duplicate key outright, with no need to read the text.
constexpr int SqliteUnica = 2067;
constexpr int SqliteClavePrimaria = 1555;

// SQLSTATEs of PostgreSQL and of ODBC, exact first, then by class.
struct CausaEstado {
    const char* estado;
    CausaDatos causa;
};
// Matched by prefix in this order, so an exact state must come before its class: "08001" gives
// SinConexion, while any other "08…" state, such as "08006", falls through to "08" and gives
// SinServidor.
const CausaEstado CausasEstado[] = {
    {"23505", CausaDatos::ClaveDuplicada}, {"25006", CausaDatos::SoloLectura},
    {"42501", CausaDatos::SinAcceso},    {"53100", CausaDatos::DiscoLleno},
    {"55P03", CausaDatos::Bloqueada},      {"40P01", CausaDatos::Bloqueada},
    {"57014", CausaDatos::Bloqueada},      {"3D000", CausaDatos::NoExiste},
    {"IM002", CausaDatos::NoExiste},       {"57P01", CausaDatos::SinServidor},
    {"57P02", CausaDatos::SinServidor},    {"57P03", CausaDatos::SinServidor},
    {"53300", CausaDatos::SinConexion},    {"28000", CausaDatos::SinConexion},
    {"28P01", CausaDatos::SinConexion},    {"HYT00", CausaDatos::SinServidor},
    {"HYT01", CausaDatos::SinServidor},    {"08001", CausaDatos::SinConexion},
    {"08", CausaDatos::SinServidor},
};

// The code arrives as text; a code that is not a number gives Otra.
CausaDatos causaSqlite(const FallaMotor& falla)
{
    bool numero = false;
    const int codigo = falla.codigo.toInt(&numero);
    if (!numero) {
        return CausaDatos::Otra;
    }
    // These tests must come before the table loop: 2067 & 0xff and 1555 & 0xff are both 19, which
    // the table does not list, so the loop would return Otra.
    if (codigo == SqliteUnica || codigo == SqliteClavePrimaria ||
        (codigo == SqliteRestriccion &&
         (falla.texto.contains(QLatin1String("UNIQUE constraint failed")) ||
          falla.texto.contains(QLatin1String("PRIMARY KEY"))))) {
        return CausaDatos::ClaveDuplicada;
    }
    // Tested before the loop, because 1544 & 0xff = 8 would otherwise give SoloLectura rather than
    // the cannot-open message.
    if (codigo == SqliteCarpetaSoloLectura) {
        return CausaDatos::NoSePuedeAbrir;
    }
    for (const CausaSqlite& c : CausasSqlite) {
        if ((codigo & 0xff) == c.codigo) {
            return c.causa;
        }
    }
    return CausaDatos::Otra;
}

CausaDatos causaEstado(const QString& estado)
{
    if (estado.isEmpty()) {
        return CausaDatos::Otra;
    }
    for (const CausaEstado& c : CausasEstado) {
        // A prefix test, so a table entry of two characters stands for its whole SQLSTATE class.
        if (estado.startsWith(QLatin1String(c.estado))) {
            return c.causa;
        }
    }
    return CausaDatos::Otra;
}

// What each cause says: what happened to the database (%1 its name) and
// what to do.
struct TextoCausa {
    CausaDatos causa;
    const char* razon;
    const char* accion;
};
const TextoCausa TextosCausa[] = {
    {CausaDatos::NoEsBase,
     "El archivo de la base de datos %1 no es una base de datos del sistema, o está dañado.",
     "Revise que --db o LICENCIAS_DB indiquen el archivo correcto. Si el archivo se dañó, el "
     "personal de informática puede restaurar el último respaldo (vea «licencias respaldo» en el "
     "manual)."},
    {CausaDatos::NoSePuedeAbrir,
     "No se puede abrir la base de datos %1: el archivo no existe, este usuario no tiene permiso "
     "para leerlo o su carpeta no admite escritura.",
     "Pida al personal de informática que revise el archivo, su carpeta y sus permisos."},
    {CausaDatos::NoExiste, "La base de datos %1 no existe.",
     "Revise el nombre indicado en --db o LICENCIAS_DB; el manual explica cómo se define la "
     "fuente de datos «Licencias»."},
    {CausaDatos::SinConexion,
     "No fue posible conectarse con la base de datos %1: no respondió o rechazó la conexión.",
     "Revise la red, que el servidor esté encendido y que la base, el usuario y la clave "
     "indicados en --db o LICENCIAS_DB (o en la fuente de datos ODBC) sean los correctos; luego "
     "vuelva a intentarlo. Si se repite, avise al personal de informática."},
    {CausaDatos::SinServidor,
     "No hay comunicación con el servidor de la base de datos %1: se perdió la conexión, o el servidor "
     "está detenido, reiniciándose o fuera del alcance de la red.",
     "Lo que se estaba haciendo no se completó. El programa vuelve a conectarse en la próxima "
     "operación: espere un momento y vuelva a intentarlo. Si se repite, avise al personal de "
     "informática."},
    {CausaDatos::SoloLectura,
     "La base de datos %1 es de solo lectura: se pueden consultar las solicitudes, pero no "
     "registrarlas, modificarlas, anularlas ni eliminarlas.",
     "Pida al personal de informática permiso de escritura sobre el archivo de la base y su "
     "carpeta (en un servidor, sobre sus tablas)."},
    {CausaDatos::SinAcceso,
     "La cuenta con que se ingresó a la base de datos %1 no tiene acceso para lo que se intentó: "
     "no se guardó nada.",
     "Si su trabajo lo necesita, pida al personal de informática el acceso que corresponda."},
    {CausaDatos::Bloqueada,
     "La base de datos %1 está ocupada: otra estación o programa la tiene tomada y no la liberó a "
     "tiempo.",
     "Espere unos segundos y vuelva a intentarlo: la operación no se completó. Si se repite, "
     "cierre el otro programa que la usa o avise al personal de informática."},
    {CausaDatos::DiscoLleno, "La base de datos %1 no tiene espacio: el disco donde está se llenó.",
     "Libere espacio en ese disco, o pida al personal de informática que lo haga, y vuelva a "
     "intentarlo: la operación no se completó."},
    {CausaDatos::FallaDisco, "El disco de la base de datos %1 falló al leer o escribir.",
     "Avise al personal de informática: el disco puede estar dañado o desconectado. La operación "
     "no se completó."},
};

// SQLite says "full" both of a full disk and of a table whose key reached
// the greatest number a key holds (an application stored with an enormous
// Posicion): then the register takes no new row, and freeing space would
// not help.
const TextoCausa ClavesAgotadas = {
    CausaDatos::DiscoLleno,
    "La base de datos %1 no admite más solicitudes: la numeración de Posicion llegó al mayor número "
    "posible.",
    "Avise al personal de informática: una solicitud guardada con un número de Posicion enorme (por "
    "ejemplo, traída de otro sistema) agotó la numeración; liberar espacio en el disco no lo resuelve. "
    "La operación no se completó."};

// Whether a table of the SQLite file has handed out its greatest key, as
// the file itself says (another connection, which only reads).
bool clavesAgotadas(const OrigenDatos& origen)
{
    // Only a native SQLite file with a known path can be opened for this check; other engines
    // never report exhausted keys here.
    if (origen.motor != OrigenDatos::Motor::SQLite || origen.ruta.isEmpty()) {
        return false;
    }
    sqlite3* base = nullptr;
    sqlite3_stmt* consulta = nullptr;
    // The steps short-circuit: each runs only when the one before succeeded. A file with no
    // AUTOINCREMENT table has no sqlite_sequence, so the prepare fails and the result is false.
    // The read-only open keeps the check from writing to the database.
    const bool agotadas =
        sqlite3_open_v2(QFile::encodeName(origen.ruta).constData(), &base, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(base, "SELECT 1 FROM sqlite_sequence WHERE seq = 9223372036854775807", -1, &consulta,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(consulta) == SQLITE_ROW;
    // Reached on every path; SQLite accepts null here, so a failed open or prepare is still
    // cleaned up.
    sqlite3_finalize(consulta);
    sqlite3_close(base);
    return agotadas;
}

const TextoCausa* textoDe(CausaDatos causa, const OrigenDatos& origen)
{
    // Checked first because ClavesAgotadas shares the DiscoLleno cause with the full-disk text and
    // must win over it when the file shows the greatest key.
    if (causa == CausaDatos::DiscoLleno && clavesAgotadas(origen)) {
        return &ClavesAgotadas;
    }
    for (const TextoCausa& t : TextosCausa) {
        if (t.causa == causa) {
            return &t;
        }
    }
    // Otra and ClaveDuplicada have no entry, so MensajeFalla falls back to its generic text built
    // from the context.
    return nullptr;
}

}  // namespace

CausaDatos ClasificaFalla(const FallaMotor& falla, OrigenDatos::Motor motor)
{
    // A SQLSTATE decides when it is known: PostgreSQL's "23505" gives ClaveDuplicada whatever the
    // code says. Only an unknown state lets the code decide, read as SQLite's number or as another
    // SQLSTATE.
    CausaDatos causa = causaEstado(falla.estado);
    if (causa == CausaDatos::Otra) {
        causa = falla.sqlite ? causaSqlite(falla) : causaEstado(falla.codigo);
    }
    // A server that cannot be reached at the start is a connection refused,
    // whatever the driver says.
    if (falla.alAbrir && motor != OrigenDatos::Motor::SQLite &&
        (causa == CausaDatos::Otra || causa == CausaDatos::SinServidor)) {
        causa = CausaDatos::SinConexion;
    }
    return causa;
}

QString MensajeFalla(CausaDatos causa, const OrigenDatos& origen, const QString& contexto,
                     const QString& detalle)
{
    QString texto;
    if (const TextoCausa* t = textoDe(causa, origen)) {
        texto = QString::fromUtf8(t->razon).arg(origen.nombreVisible()) + QLatin1Char('\n') +
                QString::fromUtf8(t->accion);
    } else {
        // The generic text names the operation from `contexto`, since no cause-specific reason
        // applies.
        texto = QStringLiteral("%1 (base de datos %2).\nSi se repite, avise al personal de "
                               "informática con el texto de este mensaje.")
                    .arg(contexto, origen.nombreVisible());
    }
    // A blank detail adds nothing; otherwise the trimmed engine text becomes the message's last
    // lines, as ErrorDatos expects.
    if (!detalle.trimmed().isEmpty()) {
        texto += QStringLiteral("\n\nDetalle: ") + detalle.trimmed();
    }
    return texto;
}

QString EstadoOdbc(const QVariant& manejador, bool esSentencia)
{
    // The driver exposes its handle as a QVariant holding void*; any other type, or no handle,
    // yields an empty state.
    if (!manejador.isValid() || qstrcmp(manejador.typeName(), "void*") != 0) {
        return {};
    }
    SQLHANDLE h = *static_cast<SQLHANDLE const*>(manejador.constData());
    if (!h) {
        return {};
    }
    SQLCHAR estado[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER nativo = 0;
    SQLSMALLINT largo = 0;
    // Reads only the first diagnostic record and passes a null message buffer, so only the
    // five-character state is filled.
    const SQLRETURN r = SQLGetDiagRec(esSentencia ? SQL_HANDLE_STMT : SQL_HANDLE_DBC, h, 1, estado,
                                      &nativo, nullptr, 0, &largo);
    if (!SQL_SUCCEEDED(r)) {
        return {};
    }
    // The buffer is zero-initialised and one byte longer than a SQLSTATE, so the text always ends
    // in a terminator.
    return QString::fromLatin1(reinterpret_cast<const char*>(estado));
}

bool FuenteOdbcDefinida(const QString& nombre)
{
    SQLHENV entorno = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &entorno))) {
        return false;
    }
    SQLSetEnvAttr(entorno, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool definida = false;
    SQLCHAR fuente[SQL_MAX_DSN_LENGTH + 1] = {};
    SQLCHAR descripcion[256] = {};
    SQLSMALLINT largoFuente = 0;
    SQLSMALLINT largoDescripcion = 0;
    // Starts with SQL_FETCH_FIRST and continues with SQL_FETCH_NEXT. The loop stops at the first
    // name that matches without regard to case, or when SQLDataSources stops succeeding at the end
    // of the list.
    for (SQLUSMALLINT direccion = SQL_FETCH_FIRST;
         !definida && SQL_SUCCEEDED(SQLDataSources(entorno, direccion, fuente, sizeof fuente, &largoFuente,
                                                   descripcion, sizeof descripcion, &largoDescripcion));
         direccion = SQL_FETCH_NEXT) {
        definida = QString::fromLocal8Bit(reinterpret_cast<const char*>(fuente))
                       .compare(nombre, Qt::CaseInsensitive) == 0;
    }
    // The environment is released whether or not the name was found; only a failed allocation
    // returns without one.
    SQLFreeHandle(SQL_HANDLE_ENV, entorno);
    return definida;
}
