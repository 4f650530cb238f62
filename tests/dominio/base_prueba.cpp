/*
 * Opens the test database: the one the LICENCIAS_PRUEBA_DB variable describes if it parses,
 * otherwise an SQLite file in the test's temporary folder. On a server the register's tables are
 * dropped first, then the schema is applied. The helpers read one column of a folio's row as text,
 * or whether it is null.
 */
#include "base_prueba.h"

#include "dominio/esquema_licencias.h"
#include "datos/esquema.h"
#include "datos/recordset.h"

#include <QDir>

namespace {

OrigenDatos origenDePrueba(const QString& carpeta)
{
    const QString otra = qEnvironmentVariable("LICENCIAS_PRUEBA_DB");
    QString error;
    const auto origen = otra.isEmpty() ? std::nullopt : OrigenDatos::interpreta(otra, &error);
    // An unreadable value fails the test but still falls back to the SQLite file.
    if (!otra.isEmpty() && !origen) {
        ADD_FAILURE() << error.toStdString();
    }
    return origen.value_or(OrigenDatos::sqlite(QDir(carpeta).filePath("dominio.sqlite")));
}

}  // namespace

BasePrueba::BasePrueba() : conexion_(Conexion::abre(origenDePrueba(carpeta.path())))
{
    // A new temporary folder means a new SQLite file, so only a server needs its tables dropped.
    if (conexion_->origen().motor != OrigenDatos::Motor::SQLite) {
        // On a server the clerk actions' functions go with the table.
        const QString dependientes =
            conexion_->dialecto() == Conexion::Dialecto::PostgreSQL ? QStringLiteral(" CASCADE") : QString();
        for (const char* tabla : {"TLicencias", "AuxTLicencias", "TJefe", "TMedicos", "TVersion"}) {
            conexion_->ejecuta(QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(tabla, dependientes));
        }
    }
    AplicaEsquema(*conexion_, {EsquemaLicencias()});
}

QString BasePrueba::columna(const QString& folio, const QString& nombre)
{
    // The folio is bound as a parameter; the column name is put into the SQL text.
    return conexion_->consulta(QStringLiteral("SELECT %1 FROM TLicencias WHERE FolioActual = ?").arg(nombre), {folio})
        .texto(nombre);
}

bool BasePrueba::nula(const QString& folio, const QString& nombre)
{
    // A folio with no row counts zero, so this gives false.
    return conexion_
        ->consulta(QStringLiteral("SELECT count(*) AS n FROM TLicencias WHERE FolioActual = ? AND %1 IS NULL")
                       .arg(nombre),
                   {folio})
        .valor(QStringLiteral("n"))
        .toInt() == 1;
}
