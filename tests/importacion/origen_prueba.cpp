/*
 * Builds SQLite files shaped like the earlier system's database, and writes export files, for the
 * import tests. CreaOrigenSqlite lays out TLicencias from ColumnasLicencia plus one extra column
 * and fills each row, in column order, from a name-to-value map. It adds three more tables through
 * creaTabla, all inside one transaction on a connection named after the file, which it removes at
 * the end. Every statement goes through ejecuta, whose ASSERTs return only from ejecuta itself: a
 * failed statement marks the test failed, but the caller keeps running.
 */
#include "origen_prueba.h"

#include "dominio/columnas_licencia.h"
#include "prueba.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Values are bound by position, so valores must follow the order of the placeholders in sql.
void ejecuta(QSqlDatabase& base, const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery consulta(base);
    ASSERT_TRUE(consulta.prepare(sql)) << consulta.lastError().text().toStdString();
    for (int i = 0; i < valores.size(); ++i) {
        consulta.bindValue(i, valores[i]);
    }
    ASSERT_TRUE(consulta.exec()) << consulta.lastError().text().toStdString();
}

// The columns are created without types. Each row is inserted with as many placeholders as there
// are columns, so every row must have exactly that many values.
void creaTabla(QSqlDatabase& base, const QString& nombre, const TablaAnterior& tabla)
{
    ejecuta(base, QStringLiteral("CREATE TABLE %1 (%2)").arg(nombre, tabla.columnas.join(", ")));
    const QString marcas = QStringList(tabla.columnas.size(), "?").join(", ");
    for (const QVariantList& fila : tabla.filas) {
        ejecuta(base, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(nombre, marcas), fila);
    }
}

}  // namespace

void CreaOrigenSqlite(const QString& archivo, const std::vector<QMap<QString, QVariant>>& licencias,
                      const TablaAnterior& usuarios, const TablaAnterior& jefe, const TablaAnterior& medicos)
{
    // The connection name is built from the file path, so origins in two files do not share a
    // connection.
    const QString nombre = QStringLiteral("anterior-") + archivo;
    {
        QSqlDatabase base = QSqlDatabase::addDatabase("QSQLITE", nombre);
        base.setDatabaseName(archivo);
        ASSERT_TRUE(base.open());
        TablaAnterior tabla;
        QStringList definiciones;
        // The table definitions use lower-case column names, while tabla.columnas keeps the
        // register's spelling to look values up in each map. Autonumero columns become INTEGER and
        // every other column TEXT.
        for (const ColumnaLicencia& c : ColumnasLicencia) {
            tabla.columnas << QString::fromLatin1(c.nombre);
            definiciones << QString::fromLatin1(c.nombre).toLower() +
                                (c.tipo == TipoColumna::Autonumero ? " INTEGER" : " TEXT");
        }
        tabla.columnas << "ColumnaVieja";
        definiciones << "ColumnaVieja TEXT";
        for (const auto& valores : licencias) {
            QVariantList fila;
            for (const QString& columna : tabla.columnas) {
                // A column missing from the map gives a null QVariant, which is stored as NULL.
                fila << valores.value(columna);
            }
            tabla.filas.push_back(fila);
        }
        // Tables and rows are committed together in one transaction.
        ejecuta(base, QStringLiteral("BEGIN"));
        ejecuta(base, QStringLiteral("CREATE TABLE TLicencias (%1)").arg(definiciones.join(", ")));
        const QString marcas = QStringList(tabla.columnas.size(), "?").join(", ");
        for (const QVariantList& fila : tabla.filas) {
            ejecuta(base, QStringLiteral("INSERT INTO TLicencias VALUES (%1)").arg(marcas), fila);
        }
        creaTabla(base, "TUsuarios", usuarios);
        creaTabla(base, "TJefe", jefe);
        creaTabla(base, "TMedicos", medicos);
        ejecuta(base, QStringLiteral("COMMIT"));
        base.close();
    }
    // This runs after the scope has destroyed base, so the connection is not in use when it is
    // removed.
    QSqlDatabase::removeDatabase(nombre);
}

void EscribeArchivo(const QString& ruta, const QByteArray& contenido)
{
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    // A write shorter than the content fails the test.
    ASSERT_EQ(archivo.write(contenido), contenido.size());
}
