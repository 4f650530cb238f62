#pragma once

#include <QFileDevice>
#include <QString>

// What the program writes for someone to read (registry files, listings,
// statistics, printed PDFs, audit exports) holds personal data: it is for
// its owner only, whatever the session's file-creation mask. A workstation
// whose files a transfer account collects lets the owner's group read them
// too: "legiblesPorGrupo=true" in the section [salidas] of this user's
// settings (~/.config/licencias/licencias.conf on Linux).
QFileDevice::Permissions PermisosArchivoSalida();
QFileDevice::Permissions PermisosCarpetaSalida();

// While it lives, every file and folder the process creates gets no more
// than the output modes: for a writer that creates its file itself (a PDF
// printer), so that the file is never open to others for a moment.
class MascaraSalida {
public:
    MascaraSalida();
    ~MascaraSalida();
    MascaraSalida(const MascaraSalida&) = delete;
    MascaraSalida& operator=(const MascaraSalida&) = delete;

private:
    unsigned anterior_ = 0;
};
// Makes a folder, and each missing folder above it, with the output
// folders' mode. True when the folder is there.
bool CreaCarpetaSalida(const QString& carpeta);
