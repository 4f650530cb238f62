#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <optional>

// A date as the earlier engines stored it (dd-mm-yyyy, dd/mm/yyyy,
// yyyy-mm-dd, each perhaps followed by a time, or a date value) in the
// program's date text, dd-mm-yyyy. A null or empty value stays empty;
// nothing when the value is no date at all.
std::optional<QString> FechaImportada(const QVariant& valor);

// Whether the text is already the program's date text of a real date.
bool EsFechaDelPrograma(QByteArrayView texto);
