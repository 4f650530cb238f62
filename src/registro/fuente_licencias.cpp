/*
 * Adapts a LecturaLicencias to the grid's row source: it owns the reader, passes every row request
 * to it, and names the columns from ColumnasLicencia.
 */
#include "registro/fuente_licencias.h"

#include "dominio/columnas_licencia.h"
#include "plataforma/grilla.h"

FuenteLicencias::FuenteLicencias(std::unique_ptr<LecturaLicencias> lectura) : lectura_(std::move(lectura))
{
}

bool FuenteLicencias::tieneFilas()
{
    return lectura_->tieneFilas(ModeloGrilla::FilasPorBloque);
}

QStringList FuenteLicencias::columnas() const
{
    // Built once, on the first call, in ColumnasLicencia's order, and then shared by every later
    // call and every instance.
    static const QStringList nombres = [] {
        QStringList n;
        for (const ColumnaLicencia& c : ColumnasLicencia) {
            n << QLatin1String(c.nombre);
        }
        return n;
    }();
    return nombres;
}

std::vector<QStringList> FuenteLicencias::siguientes(int cantidad)
{
    return lectura_->siguientes(cantidad);
}
