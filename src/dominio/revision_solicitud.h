#pragma once

#include "dominio/solicitud.h"

#include <QString>
#include <QStringList>
#include <optional>

// Why an application may not be stored yet: the clerk's message, its title,
// and the column of the field to correct.
struct FaltaSolicitud {
    QString texto;
    QString titulo;
    QString columna;
};

// A question the clerk answers before a failed exam is stored.
struct ConfirmacionSolicitud {
    QString texto;
    QString titulo;
};

struct RevisionSolicitud {
    std::optional<FaltaSolicitud> falta;  // the first one, in the order of the checks
    std::optional<ConfirmacionSolicitud> confirmacion;  // only when nothing is missing
};

// The checks of an application before any command stores it, with the
// exams as the clerk marked them. A chosen value counts only when it is an
// entry of its list, whatever the case of its letters: `medicos` are the
// entries of the medical examiner's list.
RevisionSolicitud RevisaSolicitud(const Solicitud& solicitud, const QStringList& medicos);

// The place of `texto` among `entradas`, compared without case; -1 when it
// is none of them.
int PosicionEntrada(const QStringList& entradas, const QString& texto);
