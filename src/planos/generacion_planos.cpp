#include "planos/generacion_planos.h"

#include "plataforma/salidas_privadas.h"

#include "planos/archivo_plano.h"
#include "planos/registros_planos.h"
#include "dominio/clave_fecha.h"
#include "datos/conexion.h"
#include "datos/trabajo_aparte.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace {

struct ArchivoPlano {
    TipoPlano tipo;
    const char* nombre;
    const char* encabezado;  // the commune header, padded with blanks to its width
    int anchoEncabezado;
    // Which applications of the range the file reports; `valor` is bound.
    const char* condicion;
    const char* valor;
    const QStringList& (*columnas)();  // those its records read
    LineasDeFila lineas;
    const char* textoExito;
    const char* textoSinDatos;
};

const ArchivoPlano Archivos[] = {
    {TipoPlano::Licencias, "LPVN000", "Pelvarin", 8,
     "Estado = ? AND length(trim(coalesce(RestriccionActual, ''))) = 0", "Ok",
     ColumnasRegistroLicencia, LineasLicencia,
     "El archivo plano (LPVN000) fue generado exitosamente",
     "No hay información para la selección solicitada (LPVN000)"},
    {TipoPlano::Restricciones, "RPVN000", "Pelvarin", 8,
     "Estado = ? AND length(trim(RestriccionActual)) > 0", "Ok", ColumnasRegistroRestriccion,
     LineasRestriccion,
     "El archivo plano (RPVN000) fue generado exitosamente",
     "No hay información para la selección solicitada  (RPVN000)"},
    {TipoPlano::Denegaciones, "DPVN000", "Pelvarin", 50, "Denegada = ?", "si",
     ColumnasRegistroDenegacion, LineasDenegacion,
     "El archivo plano (DPVN000) fue generado exitosamente",
     "No hay información para la selección solicitada (DPVN000)"},
};

const ArchivoPlano& archivoDe(TipoPlano tipo)
{
    for (const ArchivoPlano& a : Archivos) {
        if (a.tipo == tipo) {
            return a;
        }
    }
    return Archivos[0];
}

AvisoPlano falla(const QString& texto, const QString& titulo)
{
    return {texto, titulo, Icono::Critico, true};
}

}  // namespace

QString NombrePlano(TipoPlano tipo)
{
    return QString::fromLatin1(archivoDe(tipo).nombre);
}

void RecorrePlano(Conexion& conexion, TipoPlano tipo, const RangoSolicitud& rango,
                  const std::function<void(const Fila&)>& porFila)
{
    const ArchivoPlano& a = archivoDe(tipo);
    // The file's applications are found in the month's index alone, which
    // holds every column the condition reads; then only their rows are
    // read, in the order of Posicion, without sorting whole rows.
    conexion.recorre(QStringLiteral("SELECT %1 FROM TLicencias WHERE Posicion IN "
                                    "(SELECT Posicion FROM TLicencias WHERE %2 BETWEEN ? AND ? AND %3) "
                                    "ORDER BY Posicion")
                         .arg(a.columnas().join(QStringLiteral(", ")), ClaveFechaSql(),
                              QLatin1String(a.condicion)),
                     {ClaveFecha(rango.desde), ClaveFecha(rango.hasta), QString::fromLatin1(a.valor)},
                     porFila);
}

ResultadoPlano EscribePlano(const QString& ruta, const QByteArray& encabezado,
                            LineasDeFila lineas, const RecorreFilas& recorre,
                            const QStringList& protegidos)
{
    ResultadoPlano resultado;
    EscrituraPlano archivo(ruta, protegidos);
    if (!archivo.abierta()) {
        resultado.motivo = archivo.motivo();
        return resultado;
    }
    LugaresColumnas lugares;
    recorre([&](const Fila& fila) {
        if (resultado.filas++ == 0) {
            archivo.escribeLinea(encabezado);
        }
        for (const QByteArray& linea : lineas(fila, lugares)) {
            archivo.escribeLinea(linea);
        }
    });
    if (resultado.filas == 0) {
        archivo.escribeLinea(" ");
    }
    resultado.escrito = archivo.termina();
    if (!resultado.escrito) {
        resultado.motivo = archivo.motivo();
    }
    return resultado;
}

