/*
 * Carries out the "usuario" subcommands against a database connection. ComandoUsuario reads the
 * --nombre and --accesos options and opens the connection. EjecutaComandoUsuario then picks the
 * subcommand from the first remaining word. Each subcommand first checks its USUARIO word and
 * options, then reads a password through a LectorClave where one is needed, and last runs the
 * change through cambiaUsuarios. The exit status is 0 on success, EstadoUso for a wrong command
 * line and EstadoRechazo when the change or the data layer refuses; every message goes to the
 * error stream prefixed "licencias: ".
 */
#include "cuentas/comandos_usuario.h"

#include "cuentas/clave.h"
#include "shell/comando.h"
#include "datos/conexion.h"
#include "datos/error_datos.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

constexpr int EstadoRechazo = 1;  // the command could not be carried out
constexpr int EstadoUso = 2;      // the command line is wrong, as for the program itself
constexpr int LargoMaximoNombre = 50;
constexpr int NumeroAccesos = int(std::tuple_size_v<FlagsAcceso>);

// Echo stays off while the password is typed, and comes back however the
// reading ends.
#ifdef _WIN32
class EcoApagado {
public:
    EcoApagado() : consola_(GetStdHandle(STD_INPUT_HANDLE))
    {
        // activo_ becomes true only when both reading and changing the console mode succeed. When
        // standard input is not a console, GetConsoleMode fails and the destructor leaves the mode
        // alone.
        activo_ = GetConsoleMode(consola_, &original_) &&
                  SetConsoleMode(consola_, original_ & ~DWORD(ENABLE_ECHO_INPUT));
    }
    ~EcoApagado()
    {
        if (activo_) {
            SetConsoleMode(consola_, original_);
        }
    }

private:
    HANDLE consola_;
    DWORD original_ = 0;
    bool activo_ = false;
};
#else
class EcoApagado {
public:
    EcoApagado()
    {
        if (tcgetattr(STDIN_FILENO, &original_) == 0) {
            termios sinEco = original_;
            // Only the ECHO bit is cleared; the other local flags are kept, so line editing and
            // Enter still work while typing.
            sinEco.c_lflag &= ~tcflag_t(ECHO);
            activo_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &sinEco) == 0;
        }
    }
    ~EcoApagado()
    {
        if (activo_) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &original_);
        }
    }

private:
    termios original_{};
    bool activo_ = false;
};
#endif

// Returns nothing at end of input or on a stream failure. A trailing '\r' is dropped so that a
// line piped from a CRLF file does not carry it into the password.
std::optional<QString> leeLinea()
{
    std::string linea;
    if (!std::getline(std::cin, linea)) {
        return std::nullopt;
    }
    if (!linea.empty() && linea.back() == '\r') {
        linea.pop_back();
    }
    return QString::fromLocal8Bit(linea.data(), qsizetype(linea.size()));
}

// Returns `estado` so callers can write `return falla(...)`. The flush makes the message appear
// before any later output.
int falla(QTextStream& error, const QString& texto, int estado)
{
    error << "licencias: " << texto << "\n";
    error.flush();
    return estado;
}

// "todos", "ninguno" or the granted numbers, as `agregar` takes them.
QString textoAccesos(const FlagsAcceso& accesos)
{
    // Index i stands for access number i+1. For example, flags set at indices 0, 1 and 4 give
    // "1,2,5". Its output uses the same form InterpretaAccesos accepts, so a listed value can be
    // typed back.
    QStringList numeros;
    for (int i = 0; i < NumeroAccesos; ++i) {
        if (accesos[size_t(i)] != 0) {
            numeros << QString::number(i + 1);
        }
    }
    if (numeros.isEmpty()) {
        return QStringLiteral("ninguno");
    }
    return numeros.size() == NumeroAccesos ? QStringLiteral("todos") : numeros.join(u',');
}

// On a terminal the password is asked twice and both entries must match.
std::optional<QString> pideClave(LectorClave& lector, QString* problema)
{
    const auto clave = lector.lee(QStringLiteral("Clave (de %1 a %2 caracteres): ")
                                      .arg(LargoMinimoClave)
                                      .arg(LargoMaximoClave));
    // `problema` must point to a string; it receives the reason whenever nothing is returned.
    if (!clave) {
        *problema = QStringLiteral("No se recibió la clave");
        return std::nullopt;
    }
    // When input is not a terminal, the single line read is accepted as it is, so a script can
    // pipe the password in one line.
    if (!lector.interactivo()) {
        return clave;
    }
    const auto repetida = lector.lee(QStringLiteral("Repita la clave: "));
    if (!repetida) {
        *problema = QStringLiteral("No se recibió la repetición de la clave");
        return std::nullopt;
    }
    if (*repetida != *clave) {
        *problema = QStringLiteral("Las dos claves no coinciden; no se guardó nada");
        return std::nullopt;
    }
    return clave;
}

