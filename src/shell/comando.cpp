/*
 * Shared plumbing for the command-line commands: option parsing with Spanish usage faults, date
 * and range readers built on FechaEscrita, escaping of shown text, and DestinoComando.
 * DestinoComando sends a document to a file, to the output stream's device, or to a memory buffer.
 * EscribeDocumento ties these together: it opens the database, builds and opens the destination,
 * lets the callback write, then finishes or reports the interruption. Readers report usage faults
 * by writing the message and returning false or nullopt, which the caller turns into Salida::Uso.
 */
#include "shell/comando.h"

#include "datos/conexion.h"
#include "datos/error_datos.h"
#include "dominio/fecha_texto.h"
#include "salidas/archivo_salida.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <QtGlobal>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

bool InterpretaOpciones(QCommandLineParser& parser, const ContextoComando& contexto)
{
    // ParseAsOptions accepts options after the command's word, as in 'respaldo --destino
    // copia.db'.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // The parser expects the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("licencias")} + contexto.argumentos)) {
        // A failed parse with no unknown option name is reported as an option that lacks its
        // value.
        const QStringList desconocidas = parser.unknownOptionNames();
        FallaComando(contexto,
                     desconocidas.isEmpty()
                         ? QStringLiteral("Falta el valor de una opción")
                         : QStringLiteral("Opción desconocida: %1").arg(desconocidas.join(", ")),
                     Salida::Uso);
        contexto.error << "Use 'licencias --help' para ver las opciones.\n";
        return false;
    }
    // optionNames lists an option once per occurrence, so '--desde 1-1-2020 --desde 2-1-2020'
    // contains desde twice and is refused.
    const QStringList nombres = parser.optionNames();
    for (const QString& nombre : nombres) {
        if (nombres.count(nombre) > 1) {
            FallaComando(contexto, OpcionRepetida(nombre), Salida::Uso);
            return false;
        }
    }
    return true;
}

QString OpcionRepetida(const QString& nombre)
{
    return QStringLiteral("La opción --%1 se indicó más de una vez: indíquela una sola vez").arg(nombre);
}

bool TieneOpciones(const QCommandLineParser& parser, const QStringList& nombres, const ContextoComando& contexto,
                   const QString& uso)
{
    for (const QString& nombre : nombres) {
        if (!parser.isSet(nombre)) {
            FallaComando(contexto,
                         QStringLiteral("Falta la opción --%1%2").arg(nombre, uso.isEmpty() ? QString() : QLatin1Char(' ') + uso),
                         Salida::Uso);
            return false;
        }
    }
    return true;
}

std::optional<QString> ValorDeLista(const QCommandLineParser& parser, const QString& nombre, const QStringList& valores,
                                    const ContextoComando& contexto, const QString& predeterminado)
{
    // A non-empty default is used only when the option is absent. With an empty default, an absent
    // option falls through to TieneOpciones and becomes a usage fault.
    if (!parser.isSet(nombre) && !predeterminado.isEmpty()) {
        return predeterminado;
    }
    if (!TieneOpciones(parser, {nombre}, contexto)) {
        return std::nullopt;
    }
    const QString pedido = parser.value(nombre).trimmed();
    for (const QString& valor : valores) {
        // Matching ignores case, but the returned value is the list's own entry; for example
        // "LICENCIAS" returns "licencias" when that is in valores.
        if (valor.compare(pedido, Qt::CaseInsensitive) == 0) {
            return valor;
        }
    }
    // For valores {a, b, c} the message reads "--x debe ser a, b o c, no «d»". valores must not be
    // empty, since last() needs an element.
    FallaComando(contexto,
                 QStringLiteral("--%1 debe ser %2 o %3, no «%4»")
                     .arg(nombre, valores.mid(0, valores.size() - 1).join(QStringLiteral(", ")), valores.last(), pedido),
                 Salida::Uso);
    return std::nullopt;
}

bool SinArgumentosDeMas(const QCommandLineParser& parser, const ContextoComando& contexto)
{
    // Position 0 is the command's own name, so only the words after it count as extra.
    const QStringList sobrantes = parser.positionalArguments().mid(1);
    if (sobrantes.isEmpty()) {
        return true;
    }
    FallaComando(contexto, QStringLiteral("Argumento no reconocido: %1").arg(sobrantes.first()), Salida::Uso);
    return false;
}

std::optional<QDate> FechaDeOpcion(const QCommandLineParser& parser, const QString& nombre,
                                   const ContextoComando& contexto)
{
    if (!TieneOpciones(parser, {nombre}, contexto)) {
        return std::nullopt;
    }
    // The clerk's own way of writing a date in a date box, so that a date
    // the program takes is taken by every command.
    const QString texto = parser.value(nombre).trimmed();
    const std::optional<QDate> valor = FechaEscrita(texto);
    if (!valor) {
        FallaComando(contexto,
                     QStringLiteral("La fecha de --%1 no es una fecha válida (DD-MM-AAAA): «%2»").arg(nombre, texto),
                     Salida::Uso);
        return std::nullopt;
    }
    return valor;
}

