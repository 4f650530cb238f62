#pragma once

#include "datos/esquema.h"

// The indexes a month's statistics and a range's folio listing read their
// rows from: each holds, in the order of the date key of FechaActual, every
// column its selection filters on and reads, so that the rows of a busy
// month come from a few pages of the index instead of one page of the
// register each.
ComponenteEsquema EsquemaListados();
