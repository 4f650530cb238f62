#pragma once

#include "dominio/lectura_licencias.h"
#include "plataforma/fuente_filas.h"

#include <memory>

// The browser's rows: the applications a LecturaLicencias reads, block by
// block as the grid needs them, under the table's column names.
class FuenteLicencias : public FuenteFilas {
public:
    explicit FuenteLicencias(std::unique_ptr<LecturaLicencias> lectura);

    // Whether any application is there, asked before the grid takes the
    // source: reads the grid's first block, which the grid then takes
    // without asking the database again.
    bool tieneFilas();

    QStringList columnas() const override;
    std::vector<QStringList> siguientes(int cantidad) override;

private:
    std::unique_ptr<LecturaLicencias> lectura_;
};