// The one USUARIO word of a subcommand; nothing after saying what is wrong.
std::optional<QString> usuarioDe(const QStringList& argumentos, const QString& uso, QTextStream& error)
{
    // argumentos[0] is the subcommand, so exactly two words are expected. For example, "agregar
    // juan perez" has three words and reports "Sobran argumentos: perez". Callers return EstadoUso
    // themselves, since falla's result is dropped here.
    if (argumentos.size() < 2) {
        falla(error, QStringLiteral("Falta el nombre del usuario: ") + uso, EstadoUso);
        return std::nullopt;
    }
    if (argumentos.size() > 2) {
        falla(error,
              QStringLiteral("Sobran argumentos: %1 (si el nombre lleva espacios, escríbalo entre comillas)")
                  .arg(argumentos.mid(2).join(u' ')),
              EstadoUso);
        return std::nullopt;
    }
    return argumentos.at(1);
}

std::optional<FlagsAcceso> accesosDe(const std::optional<QString>& accesos, QTextStream& error)
{
    if (!accesos) {
        falla(error, QStringLiteral("Faltan los accesos: --accesos 1,2,5 o --accesos todos"), EstadoUso);
        return std::nullopt;
    }
    QString problema;
    const auto flags = InterpretaAccesos(*accesos, &problema);
    // The reason has already been written when nothing comes back, so returning `flags` passes the
    // nothing on unchanged.
    if (!flags) {
        falla(error, problema, EstadoUso);
    }
    return flags;
}

// Runs a change of the users; a refusal of the change is said as the
// command's own failure.
int cambiaUsuarios(const std::function<void()>& cambio, const QString& hecho, QTextStream& salida,
                   QTextStream& error)
{
    // Only std::invalid_argument is caught here. ErrorDatos travels up to the catch in
    // EjecutaComandoUsuario. The success message is written only after `cambio` returns normally.
    try {
        cambio();
    } catch (const std::invalid_argument& e) {
        return falla(error, QString::fromStdString(e.what()), EstadoRechazo);
    }
    salida << hecho << "\n";
    salida.flush();
    return 0;
}

int agrega(Conexion& conexion, const QStringList& argumentos, const std::optional<QString>& nombre,
           const std::optional<QString>& accesos, LectorClave& lector, QTextStream& salida,
           QTextStream& error)
{
    const auto usuario =
        usuarioDe(argumentos, QStringLiteral("usuario agregar USUARIO --nombre \"NOMBRE\" --accesos LISTA"), error);
    if (!usuario) {
        return EstadoUso;
    }
    // The name is checked for blanks and length after trimming, and the trimmed form is what gets
    // stored.
    if (!nombre || nombre->trimmed().isEmpty()) {
        return falla(error, QStringLiteral("Falta el nombre de la persona: --nombre \"NOMBRE\""),
                     EstadoUso);
    }
    if (nombre->trimmed().size() > LargoMaximoNombre) {
        return falla(error,
                     QStringLiteral("El nombre no puede tener más de %1 caracteres")
                         .arg(LargoMaximoNombre),
                     EstadoUso);
    }
    const auto flags = accesosDe(accesos, error);
    if (!flags) {
        return EstadoUso;
    }
    // Checked before the password is asked, so nobody types it for nothing;
    // the insert checks again.
    if (LeeUsuario(conexion, *usuario)) {
        return falla(error, QStringLiteral("El usuario %1 ya existe").arg(*usuario), EstadoRechazo);
    }
    QString problema;
    const auto clave = pideClave(lector, &problema);
    if (!clave) {
        return falla(error, problema, EstadoRechazo);
    }
    return cambiaUsuarios([&] { AgregaUsuario(conexion, Usuario{*usuario, nombre->trimmed(), *flags}, *clave); },
                          QStringLiteral("Usuario %1 agregado con los accesos %2").arg(*usuario, textoAccesos(*flags)),
                          salida, error);
}

