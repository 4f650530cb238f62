#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QStringList>

class Fila;

// The records of the registry files, each built from one stored
// application, as the single-byte text of one line without its line end.

// L record of the licence file LPVN000: 208 characters.
QByteArray RegistroLicencia(const Fila& fila);
// L record of the restriction file RPVN000: 232 characters.
QByteArray RegistroRestriccion(const Fila& fila);
// D record (domicile) of both files: 158 characters.
QByteArray RegistroDomicilio(const Fila& fila);
// Record of the denial file DPVN000: 8 + 25 per denial reason with a denied
// class + 79 characters, when the reasons and the duration have the lengths
// the denial form gives them.
QByteArray RegistroDenegacion(const Fila& fila);

// The columns each file's records read, so that its rows are read with
// these only.
const QStringList& ColumnasRegistroLicencia();
const QStringList& ColumnasRegistroRestriccion();
const QStringList& ColumnasRegistroDenegacion();

// Where the columns the records read stand in the rows of one selection:
// each is looked up by name in the first row that reads it and kept for
// the rest, rather than for every field of every row.
class LugaresColumnas {
public:
    // The column's place in the row, -1 when the row lacks it.
    int lugar(const Fila& fila, const char* columna);

private:
    QHash<const char*, int> lugares_;
};

// The lines each file writes for one application, among the rows of one
// selection whose columns `lugares` keeps.
using LineasDeFila = QByteArrayList (*)(const Fila& fila, LugaresColumnas& lugares);
QByteArrayList LineasLicencia(const Fila& fila, LugaresColumnas& lugares);
QByteArrayList LineasRestriccion(const Fila& fila, LugaresColumnas& lugares);
QByteArrayList LineasDenegacion(const Fila& fila, LugaresColumnas& lugares);
