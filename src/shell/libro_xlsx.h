#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

// What a column of a spreadsheet holds. A value that does not read as its
// column's kind stays the text it is.
enum class TipoCelda {
    Texto,
    Numero,     // a count or an amount
    Fecha,      // DD-MM-AAAA (or with "/")
    FechaHora,  // DD-MM-AAAA HH:MM:SS
};

struct ColumnaXlsx {
    QString encabezado;
    TipoCelda tipo = TipoCelda::Texto;
};

// A workbook of one sheet, as the office's spreadsheet program opens it:
// the header row frozen and filtered, dates as dates, counts as numbers,
// each column as wide as its widest text. The rows are written one at a
// time to a temporary file only its owner can read, so a listing of any
// size costs the memory of one row; `termina` copies the whole workbook
// into the destination.
class LibroXlsx {
public:
    // The sheet's name is cut to what a sheet name can hold.
    LibroXlsx(const QString& nombreHoja, std::vector<ColumnaXlsx> columnas);
    ~LibroXlsx();
    LibroXlsx(const LibroXlsx&) = delete;
    LibroXlsx& operator=(const LibroXlsx&) = delete;

    // One row: its texts in the columns' order; an empty text is an empty cell.
    void agregaFila(const QStringList& textos);
    // False, with the reason in `motivo`, when the workbook could not be
    // made or copied whole.
    bool termina(QIODevice& destino);
    QString motivo() const { return motivo_; }

    // A sheet name the spreadsheet takes: without the characters it refuses,
    // at most 31 characters, cut at a blank where there is one.
    static QString nombreHoja(const QString& titulo);

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
    QString motivo_;
};