std::optional<RangoFechas> RangoDeOpciones(const QCommandLineParser& parser, const ContextoComando& contexto,
                                           bool obligatorio)
{
    RangoFechas rango;
    // Each pair points at the field it fills, so both ends share one read-and-check path.
    for (const auto& [nombre, fecha] : {std::pair{QStringLiteral("desde"), &rango.desde},
                                        std::pair{QStringLiteral("hasta"), &rango.hasta}}) {
        // When the range is optional, an absent end is skipped and its QDate stays invalid. An end
        // that is given but malformed still fails.
        if (!obligatorio && !parser.isSet(nombre)) {
            continue;
        }
        const auto leida = FechaDeOpcion(parser, nombre, contexto);
        if (!leida) {
            return std::nullopt;
        }
        *fecha = *leida;
    }
    // The ends are compared only when both were given. Equal dates pass and make a one-day range.
    if (rango.desde.isValid() && rango.hasta.isValid() && rango.desde > rango.hasta) {
        // The message repeats the text as typed, not the parsed date.
        FallaComando(contexto,
                     QStringLiteral("--desde (%1) es posterior a --hasta (%2): el rango no tiene días")
                         .arg(parser.value(QStringLiteral("desde")).trimmed(),
                              parser.value(QStringLiteral("hasta")).trimmed()),
                     Salida::Uso);
        return std::nullopt;
    }
    return rango;
}

QString TextoVisible(const QString& texto)
{
    QString escrito;
    escrito.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            escrito += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                           : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            break;
        default:
            escrito += c;
        }
    }
    return escrito;
}

int FallaComando(const ContextoComando& contexto, const QString& texto, int estado)
{
    contexto.error << "licencias: " << texto << "\n";
    // Flushed at once so the message is out before the caller returns its exit status.
    contexto.error.flush();
    return estado;
}

void CallaAvisosDeQt()
{
    if (qEnvironmentVariableIsSet("LICENCIAS_AVISOS_QT")) {
        return;
    }
    // The replacement handler drops debug, info, warning and critical messages; only the text of a
    // fatal one reaches stderr.
    qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
        // A fatal one ends the run: its reason is all there is.
        if (tipo == QtFatalMsg) {
            std::fprintf(stderr, "licencias: %s\n", qPrintable(texto));
        }
    });
}

DestinoComando::DestinoComando(const ContextoComando& contexto, const QString& archivo,
                               const QStringList& protegidos)
    : contexto_(contexto)
{
    // There are three destinations. A named file goes through ArchivoSalida. A stream with a
    // device has its pending text flushed before raw writes start on that device. A stream without
    // a device gets a memory buffer, which termina copies into the stream.
    if (!archivo.isEmpty()) {
        archivo_ = std::make_unique<ArchivoSalida>(archivo, protegidos);
    } else if (contexto.salida.device()) {
        contexto.salida.flush();
    } else {
        memoria_.open(QIODevice::WriteOnly);
    }
}

DestinoComando::~DestinoComando() = default;

bool DestinoComando::abre()
{
    // Standard output and the memory buffer need no opening, so only a file can fail here.
    if (!archivo_ || archivo_->abre()) {
        return true;
    }
    falla(archivo_->motivo());
    return false;
}

QIODevice& DestinoComando::dispositivo()
{
    if (archivo_) {
        return archivo_->dispositivo();
    }
    return contexto_.salida.device() ? *contexto_.salida.device() : memoria_;
}

int DestinoComando::termina(bool escrito)
{
    // With escrito false, archivo_->termina is never called and the buffer is never copied out.
    if (!escrito) {
        return FallaComando(contexto_, QStringLiteral("No fue posible preparar el documento"));
    }
    if (archivo_ && !archivo_->termina()) {
        return falla(archivo_->motivo() + QStringLiteral(". El archivo anterior, si lo había, quedó como estaba"));
    }
    // The buffered bytes are decoded as UTF-8 before they go to the text stream.
    if (memoria_.isOpen()) {
        contexto_.salida << QString::fromUtf8(memoria_.data());
    }
    return Salida::Exito;
}

int DestinoComando::interrumpida(const ErrorDatos& error)
{
    FallaComando(contexto_, error.texto());
    // The "incomplete" note is added only when writes went straight to the stream's device. A file
    // or a buffer that was never copied out shows nothing partial.
    if (archivo_ || !contexto_.salida.device()) {
        return Salida::Fallo;
    }
    return FallaComando(contexto_, error.causa() == CausaDatos::SinServidor
                                       ? QStringLiteral("La salida quedó incompleta: se perdió la conexión con el servidor.")
                                       : QStringLiteral("La salida quedó incompleta."));
}

int EscribeDocumento(const ContextoComando& contexto, const QString& archivo, const Documento& escribe)
{
    std::shared_ptr<Conexion> conexion;
    std::unique_ptr<DestinoComando> destino;
    try {
        // An ErrorDatos while opening the database or building the destination ends with its
        // message. The database's own files are passed as paths the output may not replace.
        conexion = contexto.abre();
        destino = std::make_unique<DestinoComando>(contexto, archivo, ArchivosDeLaBase(*conexion));
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, e.texto());
    }
    if (!destino->abre()) {
        return Salida::Fallo;
    }
    try {
        const std::optional<bool> escrito = escribe(*conexion, destino->dispositivo());
        // nullopt means escribe already said why and exits Fallo; false lets termina report the
        // generic failure.
        return escrito ? destino->termina(*escrito) : Salida::Fallo;
    } catch (const ErrorDatos& e) {
        return destino->interrumpida(e);
    }
}

int DestinoComando::falla(const QString& motivo)
{
    return FallaArchivo(contexto_, archivo_->destino(), motivo);
}

int FallaArchivo(const ContextoComando& contexto, const QString& destino, const QString& motivo)
{
    return FallaComando(contexto, QStringLiteral("No fue posible escribir el archivo «%1»: %2.").arg(destino, motivo));
}

bool EsTerminal(std::FILE* flujo)
{
#ifdef _WIN32
    // The CRT names with a leading underscore are used on Windows, and the POSIX pair elsewhere.
    return _isatty(_fileno(flujo)) != 0;
#else
    return isatty(fileno(flujo)) != 0;
#endif
}
