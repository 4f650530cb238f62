#pragma once

#include <QByteArray>
#include <QString>

// A whole number as text of exactly `ancho` characters (1 to 96), filled
// with "0" on the left; a number with more digits keeps its last ones.
QString RellenaCeros(qint32 valor, int ancho);

// Appends to a record being built the text in the registry's single-byte
// code page, Windows-1252: one byte per character, "?" for a character the
// code page cannot hold and for a control character (a line break inside a
// value would split a record), so that a fixed-width field never shifts.
void AnadeTextoPlano(QByteArray& destino, QStringView texto);

// Appends RellenaCeros of the number to a record being built.
void AnadeCeros(QByteArray& destino, qint32 valor, int ancho);
