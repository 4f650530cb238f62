/*
 * Opens the origin an import reads from, given as text. A folder becomes a CSV origin; any other
 * text is parsed as a data source and opened through a named Qt SQL connection, read-only for
 * SQLite. Both kinds follow one contract: recorre hands the column names to alEmpezar, then each
 * row to porFila. It returns false when the table is absent and throws ErrorDatos when reading
 * fails. While recorre runs, parteLeida reports progress: the share of counted rows for a
 * database, and the byte position in the file for CSV.
 */
#include "importacion/origen_importacion.h"

#include "importacion/importacion.h"
#include "salidas/archivo_salida.h"
#include "datos/conexion.h"
#include "datos/error_datos.h"
#include "datos/falla_motor.h"
#include "datos/origen_datos.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QSqlRecord>
#include <algorithm>

namespace {

QString nuevoNombre()
{
    static QAtomicInt contador;
    // Each origin gets its own connection name, so several can be open at once; the atomic counter
    // keeps concurrent callers from sharing one. The first is "origen-1".
    return QStringLiteral("origen-%1").arg(contador.fetchAndAddRelaxed(1) + 1);
}

class OrigenBase : public OrigenImportacion {
public:
    explicit OrigenBase(const OrigenDatos& datos) : datos_(datos), conexion_(nuevoNombre())
    {
        QSqlDatabase base = DefineBase(datos_, conexion_);
        if (datos_.motor == OrigenDatos::Motor::SQLite) {
            base.setConnectOptions(base.connectOptions() + QStringLiteral(";QSQLITE_OPEN_READONLY"));
        }
        if (!base.open()) {
            const QString detalle = base.lastError().text();
            throw ErrorDatos(MensajeFalla(CausaDatos::SinConexion, datos_,
                                          QStringLiteral("No fue posible abrir el origen %1").arg(nombre()),
                                          detalle),
                             CausaDatos::SinConexion);
        }
    }
    ~OrigenBase() override
    {
        // The temporary handle is gone before removeDatabase runs, so no QSqlDatabase object still
        // refers to the connection being removed.
        QSqlDatabase::database(conexion_, false).close();
        QSqlDatabase::removeDatabase(conexion_);
    }

    QString nombre() const override { return datos_.descripcion(); }

    QStringList archivos() const override
    {
        return datos_.motor == OrigenDatos::Motor::SQLite ? ArchivosDeLaBase(datos_.ruta) : QStringList();
    }

    std::optional<double> parteLeida() const override
    {
        if (total_ <= 0) {
            return std::nullopt;
        }
        // The count is taken before the SELECT, so rows added in between could make leidas_ exceed
        // it: 150 read of 100 is capped to 1.0.
        return std::min(1.0, double(leidas_) / double(total_));
    }

    bool recorre(const QString& tabla, const std::function<void(const QStringList&)>& alEmpezar,
                 const std::function<void(const FilaLeida&)>& porFila) override
    {
        QSqlQuery consulta(QSqlDatabase::database(conexion_, false));
        consulta.setForwardOnly(true);
        // The engines the program speaks count for the progress line; an
        // earlier engine's data source is asked nothing but SELECT *.
        total_ = 0;
        leidas_ = 0;
        // A failed count leaves total_ at 0, so parteLeida gives nothing rather than a wrong
        // share.
        if (datos_.motor != OrigenDatos::Motor::ODBC &&
            consulta.exec(QStringLiteral("SELECT count(*) FROM %1").arg(tabla)) && consulta.next()) {
            total_ = consulta.value(0).toLongLong();
        }
        // A failed SELECT is read as a table the origin lacks, not as an error.
        if (!consulta.exec(QStringLiteral("SELECT * FROM %1").arg(tabla))) {
            return false;
        }
        const QSqlRecord registro = consulta.record();
        QStringList columnas;
        for (int i = 0; i < registro.count(); ++i) {
            columnas << registro.fieldName(i);
        }
        alEmpezar(columnas);
        QString error;
        const auto cuenta = [&](const FilaLeida& fila) {
            ++leidas_;
            porFila(fila);
        };
        // Rows already given to porFila stay given; the failure is thrown after them.
        if (!LeeFilas(consulta, cuenta, &error)) {
            throw ErrorDatos(MensajeFalla(CausaDatos::Otra, datos_,
                                          QStringLiteral("No fue posible leer la tabla %1 del origen").arg(tabla),
                                          error));
        }
        return true;
    }

private:
    OrigenDatos datos_;
    QString conexion_;
    qint64 total_ = 0;
    qint64 leidas_ = 0;
};

// A folder of one CSV file per table, TABLA.csv, its name in any case.
class OrigenCsv : public OrigenImportacion {
public:
    OrigenCsv(QString carpeta, Codificacion codificacion)
        : carpeta_(std::move(carpeta)), codificacion_(codificacion)
    {
    }

    QString nombre() const override { return QDir::toNativeSeparators(carpeta_); }

    std::optional<qint64> lineaDeFila() const override
    {
        return lector_ ? std::optional(lector_->linea()) : std::nullopt;
    }

