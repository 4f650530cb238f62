/*
 * Makes checked copies of a SQLite database and keeps a rotating set of daily ones. RespaldaSqlite
 * opens the source read-only and an empty owner-only file beside the destination, then copies
 * pages with SQLite's online backup. It sets the copy's journal to DELETE and runs a quick check,
 * and only then renames the copy over the destination and syncs the folder. RespaldosDiarios names
 * one copy per day from a prefix fixed in its constructor, and after writing today's copy removes
 * the oldest beyond Conservados. Each failed copy leaves as an ErrorDatos built by fallaRespaldo.
 */
#include "datos/respaldo.h"

#include "datos/cerrojos_sqlite.h"
#include "datos/conexion.h"
#include "datos/falla_motor.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Pages copied per step: the source is read in short steps, so a writer on
// another connection is not held up for the whole copy.
constexpr int PaginasPorPaso = 256;
// The pause after a step that finds the source busy or locked; the pauses add up toward
// Conexion::EsperaMs.
constexpr int PausaOcupadaMs = 50;

const QFileDevice::Permissions SoloDueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The two SQLite handles of a copy, closed however it ends.
struct Manejador {
    sqlite3* base = nullptr;
    // sqlite3_close_v2 on a null handle does nothing. A handle whose open failed is closed here
    // too.
    ~Manejador() { sqlite3_close_v2(base); }
};

[[noreturn]] void fallaRespaldo(const QString& archivo, const QString& destino, int codigo,
                                const QString& detalle)
{
    // Only the SQLite code is set, so ClasificaFalla picks the cause from it alone. A full disk
    // gets its own advice and every other cause gets the general one. The thrown error carries
    // that cause.
    FallaMotor falla;
    falla.codigo = QString::number(codigo);
    const CausaDatos causa = ClasificaFalla(falla, OrigenDatos::Motor::SQLite);
    const QString accion =
        causa == CausaDatos::DiscoLleno
            ? QStringLiteral("El disco del respaldo se llenó: libere espacio o indique otro destino.")
            : QStringLiteral("Revise que la base exista y se pueda leer, y que la carpeta del "
                             "respaldo exista y admita escritura.");
    throw ErrorDatos(QStringLiteral("No fue posible hacer el respaldo de la base de datos «%1» en "
                                    "«%2».\n%3 El respaldo anterior con ese nombre, si lo había, "
                                    "quedó intacto.\n\nDetalle: %4")
                         .arg(QDir::toNativeSeparators(archivo), QDir::toNativeSeparators(destino),
                              accion, detalle),
                     causa);
}

[[noreturn]] void fallaSqlite(const QString& archivo, const QString& destino, sqlite3* base)
{
    fallaRespaldo(archivo, destino, sqlite3_extended_errcode(base),
                  QString::fromUtf8(sqlite3_errmsg(base)));
}

void abreSqlite(const QString& ruta, int modo, Manejador& manejador, const QString& archivo,
                const QString& destino)
{
    // Called before every open this file makes.
    ProtegeCerrojosSqlite();
    const int rc = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &manejador.base, modo, nullptr);
    // On a failed open the library still hands back a handle holding the message, which is read
    // before Manejador closes it.
    if (rc != SQLITE_OK) {
        fallaSqlite(archivo, destino, manejador.base);
    }
    // Extended codes give fallaRespaldo the finer code of later failures. The busy timeout lets
    // opening and reading wait for another connection's lock for as long as Conexion waits.
    sqlite3_extended_result_codes(manejador.base, 1);
    sqlite3_busy_timeout(manejador.base, Conexion::EsperaMs);
}

// Runs a statement on the copy and gives the first column of its first row.
QString consultaCopia(sqlite3* base, const char* sql)
{
    sqlite3_stmt* sentencia = nullptr;
    QString valor;
    // Prepare failing, or no row coming back, leaves the empty text. Finalize accepts the null
    // statement that a failed prepare leaves.
    if (sqlite3_prepare_v2(base, sql, -1, &sentencia, nullptr) == SQLITE_OK &&
        sqlite3_step(sentencia) == SQLITE_ROW) {
        valor = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sentencia, 0)));
    }
    sqlite3_finalize(sentencia);
    return valor;
}

