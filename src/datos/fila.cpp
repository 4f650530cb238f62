/*
 * Rows of one query share a single ColumnasFila through a shared pointer, which maps column names
 * to positions without case once, so each lookup by name in a Fila is a hash probe rather than a
 * scan. Fila turns a name into an index, throwing ErrorDatos from valor and texto when the name is
 * absent, and reads the value there. TextoValor turns a stored value into the text the forms show,
 * with dates as dd-MM-yyyy.
 */
#include "datos/fila.h"

#include "datos/error_datos.h"

#include <QDate>
#include <QDateTime>
#include <optional>

ColumnasFila::ColumnasFila(QStringList nombres, QList<bool> fechas)
    : nombres_(std::move(nombres)), fechas_(std::move(fechas))
{
    // The table has at least 16 places and at least twice as many as the names, always a power of
    // two: 20 names go 16, 32, 64. At least half the places stay -1, so every probe loop meets an
    // empty place and ends.
    size_t lugares = 16;
    while (lugares < 2 * size_t(nombres_.size())) {
        lugares *= 2;
    }
    lugares_.assign(lugares, -1);
    mascara_ = lugares - 1;
    for (int i = 0; i < int(nombres_.size()); ++i) {
        size_t lugar = hashSinMayusculas(nombres_[i]) & mascara_;
        // Probing stops at an empty place or at one already holding the same name without case;
        // for a repeated name the first column keeps the place and later ones are dropped.
        while (lugares_[lugar] >= 0 && !igualesSinMayusculas(nombres_[lugares_[lugar]], nombres_[i])) {
            lugar = (lugar + 1) & mascara_;
        }
        if (lugares_[lugar] < 0) {
            lugares_[lugar] = i;
        }
    }
}

size_t ColumnasFila::hashSinMayusculas(QAnyStringView nombre)
{
    // ASCII letters folded, every other character left out: the same value
    // for a name however it is spelt and encoded.
    return nombre.visit([](auto texto) {
        size_t hash = 14695981039346656037u;
        for (const auto c : texto) {
            const char32_t codigo = char32_t(QChar(c).unicode());
            // Only ASCII characters enter the FNV-1a style mix, capitals first folded to lower
            // case, so a UTF-8 view and a UTF-16 view of one name hash alike.
            if (codigo < 0x80) {
                hash = (hash ^ (codigo >= 'A' && codigo <= 'Z' ? codigo + 32 : codigo)) * 1099511628211u;
            }
        }
        return hash;
    });
}

bool ColumnasFila::igualesSinMayusculas(QAnyStringView a, QAnyStringView b)
{
    // Names are ASCII: compared here character by character; any other
    // character leaves the comparison to Qt.
    const auto asciiIguales = [](auto x, auto y) -> std::optional<bool> {
        if (x.size() != y.size()) {
            return std::nullopt;
        }
        for (qsizetype i = 0; i < x.size(); ++i) {
            const char32_t cx = char32_t(QChar(x[i]).unicode());
            const char32_t cy = char32_t(QChar(y[i]).unicode());
            if (cx >= 0x80 || cy >= 0x80) {
                return std::nullopt;
            }
            // Setting bit 0x20 lowers an ASCII capital; two differing characters match only when
            // they fold to the same letter, so '@' and '`', which differ only in that bit, do not.
            const char32_t minuscula = cx | 0x20;
            if (cx != cy && (minuscula != (cy | 0x20) || minuscula < 'a' || minuscula > 'z')) {
                return false;
            }
        }
        return true;
    };
    const std::optional<bool> iguales =
        a.visit([&](auto x) { return b.visit([&](auto y) { return asciiIguales(x, y); }); });
    // The lambda gives no answer for views of different length or with any non-ASCII character;
    // Qt's case-insensitive comparison decides then.
    return iguales ? *iguales : QAnyStringView::compare(a, b, Qt::CaseInsensitive) == 0;
}

int ColumnasFila::indice(QAnyStringView nombre) const
{
    for (size_t lugar = hashSinMayusculas(nombre) & mascara_; lugares_[lugar] >= 0;
         lugar = (lugar + 1) & mascara_) {
        if (igualesSinMayusculas(nombres_[lugares_[lugar]], nombre)) {
            return lugares_[lugar];
        }
    }
    return -1;
}

Fila::Fila(std::shared_ptr<const ColumnasFila> columnas, QVariantList valores)
    : columnas_(std::move(columnas)), valores_(std::move(valores))
{
}

Fila Fila::de(const QList<QPair<QString, QVariant>>& valores)
{
    QStringList nombres;
    QList<bool> fechas;
    QVariantList datos;
    for (const auto& [nombre, valor] : valores) {
        nombres << nombre;
        fechas << (valor.typeId() == QMetaType::QDate);
        datos << valor;
    }
    return Fila(std::make_shared<ColumnasFila>(nombres, fechas), datos);
}

bool Fila::tieneColumna(QAnyStringView columna) const
{
    return columnas_->indice(columna) >= 0;
}

int Fila::indice(QAnyStringView columna) const
{
    const int i = columnas_->indice(columna);
    if (i < 0) {
        throw ErrorDatos(
            QStringLiteral("La columna %1 no existe en la consulta").arg(columna.toString()));
    }
    return i;
}

QVariant Fila::valor(QAnyStringView columna) const
{
    return valores_.value(indice(columna));
}

QString Fila::texto(QAnyStringView columna) const
{
    return texto(indice(columna));
}

QString Fila::texto(int i) const
{
    // An index outside the row gives empty text rather than throwing.
    return i >= 0 && i < valores_.size() ? TextoValor(valores_.at(i), columnas_->esFecha(i)) : QString();
}

QString TextoValor(const QVariant& valor, bool columnaFecha)
{
    if (valor.isNull()) {
        return {};
    }
    if (!columnaFecha && valor.typeId() == QMetaType::QString) {
        // Text outside a date column is returned as stored, without going through toString.
        return *static_cast<const QString*>(valor.constData());
    }
    const QString formato = QStringLiteral("dd-MM-yyyy");
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return valor.toDate().toString(formato);
    case QMetaType::QDateTime:
        return valor.toDateTime().date().toString(formato);
    default:
        break;
    }
    const QString texto = valor.toString();
    // A date column's text is read from its first ten characters, yyyy-MM-dd with any time after
    // them; text that is not such a date is returned unchanged.
    if (columnaFecha) {
        // SQLite keeps a date as ISO text, with or without a time.
        const QDate fecha = QDate::fromString(texto.left(10), Qt::ISODate);
        if (fecha.isValid()) {
            return fecha.toString(formato);
        }
    }
    return texto;
}
