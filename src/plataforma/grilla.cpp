/*
 * Shows a FuenteFilas in a table view, reading rows in blocks of FilasPorBloque only as scrolling
 * or an address needs them, optionally through an executor that can stop reading on failure. Cells
 * the program writes sit in an overlay keyed by row and column and hide the source's text without
 * changing the rows read. Grilla maps the system's addressing (row 0 the header, column 0 the
 * row-header column) onto the model's zero-based rows and columns. Its enlazando_ flag silences
 * RowColChange while rows are rebound or the current row is cleared.
 */
#include "plataforma/grilla.h"

#include <QHeaderView>
#include <QScopedValueRollback>

namespace {
// Widths in twips are cut to whole pixels: 100 twips gives 6 pixels.
constexpr int TwipsPorPixel = 15;
}

void ModeloGrilla::reemplaza(std::unique_ptr<FuenteFilas> fuente)
{
    beginResetModel();
    fuente_ = std::move(fuente);
    columnas_ = fuente_ ? fuente_->columnas() : QStringList();
    filas_.clear();
    escritas_.clear();
    // With no source the model is complete, so canFetchMore answers false and nothing is read.
    completo_ = !fuente_;
    endResetModel();
    if (fuente_) {
        // The first block comes after the reset, as an insertion the view sees.
        fetchMore({});
    }
}

bool ModeloGrilla::canFetchMore(const QModelIndex& padre) const
{
    // Only the root has rows: the table is flat.
    return !padre.isValid() && !completo_;
}

void ModeloGrilla::fetchMore(const QModelIndex& padre)
{
    if (!canFetchMore(padre)) {
        return;
    }
    std::vector<QStringList> bloque;
    const auto lee = [&] { bloque = fuente_->siguientes(FilasPorBloque); };
    // A failed read ends fetching until the next reemplaza, and nothing from this call is
    // inserted.
    if (ejecutor_ && !ejecutor_(lee)) {
        completo_ = true;
        return;
    }
    if (!ejecutor_) {
        lee();
    }
    // A short block means the source is done: 300 rows end on a third block of 44, while exactly
    // 256 rows need a third, empty read.
    completo_ = int(bloque.size()) < FilasPorBloque;
    if (bloque.empty()) {
        return;
    }
    const int primera = int(filas_.size());
    // With 128 rows held and a block of 44, rows 128 to 171 are inserted.
    beginInsertRows({}, primera, primera + int(bloque.size()) - 1);
    for (QStringList& fila : bloque) {
        filas_.push_back(std::move(fila));
    }
    endInsertRows();
}

void ModeloGrilla::fijaEncabezado(int columnaDatos, const QString& texto)
{
    if (columnaDatos < 0 || columnaDatos >= columnas_.size()) {
        return;
    }
    columnas_[columnaDatos] = texto;
    emit headerDataChanged(Qt::Horizontal, columnaDatos, columnaDatos);
}

QString ModeloGrilla::encabezado(int columnaDatos) const
{
    return columnas_.value(columnaDatos);
}

QString ModeloGrilla::textoCelda(int filaDatos, int columnaDatos) const
{
    if (filaDatos < 0 || filaDatos >= int(filas_.size())) {
        return {};
    }
    // The key puts the row in the high 32 bits and the column in the low ones; a written cell wins
    // over the source.
    const auto escrita = escritas_.constFind(claveCelda(filaDatos, columnaDatos));
    if (escrita != escritas_.constEnd()) {
        return *escrita;
    }
    // A column beyond the row's values gives an empty text.
    return filas_[size_t(filaDatos)].value(columnaDatos);
}

QString ModeloGrilla::celda(int filaDatos, int columnaDatos)
{
    // Reaching a far row can read the rest of the source block by block.
    while (filaDatos >= int(filas_.size()) && canFetchMore({})) {
        fetchMore({});
    }
    return textoCelda(filaDatos, columnaDatos);
}

QStringList ModeloGrilla::filaLeida(int filaDatos) const
{
    return filaDatos < 0 || filaDatos >= int(filas_.size()) ? QStringList() : filas_[size_t(filaDatos)];
}

void ModeloGrilla::fijaCelda(int filaDatos, int columnaDatos, const QString& texto)
{
    if (filaDatos < 0 || filaDatos >= int(filas_.size()) || columnaDatos < 0 ||
        columnaDatos >= columnas_.size()) {
        return;
    }
    // A second write to the same cell replaces the first; the overlay lasts until reemplaza clears
    // it.
    escritas_.insert(claveCelda(filaDatos, columnaDatos), texto);
    const QModelIndex i = index(filaDatos, columnaDatos);
    emit dataChanged(i, i);
}

