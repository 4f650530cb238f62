#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A chart of a sheet: its texts (title, then axis titles) in order, its
// series, and the ranges of cells it draws (names, categories, values).
struct GraficoLeido {
    QStringList textos;
    int series = 0;
    QStringList rangos;
};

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
    // Printing from the spreadsheet program: the orientation, the sheets
    // across and down it fits to (0: as many as it takes; -1: not fitted),
    // the rows repeated on every page.
    QString orientacion;
    int paginasAncho = -1;
    int paginasAlto = -1;
    QString filasRepetidas;
    QStringList combinadas;  // the merged ranges, such as "B5:C5"
    QList<GraficoLeido> graficos;
};
PlanillaLeida LeePlanilla(const QString& archivo);
