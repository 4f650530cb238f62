#pragma once

#include "examen/examen.h"

#include <QString>
#include <QStringList>
#include <vector>

class Conexion;

// The bank comes in from CSV files in UTF-8 whose header line names these
// columns, in any order:
//   codigo,pregunta,alternativa_a,alternativa_b,alternativa_c,alternativa_d,correcta,clases,doble,imagen
// alternativa_d may be empty; correcta is a to d; clases "todas" or class
// codes joined by "-" (B-C, A1-A2); doble "si" or "no" (empty: no); imagen
// an optional PNG or JPEG file beside the CSV file.
const QStringList& ColumnasBanco();

// A row that did not come in, and why.
struct RechazoPregunta {
    QString archivo;   // the CSV file's name
    qint64 linea = 0;  // where the row begins
    QString codigo;
    QString motivo;
};

struct ResumenBanco {
    QStringList archivos;  // the CSV files read
    int nuevas = 0;        // codes the bank did not have
    int cambiadas = 0;     // codes whose next version was stored
    int iguales = 0;       // rows the bank already had as they are
    std::vector<RechazoPregunta> rechazos;
    QStringList codigosCambiados;
};

// One row of a bank's CSV file as a question, its picture read from
// `carpeta`; nothing, with the reason in `motivo`, for a row the bank
// cannot take.
std::optional<PreguntaExamen> PreguntaDeFila(const QStringList& encabezado, const QStringList& campos,
                                             const QString& carpeta, QString* motivo);

// Brings in the questions of `origen` (a CSV file, or a folder: its CSV
// files in the order of their names): a code the bank does not have as its
// first version; a code whose current version differs (text, alternatives,
// answer, classes, double count or picture) as its next version, the
// earlier ones kept and the new one drawn; a row the bank has as it is,
// nothing. A code twice in the files is refused after its first row. All in
// one transaction, each stored version audited by `usuario`; when
// `simular`, nothing is written and the summary says what would be.
// Throws std::invalid_argument when `origen` cannot be read (no such file,
// a folder without CSV files, a header without the bank's columns, a file
// that is not UTF-8), ErrorDatos.
ResumenBanco ImportaBanco(Conexion& conexion, const QString& origen, const QString& usuario, bool simular);
