#pragma once

#include <QStringList>

struct ContextoComando;

// licencias estadistica --tipo otorgadas|denegadas --mes MES --anio AAAA
//     [--formato csv|pdf] [--salida ARCHIVO]
// The month's sheet, as the month panel's "Aceptar" makes it.
int ComandoEstadistica(ContextoComando& contexto);

// licencias listado --tipo MODO --desde DD-MM-AAAA --hasta DD-MM-AAAA
//     [--orden folio|rut] [--formato csv|pdf] [--salida ARCHIVO]
// The folio listing, as the folio panel's "Aceptar" selects it.
int ComandoListado(ContextoComando& contexto);

// Whether the words of either command ask for a PDF, which needs a paint
// device (fonts, a page); a CSV needs none.
bool PideDocumentoPdf(const QStringList& palabras);
