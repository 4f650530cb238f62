#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <memory>

// Every test drops and makes the tables of the shared database named by
// LICENCIAS_PRUEBA_DB anew, so two test processes on one such database
// would undo each other's rows: they take turns through a lock file.
inline std::unique_ptr<QLockFile> TurnoEnBaseCompartida()
{
    const QByteArray base = qgetenv("LICENCIAS_PRUEBA_DB");
    if (base.isEmpty()) {
        return nullptr;
    }
    const QString nombre = QString::fromLatin1(
        QCryptographicHash::hash(base, QCryptographicHash::Sha1).toHex().left(16));
    auto turno = std::make_unique<QLockFile>(QDir::temp().filePath("licencias-pruebas-" + nombre + ".lock"));
    turno->setStaleLockTime(0);
    turno->lock();
    return turno;
}
