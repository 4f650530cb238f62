/*
 * Reads the rows of TLicencias that meet an SQL condition, in blocks in ascending Posicion. A
 * reader works in one of two ways. Without a list of positions it pages by key, asking each time
 * for the rows after the last Posicion it returned. With a sorted list of Posicion gathered in
 * advance, it reads each block by an IN list of the next slice. conPrefijo counts the matches
 * through the search index to pick the way. tieneFilas reads and keeps the first block, which
 * siguientes hands over before reading more.
 */
#include "dominio/lectura_licencias.h"

#include "dominio/columnas_licencia.h"
#include "dominio/dialecto_licencias.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The searchable columns and their indexes.
const struct {
    const char* columna;
    const char* indice;
} ColumnasBusqueda[] = {
    {"Nombres", "TLicencias_BuscaNombres"},
    {"ApPaterno", "TLicencias_BuscaApPaterno"},
};

// A typed text matched literally by LIKE: its wildcards lose their meaning.
QString prefijoLiteral(const QString& texto)
{
    // Backslashes are escaped first; otherwise the backslashes added before % and _ would be
    // doubled too. Example: "a_b%" becomes "a\_b\%%", which matches the ESCAPE character in
    // condicionFila.
    QString escapado = texto;
    escapado.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escapado.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escapado.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return escapado + QLatin1Char('%');
}

// The prefix match row by row, both sides in upper case, so every engine
// finds the same rows; no index serves it.
QString condicionFila(const QString& columna)
{
    // The single ? takes the text from prefijoLiteral. TRIM drops the blanks around the stored
    // value before it is compared.
    return QStringLiteral("upper(TRIM(%1)) LIKE upper(?) ESCAPE '\\'").arg(columna);
}

// The end of the range of keys beginning with a text: the text followed by
// the last character.
const QString UltimoCaracter = QString::fromUcs4(U"\U0010FFFF");

}  // namespace

LecturaLicencias::LecturaLicencias(std::shared_ptr<Conexion> conexion, QString condicion,
                                 QVariantList valores)
    : conexion_(std::move(conexion)),
      condicion_(std::move(condicion)),
      valores_(std::move(valores)),
      ultimaPosicion_(std::numeric_limits<qint64>::min())
{
}

std::unique_ptr<LecturaLicencias> LecturaLicencias::conPrefijo(std::shared_ptr<Conexion> conexion,
                                                             const QString& columna,
                                                             const QString& prefijo,
                                                             int maximoReunidas)
{
    // The reader starts without a list of positions, so it pages by the row condition. It is
    // returned in that state when the matches exceed maximoReunidas.
    auto fuente = std::make_unique<LecturaLicencias>(conexion, condicionFila(columna),
                                                    QVariantList{prefijoLiteral(prefijo)});
    const DialectoLicencias& dialecto = DialectoLicencias::de(*conexion);
    const RangosPrefijo rangos = dialecto.rangosPrefijo(prefijo);
    // Both placeholders of the range are bound by valoresDe in order: the start of the range, then
    // the start followed by UltimoCaracter.
    QString donde = QStringLiteral("%1 >= %2 AND %1 < %2")
                        .arg(dialecto.claveBusqueda(columna), dialecto.limiteBusqueda());
    // When the index ranges are not exact, the row condition also filters each candidate, and its
    // value follows the two range limits.
    if (!rangos.exactos) {
        donde += QStringLiteral(" AND ") + fuente->condicion_;
    }
    const auto valoresDe = [&](const QString& desde) {
        QVariantList valores{desde, desde + UltimoCaracter};
        return rangos.exactos ? valores : valores << fuente->valores_;
    };
    // Counted first in the index alone, up to one more than are gathered.
    qint64 encontradas = 0;
    // Each range's count is capped at the matches still allowed, so the total never passes
    // maximoReunidas + 1. Example: with a maximum of 10000, a first range counting 6000 leaves
    // LIMIT 4001 for the next; 4001 more gives 10001 and ends the count.
    for (const QString& desde : rangos.desde) {
        encontradas +=
            conexion
                ->consulta(QStringLiteral("SELECT count(*) AS n FROM "
                                          "(SELECT 1 FROM TLicencias WHERE %1 LIMIT ?) AS r")
                               .arg(donde),
                           valoresDe(desde) << qint64(maximoReunidas) + 1 - encontradas)
                .valor(QStringLiteral("n"))
                .toLongLong();
        if (encontradas > maximoReunidas) {
            return fuente;
        }
    }
    std::vector<qint64> posiciones;
    // An engaged but empty list makes lee return no rows without asking the database.
    if (encontradas == 0) {
        // Nothing to gather: over a network each read is a round trip.
        fuente->posiciones_ = std::move(posiciones);
        return fuente;
    }
    // Each range is a separate query, and index order is not Posicion order, so the positions are
    // sorted once all are gathered.
    for (const QString& desde : rangos.desde) {
        conexion->recorre(QStringLiteral("SELECT Posicion FROM TLicencias WHERE %1").arg(donde),
                          valoresDe(desde), [&](const Fila& fila) {
                              posiciones.push_back(
                                  fila.valor(QStringLiteral("Posicion")).toLongLong());
                          });
    }
    std::sort(posiciones.begin(), posiciones.end());
    fuente->posiciones_ = std::move(posiciones);
    return fuente;
}

