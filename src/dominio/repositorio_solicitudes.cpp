/*
 * Reads and writes the licence applications of TLicencias, using one of two write paths chosen by
 * the connection's dialect. The first path is bound SQL INSERT/UPDATE statements. The second is
 * the server functions licencias_registra, licencias_modifica, licencias_marca and licencias_toma,
 * which take a compact JSON object of the row. Each write first passes the application through
 * ConFechaActual1. It then flattens it with ValoresDeSolicitud into one value per ColumnasLicencia
 * entry and drops the Autonumero column. Reads turn the first result row into a Solicitud by
 * matching column names. The connection, the dialect fetched at construction and a lazily prepared
 * insert statement are shared by all calls.
 */
#include "dominio/repositorio_solicitudes.h"

#include "dominio/accesos.h"
#include "dominio/clave_fecha.h"
#include "dominio/columnas_licencia.h"
#include "dominio/dialecto_licencias.h"
#include "datos/conexion.h"
#include "datos/falla_motor.h"
#include "datos/recordset.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Every column but Posicion, which the database gives.
bool seEscribe(const ColumnaLicencia& c)
{
    return c.tipo != TipoColumna::Autonumero;
}

// Names in ColumnasLicencia order; placeholders are bound by position, so this order must match
// valoresEscritos and indicesEscritos.
QStringList columnasEscritas()
{
    QStringList columnas;
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        if (seEscribe(c)) {
            columnas << QLatin1String(c.nombre);
        }
    }
    return columnas;
}

QVariantList valoresEscritos(const Solicitud& solicitud)
{
    // Indexed by column position, so ValoresDeSolicitud must yield exactly one value per
    // ColumnasLicencia entry in the same order.
    const QVariantList todos = ValoresDeSolicitud(solicitud);
    QVariantList valores;
    valores.reserve(NumeroColumnasLicencia - 1);
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        if (seEscribe(ColumnasLicencia[size_t(i)])) {
            valores << todos[i];
        }
    }
    return valores;
}

// A value for the server's functions as the database would take it bound:
// its text, a date in ISO form, null as null.
QJsonValue valorJson(const QVariant& valor)
{
    // An invalid QVariant, a null QVariant and a null QString all become JSON null, while an empty
    // but non-null string stays "".
    const bool nulo = !valor.isValid() || valor.isNull() ||
                      (valor.typeId() == QMetaType::QString && valor.toString().isNull());
    if (nulo) {
        return QJsonValue::Null;
    }
    if (valor.typeId() == QMetaType::QDate) {
        return valor.toDate().toString(Qt::ISODate);
    }
    // Anything else goes as text, so a number such as 42 is sent as the JSON string "42".
    return valor.toString();
}

// The columns at `indices` of a row's values as the JSON object the
// server's functions take, keyed by the columns' names in lower case.
QString filaJson(const QVariantList& valores, const std::vector<int>& indices)
{
    QJsonObject fila;
    for (const int i : indices) {
        // Keys are lower-cased, so "FolioActual" becomes "folioactual"; modificaSiSigueIgual
        // relies on this when it drops the 'fechaactual1' key.
        fila.insert(QString::fromLatin1(ColumnasLicencia[size_t(i)].nombre).toLower(), valorJson(valores[i]));
    }
    return QString::fromUtf8(QJsonDocument(fila).toJson(QJsonDocument::Compact));
}

std::vector<int> indicesEscritos()
{
    std::vector<int> indices;
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        if (seEscribe(ColumnasLicencia[size_t(i)])) {
            indices.push_back(i);
        }
    }
    return indices;
}

// Estado and the columns whose values differ between `antes` and `despues`.
std::vector<int> indicesCambiados(const QVariantList& antes, const QVariantList& despues)
{
    // Turned into the index used by the value lists, which is one less than PosicionColumna's
    // result.
    const int estado = PosicionColumna(QStringLiteral("Estado")) - 1;
    std::vector<int> indices;
    for (const int i : indicesEscritos()) {
        // Estado is always kept, so the SET list is never empty. If only Nombres changed, the
        // result is Estado and Nombres, in column order.
        if (i == estado || antes[i] != despues[i]) {
            indices.push_back(i);
        }
    }
    return indices;
}

