/*
 * Writes output files so that a destination is replaced only by a complete file. ArchivoSalida
 * refuses unfit destinations and writes into a uniquely named temporary file beside the
 * destination. On termina it flushes, checks, syncs and renames that file over the destination,
 * and it removes the file on any failure or on destruction. Each failure leaves a Spanish reason
 * in motivo_, built from the system error table, the disk's free space or the kind of Qt error.
 * The free functions compare paths, list a SQLite database's companion files and word folder,
 * system and device errors the same way. Call abre or reserva before using dispositivo, then
 * termina.
 */
#include "salidas/archivo_salida.h"

#include "plataforma/salidas_privadas.h"

#include "datos/conexion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// Built from UTF-16 so that accented names reach std::filesystem without passing through a narrow
// code page.
fs::path rutaDe(const QString& ruta)
{
    return fs::path(QDir::toNativeSeparators(ruta).toStdU16String());
}

QString visible(const QString& ruta)
{
    return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(ruta));
}

}  // namespace

// When both paths exist the filesystem decides, so a link and the file it points to match.
// Otherwise each side is compared as its folder's canonical path plus its file name, using the
// absolute folder when the folder does not exist.
bool MismoArchivo(const QString& a, const QString& b)
{
    std::error_code error;
    if (fs::exists(rutaDe(a), error) && fs::exists(rutaDe(b), error)) {
        return fs::equivalent(rutaDe(a), rutaDe(b), error);
    }
    const auto lugar = [](const QString& ruta) {
        const QFileInfo info(ruta);
        const QString carpeta = QFileInfo(info.absolutePath()).canonicalFilePath();
        return QDir(carpeta.isEmpty() ? info.absolutePath() : carpeta).filePath(info.fileName());
    };
    return lugar(a) == lugar(b);
}

