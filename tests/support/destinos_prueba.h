#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// A destination no output file may be written to, and why the program
// refuses it.
struct DestinoRechazado {
    QString ruta;
    QString motivo;
};

// Made in `carpeta` (never the system's own /dev, which a faulty writer
// could replace): a folder, a named pipe and, when the test runs as root, a
// device like /dev/full; with them the files of the SQLite database
// `baseSqlite`, none when it is empty, which are only looked at.
std::vector<DestinoRechazado> DestinosRechazados(const QString& carpeta, const QString& baseSqlite);

// A folder on a small disk of its own, full but for `libres` bytes: a tmpfs
// mounted for the test. Mounting takes root; montado() says whether the
// folder is there, so that a test without it can say it skipped.
class DiscoLleno {
public:
    explicit DiscoLleno(qint64 libres);
    ~DiscoLleno();
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

    bool montado() const { return montado_; }
    QString ruta(const QString& nombre) const;
    // A file that was there before the disk filled up.
    void escribe(const QString& nombre, const QByteArray& contenido);

private:
    // Fills the disk, then gives back what the test leaves free.
    void llena();

    QTemporaryDir punto_;
    qint64 libres_;
    bool montado_ = false;
};