int cambiaAccesos(Conexion& conexion, const QStringList& argumentos, const std::optional<QString>& accesos,
                  QTextStream& salida, QTextStream& error)
{
    const auto usuario = usuarioDe(argumentos, QStringLiteral("usuario accesos USUARIO --accesos LISTA"), error);
    // accesosDe runs only when the user word was valid, so just one error is printed. An empty
    // `flags` covers both failures.
    const auto flags = usuario ? accesosDe(accesos, error) : std::nullopt;
    if (!flags) {
        return EstadoUso;
    }
    return cambiaUsuarios([&] { CambiaAccesos(conexion, *usuario, *flags); },
                          QStringLiteral("Usuario %1 queda con los accesos %2").arg(*usuario, textoAccesos(*flags)),
                          salida, error);
}

int cambiaClave(Conexion& conexion, const QStringList& argumentos, LectorClave& lector, QTextStream& salida,
                QTextStream& error)
{
    const auto usuario = usuarioDe(argumentos, QStringLiteral("usuario clave USUARIO"), error);
    if (!usuario) {
        return EstadoUso;
    }
    // The user's existence is checked before the password is asked, as in agrega, so nobody types
    // a password for a missing user.
    if (!LeeUsuario(conexion, *usuario)) {
        return falla(error, QStringLiteral("El usuario %1 no existe").arg(*usuario), EstadoRechazo);
    }
    QString problema;
    const auto clave = pideClave(lector, &problema);
    if (!clave) {
        return falla(error, problema, EstadoRechazo);
    }
    return cambiaUsuarios([&] { CambiaClave(conexion, *usuario, *clave); },
                          QStringLiteral("Clave del usuario %1 cambiada").arg(*usuario), salida, error);
}

int quita(Conexion& conexion, const QStringList& argumentos, QTextStream& salida, QTextStream& error)
{
    const auto usuario = usuarioDe(argumentos, QStringLiteral("usuario quitar USUARIO"), error);
    if (!usuario) {
        return EstadoUso;
    }
    // No existence check is made here; a refusal thrown by QuitaUsuario as std::invalid_argument
    // becomes EstadoRechazo.
    return cambiaUsuarios([&] { QuitaUsuario(conexion, *usuario); },
                          QStringLiteral("Usuario %1 quitado").arg(*usuario), salida, error);
}

int lista(Conexion& conexion, const QStringList& argumentos, bool conOpciones,
          QTextStream& salida, QTextStream& error)
{
    // `conOpciones` is true when --nombre or --accesos was given; listar accepts neither.
    if (argumentos.size() > 1 || conOpciones) {
        return falla(error, QStringLiteral("'usuario listar' no lleva más argumentos ni opciones"),
                     EstadoUso);
    }
    const auto usuarios = ListaUsuarios(conexion);
    if (usuarios.empty()) {
        salida << "No hay usuarios registrados\n";
        salida.flush();
        return 0;
    }
    // Each column is as wide as its header or its longest entry, whichever is more, plus two
    // spaces. For example, a longest user name of 10 characters gives a 12-character column.
    // leftJustified pads but does not cut longer text.
    qsizetype anchoUsuario = QStringLiteral("USUARIO").size();
    qsizetype anchoNombre = QStringLiteral("NOMBRE").size();
    for (const Usuario& u : usuarios) {
        anchoUsuario = std::max(anchoUsuario, u.usuario.size());
        anchoNombre = std::max(anchoNombre, u.nombre.size());
    }
    const auto linea = [&](const QString& usuario, const QString& nombre, const QString& accesos) {
        salida << usuario.leftJustified(anchoUsuario + 2) << nombre.leftJustified(anchoNombre + 2)
               << accesos << "\n";
    };
    linea(QStringLiteral("USUARIO"), QStringLiteral("NOMBRE"), QStringLiteral("ACCESOS"));
    for (const Usuario& u : usuarios) {
        linea(u.usuario, u.nombre, textoAccesos(u.accesos));
    }
    salida.flush();
    return 0;
}

}  // namespace

bool LectorClaveTerminal::interactivo() const
{
    return EsTerminal(stdin);
}