void copiaPaginas(sqlite3* fuente, sqlite3* copia, const QString& archivo, const QString& destino)
{
    sqlite3_backup* respaldo = sqlite3_backup_init(copia, "main", fuente, "main");
    if (!respaldo) {
        fallaSqlite(archivo, destino, copia);
    }
    int rc = SQLITE_OK;
    int ocupada = 0;
    // The busy count covers the whole copy and is not reset after a step that moves on, so the
    // copy gives up after EsperaMs / PausaOcupadaMs pauses in all. Any other code, SQLITE_DONE
    // among them, ends the loop at once.
    do {
        rc = sqlite3_backup_step(respaldo, PaginasPorPaso);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(PausaOcupadaMs);
            ++ocupada;
        }
    } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) &&
             ocupada * PausaOcupadaMs < Conexion::EsperaMs);
    // Finish runs before rc is judged, so the backup object is released on every path. Its own
    // result reports a failure of the last step.
    const int final = sqlite3_backup_finish(respaldo);
    if (rc != SQLITE_DONE) {
        // Leaving the loop with SQLITE_OK means the pauses ran out, so it is reported as busy.
        fallaRespaldo(archivo, destino, rc == SQLITE_OK ? SQLITE_BUSY : rc,
                      QString::fromUtf8(sqlite3_errstr(rc)));
    }
    if (final != SQLITE_OK) {
        fallaSqlite(archivo, destino, copia);
    }
}

// The rename and the folder entry reach the disk before the copy counts.
void sincronizaCarpeta(const QString& carpeta)
{
#ifndef _WIN32
    // Errors opening or syncing the folder are ignored: the copy is already in place.
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(carpeta);
#endif
}

void creaCarpetaPrivada(const QString& carpeta)
{
    // A folder that already exists keeps its permissions. Missing parents get default permissions;
    // only the last folder is made owner-only.
    if (!QDir(carpeta).exists() && QDir().mkpath(QFileInfo(carpeta).absolutePath())) {
        QDir().mkdir(carpeta, SoloDueno | QFileDevice::ExeOwner);
    }
}

}  // namespace

QString RespaldoParcial(const QString& destino)
{
    return destino + QStringLiteral(".parcial");
}

void RespaldaSqlite(const QString& archivo, const QString& destino)
{
    // canonicalFilePath is empty for a missing file, hence the exists test first: a destino that
    // does not exist yet cannot be the source.
    if (QFileInfo::exists(destino) &&
        QFileInfo(archivo).canonicalFilePath() == QFileInfo(destino).canonicalFilePath()) {
        fallaRespaldo(archivo, destino, SQLITE_MISUSE,
                      QStringLiteral("el destino es la misma base de datos"));
    }
    const QString parcial = RespaldoParcial(destino);
    // What a copy cut short left behind.
    QFile::remove(parcial);
    QFile::remove(parcial + QStringLiteral("-journal"));
    {
        // SQLite opens this file below without SQLITE_OPEN_CREATE, so it must exist. Creating it
        // here, owner-only and NewOnly, gives the copy these permissions rather than the process
        // defaults.
        QFile vacio(parcial);
        if (!vacio.open(QIODevice::WriteOnly | QIODevice::NewOnly, SoloDueno)) {
            fallaRespaldo(archivo, destino, SQLITE_CANTOPEN, vacio.errorString());
        }
    }
    {
        // The scope closes both handles before the rename, so no connection still holds the
        // partial file when it moves.
        Manejador fuente;
        Manejador copia;
        abreSqlite(archivo, SQLITE_OPEN_READONLY, fuente, archivo, destino);
        abreSqlite(parcial, SQLITE_OPEN_READWRITE, copia, archivo, destino);
        copiaPaginas(fuente.base, copia.base, archivo, destino);
        // The copy stands alone: no write-ahead log beside it.
        consultaCopia(copia.base, "PRAGMA journal_mode=DELETE");
        // quick_check answers exactly "ok" on success. A statement that could not run gives empty
        // text and is refused as well.
        const QString revision = consultaCopia(copia.base, "PRAGMA quick_check");
        if (revision != QLatin1String("ok")) {
            QFile::remove(parcial);
            fallaRespaldo(archivo, destino, SQLITE_CORRUPT,
                          QStringLiteral("la revisión de la copia dio: %1").arg(revision));
        }
    }
    std::error_code error;
    // The rename replaces an existing destino, so the earlier copy remains until the checked one
    // takes its place. UTF-16 paths keep names with accents intact.
    std::filesystem::rename(std::filesystem::path(parcial.toStdU16String()),
                            std::filesystem::path(destino.toStdU16String()), error);
    if (error) {
        QFile::remove(parcial);
        fallaRespaldo(archivo, destino, SQLITE_CANTOPEN, QString::fromLocal8Bit(error.message()));
    }
    sincronizaCarpeta(QFileInfo(destino).absolutePath());
}

