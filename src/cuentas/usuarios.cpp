/*
 * Keeps TUsuarios: each user's name, access flags and, where the program itself checks users, a
 * protected password with a count of consecutive refusals. Each change (add, change flags, change
 * password, remove) runs in one transaction together with its bitácora entry. Where
 * CuentasDelServidor holds, the password goes to the server account instead and Clave is stored
 * null. Reads select only the user, name and access columns. CompruebaIngreso checks a login
 * against the row, makes the clerk wait after repeated refusals, and keeps its bookkeeping only
 * when the database can be written.
 */
#include "cuentas/usuarios.h"

#include "cuentas/bitacora.h"
#include "cuentas/clave.h"
#include "cuentas/cuentas_servidor.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QStringList>
#include <stdexcept>

namespace {

std::invalid_argument errorUsuario(const QString& texto)
{
    return std::invalid_argument(texto.toStdString());
}

// Sortable text of the moment of the last refused password.
const QString FormatoMomento = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// One column per access flag, numbered from 1 by ColumnaAcceso, in flag order; inserts and updates
// rely on this order.
QStringList columnasAcceso()
{
    QStringList columnas;
    for (int i = 1; i <= int(FlagsAcceso().size()); ++i) {
        columnas << ColumnaAcceso(i);
    }
    return columnas;
}

// What any account may read of a user: never the password.
QString columnasLegibles()
{
    // CompruebaIngreso appends Clave and the failure columns to this list itself; ListaUsuarios
    // and LeeUsuario never select them.
    return (QStringList{QStringLiteral("usuario"), QStringLiteral("nombre")} + columnasAcceso())
        .join(QStringLiteral(", "));
}

Usuario usuarioDe(const Fila& fila)
{
    return {fila.texto(QStringLiteral("usuario")), fila.texto(QStringLiteral("nombre")), LeeAccesos(fila)};
}

// The 1-based numbers of the nonzero flags, comma-separated: flags 1, 0, 3 and the rest 0 give
// "1,3". No flag set gives an empty text.
QString textoAccesos(const FlagsAcceso& accesos)
{
    QStringList numeros;
    for (int i = 0; i < int(accesos.size()); ++i) {
        if (accesos[size_t(i)] != 0) {
            numeros << QString::number(i + 1);
        }
    }
    return numeros.join(QLatin1Char(','));
}

void validaClave(const QString& clave)
{
    if (const auto problema = ProblemaClave(clave)) {
        // The reason from ProblemaClave is followed by the allowed range, taken from
        // LargoMinimoClave and LargoMaximoClave.
        throw errorUsuario(*problema + QStringLiteral(" (de %1 a %2)").arg(LargoMinimoClave).arg(LargoMaximoClave));
    }
}

void exigeUsuario(Conexion& conexion, const QString& usuario)
{
    if (!LeeUsuario(conexion, usuario)) {
        throw errorUsuario(QStringLiteral("El usuario %1 no existe").arg(usuario));
    }
}

QString cambio(const QString& columna, const QString& antes, const QString& despues)
{
    // For example, cambio("usuario", {}, "u1") gives "usuario: «» → «u1»"; an empty side marks a
    // value added or removed.
    return QStringLiteral("%1: «%2» → «%3»").arg(columna, antes, despues);
}

// The bookkeeping of a login is not worth refusing the login for: a
// database that cannot be written still lets the clerk in to read.
void siSePuede(const std::function<void()>& escritura)
{
    try {
        escritura();
    } catch (const ErrorDatos& e) {
        // Only a refusal because the database is read-only is let through; every other failure
        // reaches the caller.
        if (e.causa() != CausaDatos::SoloLectura) {
            throw;
        }
    }
}

void anotaSiSePuede(Conexion& conexion, const std::function<void()>& escritura)
{
    siSePuede([&] {
        Transaccion t(conexion);
        escritura();
        // confirma is reached only when every write in the lambda went through.
        t.confirma();
    });
}

void creaTabla(Conexion& conexion)
{
    // IF NOT EXISTS keeps a table that is already there. The access columns default to 0, meaning
    // no access.
    QStringList columnas = {QStringLiteral("usuario TEXT PRIMARY KEY"), QStringLiteral("Clave TEXT"),
                            QStringLiteral("nombre TEXT")};
    for (const QString& acceso : columnasAcceso()) {
        columnas << acceso + QStringLiteral(" INTEGER DEFAULT 0");
    }
    conexion.ejecuta(QStringLiteral("CREATE TABLE IF NOT EXISTS TUsuarios (%1)").arg(columnas.join(", ")));
}

void agregaCuentaDeFallas(Conexion& conexion)
{
    const std::pair<const char*, const char*> columnas[] = {{"FallasSeguidas", "INTEGER DEFAULT 0"},
                                                            {"UltimaFalla", "TEXT"}};
    for (const auto& [columna, tipo] : columnas) {
        // Each column is checked first, so a table that already has it gets no second ADD COLUMN.
        if (!ExisteColumna(conexion, QStringLiteral("TUsuarios"), QLatin1String(columna))) {
            conexion.ejecuta(QStringLiteral("ALTER TABLE TUsuarios ADD COLUMN %1 %2")
                                 .arg(QLatin1String(columna), QLatin1String(tipo)));
        }
    }
}

}  // namespace

