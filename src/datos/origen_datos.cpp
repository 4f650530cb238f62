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
    // Exactly "pwd", or any name containing "password" such as "sslpassword" or "PassWord", counts
    // as a secret.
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
        // Names are lower-case letters and underscores only; a ';' in a value is refused because
        // the options are joined with ';' and consultaDeOpciones splits them back on it.
        if (!nombreValido.match(nombre).hasMatch() || valor.contains(QLatin1Char(';'))) {
            if (error)
                *error = QStringLiteral("Opción de conexión no válida en la dirección PostgreSQL: «%1»")
                             .arg(nombre);
            return std::nullopt;
        }
        // Names already match [a-z_], so a case-sensitive check catches every repeat, including a
        // port option written beside per-server ports that differ.
        if (vistas.contains(nombre)) {
            if (error) *error = opcionRepetida(nombre);
            return std::nullopt;
        }
        vistas << nombre;
        // For example sslmode=require becomes sslmode='require', and a value a'b becomes 'a\'b'.
        opciones << QStringLiteral("%1=%2").arg(nombre, CitaValorConexion(valor));
    }
    return opciones.join(QLatin1Char(';'));
}

// The servers of an address that names several, "a:5432,b:5433" (an
// IPv6 address in brackets), each with its port or none.
struct Servidores {
    QStringList nombres;
    QStringList puertos;
};