    QStringList archivos() const override
    {
        QStringList rutas;
        for (const QString& tabla : TablasImportadas()) {
            const QString leido = archivoDe(tabla);
            // Absent tables still get the path they would have, so the list names a file for every
            // imported table.
            rutas << (leido.isEmpty() ? QDir(carpeta_).filePath(tabla + QStringLiteral(".csv")) : leido);
        }
        return rutas;
    }

    std::optional<double> parteLeida() const override
    {
        if (!archivo_ || archivo_->size() <= 0) {
            return std::nullopt;
        }
        // The file position counts bytes the reader has buffered but not yet parsed, so the share
        // can run ahead by up to one block.
        return double(archivo_->pos()) / double(archivo_->size());
    }

    bool recorre(const QString& tabla, const std::function<void(const QStringList&)>& alEmpezar,
                 const std::function<void(const FilaLeida&)>& porFila) override
    {
        const QString ruta = archivoDe(tabla);
        if (ruta.isEmpty()) {
            return false;
        }
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly)) {
            throw ErrorDatos(QStringLiteral("No fue posible leer %1: %2")
                                 .arg(QDir::toNativeSeparators(ruta), MotivoArchivo(archivo)));
        }
        LectorCsv lector(archivo, codificacion_);
        // The pointers refer to locals of this call; the guard clears them on return or throw, so
        // parteLeida and lineaDeFila never see a closed file.
        archivo_ = &archivo;
        lector_ = &lector;
        const auto olvida = qScopeGuard([this] {
            archivo_ = nullptr;
            lector_ = nullptr;
        });
        const auto encabezado = lector.siguiente();
        QStringList columnas;
        // An empty file yields no columns; a null header field becomes an empty name, and names
        // are trimmed.
        for (const auto& campo : encabezado.value_or(std::vector<std::optional<QString>>{})) {
            columnas << campo.value_or(QString()).trimmed();
        }
        alEmpezar(columnas);
        QVariantList valores;
        while (const auto registro = lector.siguiente()) {
            valores.clear();
            for (const auto& campo : *registro) {
                valores << (campo ? QVariant(*campo) : QVariant());
            }
            // A line shorter or longer than the header is refused with its row.
            porFila(FilaLeida(valores));
        }
        // The error is checked only after the loop, so rows before an unclosed quote or bad bytes
        // have already been handed on.
        if (!lector.error().isEmpty()) {
            throw ErrorDatos(QStringLiteral("No fue posible leer %1: %2")
                                 .arg(QDir::toNativeSeparators(ruta), lector.error()));
        }
        return true;
    }

private:
    QString archivoDe(const QString& tabla) const
    {
        const QString buscado = tabla + QStringLiteral(".csv");
        // Returns the first name matching in any case, in directory listing order, or an empty
        // path when none does.
        for (const QString& nombre : QDir(carpeta_).entryList(QDir::Files)) {
            if (nombre.compare(buscado, Qt::CaseInsensitive) == 0) {
                return QDir(carpeta_).filePath(nombre);
            }
        }
        return {};
    }

    QString carpeta_;
    Codificacion codificacion_;
    const QFile* archivo_ = nullptr;
    const LectorCsv* lector_ = nullptr;
};

}  // namespace

// Writes to *error on every failure path without a check, so the caller must pass a valid pointer.
std::unique_ptr<OrigenImportacion> AbreOrigen(const QString& texto, Codificacion codificacion, QString* error)
{
    // A folder is tried first, so a folder path with a colon in it still opens as CSV.
    if (QFileInfo(texto).isDir()) {
        return std::make_unique<OrigenCsv>(texto, codificacion);
    }
    // Text without a colon, or an absolute path such as C:\datos on Windows, cannot name a data
    // source here, so it is reported as a missing origin.
    if (!texto.contains(QLatin1Char(':')) || QFileInfo(texto).isAbsolute()) {
        *error = QStringLiteral("No existe el origen «%1»: se espera una carpeta de archivos CSV, sqlite:RUTA, "
                                "odbc:FUENTE o postgresql://servidor/base")
                     .arg(QDir::toNativeSeparators(texto));
        return nullptr;
    }
    const auto datos = OrigenDatos::interpreta(texto, error);
    if (!datos) {
        return nullptr;
    }
    // Checked before opening, so a missing SQLite file is reported as absent rather than as a
    // connection failure.
    if (datos->motor == OrigenDatos::Motor::SQLite && !QFileInfo(datos->ruta).isFile()) {
        *error = QStringLiteral("No existe el origen %1").arg(datos->nombreVisible());
        return nullptr;
    }
    if (datos->motor == OrigenDatos::Motor::ODBC && !FuenteOdbcDefinida(datos->ruta)) {
        *error = QStringLiteral("No existe el origen: este equipo no tiene la fuente de datos ODBC «%1»")
                     .arg(datos->ruta);
        return nullptr;
    }
    return std::make_unique<OrigenBase>(*datos);
}
