#pragma once

#include "dominio/solicitud.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Why an application may not be stored yet: the clerk's message, its title,
// and the column of the field to correct.
struct FaltaSolicitud {
    QString texto;
    QString titulo;
    QString columna;
};

// A question the clerk answers before the application is stored: only Yes
// goes on. The safe answer of a question that guards against a typing
// mistake is No, which takes the clerk back to the field of `columna`.
struct ConfirmacionSolicitud {
    QString texto;
    QString titulo;
    bool noPorOmision = false;
    QString columna;  // empty: no field to go back to
};

struct RevisionSolicitud {
    std::optional<FaltaSolicitud> falta;  // the first one, in the order of the checks
    // Only when nothing is missing, in the order they are asked: first
    // what the clerk may have mistyped, then a failed exam.
    std::vector<ConfirmacionSolicitud> confirmaciones;
};

// What the command does with the application: stores what the clerk typed
// (register, modify), or only marks its folio (annul, delete).
enum class AlcanceRevision { Graba, Marca };

// The checks of an application before any command stores it, with the
// exams as the clerk marked them. A chosen value counts only when it is an
// entry of its list, whatever the case of its letters: `medicos` are the
// entries of the medical examiner's list. A command that stores what was
// typed also asks about each typed RUT whose check digit does not match.
RevisionSolicitud RevisaSolicitud(const Solicitud& solicitud, const QStringList& medicos,
                                  AlcanceRevision alcance);

// The place of `texto` among `entradas`, compared without case; -1 when it
// is none of them.
int PosicionEntrada(const QStringList& entradas, const QString& texto);