std::optional<Servidores> servidoresDe(const QString& lista)
{
    static const QRegularExpression servidor(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9._~-]+)(?::([0-9]{1,5}))?$"));
    Servidores servidores;
    for (const QString& parte : lista.split(QLatin1Char(','))) {
        const QRegularExpressionMatch partes = servidor.match(parte);
        // A missing port captures nothing and reads as 0, so only a written port of 0 is refused;
        // five digits let 99999 through the pattern but not the range check. An empty part, as in
        // "a,,b", does not match and refuses the whole list.
        const int puerto = partes.captured(2).toInt();
        if (!partes.hasMatch() || puerto > 65535 || (partes.hasCaptured(2) && puerto == 0)) {
            return std::nullopt;
        }
        QString nombre = partes.captured(1);
        // Brackets are stripped: "[::1]:5433" gives the name ::1 and the port "5433".
        if (nombre.startsWith(QLatin1Char('['))) {
            nombre = nombre.mid(1, nombre.size() - 2);
        }
        servidores.nombres << nombre;
        servidores.puertos << partes.captured(2);
    }
    return servidores;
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
        // A part without '=' before its ';', such as a data source's bare name, yields no key.
        if (igual < 0 || (puntoYComa >= 0 && puntoYComa < igual)) {
            i = puntoYComa < 0 ? cadena.size() : puntoYComa + 1;
            continue;
        }
        claves << cadena.mid(i, igual - i).trimmed();
        i = igual + 1;
        while (i < cadena.size() && cadena[i].isSpace()) {
            ++i;
        }
        // A braced value is skipped whole, so a ';' or '=' inside it starts no new key:
        // "UID={a;b=c};DSN=x" gives UID and DSN.
        if (i < cadena.size() && cadena[i] == QLatin1Char('{')) {
            // Up to the closing brace; "}}" stands for one brace.
            for (++i; i < cadena.size(); ++i) {
                if (cadena[i] == QLatin1Char('}')) {
                    // One '}' ends the value; "}}" is skipped as a pair and the scan goes on.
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
        // Keys are compared without case, so UID and uid count as the same one.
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
        // Each option is name='value' as opcionesServidor wrote it: reading starts past '=' and
        // the opening quote, stops before the closing one, and keeps each character after a
        // backslash as it is, so 'a\'b' gives a'b.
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

// The servers and their port as an address names them, an IPv6 address
// in brackets; each of several servers with the port they share.
QString servidoresEnDireccion(const QString& servidores, int puerto)
{
    QStringList nombres = servidores.split(QLatin1Char(','));
    for (QString& nombre : nombres) {
        // A colon within a name marks an IPv6 address, bracketed so the port after it is not
        // misread.
        if (nombre.contains(QLatin1Char(':'))) {
            nombre = QLatin1Char('[') + nombre + QLatin1Char(']');
        }
        // A port of zero or less, -1 when none was given, adds nothing; ports that differ by
        // server travel as the port option instead.
        if (puerto > 0) {
            nombre += QLatin1Char(':') + QString::number(puerto);
        }
    }
    return nombres.join(QLatin1Char(','));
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
        // odbc: with nothing after it means the data source Licencias.
        o.ruta = t.mid(5).isEmpty() ? QStringLiteral("Licencias") : t.mid(5);
        if (const auto rechazo = rechazoOdbc(o.ruta)) {
            if (error) *error = *rechazo;
            return std::nullopt;
        }
        return o;
    }
    if (t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        // Several servers ("a:5432,b:5433") are read here, and the rest of
        // the address by QUrl, with one server standing in for them.
        const qsizetype inicio = t.indexOf(QLatin1String("://")) + 3;
        qsizetype fin = inicio;
        // The host part ends at the first '/', '?' or '#'; the last '@' before that ends the user
        // part, so servers are looked for only after it.
        while (fin < t.size() && !QStringLiteral("/?#").contains(t[fin])) {
            ++fin;
        }
        const qsizetype arroba = t.lastIndexOf(QLatin1Char('@'), fin - 1);
        const qsizetype listaDesde = arroba >= inicio ? arroba + 1 : inicio;
        std::optional<Servidores> varios;
        QString unico = t;
        if (t.mid(listaDesde, fin - listaDesde).contains(QLatin1Char(','))) {
            varios = servidoresDe(t.mid(listaDesde, fin - listaDesde));
            // QUrl accepts one host only, so the list is replaced by the placeholder name
            // servidor; the real names replace url.host() further down.
            unico = t.left(listaDesde) + QStringLiteral("servidor") + t.mid(fin);
        }
        const QUrl url(unico);
        if (!url.isValid() || url.host().isEmpty() || url.path().size() < 2 ||
            (unico != t && !varios)) {
            if (error)
                *error = QStringLiteral(
                    "Dirección PostgreSQL no válida; use postgresql://usuario@servidor/base "
                    "(o postgresql://usuario@servidor1,servidor2:puerto/base para un par de servidores)");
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
        QUrlQuery consulta(url);
        if (varios) {
            o.servidor = varios->nombres.join(QLatin1Char(','));
            // libpq takes one port for every server, or one a server.
            const QStringList& puertos = varios->puertos;
            // All ports alike set puerto, -1 when none was written: "a:5432,b:5432" gives 5432.
            // Otherwise, as in "a:5432,b", the list "5432," goes into the port option, one entry
            // for each server.
            if (puertos.count(puertos.first()) == puertos.size()) {
                o.puerto = puertos.first().isEmpty() ? -1 : puertos.first().toInt();
            } else {
                consulta.addQueryItem(QStringLiteral("port"), puertos.join(QLatin1Char(',')));
            }
        }
        const auto opciones = opcionesServidor(consulta, error);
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
        // No password is ever stored, so the rebuilt address has none; an empty user drops the
        // '@'.
        return QStringLiteral("postgresql://%1%2/%3%4")
            .arg(usuario.isEmpty() ? QString() : usuario + QLatin1Char('@'), servidoresEnDireccion(servidor, puerto),
                 base, consultaDeOpciones(opciones));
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
        // Several servers are listed each in its own quotes: «a», «b».
        return servidor.contains(QLatin1Char(','))
                   ? QStringLiteral("«%1» de los servidores «%2»")
                         .arg(base, servidor.split(QLatin1Char(',')).join(QStringLiteral("», «")))
                   : QStringLiteral("«%1» del servidor «%2»").arg(base, servidor);
    }
    return {};
}

QString CitaValorConexion(const QString& valor)
{
    QString citado = valor;
    // Backslashes are doubled before quotes are escaped, so the backslash added before a quote is
    // not doubled in turn: a\b'c becomes 'a\\b\'c'.
    citado.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    citado.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + citado + QLatin1Char('\'');
}
