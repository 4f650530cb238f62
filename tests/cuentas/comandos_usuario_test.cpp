/*
 * Tests the user-account command: its access-list parser, and the agregar, listar, accesos, clave
 * and quitar subcommands run against a fresh Entorno. `LectorFalso` scripts the passwords typed
 * and records each prompt, and `ejecuta` collects the command's normal and error output in
 * strings. `numerosConcedidos` turns stored access flags into the numbers 1 to 18 the command
 * accepts. Failure cases are checked for a non-zero status, a message ending in a newline on the
 * error stream, empty normal output and an unchanged user count.
 */
#include "entorno.h"
#include "prueba.h"
#include "cuentas/bitacora.h"
#include "cuentas/clave.h"
#include "cuentas/comandos_usuario.h"
#include "datos/recordset.h"

#include <QRegularExpression>
#include <QTextStream>
#include <set>

namespace {

// Hands out scripted passwords and remembers what it was asked.
class LectorFalso : public LectorClave {
public:
    // `interactivo` plays the part of a terminal: the tests expect a password to be asked twice on
    // one and once otherwise.
    LectorFalso(bool interactivo, QStringList entradas)
        : interactivo_(interactivo), entradas_(std::move(entradas))
    {
    }
    bool interactivo() const override { return interactivo_; }
    // Records every prompt, then hands out the scripted entries in order; once they run out it
    // returns nullopt, as at the end of input.
    std::optional<QString> lee(const QString& indicacion) override
    {
        indicaciones << indicacion;
        if (entradas_.isEmpty()) {
            return std::nullopt;
        }
        return entradas_.takeFirst();
    }
    // Public so each test can count the prompts after the run.
    QStringList indicaciones;

private:
    bool interactivo_;
    QStringList entradas_;
};

struct Resultado {
    int estado;
    QString salida;
    QString error;
};

// The command writes into the two strings of the returned Resultado, and its return value becomes
// `estado`.
Resultado ejecuta(Conexion& conexion, const QStringList& argumentos,
                  const std::optional<QString>& nombre, const std::optional<QString>& accesos,
                  LectorClave& lector)
{
    Resultado r{};
    QTextStream salida(&r.salida);
    QTextStream error(&r.error);
    r.estado = EjecutaComandoUsuario(conexion, argumentos, nombre, accesos, lector, salida, error);
    return r;
}

// The flag at index i counts as access number i + 1: flags set at 0, 4 and 17 give {1, 5, 18}.
std::set<int> numerosConcedidos(const FlagsAcceso& flags)
{
    std::set<int> numeros;
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i] != 0) {
            numeros.insert(int(i) + 1);
        }
    }
    return numeros;
}

std::set<int> todos()
{
    std::set<int> numeros;
    for (int i = 1; i <= 18; ++i) {
        numeros.insert(i);
    }
    return numeros;
}

}  // namespace

TEST(InterpretaAccesos, AceptaNumerosDel1Al18OTodosYRechazaLoDemas)
{
    const struct {
        QString lista;
        std::optional<std::set<int>> concedidos;
    } casos[] = {
        {"1,2,5", std::set<int>{1, 2, 5}},
        {" 1 , 18 ", std::set<int>{1, 18}},
        {"3,3", std::set<int>{3}},
        {"07", std::set<int>{7}},
        {"todos", todos()},
        {" TODOS ", todos()},
        {"0", std::nullopt},
        {"19", std::nullopt},
        {"-1", std::nullopt},
        {"x", std::nullopt},
        {"1.5", std::nullopt},
        {"1;2", std::nullopt},
        {"1,", std::nullopt},
        {",", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"todos,1", std::nullopt},
    };
    for (const auto& caso : casos) {
        QString error;
        const auto flags = InterpretaAccesos(caso.lista, &error);
        // An ASSERT, so the dereference of `concedidos` below happens only when both sides agree a
        // value exists.
        ASSERT_EQ(flags.has_value(), caso.concedidos.has_value()) << caso.lista.toStdString();
        if (flags) {
            EXPECT_EQ(numerosConcedidos(*flags), *caso.concedidos) << caso.lista.toStdString();
        } else {
            EXPECT_TRUE(error.contains("del 1 al 18")) << error.toStdString();
        }
    }
}

