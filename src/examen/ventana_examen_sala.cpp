/*
 * Links the exam room's window to the exam service and the user accounts. CompruebaExaminador
 * checks an examiner in one of two ways: by opening a server connection with their own
 * credentials, or against the program's user table. Either way it then requires the Examinar
 * access. SalaDelServicio implements SalaExamen: ingresa clears the service and, with server
 * accounts, keeps a connection of the examiner's own. Every later call goes through conexion(),
 * which names the examiner on the session, and through a ServicioExamen built lazily on that
 * connection. The command functions build the application and show the window.
 */
#include "examen/ventana_examen_sala.h"

#include "examen/banco_preguntas.h"
#include "examen/comando_examen.h"
#include "examen/servicio_examen.h"
#include "cuentas/cuentas_servidor.h"
#include "cuentas/usuarios.h"
#include "datos/conexion.h"
#include "datos/error_datos.h"
#include "shell/aplicacion.h"
#include "shell/comando.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTextStream>
#include <stdexcept>

namespace {

[[noreturn]] void rechaza(const QString& texto)
{
    // Every refusal is std::invalid_argument, which confirmaClave catches as a plain no.
    throw std::invalid_argument(texto.toStdString());
}

// The users are the server's accounts: the server checks the password.
bool cuentasDelServidor(Aplicacion& app)
{
    // Server accounts are assumed with PostgreSQL or while there is no connection; otherwise the
    // connected server is asked.
    return app.origen().motor == OrigenDatos::Motor::PostgreSQL || !app.tieneConexion() ||
           CuentasDelServidor(app.conexion());
}

// A session of the examiner's own account, beside the application's: the
// main menu's clerk keeps theirs. Nothing when the server refuses the
// password.
std::shared_ptr<Conexion> sesionDe(const Aplicacion& app, const QString& usuario, const QString& clave)
{
    // A copy of the application's source with the examiner's credentials, so the application's own
    // connection is left as it is.
    OrigenDatos origen = app.origen();
    origen.usuario = usuario;
    origen.clave = clave;
    try {
        return Conexion::abre(origen);
    } catch (const ErrorDatos& e) {
        // Only a SinConexion failure can mean a refused password. With PostgreSQL it counts as one
        // only when the server answers the probe, so a server that is down rethrows instead of
        // reading as a wrong password.
        if (e.causa() != CausaDatos::SinConexion ||
            (origen.motor == OrigenDatos::Motor::PostgreSQL &&
             SondeaServidor(app.origen()) != RespuestaServidor::Responde)) {
            throw;
        }
        // Callers read nullptr as a refused password.
        return nullptr;
    }
}

void rechazaIngreso(const Ingreso& ingreso)
{
    switch (ingreso.resultado) {
    case Ingreso::Resultado::UsuarioDesconocido:
        rechaza(QStringLiteral("Usuario no se encuentra registrado"));
    case Ingreso::Resultado::ClaveCorta:
        rechaza(QStringLiteral("La clave debe ser de 6 caracteres"));
    case Ingreso::Resultado::EnEspera:
        rechaza(QStringLiteral("Demasiados intentos fallidos con el usuario %1: espere %2 segundos antes de "
                               "volver a intentarlo.")
                    .arg(ingreso.usuario.usuario)
                    .arg(ingreso.segundosPorEsperar));
    case Ingreso::Resultado::ClaveRechazada:
    case Ingreso::Resultado::Aceptado:
        break;
    }
    // Reached for ClaveRechazada; every case above it throws, so none falls through. Callers call
    // this only when the result is not Aceptado.
    rechaza(QStringLiteral("Clave del usuario no es aceptada"));
}

Usuario usuarioQueExamina(Conexion& conexion, const QString& usuario)
{
    const auto fila = LeeUsuario(conexion, usuario);
    if (!fila) {
        rechaza(QStringLiteral("Usuario no se encuentra registrado"));
    }
    // accesos is indexed from zero while Acceso counts from one; a zero in the slot means the
    // access is not granted.
    if (fila->accesos.at(size_t(Acceso::Examinar - 1)) == 0) {
        rechaza(QStringLiteral("El usuario %1 no tiene el acceso \"Examinar\": pida al jefe que se lo dé con "
                               "\"licencias usuario accesos\".")
                    .arg(usuario));
    }
    return *fila;
}

}  // namespace

SalaExamen::Examinador CompruebaExaminador(Aplicacion& app, const QString& usuario, const QString& clave)
{
    // With server accounts the server judges the password by accepting the connection, and the
    // user row is read through it.
    if (cuentasDelServidor(app)) {
        const auto sesion = sesionDe(app, usuario, clave);
        if (!sesion) {
            rechaza(QStringLiteral("Clave del usuario no es aceptada"));
        }
        const Usuario examinador = usuarioQueExamina(*sesion, usuario);
        return {examinador.usuario, examinador.nombre};
    }
    // Otherwise the program's table checks the password at the application clock's time, which the
    // wait after failed attempts is counted against.
    const Ingreso ingreso = CompruebaIngreso(app.conexion(), usuario, clave, app.reloj().ahora());
    if (ingreso.resultado != Ingreso::Resultado::Aceptado) {
        rechazaIngreso(ingreso);
    }
    const Usuario examinador = usuarioQueExamina(app.conexion(), ingreso.usuario.usuario);
    return {examinador.usuario, examinador.nombre};
}

