/*
 * Reads the workstation's settings file into a ConfiguracionEstacion and keeps one installed copy
 * for the whole program. leeDeEstacion picks the file and hands it to lee. lee checks that the
 * file can be read and that no one but its owner may write it, then parses it line by line. Each
 * line that passes the syntax checks goes to asigna, which validates the value for its key and
 * stores it. instala replaces the shared copy that actual returns, and EligeConexion and
 * RutaAbsoluta apply the settings' precedence and path rules.
 */
#include "shell/configuracion_estacion.h"

#include "salidas/archivo_salida.h"
#include "datos/origen_datos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

const QString ArchivoPredeterminado = QStringLiteral("/etc/licencias/licencias.conf");

// The print offsets the calibration form allows.
constexpr double LimiteDesplazamientoMm = 20;

// lee refuses any other key before calling asigna, so asigna only ever sees these four names.
const QStringList ClavesConocidas = {
    QStringLiteral("conexion"),
    QStringLiteral("carpeta_planos"),
    QStringLiteral("desplazamiento_horizontal"),
    QStringLiteral("desplazamiento_vertical"),
};

ConfiguracionEstacion& instalada()
{
    // A function-local static is built on first use. actual and instala both reach this one
    // object, so a reference taken from actual sees whatever instala stores later.
    static ConfiguracionEstacion configuracion;
    return configuracion;
}

// Why a file others may write into cannot be trusted: whoever could change
// it could point every clerk of the workstation at another database. The
// mode as `ls -l` and `chmod` give it, or nothing when only its owner may
// write it.
std::optional<QString> modoInseguro(const QString& archivo)
{
#ifndef _WIN32
    struct stat datos {};
    // Only the group and other write bits count, so a mode of 0644 passes and 0664 is refused. A
    // failed stat also returns nothing here, and lee's open has already reported a file it cannot
    // read.
    if (::stat(QFile::encodeName(archivo).constData(), &datos) == 0 && (datos.st_mode & (S_IWGRP | S_IWOTH))) {
        // The permission bits are formatted in octal to at least three digits behind a leading 0,
        // so mode 0664 gives "0664" and 0002 gives "0002".
        return QStringLiteral("0%1").arg(datos.st_mode & 07777, 3, 8, QLatin1Char('0'));
    }
#else
    Q_UNUSED(archivo);
#endif
    return std::nullopt;
}

std::optional<double> milimetros(QString valor)
{
    bool esNumero = false;
    // A decimal comma is accepted by turning it into a point first, so "1,5" and "1.5" both give
    // 1.5.
    const double mm = valor.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&esNumero);
    // The limit includes its ends: "-20" and "20" are accepted, while "20.5", "abc" and any
    // non-finite result give nothing.
    if (!esNumero || !std::isfinite(mm) || std::abs(mm) > LimiteDesplazamientoMm) {
        return std::nullopt;
    }
    return mm;
}

}  // namespace

QString ConfiguracionEstacion::archivoDeEstacion()
{
    // A variable that is set but empty also falls back to the default path.
    const QString nombrado = qEnvironmentVariable("LICENCIAS_CONF");
    return nombrado.isEmpty() ? ArchivoPredeterminado : nombrado;
}

std::optional<ConfiguracionEstacion> ConfiguracionEstacion::leeDeEstacion(QString* error)
{
    // debeExistir follows whether the variable is set, not whether it is empty. With
    // LICENCIAS_CONF set to an empty value, the default path is read and must exist.
    return lee(archivoDeEstacion(), qEnvironmentVariableIsSet("LICENCIAS_CONF"), error);
}

std::optional<ConfiguracionEstacion> ConfiguracionEstacion::lee(const QString& archivo,
                                                                bool debeExistir, QString* error)
{
    const QFileInfo info(archivo);
    // A dangling symbolic link reports that it does not exist, but it is not treated as an absent
    // file. It goes on to the open below and fails there with "no existe".
    if (!info.exists() && !info.isSymLink() && !debeExistir) {
        return ConfiguracionEstacion{};
    }
    QFile entrada(archivo);
    // A folder is refused before any read. The reason shown is chosen in this order: a folder, a
    // missing file, then whatever the failed open reports.
    if (info.isDir() || !entrada.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("No se puede leer el archivo de configuración «%1»: %2")
                     .arg(archivo, info.isDir() ? QStringLiteral("es una carpeta")
                                   : !info.exists() ? QStringLiteral("no existe")
                                                    : MotivoArchivo(entrada));
        return std::nullopt;
    }
    // The permission check runs only once the file has opened, so a file that cannot be read is
    // reported for that reason rather than for its mode.
    if (const auto modo = modoInseguro(archivo)) {
        *error = QStringLiteral("El archivo de configuración «%1» tiene permisos %2: otros usuarios pueden "
                                "modificarlo. Solo su dueño puede escribirlo (sudo chmod go-w %1).")
                     .arg(archivo, *modo);
        return std::nullopt;
    }
    ConfiguracionEstacion configuracion;
    QSet<QString> vistas;
    // numero counts every line read, including blank and comment lines, so the line number in a
    // message matches the line as it stands in the file.
    int numero = 0;
    while (!entrada.atEnd()) {
        ++numero;
        // readLine keeps the line break; trimming removes it along with surrounding spaces, so "
        // # x" counts as a comment.
        const QString linea = QString::fromUtf8(entrada.readLine()).trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char('#')) || linea.startsWith(QLatin1Char(';'))) {
            continue;
        }
        // falla fills error and returns an empty optional, so each check below can end lee with a
        // single return.
        const auto falla = [&](const QString& motivo) {
            *error = QStringLiteral("Archivo de configuración «%1», línea %2: %3")
                         .arg(archivo)
                         .arg(numero)
                         .arg(motivo);
            return std::nullopt;
        };
        // The first "=" splits the line, so in "conexion = a=b" the key is "conexion" and the
        // value is "a=b".
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0) {
            return falla(QStringLiteral("se esperaba «clave = valor» y dice «%1»").arg(linea));
        }
        const QString clave = linea.left(igual).trimmed();
        const QString valor = linea.mid(igual + 1).trimmed();
        if (!ClavesConocidas.contains(clave)) {
            return falla(QStringLiteral("la clave «%1» no se conoce (se conocen: %2)")
                             .arg(clave, ClavesConocidas.join(QStringLiteral(", "))));
        }
        // A key is marked as seen before its value is checked, but any failure ends the read
        // anyway, so the order has no effect on the outcome.
        if (vistas.contains(clave)) {
            return falla(QStringLiteral("la clave «%1» ya se indicó antes").arg(clave));
        }
        vistas.insert(clave);
        QString motivo;
        if (valor.isEmpty()) {
            return falla(QStringLiteral("falta el valor de «%1»").arg(clave));
        }
        // A note after a value would become part of a file's name.
        if (valor.contains(QLatin1Char('#'))) {
            return falla(QStringLiteral("el valor de «%1» lleva «#»; un comentario va en una línea propia "
                                        "que empieza con # o ;")
                             .arg(clave));
        }
        // Values are stored into configuracion as they pass, but the object is only returned once
        // every line has passed.
        if (!configuracion.asigna(clave, valor, &motivo)) {
            return falla(motivo);
        }
    }
    return configuracion;
}