std::optional<QString> LectorClaveTerminal::lee(const QString& indicacion)
{
    // Without a terminal no prompt is printed. Prompts go to stderr, which leaves stdout to the
    // command's own output.
    if (!interactivo()) {
        return leeLinea();
    }
    std::fputs(indicacion.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::optional<QString> clave;
    {
        // The inner block destroys EcoApagado right after reading. Echo comes back before the
        // newline is printed, even if leeLinea throws.
        EcoApagado eco;
        clave = leeLinea();
    }
    // The Enter the user typed was not echoed either.
    std::fputs("\n", stderr);
    return clave;
}

std::optional<FlagsAcceso> InterpretaAccesos(const QString& lista, QString* error)
{
    const QString ayuda = QStringLiteral("use números del 1 al %1 separados por comas, o 'todos'")
                              .arg(NumeroAccesos);
    FlagsAcceso flags{};
    if (lista.trimmed().compare(QLatin1String("todos"), Qt::CaseInsensitive) == 0) {
        flags.fill(1);
        return flags;
    }
    if (lista.trimmed().isEmpty()) {
        *error = QStringLiteral("La lista de accesos está vacía; ") + ayuda;
        return std::nullopt;
    }
    // For example, "1, 2,5" splits into "1", " 2" and "5", and trimming gives flags 0, 1 and 4. A
    // repeated number such as "2,2" just sets the same flag again. A trailing comma, as in "1,",
    // yields an empty part and is rejected.
    for (const QString& parte : lista.split(u',')) {
        const QString numero = parte.trimmed();
        bool esNumero = false;
        const int acceso = numero.toInt(&esNumero);
        // toInt reports a non-number through esNumero, and the range check rejects 0 and anything
        // above NumeroAccesos.
        if (numero.isEmpty() || !esNumero || acceso < 1 || acceso > NumeroAccesos) {
            *error = QStringLiteral("Acceso no válido: \"%1\"; ").arg(numero) + ayuda;
            return std::nullopt;
        }
        flags[size_t(acceso - 1)] = 1;
    }
    return flags;
}

int EjecutaComandoUsuario(Conexion& conexion, const QStringList& argumentos,
                          const std::optional<QString>& nombre,
                          const std::optional<QString>& accesos, LectorClave& lector,
                          QTextStream& salida, QTextStream& error)
{
    // value(0) gives an empty string when there are no words, which leads to the "Falta el
    // subcomando" message below.
    const QString subcomando = argumentos.value(0);
    try {
        if (subcomando == QLatin1String("agregar")) {
            return agrega(conexion, argumentos, nombre, accesos, lector, salida, error);
        }
        if (subcomando == QLatin1String("accesos")) {
            return cambiaAccesos(conexion, argumentos, accesos, salida, error);
        }
        if (subcomando == QLatin1String("clave")) {
            return cambiaClave(conexion, argumentos, lector, salida, error);
        }
        if (subcomando == QLatin1String("quitar")) {
            return quita(conexion, argumentos, salida, error);
        }
        if (subcomando == QLatin1String("listar")) {
            return lista(conexion, argumentos, nombre || accesos, salida, error);
        }
    } catch (const ErrorDatos& e) {
        return falla(error, e.texto(), EstadoRechazo);
    }
    const QString subcomandos = QStringLiteral("agregar, accesos, clave, quitar o listar");
    if (subcomando.isEmpty()) {
        return falla(error, QStringLiteral("Falta el subcomando: ") + subcomandos, EstadoUso);
    }
    return falla(error, QStringLiteral("Subcomando desconocido: %1 (use %2)").arg(subcomando, subcomandos),
                 EstadoUso);
}

int ComandoUsuario(ContextoComando& contexto)
{
    QCommandLineParser parser;
    const QCommandLineOption nombre(QStringLiteral("nombre"), QString(), QStringLiteral("NOMBRE"));
    const QCommandLineOption accesos(QStringLiteral("accesos"), QString(), QStringLiteral("LISTA"));
    parser.addOptions({nombre, accesos});
    // When the options cannot be read, the command line is at fault, so the status is Salida::Uso.
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    const auto valor = [&parser](const QCommandLineOption& opcion) {
        return parser.isSet(opcion) ? std::optional<QString>(parser.value(opcion)) : std::nullopt;
    };
    try {
        // Adding the first user is how IT makes a new database.
        const bool agrega = parser.positionalArguments().value(1) == QLatin1String("agregar");
        // Only "agregar" may create the database; every other subcommand opens an existing one.
        const auto conexion = agrega ? contexto.abreCreando() : contexto.abre();
        LectorClaveTerminal lector;
        // mid(1) drops the word "usuario", so EjecutaComandoUsuario sees the subcommand first.
        return EjecutaComandoUsuario(*conexion, parser.positionalArguments().mid(1), valor(nombre),
                                     valor(accesos), lector, contexto.salida, contexto.error);
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, e.texto());
    }
}
