#pragma once

#include <QStringList>

struct ContextoComando;

// licencias estadistica --tipo otorgadas|denegadas --mes MES --anio AAAA
//     [--formato csv|xlsx|pdf] [--salida ARCHIVO]
// The month's sheet, as the month panel's "Aceptar" makes it.
int ComandoEstadistica(ContextoComando& contexto);

// licencias listado --tipo MODO --desde DD-MM-AAAA --hasta DD-MM-AAAA
//     [--orden folio|rut] [--formato csv|xlsx|pdf] [--salida ARCHIVO]
// The folio listing, as the folio panel's "Aceptar" selects it.
int ComandoListado(ContextoComando& contexto);

// licencias vencimientos --desde DD-MM-AAAA --hasta DD-MM-AAAA
//     [--formato csv|xlsx|pdf] [--salida ARCHIVO]
// The holders whose next control falls in the range, each by the latest
// granted application of their RUT, in the order of that date.
int ComandoVencimientos(ContextoComando& contexto);

// licencias resumen --anio AAAA | --desde MM-AAAA --hasta MM-AAAA
//     [--formato csv|xlsx|pdf|png] [--salida ARCHIVO]
// The year at a glance: each month's applications by state, the denials,
// and the granted ones by class and by sex; a chart in the PDF and the PNG.
int ComandoResumen(ContextoComando& contexto);

// Whether the words of a command ask for a PDF, which needs a paint
// device (fonts, a page); a CSV or a spreadsheet needs none.
bool PideDocumentoPdf(const QStringList& palabras);