TEST(ComandoUsuario, AgregarGuardaLaClaveComoLaCompruebaElIngreso)
{
    const struct {
        QString usuario;
        QString nombre;
        QString accesos;
        bool terminal;
        QStringList entradas;
        std::set<int> concedidos;
    } casos[] = {
        {"ana", "Ana Pérez", "1, 2 ,5", true, {"abc123", "abc123"}, {1, 2, 5}},
        {"o'brien", "Juan O'Brien", "todos", false, {"úñand1"}, todos()},
        {"cajero", "  Cajero Municipal  ", "6", false, {"a b c!"}, {6}},
        {"jefa", "Jefa", "1", false, {QString(64, QChar(u'ñ'))}, {1}},
    };
    for (const auto& caso : casos) {
        // A new Entorno for each case, so an account from one case cannot satisfy or block
        // another.
        Entorno entorno;
        LectorFalso lector(caso.terminal, caso.entradas);
        const Resultado r = ejecuta(entorno.conexion(), {"agregar", caso.usuario}, caso.nombre,
                                    caso.accesos, lector);
        ASSERT_EQ(r.estado, 0) << r.error.toStdString();
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_TRUE(r.salida.contains(caso.usuario)) << r.salida.toStdString();
        // Two prompts on a terminal (the password and its repetition) and one otherwise.
        EXPECT_EQ(lector.indicaciones.size(), caso.terminal ? 2 : 1);

        const auto usuarios = ListaUsuarios(entorno.conexion());
        ASSERT_EQ(usuarios.size(), 1u);
        EXPECT_EQ(usuarios[0].usuario, caso.usuario);
        // The person's name is stored trimmed: "  Cajero Municipal  " becomes "Cajero Municipal".
        EXPECT_EQ(usuarios[0].nombre, caso.nombre.trimmed());
        EXPECT_EQ(numerosConcedidos(usuarios[0].accesos), caso.concedidos);

        EXPECT_TRUE(IngresaCon(entorno, caso.usuario, caso.entradas.first())) << caso.usuario.toStdString();
        // The scripted password logs in, while the same password with an extra "x" does not.
        EXPECT_FALSE(IngresaCon(entorno, caso.usuario, caso.entradas.first() + "x"));
        const QString guardada =
            entorno.conexion().consulta("SELECT Clave FROM TUsuarios WHERE usuario = ?", {caso.usuario}).texto("Clave");
        // The stored password is not plain text, nor the six-character encoding. For passwords of
        // other lengths CodificaClave gives nullopt, so the last check holds trivially there.
        EXPECT_FALSE(guardada.contains(caso.entradas.first())) << guardada.toStdString();
        EXPECT_NE(std::optional<QString>(guardada), CodificaClave(caso.entradas.first()));
    }
}

