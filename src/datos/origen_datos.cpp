#include "datos/origen_datos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString MensajeClaveEnDireccion = QStringLiteral(
    "La dirección de la base de datos lleva una clave, y no se acepta en --db, en LICENCIAS_DB ni en "
    "el archivo de configuración: cualquier usuario de este equipo la vería mientras el programa "
    "funciona. Indique solo el servidor y la base (postgresql://servidor/base): el programa pide el "
    "usuario y la clave al ingresar, y los comandos toman la clave del archivo ~/.pgpass del usuario "
    "(o del que indique PGPASSFILE), que solo él puede leer.");

const QString MensajeClaveEnCadenaOdbc = QStringLiteral(
    "La cadena de conexión ODBC lleva una clave, y no se acepta en --db, en LICENCIAS_DB ni en el "
    "archivo de configuración: cualquier usuario de este equipo la vería mientras el programa "
    "funciona. Indique la fuente de datos sin clave (odbc:Licencias): el programa pide el usuario y "
    "la clave al ingresar.");

// A name that carries a secret in either form of address: libpq's
// "password" and "sslpassword", ODBC's "PWD" and its drivers' "Password",
// "SSLPassword" and the like.
bool nombraClave(const QString& nombre)
{
    const QString n = nombre.trimmed();
    return n.compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0 ||
           n.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

QString opcionRepetida(const QString& nombre)
{
    return QStringLiteral("La opción «%1» aparece más de una vez en la dirección de la base de datos: "
                          "no se sabe cuál vale (el controlador tomaría la última). Indíquela una sola vez.")
        .arg(nombre);
}

// The server's connection options as libpq reads them: each value between
// single quotes with its backslashes and quotes escaped, so that no value
// can carry another option. The driver turns every ";" into a space.
std::optional<QString> opcionesServidor(const QUrlQuery& consulta, QString* error)
{
    static const QRegularExpression nombreValido(QStringLiteral("^[a-z_]+$"));
    QStringList opciones;
    QStringList vistas;
    for (const auto& [nombre, valor] : consulta.queryItems(QUrl::FullyDecoded)) {
        if (nombraClave(nombre)) {
            if (error) *error = MensajeClaveEnDireccion;
            return std::nullopt;
        }
        if (!nombreValido.match(nombre).hasMatch() || valor.contains(QLatin1Char(';'))) {
            if (error)
                *error = QStringLiteral("Opción de conexión no válida en la dirección PostgreSQL: «%1»")
                             .arg(nombre);
            return std::nullopt;
        }
        if (vistas.contains(nombre)) {
            if (error) *error = opcionRepetida(nombre);
            return std::nullopt;
        }
        vistas << nombre;
        QString citado = valor;
        citado.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        citado.replace(QLatin1Char('\''), QLatin1String("\\'"));
        opciones << QStringLiteral("%1='%2'").arg(nombre, citado);
    }
    return opciones.join(QLatin1Char(';'));
}

// The keys of an ODBC connection string, "KEY=value;KEY={value; with
// braces}", without their values; a DSN's name alone has none.
QStringList clavesOdbc(const QString& cadena)
{
    QStringList claves;
    qsizetype i = 0;
    while (i < cadena.size()) {
        const qsizetype igual = cadena.indexOf(QLatin1Char('='), i);
        const qsizetype puntoYComa = cadena.indexOf(QLatin1Char(';'), i);
        if (igual < 0 || (puntoYComa >= 0 && puntoYComa < igual)) {
            i = puntoYComa < 0 ? cadena.size() : puntoYComa + 1;
            continue;
        }
        claves << cadena.mid(i, igual - i).trimmed();
        i = igual + 1;
        while (i < cadena.size() && cadena[i].isSpace()) {
            ++i;
        }
        if (i < cadena.size() && cadena[i] == QLatin1Char('{')) {
            // Up to the closing brace; "}}" stands for one brace.
            for (++i; i < cadena.size(); ++i) {
                if (cadena[i] == QLatin1Char('}')) {
                    if (cadena.mid(i, 2) != QLatin1String("}}")) {
                        break;
                    }
                    ++i;
                }
            }
        }
        const qsizetype fin = cadena.indexOf(QLatin1Char(';'), i);
        i = fin < 0 ? cadena.size() : fin + 1;
    }
    return claves;
}

// Why an ODBC data source or connection string is refused, if it is.
std::optional<QString> rechazoOdbc(const QString& cadena)
{
    QStringList vistas;
    for (const QString& clave : clavesOdbc(cadena)) {
        if (nombraClave(clave)) {
            return MensajeClaveEnCadenaOdbc;
        }
        if (vistas.contains(clave, Qt::CaseInsensitive)) {
            return opcionRepetida(clave);
        }
        vistas << clave;
    }
    return std::nullopt;
}

// The text as a message may repeat it: whatever follows a user and a colon
// before "@", or a key naming a password, hidden.
QString sinClaves(QString texto)
{
    static const QRegularExpression usuarioYClave(QStringLiteral("(://[^/@:]*:)[^/@]*@"));
    static const QRegularExpression claveNombrada(
        QStringLiteral("((?:pwd|[a-z_]*password)\\s*=)[^;&]*"), QRegularExpression::CaseInsensitiveOption);
    return texto.replace(usuarioYClave, QStringLiteral("\\1***@"))
        .replace(claveNombrada, QStringLiteral("\\1***"));
}

// The options back as the address's query, "?name=value&...", or nothing.
QString consultaDeOpciones(const QString& opciones)
{
    QUrlQuery consulta;
    for (const QString& opcion : opciones.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype igual = opcion.indexOf(QLatin1Char('='));
        // Between the quotes, each escaped character as it is.
        QString valor;
        for (qsizetype i = igual + 2; i < opcion.size() - 1; ++i) {
            if (opcion[i] == QLatin1Char('\\')) {
                ++i;
            }
            valor += opcion[i];
        }
        consulta.addQueryItem(opcion.left(igual), QString::fromLatin1(QUrl::toPercentEncoding(valor)));
    }
    return consulta.isEmpty() ? QString() : QLatin1Char('?') + consulta.toString(QUrl::FullyEncoded);
}

}  // namespace

