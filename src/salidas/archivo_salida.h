#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QTextStream;

class Conexion;

// A file the program writes for someone else to read (a PDF, a listing, a
// registry file), written whole or not at all: under a temporary name in the
// destination's own folder, checked, and only then renamed over the
// destination. A full disk, a failing writer or a run cut short leave the
// earlier file as it was. A destination that is no regular file (a folder, a
// device) or that is one of the database's own files is refused before
// anything is written.
class ArchivoSalida {
public:
    // `protegidos`: files the destination must never be (ArchivosDeLaBase).
    explicit ArchivoSalida(const QString& destino, QStringList protegidos = {});
    // An unfinished write leaves no temporary file behind.
    ~ArchivoSalida();
    ArchivoSalida(const ArchivoSalida&) = delete;
    ArchivoSalida& operator=(const ArchivoSalida&) = delete;

    // Refuses the destination, or creates the temporary file open for
    // writing into dispositivo(). False, with motivo(), when it cannot.
    bool abre();
    QIODevice& dispositivo();
    // For a writer that opens the file by its name (a PDF printer): the
    // temporary file is made and closed, and the writer is given its name.
    bool reserva();
    QString rutaTemporal() const { return temporal_.fileName(); }

    // Checks that everything reached the disk and that `completo`, when
    // given, finds the file whole, then renames it over the destination.
    // False, with motivo(), when anything failed: the destination is then
    // as it was.
    bool termina(const std::function<bool(const QString& ruta)>& completo = {});

    // What went wrong, in Spanish, as a clause to follow "No fue posible
    // escribir el archivo X: ".
    QString motivo() const { return motivo_; }
    const QString& destino() const { return destino_; }

    // Why `destino` cannot be written as an output file, if it cannot.
    static std::optional<QString> rechazo(const QString& destino, const QStringList& protegidos);

private:
    // The temporary file as its writer sees it: what the disk does not take
    // is remembered, also when the writer does not look at what was written.
    class Escritura;

    bool creaTemporal();
    bool falla(const QString& motivo);
    void descarta();

    QString destino_;
    QStringList protegidos_;
    QFile temporal_;
    std::unique_ptr<Escritura> escritura_;
    bool terminado_ = false;
    QString motivo_;
};

// The files of a SQLite database behind the connection (the file, its
// write-ahead log, its shared memory and its journal), which no output may
// overwrite; none for a server database.
QStringList ArchivosDeLaBase(Conexion& conexion);
// Writes text into a device as UTF-8; false when not all of it went.
bool EscribeTextoUtf8(QIODevice& destino, const std::function<void(QTextStream&)>& escribe);
QStringList ArchivosDeLaBase(const QString& archivoSqlite);
// Whether two paths name the same file: the same file on disk when both
// exist (also through a link), else the same place once both folders are
// resolved.
bool MismoArchivo(const QString& a, const QString& b);

// Why the system refused a file operation, in Spanish, from its error number
// (errno): the one table of the system's reasons a clerk reads. A full disk
// is always "el disco se llenó".
QString MotivoSistema(int numero);
// The same for the last failure of a file or device as Qt reports it.
QString MotivoArchivo(const QIODevice& dispositivo);

// Why a folder cannot be made where `carpeta` says: the part of its path
// that is a file, a folder the user may not write into, or the system's
// cause. In Spanish, as a clause.
QString MotivoCarpeta(const QString& carpeta);
