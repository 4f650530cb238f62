#pragma once

#include "datos/esquema.h"

#include <functional>

class Conexion;

// The database's own record of every change to the register: triggers on
// TLicencias and TJefe write the audit trail's entry in the transaction of
// the change, whichever program makes it. A register's row stored or
// changed is "Registrar", "Modificar", "Anular" or "Eliminar" with the
// columns that changed; a change of the signer is "Firma". A change of
// FechaActual1 alone (the statistics bringing it in line with FechaActual)
// leaves no entry.
ComponenteEsquema EsquemaAuditoriaLicencias();

// Runs `trabajo`, which stores applications brought from another
// database, with no entry in the audit trail for each stored row: they are
// history, recorded by one entry of their own. Inside the caller's
// transaction, so that no other writer goes unrecorded meanwhile.
void SinAnotarRegistros(Conexion& conexion, const std::function<void()>& trabajo);

// On a shared server, what each account may do with the register, decided
// by the server whatever program the clerk connects with: a clerk's group
// reads the register and writes it only through the clerk actions'
// functions, each held to its access flag (acciones_servidor.h). On SQLite
// it takes no step: there the file's modes guard it.
ComponenteEsquema EsquemaPermisosLicencias();