int ModeloGrilla::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(filas_.size());
}

int ModeloGrilla::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(columnas_.size());
}

QVariant ModeloGrilla::data(const QModelIndex& indice, int rol) const
{
    if (rol != Qt::DisplayRole || !indice.isValid()) {
        return {};
    }
    return textoCelda(indice.row(), indice.column());
}

QVariant ModeloGrilla::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (rol != Qt::DisplayRole) {
        return {};
    }
    // The vertical header shows no numbers.
    return orientacion == Qt::Horizontal ? QVariant(encabezado(seccion)) : QVariant(QString());
}

Grilla::Grilla(QWidget* padre) : QTableView(padre)
{
    setModel(&modelo_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep one fixed height: the font's height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    fijaAnchoColumna(0, 100);
    connect(this, &QTableView::clicked, this, &Grilla::Click);
    // Current-cell changes made by enlaza or quitaFilaActual reach no one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!enlazando_) {
            emit RowColChange();
        }
    });
}

void Grilla::enlaza(std::unique_ptr<FuenteFilas> fuente)
{
    // The old value comes back on return, so a nested call keeps it set.
    QScopedValueRollback<bool> guarda(enlazando_, true);
    modelo_.reemplaza(std::move(fuente));
    for (int c = 0; c < modelo_.columnCount(); ++c) {
        // A column only widens, to fit its caption.
        setColumnWidth(c, qMax(columnWidth(c), anchoDeTitulo(c)));
    }
    if (modelo_.rowCount() > 0) {
        setCurrentIndex(modelo_.index(0, 0));
    }
}

void Grilla::limpia()
{
    enlaza(nullptr);
}

QString Grilla::texto(int fila, int columna) const
{
    if (columna <= 0) {
        return {};
    }
    // modelo_ is mutable so this const read can fetch further blocks.
    return fila == 0 ? modelo_.encabezado(columna - 1) : modelo_.celda(fila - 1, columna - 1);
}

void Grilla::fijaTexto(int fila, int columna, const QString& texto)
{
    if (columna <= 0) {
        return;
    }
    if (fila == 0) {
        modelo_.fijaEncabezado(columna - 1, texto);
    } else {
        modelo_.fijaCelda(fila - 1, columna - 1, texto);
    }
}

int Grilla::filaActual() const
{
    const QModelIndex actual = currentIndex();
    return actual.isValid() ? actual.row() + 1 : 0;
}

void Grilla::fijaFilaActual(int fila)
{
    if (fila < 1) {
        return;
    }
    modelo_.celda(fila - 1, 0);  // reads as far as that row
    // A row past the end of the source leaves the current row as it is.
    if (fila > modelo_.rowCount()) {
        return;
    }
    // The current column is kept; with no current cell, the first.
    const int columna = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(modelo_.index(fila - 1, columna));
}

void Grilla::quitaFilaActual()
{
    QScopedValueRollback<bool> guarda(enlazando_, true);
    // Clearing the selection model also drops the current index.
    selectionModel()->clear();
}

void Grilla::fijaAnchoColumna(int columna, int twips)
{
    // At least one pixel: 10 twips would otherwise give 0.
    const int pixeles = qMax(1, twips / TwipsPorPixel);
    if (columna == 0) {
        verticalHeader()->setFixedWidth(pixeles);
    } else {
        setColumnWidth(columna - 1, qMax(pixeles, anchoDeTitulo(columna - 1)));
    }
}

// A column is never narrower than its caption: a header the clerk cannot
// read helps no one.
int Grilla::anchoDeTitulo(int columnaDatos) const
{
    QFont negrita = horizontalHeader()->font();  // the current column's caption is bold
    negrita.setBold(true);
    // The bold caption's advance plus 14 pixels.
    return QFontMetrics(negrita).horizontalAdvance(modelo_.encabezado(columnaDatos)) + 14;
}

int Grilla::anchoColumna(int columna) const
{
    const int pixeles = columna == 0 ? verticalHeader()->width() : columnWidth(columna - 1);
    // Twips come back from whole pixels, so a width set as 100 twips reads back as 90.
    return pixeles * TwipsPorPixel;
}
