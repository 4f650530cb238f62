#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// One record of a bank's CSV file: its fields and the line it begins on.
struct RegistroCsv {
    qint64 linea = 0;
    QStringList campos;
};

// The records of a CSV file in UTF-8 (a byte-order mark at its start is
// skipped): fields separated by commas, a field between double quotes may
// hold commas, line breaks and doubled quotes. Line breaks inside a field
// come out as "\n". Empty lines are skipped. Returns false, with the reason
// in `error` (and the records read up to it), for bytes that are no UTF-8
// or a quote left open.
bool LeeCsvBanco(const QByteArray& contenido, std::vector<RegistroCsv>* registros, QString* error);