SalaDelServicio::SalaDelServicio(Aplicacion& app, QString estacion) : app_(app), estacion_(std::move(estacion)) {}

SalaDelServicio::~SalaDelServicio() = default;

SalaExamen::Examinador SalaDelServicio::ingresa(const QString& usuario, const QString& clave)
{
    const Examinador examinador = CompruebaExaminador(app_, usuario, clave);
    // Dropped so the next call builds the service on the new examiner's connection.
    servicio_.reset();
    // The connection made by the check is not kept; another one is opened here for the sitting's
    // calls.
    conexion_ = cuentasDelServidor(app_) ? sesionDe(app_, examinador.usuario, clave) : nullptr;
    examinador_ = examinador.usuario;
    return examinador;
}

bool SalaDelServicio::confirmaClave(const QString& usuario, const QString& clave)
{
    try {
        // The password must belong to the examiner who logged in; a valid password of another
        // examiner still gives false.
        return CompruebaExaminador(app_, usuario, clave).usuario == examinador_;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

Conexion& SalaDelServicio::conexion()
{
    // Without a connection of its own, the application's connection is used and stamped the same
    // way.
    Conexion& conexion = conexion_ ? *conexion_ : app_.conexion();
    // The audit trail names the examiner, whoever opened the program.
    conexion.fijaSesion(examinador_);
    return conexion;
}

ServicioExamen& SalaDelServicio::servicio()
{
    Conexion& enUso = conexion();
    if (!servicio_) {
        // Built once, on the connection in use at the first call; ingresa clears it.
        servicio_ = std::make_unique<ServicioExamen>(enUso, app_.reloj(), estacion_);
    }
    return *servicio_;
}

std::vector<SolicitudEnSala> SalaDelServicio::solicitudes(const QString& rut)
{
    std::vector<SolicitudEnSala> lista;
    for (const SolicitudExaminable& s : servicio().solicitudesDe(rut)) {
        SolicitudEnSala enSala;
        enSala.posicion = s.posicion;
        enSala.folio = s.folio;
        enSala.fecha = s.fecha;
        // Classes are joined with hyphens: B and C become "B-C".
        enSala.clases = s.clases.join(QLatin1Char('-'));
        enSala.grupo = s.grupo;
        if (s.reprobada) {
            enSala.nota = QStringLiteral("reprobó antes: rinde de nuevo");
        }
        lista.push_back(enSala);
    }
    return lista;
}

// A new draw comes from the bank's list, which leaves the pictures out:
// each question that has one is read whole before it is shown.
SesionExamen SalaDelServicio::abre(const SolicitudEnSala& solicitud, bool trasladando)
{
    // traslada takes over a sitting open on another workstation; abre opens a new sitting or
    // resumes one.
    SesionExamen sesion = trasladando ? servicio().traslada(examinador_, solicitud.posicion)
                                      : servicio().abre(examinador_, solicitud.posicion);
    for (PreguntaSorteada& p : sesion.preguntas) {
        // Only questions that name a picture but carry no bytes are read again; if the read finds
        // nothing, the question stays without its picture.
        if (!p.pregunta.nombreImagen.isEmpty() && p.pregunta.imagen.isEmpty()) {
            if (const auto entera = LeePregunta(conexion(), p.pregunta.codigo, p.pregunta.version)) {
                p.pregunta.imagen = entera->imagen;
            }
        }
    }
    return sesion;
}

void SalaDelServicio::responde(SesionExamen& sesion, int orden, int respuesta)
{
    servicio().responde(sesion, orden, respuesta);
}

void SalaDelServicio::guardaTiempo(SesionExamen& sesion)
{
    servicio().anotaTiempo(sesion);
}

ResultadoExamen SalaDelServicio::termina(SesionExamen& sesion, EstadoSesion como)
{
    return servicio().termina(sesion, como);
}

void MuestraSalaExamen(Aplicacion& app, QWidget* dueno)
{
    // The workstation is identified by the machine's host name.
    app.muestraPorUso<VentanaExamen>(dueno, std::make_shared<SalaDelServicio>(app, QSysInfo::machineHostName()));
}

bool PideSalaExamen(const QStringList& palabras)
{
    // Only the exact single word "examen" asks for the room; anything else, extra words included,
    // goes to the report.
    return palabras == QStringList{QStringLiteral("examen")};
}

int ComandoExamen(ContextoComando& contexto)
{
    return PideSalaExamen(contexto.argumentos) ? ComandoSalaExamen(contexto) : ComandoExamenInforme(contexto);
}

int ComandoSalaExamen(ContextoComando& contexto)
{
    Aplicacion app(Servicios::reales(), contexto.origen, QCoreApplication::applicationDirPath());
    // Skipped for PostgreSQL without a user. With no connection, cuentasDelServidor then treats
    // the examiner's login as a server account, which opens its own connection.
    if (contexto.origen.motor != OrigenDatos::Motor::PostgreSQL || !contexto.origen.usuario.isEmpty()) {
        // If opening the connection fails, the command ends with Fallo and the window is not
        // shown.
        if (!app.protegido([&app] { app.AbreConexion(); })) {
            return Salida::Fallo;
        }
    }
    MuestraSalaExamen(app, nullptr);
    return Salida::Exito;
}
