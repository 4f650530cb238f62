#pragma once

#include <QString>

class Conexion;
class GeneradorSolicitudes;

// What the theory exam's lines of the bench stand on, prepared untimed on
// the program's database.

// The bank's questions "BANCO00001"... up to `cantidad`, one in ten double,
// for every class: those missing are added, the bank is kept for the next
// run. The number of active questions the bank then has.
int PreparaBancoBench(Conexion& conexion, int cantidad);

// The examiner the bench opens sittings as, with flag 8; added when missing.
QString ExaminadorBench(Conexion& conexion);

// A new first licence of class B dated today, with no theory result yet,
// stored with folio `folio`; its position.
qint64 PostulanteBench(Conexion& conexion, GeneradorSolicitudes& generador, const QString& folio);
