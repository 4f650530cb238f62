/*
 * Walks rows that were all read at once, sharing their column names with other snapshots of the
 * same query. moveFirst and moveNext move an index. fila, valor and texto read the row at that
 * index and turn each name into a position through the shared columns. After close the rows are
 * gone and every row read throws.
 */
#include "datos/recordset.h"

Recordset::Recordset(std::shared_ptr<const ColumnasFila> columnas, std::vector<Fila> filas)
    : columnas_(std::move(columnas)),
      filas_(std::move(filas)),
      abierto_(true)
{
}

void Recordset::moveNext()
{
    // Stops at recordCount(), so once eof() is true further calls change nothing.
    if (!eof()) {
        ++actual_;
    }
}

bool Recordset::tieneColumna(const QString& columna) const
{
    return columnas_->indice(columna) >= 0;
}

int Recordset::indice(const QString& columna) const
{
    const int i = columnas_->indice(columna);
    if (i < 0) {
        throw ErrorDatos(QStringLiteral("La columna %1 no existe en la consulta").arg(columna));
    }
    return i;
}

const Fila& Recordset::fila() const
{
    if (!abierto_ || eof() || actual_ < 0) {
        throw ErrorDatos(QStringLiteral("No hay un registro actual"));
    }
    return filas_[size_t(actual_)];
}

QVariant Recordset::valor(const QString& columna) const
{
    const int i = indice(columna);
    return fila().valores().at(i);
}

QString Recordset::texto(const QString& columna) const
{
    return TextoValor(valor(columna), columnas_->esFecha(indice(columna)));
}

void Recordset::close()
{
    abierto_ = false;
    filas_.clear();
    actual_ = 0;
}
