#pragma once

#include <QString>

// The demo's sample question bank, written by the department for the demo:
// banco_muestra/banco_muestra.csv, in the format the bank imports, and the
// traffic signs some of its questions show, drawn here. Writes both into
// `carpeta`, ready to be imported; false when a file cannot be written.
bool EscribeBancoMuestra(const QString& carpeta);