std::optional<OrigenDatos> OrigenDatos::interpreta(const QString& texto, QString* error)
{
    const QString t = texto.trimmed();
    if (t.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        const QString ruta = t.mid(7);
        if (ruta.isEmpty()) {
            if (error) *error = QStringLiteral("Falta la ruta del archivo SQLite: sqlite:RUTA");
            return std::nullopt;
        }
        return sqlite(ruta);
    }
    if (t.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive)) {
        OrigenDatos o;
        o.motor = Motor::ODBC;
        o.ruta = t.mid(5).isEmpty() ? QStringLiteral("Licencias") : t.mid(5);
        if (const auto rechazo = rechazoOdbc(o.ruta)) {
            if (error) *error = *rechazo;
            return std::nullopt;
        }
        return o;
    }
    if (t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl url(t);
        if (!url.isValid() || url.host().isEmpty() || url.path().size() < 2) {
            if (error)
                *error = QStringLiteral(
                    "Dirección PostgreSQL no válida; use postgresql://usuario@servidor/base");
            return std::nullopt;
        }
        if (!url.password().isEmpty()) {
            if (error) *error = MensajeClaveEnDireccion;
            return std::nullopt;
        }
        OrigenDatos o;
        o.motor = Motor::PostgreSQL;
        o.servidor = url.host();
        o.puerto = url.port(-1);
        o.base = url.path().mid(1);
        o.usuario = url.userName();
        const auto opciones = opcionesServidor(QUrlQuery(url), error);
        if (!opciones) {
            return std::nullopt;
        }
        o.opciones = *opciones;
        return o;
    }
    if (error)
        *error = QStringLiteral("Base de datos no reconocida: \"%1\" (use sqlite:RUTA, odbc:DSN o "
                                "postgresql://usuario@servidor/base)")
                     .arg(sinClaves(texto));
    return std::nullopt;
}

OrigenDatos OrigenDatos::sqlite(const QString& ruta)
{
    OrigenDatos o;
    o.motor = Motor::SQLite;
    o.ruta = ruta;
    return o;
}

QString OrigenDatos::carpetaDatos()
{
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Made with its mode, so that it is never open to others for a moment.
    if (!QDir(carpeta).exists() && QDir().mkpath(QFileInfo(carpeta).absolutePath())) {
        QDir().mkdir(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
    }
    return carpeta;
}

OrigenDatos OrigenDatos::porDefecto()
{
    return sqlite(QDir(carpetaDatos()).filePath(QStringLiteral("licencias.sqlite")));
}

OrigenDatos OrigenDatos::demo()
{
    return sqlite(QDir(carpetaDatos()).filePath(QStringLiteral("demo.sqlite")));
}

QString OrigenDatos::descripcion() const
{
    switch (motor) {
    case Motor::SQLite:
        return QStringLiteral("sqlite:") + ruta;
    case Motor::ODBC:
        return QStringLiteral("odbc:") + ruta;
    case Motor::PostgreSQL:
        return QStringLiteral("postgresql://%1%2%3/%4%5")
            .arg(usuario.isEmpty() ? QString() : usuario + QLatin1Char('@'), servidor,
                 puerto < 0 ? QString() : QLatin1Char(':') + QString::number(puerto), base,
                 consultaDeOpciones(opciones));
    }
    return {};
}

QString OrigenDatos::nombreVisible() const
{
    switch (motor) {
    case Motor::SQLite:
        return QStringLiteral("«%1»").arg(QDir::toNativeSeparators(ruta));
    case Motor::ODBC:
        return QStringLiteral("de la fuente de datos ODBC «%1»").arg(ruta);
    case Motor::PostgreSQL:
        return QStringLiteral("«%1» del servidor «%2»").arg(base, servidor);
    }
    return {};
}
