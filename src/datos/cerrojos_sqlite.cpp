/*
 * Makes SQLite's record locks belong to a private open file description instead of the process, by
 * swapping the default VFS's fcntl and close for wrappers. Each lock request is turned into its
 * open-file-description form and made through one duplicate descriptor per file, shared by all of
 * SQLite's descriptors of that file. The close wrapper counts those descriptors and closes the
 * duplicate with the last one. Both wrappers share the maps below under one mutex.
 */
#include "datos/cerrojos_sqlite.h"

#include <sqlite3.h>

#include <mutex>

#if defined(__linux__)

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using Fcntl = int (*)(int, int, ...);
using Cierre = int (*)(int);

// The VFS's own calls, saved before the swap; every real call below goes through them.
Fcntl fcntlDelSistema = nullptr;
Cierre cierreDelSistema = nullptr;

using Archivo = std::pair<dev_t, ino_t>;

// The description that holds a file's locks: a duplicate of the first
// descriptor SQLite locked it through, kept open while any of SQLite's
// descriptors of that file is open.
struct Titular {
    int descripcion = -1;
    std::set<int> descriptores;
};

std::mutex cerrojo;
// Keyed by device and inode, so two connections to one file share one holder; archivoDe lets close
// find a descriptor's file.
std::map<Archivo, Titular> titulares;
std::map<int, Archivo> archivoDe;

// The descriptor that carries the locks of the file `fd` is open on.
int titularDe(int fd)
{
    struct stat datos {};
    // A file that cannot be identified keeps its lock on its own descriptor, as before.
    if (fstat(fd, &datos) != 0) {
        return fd;
    }
    const Archivo archivo{datos.st_dev, datos.st_ino};
    std::lock_guard guardia(cerrojo);
    Titular& titular = titulares[archivo];
    if (titular.descripcion < 0) {
        // The duplicate shares fd's open file description, so that description and its locks
        // outlive fd itself; CLOEXEC keeps it out of child processes.
        titular.descripcion = fcntlDelSistema(fd, F_DUPFD_CLOEXEC, 0);
        if (titular.descripcion < 0) {
            titulares.erase(archivo);
            return fd;
        }
    }
    titular.descriptores.insert(fd);
    archivoDe[fd] = archivo;
    return titular.descripcion;
}

int ordenPropia(int orden)
{
    switch (orden) {
    case F_SETLK:
        return F_OFD_SETLK;
    case F_SETLKW:
        return F_OFD_SETLKW;
    default:
        return F_OFD_GETLK;
    }
}

int cerrojoPropio(int fd, int orden, struct flock* cerrojoPedido)
{
    struct flock propio = *cerrojoPedido;
    // Open-file-description locks require l_pid to be zero.
    propio.l_pid = 0;
    const int resultado = fcntlDelSistema(titularDe(fd), ordenPropia(orden), &propio);
    if (resultado != 0 && errno == EINVAL) {
        // A kernel or file system without such locks: the classic ones.
        return fcntlDelSistema(fd, orden, cerrojoPedido);
    }
    if (orden == F_GETLK) {
        *cerrojoPedido = propio;
    }
    return resultado;
}

int fcntlSqlite(int fd, int orden, ...)
{
    va_list argumentos;
    va_start(argumentos, orden);
    int resultado;
    switch (orden) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
        // Lock commands carry a struct flock pointer; F_GETFD and F_GETFL carry nothing, the rest
        // an int.
        resultado = cerrojoPropio(fd, orden, va_arg(argumentos, struct flock*));
        break;
    case F_GETFD:
    case F_GETFL:
        resultado = fcntlDelSistema(fd, orden);
        break;
    default:
        resultado = fcntlDelSistema(fd, orden, va_arg(argumentos, int));
        break;
    }
    va_end(argumentos);
    return resultado;
}

int cierreSqlite(int fd)
{
    int descripcionLibre = -1;
    {
        std::lock_guard guardia(cerrojo);
        if (const auto archivo = archivoDe.find(fd); archivo != archivoDe.end()) {
            Titular& titular = titulares[archivo->second];
            titular.descriptores.erase(fd);
            // E.g. descriptors 7 and 9 share holder 12: closing 7 leaves {9}; closing 9 empties
            // the set, and 12 closes too.
            if (titular.descriptores.empty()) {
                descripcionLibre = titular.descripcion;
                titulares.erase(archivo->second);
            }
            archivoDe.erase(archivo);
        }
    }
    if (descripcionLibre >= 0) {
        // Closed outside the mutex, after the maps no longer name it.
        cierreDelSistema(descripcionLibre);
    }
    return cierreDelSistema(fd);
}

void instala()
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    // Only a version 3 VFS offers these hooks; without them locks stay classic.
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall) {
        return;
    }
    fcntlDelSistema = reinterpret_cast<Fcntl>(vfs->xGetSystemCall(vfs, "fcntl"));
    cierreDelSistema = reinterpret_cast<Cierre>(vfs->xGetSystemCall(vfs, "close"));
    if (!fcntlDelSistema || !cierreDelSistema) {
        return;
    }
    vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&fcntlSqlite));
    vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&cierreSqlite));
}

}  // namespace

void ProtegeCerrojosSqlite()
{
    static std::once_flag unaVez;
    std::call_once(unaVez, instala);
}

#else

// Elsewhere a lock belongs to the handle that took it.
void ProtegeCerrojosSqlite()
{
}

#endif