TEST(ComandoUsuario, RechazaLaEntradaMalaConUnMensajeYSinGuardarNada)
{
    // One character over the 50-character limit on a person's name.
    const QString largo51(51, 'n');
    const struct {
        QStringList argumentos;
        std::optional<QString> nombre;
        std::optional<QString> accesos;
        bool terminal;
        QStringList entradas;
        QString mensaje;
    } casos[] = {
        {{}, std::nullopt, std::nullopt, true, {}, "Falta el subcomando"},
        {{"borrar", "ana"}, std::nullopt, std::nullopt, true, {}, "Subcomando desconocido: borrar"},
        {{"agregar"}, "Ana", "1", true, {"abc123", "abc123"}, "Falta el nombre del usuario"},
        {{"agregar", "ana", "Pérez"}, "Ana", "1", true, {}, "Sobran argumentos: Pérez"},
        {{"agregar", "ana"}, std::nullopt, "1", true, {}, "Falta el nombre de la persona"},
        {{"agregar", "ana"}, "   ", "1", true, {}, "Falta el nombre de la persona"},
        {{"agregar", "ana"}, largo51, "1", true, {}, "más de 50 caracteres"},
        {{"agregar", "ana"}, "Ana", std::nullopt, true, {}, "Faltan los accesos"},
        {{"agregar", "ana"}, "Ana", "", true, {}, "La lista de accesos está vacía"},
        {{"agregar", "ana"}, "Ana", "0", true, {}, "Acceso no válido: \"0\""},
        {{"agregar", "ana"}, "Ana", "1,19", true, {}, "Acceso no válido: \"19\""},
        {{"agregar", "ana"}, "Ana", "x", true, {}, "Acceso no válido: \"x\""},
        {{"agregar", "existente"}, "Otra", "1", true, {"abc123", "abc123"}, "ya existe"},
        {{"agregar", "ana"}, "Ana", "1", true, {"abc123", "abc124"}, "no coinciden"},
        {{"agregar", "ana"}, "Ana", "1", true, {"abc123"}, "No se recibió la repetición"},
        {{"agregar", "ana"}, "Ana", "1", false, {}, "No se recibió la clave"},
        {{"agregar", "ana"}, "Ana", "1", false, {"abc12"}, "6 caracteres"},
        {{"agregar", "ana"}, "Ana", "1", false, {QString(65, 'a')}, "más de 64"},
        {{"agregar", "ana"}, "Ana", "1", false, {""}, "6 caracteres"},
        {{"accesos", "nadie"}, std::nullopt, "1", true, {}, "no existe"},
        {{"accesos", "existente"}, std::nullopt, std::nullopt, true, {}, "Faltan los accesos"},
        {{"clave", "nadie"}, std::nullopt, std::nullopt, false, {"abc123"}, "no existe"},
        {{"clave", "existente"}, std::nullopt, std::nullopt, false, {"abc"}, "6 caracteres"},
        {{"quitar"}, std::nullopt, std::nullopt, true, {}, "Falta el nombre del usuario"},
        {{"quitar", "nadie"}, std::nullopt, std::nullopt, true, {}, "no existe"},
        {{"agregar", "usuario_de_16_ch"}, "Ana", "1", false, {"abc123"}, "más de 15"},
        {{"listar", "todo"}, std::nullopt, std::nullopt, true, {}, "no lleva más argumentos"},
        {{"listar"}, "Ana", std::nullopt, true, {}, "no lleva más argumentos"},
    };
    for (const auto& caso : casos) {
        Entorno entorno;
        // Each case starts with this one account; it is the target of the duplicate, accesos and
        // clave cases, and the count of one at the end shows nothing was added or removed.
        entorno.agregaUsuario("existente", "qwerty", "Usuario Existente");
        LectorFalso lector(caso.terminal, caso.entradas);
        const Resultado r =
            ejecuta(entorno.conexion(), caso.argumentos, caso.nombre, caso.accesos, lector);
        const std::string contexto = caso.argumentos.join(' ').toStdString() + " / " +
                                     caso.entradas.join(',').toStdString();
        EXPECT_NE(r.estado, 0) << contexto;
        EXPECT_TRUE(r.error.contains(caso.mensaje)) << contexto << ": " << r.error.toStdString();
        // Each message ends with a newline, so it stands on its own line in a terminal.
        EXPECT_TRUE(r.error.endsWith('\n')) << contexto;
        EXPECT_TRUE(r.salida.isEmpty()) << contexto << ": " << r.salida.toStdString();
        EXPECT_EQ(ListaUsuarios(entorno.conexion()).size(), 1u) << contexto;
    }
}