namespace {

// A file written in the working folder, not yet copied nor announced.
struct PlanoEscrito {
    TipoPlano tipo;
    QString ruta;
    ResultadoPlano resultado;
};

PlanoEscrito escribeEnTrabajo(Conexion& conexion, TipoPlano tipo, const RangoSolicitud& rango,
                              const QString& carpeta, const QStringList& protegidos)
{
    const ArchivoPlano& a = archivoDe(tipo);
    const QString ruta = QDir(carpeta).filePath(QString::fromLatin1(a.nombre));
    return {tipo, ruta,
            EscribePlano(ruta, QByteArray(a.encabezado).leftJustified(a.anchoEncabezado), a.lineas,
                         [&](const auto& porFila) { RecorrePlano(conexion, tipo, rango, porFila); },
                         protegidos)};
}

// Copies a written file into the output folder and says what became of it.
std::optional<qint64> entregaPlano(const PlanoEscrito& plano, const CarpetasPlanos& carpetas,
                                   const QStringList& protegidos, const Avisa& avisa)
{
    const ArchivoPlano& a = archivoDe(plano.tipo);
    const QString nombre = QString::fromLatin1(a.nombre);
    if (!plano.resultado.escrito) {
        avisa(falla(QStringLiteral("No fue posible escribir el archivo plano %1 en %2: %3")
                        .arg(nombre, QDir::toNativeSeparators(plano.ruta), plano.resultado.motivo),
                    QStringLiteral("Error al generar el archivo plano")));
        return std::nullopt;
    }
    QString motivo;
    if (!CopiaPlano(plano.ruta, carpetas.salida, &motivo, protegidos)) {
        avisa(falla(QStringLiteral("No fue posible copiar el archivo plano %1 en la carpeta %2: %3")
                        .arg(nombre, QDir::toNativeSeparators(carpetas.salida), motivo),
                    QStringLiteral("Error al copiar el archivo plano")));
        return std::nullopt;
    }
    if (plano.resultado.filas > 0) {
        avisa({QString::fromUtf8(a.textoExito), QStringLiteral("Archivo generado"), Icono::Ninguno,
               false});
    } else {
        avisa({QString::fromUtf8(a.textoSinDatos),
               QStringLiteral("Error: Datos solicitados no existen"), Icono::Critico, false});
    }
    return plano.resultado.filas;
}

// Writes the files of a run at once: the first through `conexion`, each
// other apart, so that a month's two licence files take the time of the
// larger one instead of both.
std::vector<PlanoEscrito> escribeALaVez(Conexion& conexion, std::span<const TipoPlano> tipos,
                                        const RangoSolicitud& rango, const QString& carpeta,
                                        const QStringList& protegidos)
{
    std::deque<TrabajoAparte<PlanoEscrito>> aparte;
    for (const TipoPlano tipo : tipos.subspan(1)) {
        aparte.emplace_back(conexion, [&, tipo](Conexion& suya) {
            return escribeEnTrabajo(suya, tipo, rango, carpeta, protegidos);
        });
    }
    std::vector<PlanoEscrito> escritos{escribeEnTrabajo(conexion, tipos.front(), rango, carpeta, protegidos)};
    for (TrabajoAparte<PlanoEscrito>& trabajo : aparte) {
        escritos.push_back(trabajo.resultado());
    }
    return escritos;
}

}  // namespace

std::optional<qint64> GeneraPlano(Conexion& conexion, TipoPlano tipo, const RangoSolicitud& rango,
                                  const CarpetasPlanos& carpetas, const Avisa& avisa)
{
    const QStringList protegidos = ArchivosDeLaBase(conexion);
    return entregaPlano(escribeEnTrabajo(conexion, tipo, rango, carpetas.trabajo, protegidos), carpetas,
                        protegidos, avisa);
}

