#pragma once

#include <QString>

class Conexion;

// The signer of every print: the first row of TJefe, made when there is none.
void GrabaFirmaJefe(Conexion& conexion, const QString& firma);