namespace {

// The nearest part of a path that exists, which says why the rest of it
// cannot be made.
QString parteExistente(const QString& ruta)
{
    // Climbs one parent at a time and stops at the root, where absolutePath gives back the same
    // path. Example: "/srv/x/y" with only "/srv" existing returns "/srv".
    QString parte = QDir::cleanPath(QDir(ruta).absolutePath());
    while (!QFileInfo::exists(parte)) {
        const QString arriba = QFileInfo(parte).absolutePath();
        if (arriba == parte) {
            break;
        }
        parte = arriba;
    }
    return parte;
}

QString archivoEnLugarDeCarpeta(const QString& archivo)
{
    return QStringLiteral("%1 es un archivo y no una carpeta: elija otra carpeta o quite ese archivo")
        .arg(visible(archivo));
}

// What the system's error numbers mean for the clerk who reads the message.
struct MotivoNumero {
    int numero;
    const char* motivo;
};
// Searched in order and the first match wins; entries under #ifdef exist only where the platform
// defines that number.
const MotivoNumero MotivosSistema[] = {
    {ENOSPC, "el disco se llenó"},
#ifdef EDQUOT
    {EDQUOT, "el disco se llenó: se agotó el espacio que este usuario tiene en él"},
#endif
    {EFBIG, "el archivo es más grande de lo que ese disco admite"},
    {EROFS, "el disco es de solo lectura"},
    {EACCES, "no tiene permiso para escribir ahí"},
    {EPERM, "el sistema no permite esa operación en ese archivo o carpeta"},
    {ENOENT, "no existe la carpeta o el archivo"},
    {ENOTDIR, "una parte de la ruta es un archivo y no una carpeta"},
    {EISDIR, "es una carpeta, no un archivo"},
    {ENAMETOOLONG, "el nombre del archivo o de la ruta es demasiado largo"},
    {EEXIST, "ya existe un archivo con ese nombre"},
    {ELOOP, "la ruta da vueltas entre enlaces"},
    {EBUSY, "el archivo está en uso"},
    {ETXTBSY, "el archivo está en uso"},
    {EMFILE, "el programa tiene demasiados archivos abiertos"},
    {ENFILE, "el sistema tiene demasiados archivos abiertos"},
    {EIO, "el disco falló al leer o escribir (puede estar dañado o desconectado)"},
    {ENXIO, "el dispositivo no está disponible"},
    {ENODEV, "el dispositivo no está disponible"},
    {EXDEV, "el archivo y su destino están en discos distintos"},
    {EINVAL, "ese disco no admite el nombre o la operación"},
    {ENOMEM, "falta memoria"},
#ifdef ESTALE
    {ESTALE, "el disco de red dejó de responder"},
#endif
    {ETIMEDOUT, "el disco de red no respondió a tiempo"},
    {EAGAIN, "el archivo está ocupado; vuelva a intentarlo"},
};

// The reason of the table for the system's error behind a file's failure.
// Qt words that error (in the language of its translations); the same
// words name the number.
std::optional<QString> motivoNumerado(const QFileDevice& archivo)
{
    // No error gives no reason. Otherwise Qt's errorString is matched against qt_error_string of
    // each listed number, so only errors that Qt worded with the system's own text are found.
    if (archivo.error() == QFileDevice::NoError) {
        return std::nullopt;
    }
    const QString dicho = archivo.errorString();
    for (const MotivoNumero& m : MotivosSistema) {
        if (dicho == qt_error_string(m.numero)) {
            return QString::fromUtf8(m.motivo);
        }
    }
    return std::nullopt;
}

// A disk with less room than this took the last write only in part.
constexpr qint64 EspacioDeDiscoLleno = 64 * 1024;

// Measured on the file's folder; a volume Qt cannot read never counts as full. Example: 65535
// bytes free is under 64 KiB and counts as full.
bool discoLleno(const QString& ruta)
{
    const QStorageInfo disco(QFileInfo(ruta).absolutePath());
    return disco.isValid() && disco.bytesAvailable() < EspacioDeDiscoLleno;
}

// Why a file could not be written, from what the system said. A write the
// disk took only in part says no number: the disk then says whether it is
// full.
QString causaEscritura(const QFileDevice& archivo)
{
    // Order of checks: the system's own reason, then a nearly full disk, then the kind of Qt
    // error.
    if (const auto motivo = motivoNumerado(archivo)) {
        return *motivo;
    }
    if (discoLleno(archivo.fileName())) {
        return MotivoSistema(ENOSPC);
    }
    return archivo.error() == QFileDevice::OpenError ? QStringLiteral("no se pudo crear el archivo")
                                                     : QStringLiteral("no se pudo escribir el archivo completo");
}

// Everything written reaches the disk before the file takes the
// destination's name, and the new name before the write counts as done.
bool sincroniza(const QString& ruta)
{
#ifndef _WIN32
    // The path is opened read-only just to get a descriptor for fsync; termina also passes the
    // destination's folder here.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const bool hecho = ::fsync(fd) == 0;
    // errno is saved across close so that the caller's MotivoSistema(errno) reports fsync's
    // failure and not close's.
    const int causa = errno;
    ::close(fd);
    errno = causa;
    return hecho;
#else
    // On Windows nothing is synced and success is reported.
    Q_UNUSED(ruta);
    return true;
#endif
}

}  // namespace