namespace {

// The folders a run writes into, each once, in one order for every run, so
// that two runs never wait for each other's second folder.
QStringList carpetasDeLaCorrida(const CarpetasPlanos& carpetas)
{
    QStringList rutas;
    for (const QString& carpeta : {carpetas.trabajo, carpetas.salida}) {
        const QString canonica = QFileInfo(carpeta).canonicalFilePath();
        const QString ruta = canonica.isEmpty() ? QDir::cleanPath(QDir(carpeta).absolutePath()) : canonica;
        if (!rutas.contains(ruta)) {
            rutas << ruta;
        }
    }
    rutas.sort();
    return rutas;
}

// The run's turn on each of its folders: the lock file of each, held as long
// as the run, readable by its owner only. Nothing, after saying who holds
// it, when another run kept one longer than the wait. A folder where no lock
// can be made takes no file either, and the write or the copy then says why.
std::optional<std::vector<std::unique_ptr<QLockFile>>> tomaTurno(const CarpetasPlanos& carpetas,
                                                                 const Avisa& avisa)
{
    std::vector<std::unique_ptr<QLockFile>> turnos;
    for (const QString& carpeta : carpetasDeLaCorrida(carpetas)) {
        const QString ruta = QDir(carpeta).filePath(QStringLiteral(".planos.lock"));
        auto turno = std::make_unique<QLockFile>(ruta);
        // Held as long as its program runs, however long the run takes.
        turno->setStaleLockTime(0);
        // Made with the outputs' mode, never open to others for a moment.
        const bool tomado = [&] {
            const MascaraSalida mascara;
            return turno->tryLock(carpetas.esperaTurnoMs);
        }();
        if (tomado) {
            QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (turno->error() == QLockFile::LockFailedError) {
            qint64 proceso = 0;
            QString equipo;
            turno->getLockInfo(&proceso, &equipo, nullptr);
            avisa(falla(QStringLiteral("Otra generación de archivos planos (proceso %1 del equipo %2) "
                                       "está usando la carpeta %3 y no terminó en %4 segundos. "
                                       "Vuelva a generar cuando termine.")
                            .arg(proceso)
                            .arg(equipo, QDir::toNativeSeparators(carpeta))
                            .arg(carpetas.esperaTurnoMs / 1000),
                        QStringLiteral("Error al generar el archivo plano")));
            return std::nullopt;
        }
        turnos.push_back(std::move(turno));
    }
    return turnos;
}

// Runs `tipos` in turn with any other run that writes into the same working
// folder or copies into the same output folder, so that the files a run
// copies are its own and the files of an output folder come from one run.
// Its messages are said once its folders are free again: a message box the
// clerk leaves open holds no other run.
std::optional<qint64> enSuTurno(Conexion& conexion, std::span<const TipoPlano> tipos,
                                const RangoSolicitud& rango, const CarpetasPlanos& carpetas,
                                const Avisa& avisa)
{
    std::vector<AvisoPlano> avisos;
    const Avisa guarda = [&avisos](const AvisoPlano& aviso) { avisos.push_back(aviso); };
    std::optional<qint64> filas;
    CreaCarpetaSalida(carpetas.salida);
    if (const auto turnos = tomaTurno(carpetas, guarda)) {
        const QStringList protegidos = ArchivosDeLaBase(conexion);
        filas = 0;
        for (const PlanoEscrito& plano : escribeALaVez(conexion, tipos, rango, carpetas.trabajo, protegidos)) {
            const auto escritas = entregaPlano(plano, carpetas, protegidos, guarda);
            filas = filas && escritas ? std::optional(*filas + *escritas) : std::nullopt;
        }
    }
    for (const AvisoPlano& aviso : avisos) {
        avisa(aviso);
    }
    return filas;
}

constexpr TipoPlano PlanosLicencias[] = {TipoPlano::Licencias, TipoPlano::Restricciones};
constexpr TipoPlano PlanosDenegaciones[] = {TipoPlano::Denegaciones};

}  // namespace

std::optional<qint64> GeneraPlanoLicencias(Conexion& conexion, const RangoSolicitud& rango,
                                           const CarpetasPlanos& carpetas, const Avisa& avisa)
{
    return enSuTurno(conexion, PlanosLicencias, rango, carpetas, avisa);
}

std::optional<qint64> GeneraPlanoDenegaciones(Conexion& conexion, const RangoSolicitud& rango,
                                              const CarpetasPlanos& carpetas, const Avisa& avisa)
{
    return enSuTurno(conexion, PlanosDenegaciones, rango, carpetas, avisa);
}
