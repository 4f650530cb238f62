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

// A line chart of a table's columns, drawn under the table: its first
// `filas` rows along, the first column naming them.
struct GraficoXlsx {
    QString titulo;
    QString tituloCategorias;  // the axis along
    QString tituloValores;     // the axis up
    struct Serie {
        int columna;   // from 1; the series' name is its heading
        QString color; // "#rrggbb"
        bool trazos = false;
    };
    std::vector<Serie> series;
    int filas = 0;  // from the first below the heading; none: no chart
};

class LibroTemporal;

// A workbook of one sheet, as the office's spreadsheet program opens it:
// the header row frozen and filtered, dates as dates, counts as numbers,
// each column as wide as its widest text; printed from there on Letter
// sheets, landscape, as wide as one sheet, the header row on every page.
// The rows are written one at a time to a temporary file only its owner
// can read, so a listing of any size costs the memory of one row;
// `termina` copies the whole workbook into the destination.
class LibroXlsx {
public:
    // The sheet's name is cut to what a sheet name can hold.
    LibroXlsx(const QString& nombreHoja, std::vector<ColumnaXlsx> columnas);
    ~LibroXlsx();
    LibroXlsx(const LibroXlsx&) = delete;
    LibroXlsx& operator=(const LibroXlsx&) = delete;

    // One row: its texts in the columns' order; an empty text is an empty
    // cell. A row of totals is bold.
    void agregaFila(const QStringList& textos, bool totales = false);
    // A chart of the rows written, under them.
    void agregaGrafico(const GraficoXlsx& grafico);
    // False, with the reason in `motivo`, when the workbook could not be
    // made or copied whole.
    bool termina(QIODevice& destino);
    QString motivo() const;

    // A sheet name the spreadsheet takes: without the characters it refuses,
    // at most 31 characters, cut at a blank where there is one.
    static QString nombreHoja(const QString& titulo);

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// How a cell of a laid-out sheet looks.
struct EstiloCelda {
    bool negrita = false;
    bool centrada = false;
    int columnas = 1;  // the columns it spans, merged
};

// A sheet laid out cell by cell as a printed form is (titles, headings over
// two columns, counts), printed on one Letter sheet, landscape. The cells
// are given row by row, each row left to right.
class HojaXlsx {
public:
    explicit HojaXlsx(const QString& nombreHoja);
    ~HojaXlsx();
    HojaXlsx(const HojaXlsx&) = delete;
    HojaXlsx& operator=(const HojaXlsx&) = delete;

    void texto(int fila, int columna, const QString& texto, EstiloCelda estilo = {});
    // An empty text is an empty cell.
    void numero(int fila, int columna, const QString& cantidad, EstiloCelda estilo = {});
    void anchoColumna(int columna, double caracteres);
    bool termina(QIODevice& destino);
    QString motivo() const;

private:
    std::unique_ptr<LibroTemporal> libro_;
};
