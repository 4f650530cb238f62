/*
 * Reads the psychotechnic exam cells, one per test from ColumnaPrimerExamen on, into the result
 * codes they select.
 */
#include "registro/valores_entrega.h"

#include "dominio/columnas_licencia.h"

std::vector<ValorPsicotecnico> ValoresPsicotecnicos(const std::function<QString(int columna)>& celda)
{
    std::vector<ValorPsicotecnico> valores;
    for (int columna = ColumnaPrimerExamen;
         columna < ColumnaPrimerExamen + NumeroExamenesPsicotecnicos; ++columna) {
        // A negative option means the cell selects no result, so that column gets no entry at all.
        const int opcion = OpcionResultado(celda(columna));
        if (opcion >= 0) {
            valores.push_back({columna, CodigosResultado[opcion]});
        }
    }
    return valores;
}

