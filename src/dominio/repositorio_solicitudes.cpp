#include "dominio/repositorio_solicitudes.h"

#include "dominio/columnas_licencia.h"
#include "dominio/dialecto_licencias.h"
#include "shell/datos/conexion.h"
#include "shell/datos/falla_motor.h"
#include "shell/datos/recordset.h"

namespace {

// Every column but Posicion, which the database gives.
bool seEscribe(const ColumnaLicencia& c)
{
    return c.tipo != TipoColumna::Autonumero;
}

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

QString insercionSql(const DialectoLicencias& dialecto)
{
    const QStringList columnas = columnasEscritas();
    return QStringLiteral("INSERT INTO TLicencias (%1) VALUES (%2)")
               .arg(columnas.join(QStringLiteral(", ")),
                    QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", "))) +
           dialecto.retornoClave();
}

QString actualizacionSql()
{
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
    return rs.valor(QStringLiteral("Posicion")).toLongLong();
}

std::optional<Solicitud> RepositorioSolicitudes::cargaDonde(const QString& condicion, const QVariant& valor)
{
    const Recordset rs = conexion_.consulta(
        QStringLiteral("SELECT * FROM TLicencias WHERE %1 ORDER BY Posicion LIMIT 1").arg(condicion), {valor});
    if (rs.eof()) {
        return std::nullopt;
    }
    return SolicitudDeTextos(TextosLicencia(rs.fila(), IndicesLicencia(rs.fila().columnas())));
}

std::optional<Solicitud> RepositorioSolicitudes::cargaPorPosicion(qint64 posicion)
{
    return cargaDonde(QStringLiteral("Posicion = ?"), posicion);
}

std::optional<Solicitud> RepositorioSolicitudes::cargaPorFolio(const QString& folio)
{
    return cargaDonde(QStringLiteral("FolioActual = ?"), folio);
}

std::optional<qint64> RepositorioSolicitudes::inserta(const Solicitud& solicitud)
{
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
        if (error.claveDuplicada()) {
            return std::nullopt;
        }
        throw;
    }
    QVariant clave;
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

void RepositorioSolicitudes::actualiza(qint64 posicion, const Solicitud& solicitud)
{
    conexion_.ejecuta(actualizacionSql(), valoresEscritos(solicitud) << posicion);
}

void RepositorioSolicitudes::actualizaCambios(qint64 posicion, const Solicitud& almacenada,
                                              const Solicitud& nueva)
{
    const QVariantList antes = ValoresDeSolicitud(almacenada);
    const QVariantList despues = ValoresDeSolicitud(nueva);
    QStringList asignaciones;
    QVariantList valores;
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        const ColumnaLicencia& c = ColumnasLicencia[size_t(i)];
        const bool estado = i == PosicionColumna(QStringLiteral("Estado")) - 1;
        if (seEscribe(c) && (estado || antes[i] != despues[i])) {
            asignaciones << QLatin1String(c.nombre) + QStringLiteral(" = ?");
            valores << despues[i];
        }
    }
    conexion_.ejecuta(QStringLiteral("UPDATE TLicencias SET %1 WHERE Posicion = ?")
                          .arg(asignaciones.join(QStringLiteral(", "))),
                      valores << posicion);
}

void RepositorioSolicitudes::marcaEstado(qint64 posicion, const QString& estado)
{
    conexion_.ejecuta(QStringLiteral("UPDATE TLicencias SET Estado = ?, LicActual = ?, LicAnterior = ? "
                                     "WHERE Posicion = ?"),
                      {estado, estado, estado, posicion});
}

void RepositorioSolicitudes::bloquea(qint64 posicion)
{
    const QString bloqueo = dialecto_.bloqueoFila();
    if (!bloqueo.isEmpty()) {
        conexion_.consulta(bloqueo, {posicion});
    }
}

std::unique_ptr<LecturaLicencias> RepositorioSolicitudes::donde(const QString& condicion,
                                                                const QVariantList& valores)
{
    return std::make_unique<LecturaLicencias>(conexion_.shared_from_this(), condicion, valores);
}

std::unique_ptr<LecturaLicencias> RepositorioSolicitudes::pagina(qint64 desde, qint64 hasta)
{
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
    return LecturaLicencias::conPrefijo(conexion_.shared_from_this(), QStringLiteral("Nombres"), prefijo);
}

std::unique_ptr<LecturaLicencias> RepositorioSolicitudes::porApPaterno(const QString& prefijo)
{
    return LecturaLicencias::conPrefijo(conexion_.shared_from_this(), QStringLiteral("ApPaterno"), prefijo);
}
