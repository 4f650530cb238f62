/*
 * Builds one fully filled DatosSolicitud for the printing tests to start from: clasesCon turns a
 * list of enum indexes into a ClasesImpresas with just those entries set, and solicitudCompleta
 * fills every field, using it for both the current and the previous classes. Tests copy the result
 * and change single fields, so these values decide the texts the expected tables compare against.
 */
#pragma once

#include "impresion/solicitud_impresa.h"

#include <initializer_list>

// One full application as the valued form prints it: every block shown,
// accents, apostrophes and padded texts.
namespace {

// Indexes of ClasesImpresas.
enum { A1, A2, A3, A4, A5, B, C, D, E, F, A1Ant, A2Ant };

// Starts from a value-initialised array, all false, so only the listed indexes end up set; a
// repeated index sets the same entry again. The indexes must be values of the enum above.
ClasesImpresas clasesCon(std::initializer_list<int> marcadas)
{
    ClasesImpresas clases{};
    for (int c : marcadas) {
        clases[size_t(c)] = true;
    }
    return clases;
}

DatosSolicitud solicitudCompleta()
{
    DatosSolicitud d;
    d.folio = "CA04354520";
    d.fechaActual = QDate(2026, 12, 10);
    d.rut = "09.507.357-7";
    d.fechaNacimiento = QDate(1980, 3, 15);
    d.nombres = "JUAN ANDRÉS";
    // The blanks around the surnames are trimmed in print: item 7 reads "PÉREZ O'HIGGINS" with one
    // space between them.
    d.apPaterno = " PÉREZ ";
    d.apMaterno = "O'HIGGINS  ";
    d.domicilio = "AVENIDA LIBERTADOR BERNARDO O'HIGGINS 1234 DEPTO 5";
    d.comunaDomicilio = "ÑUÑOA";
    d.clases = clasesCon({B, A2Ant});
    d.fechaOtorgaInicial = QDate(2000, 2, 1);
    d.fechaUltimoControl = QDate(2020, 6, 5);
    d.fechaProximoControl = QDate(2032, 6, 5);
    d.observaciones = "RENUEVA EN PLAZO";
    d.restriccionActual = "1-2";
    d.certifAntecedentes = "12345678901";
    d.fechaCertificado = QDate(2026, 12, 1);
    d.obs1 = "REVISAR DOCUMENTOS";
    d.obs2 = "  ";
    d.rutEscuela = "76.543.210-K";
    d.certificadoEscuela = "ABC123";
    d.fechaAprobacion = QDate(2026, 11, 20);
    d.especialidad = "TRANSPORTE DE PASAJEROS Y CARGA";
    d.escuelaNombre = "ESCUELA DE CONDUCTORES DEL SUR";
    d.comunaAnterior = "CONCEPCIÓN";
    d.clasesAnteriores = clasesCon({B, A1Ant});
    d.fechaOtorgaAnterior = QDate(2014, 6, 5);
    d.fechaVenceAnterior = QDate(2020, 6, 5);
    d.restriccionAnterior = "1";
    d.medico = {true, QDate(2026, 12, 9), "DRA. ANA MUÑOZ GONZÁLEZ DEL CAMPO"};
    d.teorico = {false, QDate(2026, 12, 9), "PEDRO SOTO"};
    d.practico = {true, QDate(2026, 12, 10), "LUIS PAZ"};
    d.observaExamenes = "BUEN DESEMPEÑO";
    d.usuario = QString("jperez").leftJustified(15);
    d.firma = QString("MARÍA LÓPEZ").leftJustified(25);
    return d;
}

}  // namespace