// Returns false with motivo filled when the value does not fit its key. The checks differ by key:
// a database text, a folder path, or a number of millimetres.
bool ConfiguracionEstacion::asigna(const QString& clave, const QString& valor, QString* motivo)
{
    if (clave == QLatin1String("conexion")) {
        QString error;
        const auto origen = OrigenDatos::interpreta(valor, &error);
        if (!origen) {
            *motivo = QStringLiteral("«conexion» no nombra una base de datos: %1").arg(error);
            return false;
        }
        // A SQLite file given by a relative path is refused because it would resolve against the
        // working folder of each program started. The check reads the path from
        // OrigenDatos::interpreta, but the original text is what is kept.
        if (origen->motor == OrigenDatos::Motor::SQLite && !QDir::isAbsolutePath(origen->ruta)) {
            *motivo = QStringLiteral("«conexion»: el archivo SQLite debe indicarse con su ruta "
                                     "completa (sqlite:/var/lib/licencias/licencias.sqlite)");
            return false;
        }
        conexion_ = valor;
        return true;
    }
    if (clave == QLatin1String("carpeta_planos")) {
        // RutaAbsoluta returns an empty string for a relative path, which is how a bad folder
        // shows up here.
        carpetaPlanos_ = RutaAbsoluta(valor);
        if (carpetaPlanos_.isEmpty()) {
            *motivo = QStringLiteral("«carpeta_planos» debe ser una ruta completa (/srv/planos) o "
                                     "empezar por ~/, y dice «%1»")
                          .arg(valor);
            return false;
        }
        return true;
    }
    // Only the two offset keys reach this point. The ternary on the next line stores the value in
    // horizontalMm_ for desplazamiento_horizontal and in verticalMm_ otherwise.
    const auto mm = milimetros(valor);
    if (!mm) {
        *motivo = QStringLiteral("«%1» debe ser un número de milímetros entre -20 y 20, y dice «%2»")
                      .arg(clave, valor);
        return false;
    }
    (clave == QLatin1String("desplazamiento_horizontal") ? horizontalMm_ : verticalMm_) = mm;
    return true;
}

const ConfiguracionEstacion& ConfiguracionEstacion::actual()
{
    return instalada();
}

void ConfiguracionEstacion::instala(ConfiguracionEstacion configuracion)
{
    // The whole object is replaced, so a key absent from the new configuration leaves its field
    // empty rather than keeping an earlier value.
    instalada() = std::move(configuracion);
}

QString EligeConexion(const QString& opcionDb, const QString& variableEntorno,
                      const ConfiguracionEstacion& configuracion, bool demo)
{
    if (!opcionDb.isEmpty()) {
        return opcionDb;
    }
    if (!variableEntorno.isEmpty()) {
        return variableEntorno;
    }
    // The file's database is consulted only after --db and the environment variable are both
    // empty. With demo, the result is empty even when the file names a database.
    return demo ? QString() : configuracion.conexion();
}

QString RutaAbsoluta(const QString& valor)
{
    // A bare "~" is handled apart because "~/" would not match it.
    if (valor == QLatin1String("~")) {
        return QDir::homePath();
    }
    if (valor.startsWith(QLatin1String("~/"))) {
        // The text after "~/" is joined to the home folder and cleaned, so "~/planos/../x" gives
        // the folder x in the home folder.
        return QDir::cleanPath(QDir::home().filePath(valor.mid(2)));
    }
    // An absolute path is cleaned, so "/srv//planos/" gives "/srv/planos". Any other text,
    // including "" and "planos", gives an empty string.
    return QDir::isAbsolutePath(valor) ? QDir::cleanPath(valor) : QString();
}