// The unbuffered device that dispositivo hands out: each write goes straight to temporal_, looping
// until the whole block is taken, and any write that stops short is recorded.
class ArchivoSalida::Escritura : public QIODevice {
public:
    explicit Escritura(QFile& archivo) : archivo_(archivo) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool incompleta() const { return incompleta_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A disk that takes part of a block says why it takes no more on the
    // next try.
    qint64 writeData(const char* datos, qint64 largo) override
    {
        qint64 escritos = 0;
        while (escritos < largo) {
            const qint64 parte = archivo_.write(datos + escritos, largo - escritos);
            // A write of zero or less ends the loop; the bytes already taken are reported, and -1
            // only when there were none. Either way incompleta_ stays set for termina to see.
            if (parte <= 0) {
                incompleta_ = true;
                return escritos > 0 ? escritos : -1;
            }
            escritos += parte;
        }
        return escritos;
    }

private:
    QFile& archivo_;
    bool incompleta_ = false;
};

// Nothing touches the disk here; protegidos lists the files the destination must never be.
ArchivoSalida::ArchivoSalida(const QString& destino, QStringList protegidos)
    : destino_(destino), protegidos_(std::move(protegidos))
{
}

ArchivoSalida::~ArchivoSalida()
{
    // A file that was never finished is removed, so an early return leaves no temporary file
    // behind.
    descarta();
}

QIODevice& ArchivoSalida::dispositivo()
{
    // Made once, over temporal_, on the first request; its writes reach the file only after abre
    // has opened it.
    if (!escritura_) {
        escritura_ = std::make_unique<Escritura>(temporal_);
    }
    return *escritura_;
}

// Checks, in this order: an empty name, a protected file, a folder, a file that is not regular, a
// missing folder. A destination that does not exist passes the status checks. Example: for
// "/data/out/f.txt" where "/data" exists but "out" does not, the reason is that the folder
// «/data/out» does not exist; if "/data/out" is a file, the reason says so instead.
std::optional<QString> ArchivoSalida::rechazo(const QString& destino, const QStringList& protegidos)
{
    if (destino.trimmed().isEmpty()) {
        return QStringLiteral("falta el nombre del archivo");
    }
    for (const QString& propio : protegidos) {
        if (MismoArchivo(destino, propio)) {
            return QStringLiteral("%1 es un archivo de la base de datos en uso y no se reemplaza")
                .arg(visible(destino));
        }
    }
    std::error_code error;
    const fs::file_status estado = fs::status(rutaDe(destino), error);
    if (estado.type() == fs::file_type::directory) {
        return QStringLiteral("%1 es una carpeta, no un archivo").arg(visible(destino));
    }
    if (fs::exists(estado) && estado.type() != fs::file_type::regular) {
        return QStringLiteral("%1 no es un archivo común (es un dispositivo o un canal del sistema)")
            .arg(visible(destino));
    }
    const QString carpeta = QFileInfo(destino).absolutePath();
    if (!QFileInfo(carpeta).isDir()) {
        const QFileInfo parte(parteExistente(carpeta));
        return parte.isDir() ? QStringLiteral("no existe la carpeta %1").arg(visible(carpeta))
                             : archivoEnLugarDeCarpeta(parte.filePath());
    }
    return std::nullopt;
}

bool ArchivoSalida::abre()
{
    return creaTemporal();
}

bool ArchivoSalida::reserva()
{
    // Creates the empty temporary file and closes it, so termina skips the flush checks and goes
    // straight to completo, the sync and the rename.
    if (!creaTemporal()) {
        return false;
    }
    temporal_.close();
    return true;
}

bool ArchivoSalida::creaTemporal()
{
    // A refused destination creates nothing and keeps the reason.
    if (const auto rechazado = rechazo(destino_, protegidos_)) {
        motivo_ = *rechazado;
        return false;
    }
    // Beside the destination, so that the rename never crosses disks; a
    // name of its own, so that two writers never share it.
    const QString base = QStringLiteral("%1.parcial-%2").arg(QFileInfo(destino_).absoluteFilePath())
                             .arg(QCoreApplication::applicationPid());
    // Up to 100 names are tried: base, then base-1 to base-99. NewOnly fails on a name that
    // already exists, which moves on to the next one; any other failure stops at once. Example:
    // for "/out/f.txt" in process 4120 the first name tried is "/out/f.txt.parcial-4120".
    for (int intento = 0; intento < 100; ++intento) {
        temporal_.setFileName(intento == 0 ? base : QStringLiteral("%1-%2").arg(base).arg(intento));
        if (temporal_.open(QIODevice::WriteOnly | QIODevice::NewOnly, PermisosArchivoSalida())) {
            // Exactly the output mode, whatever the file-creation mask took.
            return temporal_.setPermissions(PermisosArchivoSalida()) || falla(causaEscritura(temporal_));
        }
        if (temporal_.exists()) {
            continue;
        }
        break;
    }
    // The reason comes from the last attempt. The file name is cleared so that termina and
    // descarta see that there is no temporary file.
    motivo_ = causaEscritura(temporal_);
    temporal_.setFileName(QString());
    return false;
}

bool ArchivoSalida::termina(const std::function<bool(const QString& ruta)>& completo)
{
    // No temporary file (never made, already finished or discarded) means nothing to finish, and
    // motivo_ keeps any reason set earlier.
    if (temporal_.fileName().isEmpty()) {
        return false;
    }
    if (temporal_.isOpen()) {
        // The flush, then Qt's error state, then a short write seen by Escritura: any of these
        // discards the temporary file and keeps the cause.
        const bool escrito = temporal_.flush() && temporal_.error() == QFileDevice::NoError &&
                             !(escritura_ && escritura_->incompleta());
        if (!escrito) {
            return falla(causaEscritura(temporal_));
        }
        temporal_.close();
        if (temporal_.error() != QFileDevice::NoError) {
            return falla(causaEscritura(temporal_));
        }
    }
    // The optional completo check reads the closed file by its path; if it fails with under 64 KiB
    // free, the disk is said to be full.
    if (completo && !completo(temporal_.fileName())) {
        return falla(discoLleno(temporal_.fileName()) ? MotivoSistema(ENOSPC)
                                                      : QStringLiteral("el archivo no quedó completo"));
    }
    if (!sincroniza(temporal_.fileName())) {
        return falla(QStringLiteral("el archivo no llegó entero al disco (%1)").arg(MotivoSistema(errno)));
    }
    std::error_code error;
    // The temporary file shares the destination's folder, so the rename never crosses disks and
    // replaces the destination in one step.
    fs::rename(rutaDe(temporal_.fileName()), rutaDe(destino_), error);
    if (error) {
        return falla(QStringLiteral("no se pudo reemplazar %1: %2").arg(visible(destino_), MotivoSistema(error.value())));
    }
    // The result is ignored because the destination already holds the new file.
    sincroniza(QFileInfo(destino_).absolutePath());
    // From here on descarta, and so the destructor, leaves the file alone.
    terminado_ = true;
    temporal_.setFileName(QString());
    return true;
}

bool ArchivoSalida::falla(const QString& motivo)
{
    // Every failure after creation goes through here: the reason is kept, the temporary file is
    // removed, and false is returned for the caller to pass on.
    motivo_ = motivo;
    descarta();
    return false;
}

void ArchivoSalida::descarta()
{
    // Called on failure and from the destructor. A finished file or one never created is left
    // alone, and a second call does nothing because the name was cleared.
    if (terminado_ || temporal_.fileName().isEmpty()) {
        return;
    }
    temporal_.close();
    temporal_.remove();
    temporal_.setFileName(QString());
}

QStringList ArchivosDeLaBase(Conexion& conexion)
{
    // A connection without a SQLite file gives an empty list, so no file is protected.
    return ArchivosDeLaBase(conexion.archivoSqlite());
}

QStringList ArchivosDeLaBase(const QString& archivoSqlite)
{
    if (archivoSqlite.isEmpty()) {
        return {};
    }
    // Example: "/db/reg.sqlite" also protects "/db/reg.sqlite-wal", "-shm" and "-journal" beside
    // it.
    return {archivoSqlite, archivoSqlite + QStringLiteral("-wal"),
            archivoSqlite + QStringLiteral("-shm"), archivoSqlite + QStringLiteral("-journal")};
}

QString MotivoCarpeta(const QString& carpeta)
{
    // Explains a folder that could not be created from its nearest existing part: a file in the
    // way, then a folder without write permission, else a general message.
    const QFileInfo parte(parteExistente(carpeta));
    if (parte.exists() && !parte.isDir()) {
        return archivoEnLugarDeCarpeta(parte.filePath());
    }
    if (parte.isDir() && !parte.isWritable()) {
        return QStringLiteral("no tiene permiso para crear carpetas en %1").arg(visible(parte.filePath()));
    }
    return QStringLiteral("no se pudo crear la carpeta %1").arg(visible(carpeta));
}

bool EscribeTextoUtf8(QIODevice& destino, const std::function<void(QTextStream&)>& escribe)
{
    // The result is the stream's status after the flush, so a device that refuses the bytes gives
    // false.
    QTextStream salida(&destino);
    salida.setEncoding(QStringConverter::Utf8);
    escribe(salida);
    salida.flush();
    return salida.status() == QTextStream::Ok;
}

QString MotivoSistema(int numero)
{
    for (const MotivoNumero& m : MotivosSistema) {
        if (m.numero == numero) {
            return QString::fromUtf8(m.motivo);
        }
    }
    // A number missing from the table is given by its value, for example "el sistema respondió con
    // el error número 9999".
    return QStringLiteral("el sistema respondió con el error número %1").arg(numero);
}

QString MotivoArchivo(const QIODevice& dispositivo)
{
    // A device that is not a file, or a file error missing from the table, falls back on open,
    // write or read wording; the wording for write or read follows whether the device is open for
    // writing.
    const auto* archivo = qobject_cast<const QFileDevice*>(&dispositivo);
    if (const auto motivo = archivo ? motivoNumerado(*archivo) : std::nullopt) {
        return *motivo;
    }
    if (archivo && archivo->error() == QFileDevice::OpenError) {
        return QStringLiteral("no se pudo abrir el archivo");
    }
    return dispositivo.isWritable() ? QStringLiteral("no se pudo escribir el archivo")
                                    : QStringLiteral("no se pudo leer el archivo");
}