QString ColumnaAcceso(int numero)
{
    // The number is zero-padded to two digits: 3 gives "acceso03" and 12 gives "acceso12".
    return QStringLiteral("acceso%1").arg(numero, 2, 10, QLatin1Char('0'));
}

FlagsAcceso LeeAccesos(const Fila& usuario)
{
    FlagsAcceso accesos{};
    for (int i = 0; i < int(accesos.size()); ++i) {
        // Each value is clamped to 0..255 before narrowing to quint8: 300 reads as 255 and -1 as
        // 0. toInt gives 0 for a null or non-numeric value.
        accesos[size_t(i)] = quint8(qBound(0, usuario.valor(ColumnaAcceso(i + 1)).toInt(), 255));
    }
    return accesos;
}

QString UsuarioDelSistema()
{
    // USER is read first, USERNAME next, and UsuarioDesconocido when both are empty.
    const QString nombre = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return nombre.isEmpty() ? UsuarioDesconocido : nombre;
}

void AgregaUsuario(Conexion& conexion, const Usuario& usuario, const QString& clave, const QString& autor)
{
    if (usuario.usuario.trimmed().isEmpty()) {
        throw errorUsuario(QStringLiteral("Debe indicar el nombre de usuario"));
    }
    // Fifteen characters, the same limit as the login form's name box.
    if (usuario.usuario.size() > 15) {
        throw errorUsuario(QStringLiteral("El usuario no puede tener más de 15 caracteres"));
    }
    validaClave(clave);
    Transaccion transaccion(conexion);
    // The name is looked up inside the transaction, after the name and password checks that need
    // no database.
    if (LeeUsuario(conexion, usuario.usuario)) {
        throw errorUsuario(QStringLiteral("El usuario %1 ya existe").arg(usuario.usuario));
    }
    QVariant guardada;
    // A server account is created in the same transaction as the row; guardada then stays an empty
    // QVariant, so Clave is inserted as null.
    if (CuentasDelServidor(conexion)) {
        CreaCuenta(conexion, usuario.usuario, clave);
    } else {
        guardada = ProtegeClave(clave);
    }
    QStringList columnas = QStringList{QStringLiteral("usuario"), QStringLiteral("Clave"),
                                       QStringLiteral("nombre")} +
                           columnasAcceso();
    // Values follow columnas: user, Clave, name, then one value per flag in ColumnaAcceso order.
    QVariantList valores = {usuario.usuario, guardada, usuario.nombre};
    for (const quint8 acceso : usuario.accesos) {
        valores << int(acceso);
    }
    conexion.ejecuta(QStringLiteral("INSERT INTO TUsuarios (%1) VALUES (%2)")
                         .arg(columnas.join(QStringLiteral(", ")),
                              QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                     valores);
    // The bitácora records the user and the access numbers, never the password.
    AnotaBitacora(conexion, autor, QStringLiteral("Agregar usuario"), {},
                  cambio(QStringLiteral("usuario"), {}, usuario.usuario) + QLatin1Char('\n') +
                      cambio(QStringLiteral("accesos"), {}, textoAccesos(usuario.accesos)));
    transaccion.confirma();
}

void CambiaAccesos(Conexion& conexion, const QString& usuario, const FlagsAcceso& accesos, const QString& autor)
{
    Transaccion transaccion(conexion);
    const auto actual = LeeUsuario(conexion, usuario);
    if (!actual) {
        throw errorUsuario(QStringLiteral("El usuario %1 no existe").arg(usuario));
    }
    QStringList asignaciones;
    QVariantList valores;
    // Every flag column is written, changed or not, and the user name is appended last to fill the
    // WHERE placeholder.
    for (int i = 0; i < int(accesos.size()); ++i) {
        asignaciones << ColumnaAcceso(i + 1) + QStringLiteral(" = ?");
        valores << int(accesos[size_t(i)]);
    }
    conexion.ejecuta(QStringLiteral("UPDATE TUsuarios SET %1 WHERE usuario = ?").arg(asignaciones.join(", ")),
                     valores << usuario);
    AnotaBitacora(conexion, autor, QStringLiteral("Cambiar accesos"), {},
                  cambio(QStringLiteral("usuario"), usuario, usuario) + QLatin1Char('\n') +
                      cambio(QStringLiteral("accesos"), textoAccesos(actual->accesos), textoAccesos(accesos)));
    transaccion.confirma();
}

void CambiaClave(Conexion& conexion, const QString& usuario, const QString& clave, const QString& autor)
{
    validaClave(clave);
    Transaccion transaccion(conexion);
    exigeUsuario(conexion, usuario);
    if (CuentasDelServidor(conexion)) {
        CambiaClaveCuenta(conexion, usuario, clave);
    } else {
        // A new password also resets FallasSeguidas, so a clerk made to wait can log in at once
        // with it.
        conexion.ejecuta(QStringLiteral("UPDATE TUsuarios SET Clave = ?, FallasSeguidas = 0 WHERE usuario = ?"),
                         {ProtegeClave(clave), usuario});
    }
    AnotaBitacora(conexion, autor, QStringLiteral("Cambiar clave"), {},
                  cambio(QStringLiteral("usuario"), usuario, usuario));
    transaccion.confirma();
}

void QuitaUsuario(Conexion& conexion, const QString& usuario, const QString& autor)
{
    Transaccion transaccion(conexion);
    exigeUsuario(conexion, usuario);
    // The row goes before the server account, within the same transaction.
    conexion.ejecuta(QStringLiteral("DELETE FROM TUsuarios WHERE usuario = ?"), {usuario});
    if (CuentasDelServidor(conexion)) {
        QuitaCuenta(conexion, usuario);
    }
    AnotaBitacora(conexion, autor, QStringLiteral("Quitar usuario"), {},
                  cambio(QStringLiteral("usuario"), usuario, {}));
    transaccion.confirma();
}

std::vector<Usuario> ListaUsuarios(Conexion& conexion)
{
    std::vector<Usuario> usuarios;
    conexion.recorre(QStringLiteral("SELECT %1 FROM TUsuarios ORDER BY usuario").arg(columnasLegibles()), {},
                     [&usuarios](const Fila& f) { usuarios.push_back(usuarioDe(f)); });
    return usuarios;
}

std::optional<Usuario> LeeUsuario(Conexion& conexion, const QString& usuario)
{
    // usuario is the table's primary key, so at most one row comes back.
    const Recordset rs = conexion.consulta(
        QStringLiteral("SELECT %1 FROM TUsuarios WHERE usuario = ?").arg(columnasLegibles()), {usuario});
    if (rs.eof()) {
        return std::nullopt;
    }
    return usuarioDe(rs.fila());
}

bool HayUsuarios(Conexion& conexion)
{
    // LIMIT 1 is enough to tell whether the table is empty.
    return !conexion.consulta(QStringLiteral("SELECT usuario FROM TUsuarios LIMIT 1")).eof();
}

Ingreso CompruebaIngreso(Conexion& conexion, const QString& usuario, const QString& clave, const QDateTime& ahora)
{
    Ingreso ingreso;
    const Recordset rs = conexion.consulta(
        QStringLiteral("SELECT %1, Clave, FallasSeguidas, UltimaFalla FROM TUsuarios WHERE usuario = ?")
            .arg(columnasLegibles()),
        {usuario});
    // An unknown name returns before any password check, so it records no failure and no bitácora
    // entry.
    if (rs.eof()) {
        return ingreso;
    }
    ingreso.usuario = usuarioDe(rs.fila());
    // A short password is refused before the lockout and the comparison, and it does not add to
    // FallasSeguidas.
    if (clave.size() < LargoMinimoClave) {
        ingreso.resultado = Ingreso::Resultado::ClaveCorta;
        return ingreso;
    }
    const int fallas = rs.valor(QStringLiteral("FallasSeguidas")).toInt();
    const QDateTime ultima = QDateTime::fromString(rs.texto(QStringLiteral("UltimaFalla")), FormatoMomento);
    // While waiting, even the right password is refused and the count is left as it is. Once the
    // wait is over the count is still high, so one more wrong password starts a new wait at once.
    if (fallas >= FallasAntesDeEsperar && ultima.isValid() && ultima.secsTo(ahora) < SegundosDeEspera) {
        ingreso.resultado = Ingreso::Resultado::EnEspera;
        // The wait left is SegundosDeEspera minus the seconds since the last failure; 20 seconds
        // since then leaves SegundosDeEspera − 20. A last failure stamped later than ahora gives a
        // negative difference, which is clamped to 0, so the full wait applies.
        ingreso.segundosPorEsperar = int(SegundosDeEspera - std::max<qint64>(0, ultima.secsTo(ahora)));
        anotaSiSePuede(conexion, [&] { AnotaBitacora(conexion, usuario, QStringLiteral("Ingreso en espera")); });
        return ingreso;
    }
    const ComparacionClave comparacion = ComparaClave(clave, rs.texto(QStringLiteral("Clave")));
    if (comparacion == ComparacionClave::NoCoincide) {
        anotaSiSePuede(conexion, [&] {
            conexion.ejecuta(QStringLiteral("UPDATE TUsuarios SET FallasSeguidas = ?, UltimaFalla = ? "
                                            "WHERE usuario = ?"),
                             {fallas + 1, ahora.toString(FormatoMomento), usuario});
            AnotaBitacora(conexion, usuario, QStringLiteral("Ingreso rechazado"));
        });
        ingreso.resultado = Ingreso::Resultado::ClaveRechazada;
        return ingreso;
    }
    anotaSiSePuede(conexion, [&] {
        conexion.ejecuta(QStringLiteral("UPDATE TUsuarios SET FallasSeguidas = 0 WHERE usuario = ?"), {usuario});
        // A password stored in the older form is rewritten with ProtegeClave as soon as it
        // matches.
        if (comparacion == ComparacionClave::CoincideFormaAntigua) {
            conexion.ejecuta(QStringLiteral("UPDATE TUsuarios SET Clave = ? WHERE usuario = ?"),
                             {ProtegeClave(clave), usuario});
        }
        AnotaBitacora(conexion, usuario, AccionIngreso);
    });
    // The login is accepted even when a read-only database kept none of the bookkeeping above.
    ingreso.resultado = Ingreso::Resultado::Aceptado;
    return ingreso;
}

void AnotaIngreso(Conexion& conexion)
{
    // One statement of the server's function, a transaction by itself.
    siSePuede([&] { AnotaIngresoEnServidor(conexion); });
}

QString MensajeSinUsuarios(const OrigenDatos& origen)
{
    // %1 names the database for the clerk, and %2 fills the --db argument of the command to run.
    return QStringLiteral(
               "La base de datos %1 no tiene usuarios: nadie puede ingresar todavía.\n\n"
               "El personal de informática agrega el primero con este comando:\n"
               "    licencias usuario agregar USUARIO --nombre \"NOMBRE\" --accesos todos --db %2\n"
               "y luego se ingresa aquí con ese usuario y su clave, sin cerrar esta ventana.\n\n"
               "Si esta base debía tener usuarios y solicitudes, el programa no abrió la base "
               "correcta: revise --db o LICENCIAS_DB, o restaure un respaldo.")
        .arg(origen.nombreVisible(), origen.descripcion());
}

ComponenteEsquema EsquemaUsuarios()
{
    // Step 2 adds the failure-count columns to the table that step 1 creates.
    return {QStringLiteral("usuarios"), {{1, creaTabla}, {2, agregaCuentaDeFallas}}};
}