QString insercionSql(const DialectoLicencias& dialecto)
{
    const QStringList columnas = columnasEscritas();
    // With columns A and B this gives "INSERT INTO TLicencias (A, B) VALUES (?, ?)" followed by
    // the dialect's key-returning suffix, which may be empty.
    return QStringLiteral("INSERT INTO TLicencias (%1) VALUES (%2)")
               .arg(columnas.join(QStringLiteral(", ")),
                    QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", "))) +
           dialecto.retornoClave();
}

QString actualizacionSql()
{
    // Built once per process because it depends only on the fixed column list; the INSERT is not
    // cached this way because it depends on the dialect.
    static const QString sql = [] {
        QStringList asignaciones;
        for (const QString& columna : columnasEscritas()) {
            asignaciones << columna + QStringLiteral(" = ?");
        }
        return QStringLiteral("UPDATE TLicencias SET %1 WHERE Posicion = ?")
            .arg(asignaciones.join(QStringLiteral(", ")));
    }();
    return sql;
}

}  // namespace

Solicitud ConFechaActual1(Solicitud solicitud)
{
    const QDate& fecha = solicitud.actual.fecha;
    // An invalid date hands FechaActual1De a null QString instead of a formatted text.
    solicitud.estado.fechaActual1 = FechaActual1De(fecha.isValid() ? TextoFecha(fecha) : QString());
    return solicitud;
}

RepositorioSolicitudes::RepositorioSolicitudes(Conexion& conexion)
    : conexion_(conexion), dialecto_(DialectoLicencias::de(conexion))
{
}

std::optional<qint64> RepositorioSolicitudes::posicionDelFolio(const QString& folio)
{
    const Recordset rs = conexion_.consulta(
        QStringLiteral("SELECT Posicion FROM TLicencias WHERE FolioActual = ? ORDER BY Posicion LIMIT 1"),
        {folio});
    if (rs.eof()) {
        return std::nullopt;
    }
    // Rows with the same folio are resolved by the ORDER BY, which picks the lowest Posicion.
    return rs.valor(QStringLiteral("Posicion")).toLongLong();
}

std::optional<Solicitud> RepositorioSolicitudes::cargaDonde(const QString& condicion, const QVariant& valor)
{
    // The condition is placed into the SQL text, and only `valor` is bound.
    return primeraDe(QStringLiteral("SELECT * FROM TLicencias WHERE %1 ORDER BY Posicion LIMIT 1").arg(condicion),
                     {valor});
}

std::optional<Solicitud> RepositorioSolicitudes::cargaPorPosicion(qint64 posicion)
{
    return cargaDonde(QStringLiteral("Posicion = ?"), posicion);
}

std::optional<Solicitud> RepositorioSolicitudes::cargaPorFolio(const QString& folio)
{
    return cargaDonde(QStringLiteral("FolioActual = ?"), folio);
}

std::optional<Solicitud> RepositorioSolicitudes::primeraDe(const QString& sql, const QVariantList& valores)
{
    const Recordset rs = conexion_.consulta(sql, valores);
    if (rs.eof()) {
        return std::nullopt;
    }
    // Columns are located by name in the result, so SELECT * and the server functions' results
    // both map, whatever their column order. Only the first row is read.
    return SolicitudDeTextos(TextosLicencia(rs.fila(), IndicesLicencia(rs.fila().columnas())));
}

