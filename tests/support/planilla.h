#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A spreadsheet as an independent reader (Python's openpyxl) sees it.
struct PlanillaLeida {
    QString error;  // empty when it was read
    QStringList hojas;
    QString congelada;  // the first cell below and right of the frozen panes
    QString filtro;     // the range of the filter
    QList<bool> encabezadoNegrita;
    QMap<QString, double> anchos;  // by column letter
    // Every cell as "t:texto", "n:número" or "f:DD-MM-AAAA[ HH:MM:SS]"; an
    // empty cell is empty.
    QList<QStringList> filas;
};
PlanillaLeida LeePlanilla(const QString& archivo);