TEST(ComandoUsuario, ListarMuestraCadaUsuarioConSusAccesosEnColumnas)
{
    Entorno entorno;
    // Flags set at indices 0, 4 and 17 should list as "1,5,18".
    FlagsAcceso algunos{};
    algunos[0] = 1;
    algunos[4] = 1;
    algunos[17] = 1;
    entorno.agregaUsuario("zeta", "abc123", "Zeta Soto", FlagsAcceso{});
    entorno.agregaUsuario("ana", "abc123", "Ana María Núñez", algunos);
    entorno.agregaUsuario("o'brien", "abc123", "Juan O'Brien");
    LectorFalso lector(true, {});

    const Resultado r = ejecuta(entorno.conexion(), {"listar"}, std::nullopt, std::nullopt, lector);

    ASSERT_EQ(r.estado, 0) << r.error.toStdString();
    // Listing reads no password, so the reader is never asked.
    EXPECT_TRUE(lector.indicaciones.isEmpty());
    const QStringList lineas = r.salida.split('\n', Qt::SkipEmptyParts);
    // A header and three users, sorted by user name even though "zeta" was added first.
    ASSERT_EQ(lineas.size(), 4) << r.salida.toStdString();
    const QStringList esperadas[] = {
        {"USUARIO", "NOMBRE", "ACCESOS"},
        {"ana", "Ana María Núñez", "1,5,18"},
        {"o'brien", "Juan O'Brien", "todos"},
        {"zeta", "Zeta Soto", "ninguno"},
    };
    const qsizetype columnaAccesos = lineas[0].indexOf("ACCESOS");
    for (int i = 0; i < lineas.size(); ++i) {
        // Columns are split at two or more blanks, so names with single blanks such as "Ana María
        // Núñez" stay whole.
        EXPECT_EQ(lineas[i].split(QRegularExpression("\\s{2,}")), esperadas[i]);
        // Every line's access text starts at the header's ACCESOS offset, which shows the columns
        // are aligned.
        EXPECT_EQ(lineas[i].indexOf(esperadas[i].last()), columnaAccesos)
            << lineas[i].toStdString();
    }
}

TEST(ComandoUsuario, ListarSinUsuariosLoDice)
{
    Entorno entorno;
    LectorFalso lector(true, {});
    const Resultado r = ejecuta(entorno.conexion(), {"listar"}, std::nullopt, std::nullopt, lector);
    EXPECT_EQ(r.estado, 0);
    // With no accounts, only this one line is written and no header.
    EXPECT_EQ(r.salida, "No hay usuarios registrados\n");
}

TEST(ComandoUsuario, AccesosClaveYQuitarCambianLaCuentaYQuedanEnLaBitacora)
{
    Entorno entorno;
    entorno.agregaUsuario("ana", "abc123", "Ana Rojas", FlagsAcceso{});
    // One reader serves all three commands: accesos reads nothing, so its single entry is still
    // there for clave.
    LectorFalso nueva(false, {"nueva-clave-larga"});
    ASSERT_EQ(ejecuta(entorno.conexion(), {"accesos", "ana"}, std::nullopt, "1,3", nueva).estado, 0);
    EXPECT_EQ(numerosConcedidos(LeeUsuario(entorno.conexion(), "ana")->accesos), (std::set<int>{1, 3}));

    // Not interactive, so clave reads the new password once, with no repetition.
    const Resultado clave = ejecuta(entorno.conexion(), {"clave", "ana"}, std::nullopt, std::nullopt, nueva);
    ASSERT_EQ(clave.estado, 0) << clave.error.toStdString();
    EXPECT_TRUE(IngresaCon(entorno, "ana", "nueva-clave-larga"));
    EXPECT_FALSE(IngresaCon(entorno, "ana", "abc123"));

    const Resultado quitar = ejecuta(entorno.conexion(), {"quitar", "ana"}, std::nullopt, std::nullopt, nueva);
    ASSERT_EQ(quitar.estado, 0) << quitar.error.toStdString();
    // After quitar the account can neither be read nor used to log in with its last password.
    EXPECT_FALSE(LeeUsuario(entorno.conexion(), "ana"));
    EXPECT_FALSE(IngresaCon(entorno, "ana", "nueva-clave-larga"));

    QStringList acciones;
    // Empty filters read every log entry. The four actions must appear in the order they happened,
    // the first from creating the account.
    LeeBitacora(entorno.conexion(), {}, {}, {}, [&](const EntradaBitacora& e) { acciones << e.accion; });
    EXPECT_EQ(acciones, QStringList({"Agregar usuario", "Cambiar accesos", "Cambiar clave", "Quitar usuario"}));
}