RespaldosDiarios::RespaldosDiarios(QString archivoBase, QString carpeta)
    : archivoBase_(std::move(archivoBase)), carpeta_(std::move(carpeta))
{
    // The prefix is the database name without its last extension. The name stays plain only when
    // the database sits in the folder that holds `carpeta`, because absolutePath of a folder path
    // is its parent. Example: a database at datos/licencias.sqlite with carpeta datos/respaldos
    // gives "licencias". Elsewhere the prefix is "licencias-" plus the first 8 hex digits of the
    // SHA-1 of its absolute path.
    const QFileInfo base(archivoBase_);
    prefijo_ = base.completeBaseName();
    // A database outside the data folder keeps its own set, apart from
    // another one of the same name.
    if (base.absolutePath() != QFileInfo(carpeta_).absolutePath()) {
        prefijo_ += QLatin1Char('-') +
                    QString::fromLatin1(QCryptographicHash::hash(base.absoluteFilePath().toUtf8(),
                                                                 QCryptographicHash::Sha1)
                                            .toHex()
                                            .left(8));
    }
}

QString RespaldosDiarios::archivoDelDia(const QDate& dia) const
{
    // Gives carpeta/PREFIX-YYYY-MM-DD.sqlite.
    return QDir(carpeta_).filePath(
        QStringLiteral("%1-%2.sqlite").arg(prefijo_, dia.toString(QStringLiteral("yyyy-MM-dd"))));
}

QString RespaldosDiarios::archivoDelMomento(const QDateTime& momento) const
{
    return QDir(carpeta_).filePath(QStringLiteral("%1-%2.sqlite")
                                       .arg(prefijo_, momento.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
}

QStringList RespaldosDiarios::presentes() const
{
    // The question marks are escaped so they cannot form trigraphs. The pattern skips the
    // on-demand copies, whose names add a time after the date, and the .parcial files. Name order
    // is date order because the date parts have fixed widths.
    const QStringList nombres =
        QDir(carpeta_).entryList({prefijo_ + QStringLiteral("-\?\?\?\?-\?\?-\?\?.sqlite")},
                                 QDir::Files, QDir::Name);
    QStringList rutas;
    for (const QString& nombre : nombres) {
        rutas << QDir(carpeta_).filePath(nombre);
    }
    return rutas;
}

std::optional<QString> RespaldosDiarios::respaldaDia(const QDate& hoy)
{
    const QString destino = archivoDelDia(hoy);
    // Only the file's presence is checked, so a copy made earlier the same day is never redone.
    if (QFileInfo::exists(destino)) {
        return std::nullopt;
    }
    creaCarpetaPrivada(carpeta_);
    RespaldaSqlite(archivoBase_, destino);
    QStringList presentes = this->presentes();
    // The oldest copies go only after today's copy succeeded. With 9 daily copies present the
    // first 2 by name are removed. A failed removal is not reported.
    while (presentes.size() > Conservados) {
        QFile::remove(presentes.takeFirst());
    }
    return destino;
}

QString CarpetaRespaldos()
{
    const QString carpeta = QDir(OrigenDatos::carpetaDatos()).filePath(QStringLiteral("respaldos"));
    creaCarpetaPrivada(carpeta);
    return carpeta;
}

std::optional<QString> RespaldoDiario(Conexion& conexion, const QDate& hoy, const QString& carpeta)
{
    const QString archivo = conexion.archivoSqlite();
    // An empty path means the connection is not to a SQLite file, so there is nothing to copy.
    if (archivo.isEmpty()) {
        return std::nullopt;
    }
    return RespaldosDiarios(archivo, carpeta).respaldaDia(hoy);
}
