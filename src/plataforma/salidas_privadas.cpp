/*
 * Decides the modes of output files and folders from a per-user setting and applies them in three
 * ways: as explicit permissions, as a process file-creation mask held for a scope, and when
 * folders are created. The setting is read afresh on every call, so a change takes effect on the
 * next output.
 */
#include "plataforma/salidas_privadas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

bool legiblesPorGrupo()
{
    // This is the user setting salidas/legiblesPorGrupo; it is false when absent.
    return QSettings(QStringLiteral("licencias"), QStringLiteral("licencias"))
        .value(QStringLiteral("salidas/legiblesPorGrupo"), false)
        .toBool();
}

}  // namespace

QFileDevice::Permissions PermisosArchivoSalida()
{
    // Owner read and write gives 0600; the setting adds group read, giving 0640.
    QFileDevice::Permissions permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (legiblesPorGrupo()) {
        permisos |= QFileDevice::ReadGroup;
    }
    return permisos;
}

QFileDevice::Permissions PermisosCarpetaSalida()
{
    // Folders need execute to be entered: 0700, or 0750 with the setting.
    QFileDevice::Permissions permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (legiblesPorGrupo()) {
        permisos |= QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    }
    return permisos;
}

#ifndef _WIN32
// What the mask takes away: everything the output mode does not give.
MascaraSalida::MascaraSalida() : anterior_(::umask(legiblesPorGrupo() ? 0137 : 0177)) {}
// Restores the mask the constructor replaced. While that mask is in force, 0177 turns a file
// created with mode 0666 into 0600, and 0137 turns it into 0640, matching PermisosArchivoSalida.
MascaraSalida::~MascaraSalida() { ::umask(anterior_); }
#else
MascaraSalida::MascaraSalida() = default;
MascaraSalida::~MascaraSalida() = default;
#endif

bool CreaCarpetaSalida(const QString& carpeta)
{
    // The path is made absolute so that the walk upward ends at the root, whose parent is itself.
    const QString absoluta = QFileInfo(carpeta).absoluteFilePath();
    if (QFileInfo(absoluta).isDir()) {
        return true;
    }
    const QString arriba = QFileInfo(absoluta).absolutePath();
    // Parents are made first, outermost down. For a/b/c with only a present, the recursion stops
    // at a, then makes b, then c.
    if (arriba != absoluta && !CreaCarpetaSalida(arriba)) {
        return false;
    }
    // setPermissions sets the mode afterwards, whatever mkdir left. A file already at the path
    // makes mkdir fail and the result false.
    return QDir().mkdir(absoluta, PermisosCarpetaSalida()) &&
           QFile::setPermissions(absoluta, PermisosCarpetaSalida());
}