std::optional<qint64> RepositorioSolicitudes::inserta(const Solicitud& nueva)
{
    if (escribeEnServidor()) {
        const auto guardada = registraEnServidor(nueva);
        // On the server path, nothing comes back when the function returns no row.
        return guardada ? guardada->posicion : std::nullopt;
    }
    const Solicitud solicitud = ConFechaActual1(nueva);
    // Prepared on first use and reused by later inserts; the dialect is fixed at construction, so
    // the SQL never changes.
    if (!insercion_) {
        insercion_ = conexion_.prepara(insercionSql(dialecto_));
    }
    const QVariantList valores = valoresEscritos(solicitud);
    for (int i = 0; i < valores.size(); ++i) {
        insercion_->bindValue(i, valores[i]);
    }
    try {
        conexion_.ejecutaPreparada(*insercion_);
    } catch (const ErrorDatos& error) {
        // A duplicate key means the folio is already stored, which is reported as nothing; any
        // other data error propagates.
        if (error.claveDuplicada()) {
            return std::nullopt;
        }
        throw;
    }
    QVariant clave;
    // If the dialect appends nothing to the INSERT, the new key comes from a separate query (first
    // value of its row). Otherwise the INSERT itself returns a row, and finish() releases it so
    // the prepared statement can run again.
    if (dialecto_.retornoClave().isEmpty()) {
        clave = conexion_.consulta(dialecto_.ultimaClave()).fila().valores().value(0);
    } else {
        clave = insercion_->next() ? insercion_->value(0) : QVariant();
        insercion_->finish();
    }
    if (clave.isNull()) {
        throw ErrorDatos(MensajeFalla(CausaDatos::Otra, conexion_.origen(),
                                      QStringLiteral("La base de datos no devolvió la clave de la "
                                                     "solicitud nueva"),
                                      QString()));
    }
    return clave.toLongLong();
}

bool RepositorioSolicitudes::escribeEnServidor() const
{
    return dialecto_.escribeConFunciones();
}

std::optional<Solicitud> RepositorioSolicitudes::registraEnServidor(const Solicitud& nueva)
{
    // Sends every written column of the row as one JSON parameter.
    return primeraDe(QStringLiteral("SELECT * FROM licencias_registra(CAST(? AS jsonb))"),
                     {filaJson(ValoresDeSolicitud(ConFechaActual1(nueva)), indicesEscritos())});
}

void RepositorioSolicitudes::actualiza(qint64 posicion, const Solicitud& cambiada)
{
    const Solicitud solicitud = ConFechaActual1(cambiada);
    if (dialecto_.escribeConFunciones()) {
        modificaEnServidor(posicion, filaJson(ValoresDeSolicitud(solicitud), indicesEscritos()));
        return;
    }
    // Posicion is appended after the column values to bind the trailing WHERE placeholder.
    conexion_.ejecuta(actualizacionSql(), valoresEscritos(solicitud) << posicion);
}

void RepositorioSolicitudes::actualizaCambios(qint64 posicion, const Solicitud& almacenada,
                                              const Solicitud& nueva)
{
    // Only the new application passes through ConFechaActual1, so a stored FechaActual1 that
    // differs from the recomputed one counts as changed and is rewritten.
    const QVariantList despues = ValoresDeSolicitud(ConFechaActual1(nueva));
    const std::vector<int> cambiados = indicesCambiados(ValoresDeSolicitud(almacenada), despues);
    if (dialecto_.escribeConFunciones()) {
        modificaEnServidor(posicion, filaJson(despues, cambiados));
        return;
    }
    QStringList asignaciones;
    QVariantList valores;
    // Builds "Col = ?" pairs in column order; the values follow the same order, with Posicion
    // last.
    for (const int i : cambiados) {
        asignaciones << QLatin1String(ColumnasLicencia[size_t(i)].nombre) + QStringLiteral(" = ?");
        valores << despues[i];
    }
    conexion_.ejecuta(QStringLiteral("UPDATE TLicencias SET %1 WHERE Posicion = ?")
                          .arg(asignaciones.join(QStringLiteral(", "))),
                      valores << posicion);
}

void RepositorioSolicitudes::modificaEnServidor(qint64 posicion, const QString& cambios)
{
    // The result set is not inspected; the call is run for the function's effect.
    conexion_.consulta(QStringLiteral("SELECT Posicion FROM licencias_modifica(?, CAST(? AS jsonb))"),
                       {posicion, cambios});
}

void RepositorioSolicitudes::marcaEstado(qint64 posicion, const QString& estado)
{
    if (dialecto_.escribeConFunciones()) {
        conexion_.consulta(QStringLiteral("SELECT Posicion FROM licencias_marca(?, ?)"), {posicion, estado});
        return;
    }
    // The same value is bound three times; the server path passes it once and leaves the spreading
    // to licencias_marca.
    conexion_.ejecuta(QStringLiteral("UPDATE TLicencias SET Estado = ?, LicActual = ?, LicAnterior = ? "
                                     "WHERE Posicion = ?"),
                      {estado, estado, estado, posicion});
}