bool LecturaLicencias::tieneFilas(int cantidad)
{
    // Only the first call reads; later calls ignore `cantidad` and answer from the kept block.
    if (!primerBloqueLeido_) {
        primerBloque_ = lee(cantidad);
        primerBloqueLeido_ = true;
    }
    return !primerBloque_.empty();
}

std::vector<QStringList> LecturaLicencias::siguientes(int cantidad)
{
    // Called before tieneFilas, it reads directly and keeps nothing.
    if (!primerBloqueLeido_) {
        primerBloqueLeido_ = true;
        return lee(cantidad);
    }
    if (!primerBloque_.empty()) {
        // The kept block was read with tieneFilas's `cantidad`, not this call's. It is handed over
        // once and left empty, so the next call reads.
        return std::exchange(primerBloque_, {});
    }
    return lee(cantidad);
}

// Each block continues after the last Posicion handed over, so no block
// depends on how many rows came before it.
std::vector<QStringList> LecturaLicencias::lee(int cantidad)
{
    // The condition is parenthesised so that an OR inside it stays bound by the AND on Posicion.
    // Its values come before ultimaPosicion_, in placeholder order.
    if (!posiciones_) {
        QVariantList valores = valores_;
        valores << ultimaPosicion_;
        return leeDonde(QStringLiteral("(%1) AND Posicion > ?").arg(condicion_), valores,
                        cantidad);
    }
    // The next slice runs from entregadas_ to hasta; a negative `cantidad` counts as zero.
    // Example: 25 positions, 20 handed over and 10 asked for gives hasta 25, so five placeholders.
    const size_t hasta = std::min(posiciones_->size(), entregadas_ + size_t(std::max(0, cantidad)));
    if (hasta == entregadas_) {
        return {};
    }
    QVariantList valores;
    for (size_t i = entregadas_; i < hasta; ++i) {
        valores << (*posiciones_)[i];
    }
    entregadas_ = hasta;
    // One ? per position in the slice.
    const QStringList marcas(int(valores.size()), QStringLiteral("?"));
    return leeDonde(QStringLiteral("Posicion IN (%1)").arg(marcas.join(QLatin1Char(','))), valores,
                    cantidad);
}

std::vector<QStringList> LecturaLicencias::leeDonde(const QString& condicion,
                                                   const QVariantList& valores, int cantidad)
{
    std::vector<QStringList> bloque;
    QVariantList todos = valores;
    // LIMIT's value goes after the condition's values, matching the order of the placeholders.
    todos << cantidad;
    const QString sql =
        QStringLiteral("SELECT * FROM TLicencias WHERE %1 ORDER BY Posicion LIMIT ?").arg(condicion);
    std::vector<int> indices;
    conexion_->recorre(sql, todos, [&](const Fila& fila) {
        // The column indexes are worked out once per block, from the first row's columns.
        if (indices.empty()) {
            indices = IndicesLicencia(fila.columnas());
        }
        bloque.push_back(TextosLicencia(fila, indices));
        // With ORDER BY Posicion, the last row seen is the block's largest Posicion, which the
        // next paged read starts after.
        ultimaPosicion_ = fila.valor(QStringLiteral("Posicion")).toLongLong();
    });
    return bloque;
}

QStringList IndicesBusquedaSql(const DialectoLicencias& dialecto)
{
    QStringList sql;
    // One index statement per entry of ColumnasBusqueda, in its order.
    for (const auto& b : ColumnasBusqueda) {
        sql << dialecto.indiceBusqueda(QLatin1String(b.indice), QLatin1String(b.columna));
    }
    return sql;
}
