// Fills a database with generated licence applications, for load tests and
// timings: llena_base --db CONEXION (--cantidad N | --total N) [--semilla S]
//                    [--en-orden] [--desde-anio A --hasta-anio B]

#include "demo/generador_solicitudes.h"
#include "datos/conexion.h"
#include "app/esquema_sistema.h"
#include "datos/recordset.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <optional>

namespace {

// Printed after every argument error, below the reason.
const char* const Uso =
    "Uso: llena_base --db CONEXION (--cantidad N | --total N) [--semilla S]\n"
    "                [--en-orden] [--desde-anio A --hasta-anio B]\n"
    "  CONEXION  sqlite:RUTA, odbc:DSN o postgresql://usuario@servidor/base\n"
    "  --cantidad N  solicitudes que se agregan a TLicencias\n"
    "  --total N     las que faltan para que TLicencias tenga N (ninguna si ya las tiene)\n"
    "  S         semilla del generador (por omisión 1)\n"
    "  --en-orden    las solicitudes se reparten en orden de fecha, como crece un registro;\n"
    "                sin ella caen en días al azar\n"
    "  A, B      en orden de fecha del 1 de enero del año A al 31 de diciembre del año B;\n"
    "            sin ellos, los seis meses hasta hoy\n";

// desde and hasta both null choose LlenaSolicitudes on random days; both set choose the ordered
// fill over that range.
struct Opciones {
    OrigenDatos origen;
    qint64 cantidad = 0;
    bool total = false;  // `cantidad` is the size TLicencias should reach
    quint32 semilla = 1;
    QDate desde;  // null: the six months up to today
    QDate hasta;
};

// Accepts a year given as text, only from 1900 to 9999. An empty or non-numeric text, as an unset
// option gives, yields nullopt.
std::optional<int> anio(const QString& texto)
{
    bool valido = false;
    const int valor = texto.toInt(&valido);
    if (!valido || valor < 1900 || valor > 9999) {
        return std::nullopt;
    }
    return valor;
}

std::optional<Opciones> interpreta(const QStringList& argumentos, QString* error)
{
    QCommandLineParser parser;
    const QCommandLineOption db(QStringLiteral("db"), QString(), QStringLiteral("CONEXION"));
    const QCommandLineOption cantidad(QStringLiteral("cantidad"), QString(), QStringLiteral("N"));
    const QCommandLineOption total(QStringLiteral("total"), QString(), QStringLiteral("N"));
    const QCommandLineOption semilla(QStringLiteral("semilla"), QString(), QStringLiteral("S"));
    const QCommandLineOption desdeAnio(QStringLiteral("desde-anio"), QString(), QStringLiteral("A"));
    const QCommandLineOption hastaAnio(QStringLiteral("hasta-anio"), QString(), QStringLiteral("B"));
    const QCommandLineOption enOrden(QStringLiteral("en-orden"));
    parser.addOptions({db, cantidad, total, semilla, desdeAnio, hastaAnio, enOrden});
    // parse fails on an unknown option or an option without its value; the message tells which by
    // whether an unknown name was recorded.
    if (!parser.parse(argumentos)) {
        *error = parser.unknownOptionNames().isEmpty()
                     ? QStringLiteral("Falta el valor de una opción")
                     : QStringLiteral("Opción desconocida: --%1")
                           .arg(parser.unknownOptionNames().first());
        return std::nullopt;
    }
    // parse leaves out the program's name, so any positional word here is a stray argument.
    if (!parser.positionalArguments().isEmpty()) {
        *error =
            QStringLiteral("Argumento no reconocido: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    if (!parser.isSet(db)) {
        *error = QStringLiteral("Falta --db");
        return std::nullopt;
    }
    // Exactly one of the two is required: both set, or neither, is rejected.
    if (parser.isSet(cantidad) == parser.isSet(total)) {
        *error = QStringLiteral("Indique --cantidad o --total, uno de los dos");
        return std::nullopt;
    }
    const auto origen = OrigenDatos::interpreta(parser.value(db), error);
    if (!origen) {
        return std::nullopt;
    }
    Opciones o;
    o.origen = *origen;
    bool valido = false;
    o.total = parser.isSet(total);
    // The number comes from whichever of the two was given; "0", a negative value or a non-number
    // is rejected.
    o.cantidad = parser.value(o.total ? total : cantidad).toLongLong(&valido);
    if (!valido || o.cantidad < 1) {
        *error = QStringLiteral("La cantidad debe ser un número entero mayor que cero");
        return std::nullopt;
    }
    // Without --semilla the seed stays 1.
    if (parser.isSet(semilla)) {
        o.semilla = parser.value(semilla).toUInt(&valido);
        if (!valido) {
            *error = QStringLiteral("La semilla debe ser un número entero entre 0 y 4294967295");
            return std::nullopt;
        }
    }
    // Either year option needs both: --desde-anio alone reads an empty --hasta-anio and fails.
    if (parser.isSet(desdeAnio) || parser.isSet(hastaAnio)) {
        const auto desde = anio(parser.value(desdeAnio));
        const auto hasta = anio(parser.value(hastaAnio));
        if (!desde || !hasta || *desde > *hasta) {
            *error = QStringLiteral("--desde-anio y --hasta-anio van juntos: dos años de cuatro "
                                    "cifras, el primero no posterior al segundo");
            return std::nullopt;
        }
        // Covers whole years, from the first of January to the last of December. This also selects
        // the ordered fill, with or without --en-orden.
        o.desde = QDate(*desde, 1, 1);
        o.hasta = QDate(*hasta, 12, 31);
    } else if (parser.isSet(enOrden)) {
        o.hasta = QDate::currentDate();
        o.desde = o.hasta.addMonths(-6).addDays(1);
    }
    return o;
}

}  // namespace

// Exits with 2 on bad arguments, 1 when the filling throws, and 0 otherwise, including when
// nothing was missing.
int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    QTextStream error(stderr);
    QString problema;
    const auto opciones = interpreta(QCoreApplication::arguments(), &problema);
    if (!opciones) {
        error << "llena_base: " << problema << "\n" << Uso;
        return 2;
    }
    // The progress line is rewritten in place; whatever follows starts a new line.
    bool enAvance = false;
    try {
        // The schema is prepared before the count, so TLicencias exists even on a new database.
        const auto conexion = Conexion::abre(opciones->origen);
        PreparaEsquema(*conexion);
        qint64 cantidad = opciones->cantidad;
        // --total counts what is there: a total of 100000 on 40000 rows adds 60000; on 120000 rows
        // it adds none and ends.
        if (opciones->total) {
            const qint64 hay = conexion->consulta(QStringLiteral("SELECT count(*) AS n FROM TLicencias"))
                                   .valor(QStringLiteral("n"))
                                   .toLongLong();
            cantidad = std::max<qint64>(0, opciones->cantidad - hay);
            if (cantidad == 0) {
                error << "TLicencias ya tiene " << hay << " solicitudes\n";
                return 0;
            }
        }
        QElapsedTimer reloj;
        reloj.start();
        // Called by the fill with the count done so far; the carriage return rewrites the same
        // line.
        const auto avance = [&](qint64 hechas) {
            error << "\r" << hechas << " de " << cantidad << " solicitudes";
            error.flush();
            enAvance = true;
        };
        if (opciones->desde.isNull()) {
            LlenaSolicitudes(*conexion, cantidad, opciones->semilla, QDate::currentDate(), avance);
        } else {
            LlenaSolicitudesEnOrden(*conexion, cantidad, opciones->semilla, opciones->desde,
                                    opciones->hasta, avance);
        }
        // The newline ends the progress line before the summary.
        error << "\n"
              << cantidad << " solicitudes agregadas en "
              << QString::number(reloj.elapsed() / 1000.0, 'f', 1) << " s\n";
    } catch (const std::exception& e) {
        // An error after progress starts on its own line.
        error << (enAvance ? "\n" : "") << "llena_base: " << QString::fromStdString(e.what())
              << "\n";
        return 1;
    }
    return 0;
}