// SQLite's write transaction already holds the whole file.
std::optional<Solicitud> RepositorioSolicitudes::tomaParaCambiar(const QString& folio, int acceso)
{
    if (dialecto_.escribeConFunciones()) {
        // The access flag is passed to the server function along with the folio.
        return primeraDe(QStringLiteral("SELECT * FROM licencias_toma(?, ?)"), {folio, acceso});
    }
    return cargaPorFolio(folio);
}

std::optional<RepositorioSolicitudes::Leida> RepositorioSolicitudes::leeParaModificar(const QString& folio)
{
    // Fetches the row twice: as columns for the Solicitud, and as JSON text kept in Leida.fila for
    // the later comparison.
    const Recordset rs = conexion_.consulta(
        QStringLiteral("SELECT t.*, to_jsonb(t)::text AS fila_leida FROM licencias_toma(?, ?) t"),
        {folio, Acceso::Modificar});
    if (rs.eof()) {
        return std::nullopt;
    }
    return Leida{SolicitudDeTextos(TextosLicencia(rs.fila(), IndicesLicencia(rs.fila().columnas()))),
                 rs.texto(QStringLiteral("fila_leida"))};
}

// The row is taken again, held, and compared with the one read, in a
// subquery the server runs first (OFFSET 0 keeps it apart): the change is
// made on no other row.
std::optional<Solicitud> RepositorioSolicitudes::modificaSiSigueIgual(const Leida& leida, const Solicitud& nueva)
{
    const QVariantList despues = ValoresDeSolicitud(ConFechaActual1(nueva));
    // Changes are computed against the application as it was read, not as it is stored now.
    const std::vector<int> cambiados = indicesCambiados(ValoresDeSolicitud(leida.solicitud), despues);
    // If the stored row no longer equals the snapshot (ignoring fechaactual1), the subquery yields
    // no row, licencias_modifica is not called, and the result is nothing.
    return primeraDe(
        QStringLiteral("SELECT m.* FROM (SELECT t.Posicion FROM licencias_toma(?, ?) t "
                       "WHERE to_jsonb(t) - 'fechaactual1' = CAST(? AS jsonb) - 'fechaactual1' OFFSET 0) AS t, "
                       "LATERAL licencias_modifica(t.Posicion, CAST(? AS jsonb)) AS m"),
        {nueva.actual.folio, Acceso::Modificar, leida.fila, filaJson(despues, cambiados)});
}

std::unique_ptr<LecturaLicencias> RepositorioSolicitudes::donde(const QString& condicion,
                                                                const QVariantList& valores)
{
    // shared_from_this requires the Conexion to be owned by a std::shared_ptr.
    return std::make_unique<LecturaLicencias>(conexion_.shared_from_this(), condicion, valores);
}

std::unique_ptr<LecturaLicencias> RepositorioSolicitudes::pagina(qint64 desde, qint64 hasta)
{
    // BETWEEN includes both ends: pagina(1, 50) covers Posicion 1 through 50.
    return donde(QStringLiteral("Posicion BETWEEN ? AND ?"), {desde, hasta});
}

std::unique_ptr<LecturaLicencias> RepositorioSolicitudes::delRut(const QString& rut)
{
    return donde(QStringLiteral("NumeroLicencia = ?"), {rut});
}

std::unique_ptr<LecturaLicencias> RepositorioSolicitudes::delFolio(const QString& folio)
{
    return donde(QStringLiteral("FolioActual = ?"), {folio});
}

std::unique_ptr<LecturaLicencias> RepositorioSolicitudes::porNombres(const QString& prefijo)
{
    // The prefix match is left to LecturaLicencias::conPrefijo, given the column name.
    return LecturaLicencias::conPrefijo(conexion_.shared_from_this(), QStringLiteral("Nombres"), prefijo);
}

std::unique_ptr<LecturaLicencias> RepositorioSolicitudes::porApPaterno(const QString& prefijo)
{
    return LecturaLicencias::conPrefijo(conexion_.shared_from_this(), QStringLiteral("ApPaterno"), prefijo);
}
