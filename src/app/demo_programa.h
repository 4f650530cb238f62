#pragma once

class Conexion;
class Reloj;

// The demo database as the program shows it: PreparaDemo's applications,
// doctors, signer and user, and the first time also the sample question
// bank of the theory exam. Whether it was filled now. Throws ErrorDatos.
bool PreparaDemoPrograma(Conexion& conexion, const Reloj& reloj);
