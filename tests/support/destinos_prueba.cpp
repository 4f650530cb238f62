#include "destinos_prueba.h"

#include <QDir>
#include <QFile>

#ifdef __linux__
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {
const QString Relleno = QStringLiteral(".relleno");
}

DiscoLleno::DiscoLleno(qint64 libres) : libres_(libres)
{
#ifdef __linux__
    montado_ = ::geteuid() == 0 &&
               ::mount("tmpfs", QFile::encodeName(punto_.path()).constData(), "tmpfs", 0,
                       "size=256k") == 0;
#endif
    if (montado_) {
        llena();
    }
}

DiscoLleno::~DiscoLleno()
{
#ifdef __linux__
    if (montado_) {
        ::umount2(QFile::encodeName(punto_.path()).constData(), MNT_DETACH);
    }
#endif
}

QString DiscoLleno::ruta(const QString& nombre) const
{
    return QDir(punto_.path()).filePath(nombre);
}

void DiscoLleno::escribe(const QString& nombre, const QByteArray& contenido)
{
    QFile::resize(ruta(Relleno), 0);
    QFile archivo(ruta(nombre));
    archivo.open(QIODevice::WriteOnly);
    archivo.write(contenido);
    archivo.close();
    llena();
}

void DiscoLleno::llena()
{
    QFile relleno(ruta(Relleno));
    relleno.open(QIODevice::Append | QIODevice::Unbuffered);
    const QByteArray bloque(4096, 'x');
    while (relleno.write(bloque) == bloque.size()) {
    }
    relleno.resize(std::max<qint64>(0, relleno.size() - libres_));
}

std::vector<DestinoRechazado> DestinosRechazados(const QString& carpeta, const QString& baseSqlite)
{
    const auto entre = [](const QString& ruta) { return QStringLiteral("«%1»").arg(ruta); };
    const QString subcarpeta = QDir(carpeta).filePath(QStringLiteral("carpeta"));
    QDir(carpeta).mkdir(QStringLiteral("carpeta"));
    std::vector<DestinoRechazado> destinos{{subcarpeta, entre(subcarpeta) + " es una carpeta, no un archivo"}};
    const auto noComun = [&](const QString& ruta) {
        destinos.push_back(
            {ruta, entre(ruta) + " no es un archivo común (es un dispositivo o un canal del sistema)"});
    };
#ifdef __linux__
    const QString canal = QDir(carpeta).filePath(QStringLiteral("canal"));
    if (::mkfifo(QFile::encodeName(canal).constData(), 0600) == 0) {
        noComun(canal);
    }
    const QString dispositivo = QDir(carpeta).filePath(QStringLiteral("dispositivo"));
    if (::geteuid() == 0 &&
        ::mknod(QFile::encodeName(dispositivo).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        noComun(dispositivo);
    }
#endif
    if (!baseSqlite.isEmpty()) {
        for (const QString& propio : {baseSqlite, baseSqlite + "-wal", baseSqlite + "-shm"}) {
            destinos.push_back(
                {propio, entre(propio) + " es un archivo de la base de datos en uso y no se reemplaza"});
        }
    }
    return destinos;
}
