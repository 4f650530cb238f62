#pragma once

#include <QDate>
#include <QString>
#include <optional>

// A date's text, stored or typed, read and written without a widget, for
// the data store, the forms' boxes and the commands alike.

// The date of a stored date text, read by its places: day 1-2, month 4-5,
// year 7-10, whatever the separator. No date (null) for a text that is not
// one, or one before 01-01-1900, the earliest date the system takes.
QDate FechaDeTexto(const QString& texto);

// dd-mm-yyyy, or with another separator. Built by hand: QDate::toString
// reads its format anew on every call, which a million rows feel.
QString TextoFecha(const QDate& fecha, QChar separador = QLatin1Char('-'));

// The one reader of a date as a clerk types it, in a date box or in a
// command's option: day and month of one or two digits and a four-digit
// year joined by "-", "/" or ".", or DDMMAAAA. Nothing when the text is not
// such a date (31-02-2011, an unfinished 15-05-20) or lies before
// 01-01-1900, the earliest date the system takes.
std::optional<QDate> FechaEscrita(const QString& texto);

// Whether the text has the shape of a typed date, a real date or not
// (31-02-2011 has it; 15-05-20 has not).
bool TieneFormaDeFechaEscrita(const QString& texto);
