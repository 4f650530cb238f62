/*
 * Builds the real platform services and implements the shell's form teardown, its shared database
 * connection and the error guard around event work. Call AbreConexion or abreSesion before
 * conexion(); each later call of conexion() passes the current user to the connection. protegido
 * turns database errors, printing errors and other standard exceptions into a message box, so
 * callers only get a bool back.
 */
#include "shell/aplicacion.h"

#include "plataforma/superficie_impresora.h"

Servicios Servicios::reales()
{
    Servicios s;
    s.mensajes = std::make_unique<MensajesQt>();
    s.ventanas = std::make_unique<VentanasQt>();
    s.reloj = std::make_unique<RelojQt>();
    s.relojSistema = std::make_unique<RelojSistemaQt>();
    s.procesos = std::make_unique<ProcesosQt>();
    s.impresora = std::make_unique<SuperficieImpresora>();
    return s;
}

Aplicacion::Aplicacion(Servicios servicios, OrigenDatos origen, QString carpetaAplicacion)
    : servicios_(std::move(servicios)),
      origen_(std::move(origen)),
      carpetaAplicacion_(std::move(carpetaAplicacion))
{
}

Aplicacion::~Aplicacion()
{
    // No form is running its own events any more: delete them now, each
    // hidden first while it is whole, since hiding moves the focus and
    // runs the forms' own reactions.
    for (auto& [tipo, forma] : formas_) {
        if (forma) {
            forma->hide();
            delete forma.data();
        }
    }
}

void Aplicacion::cierraCargadas()
{
    // Walks ordenCarga_ backwards so the most recently loaded form closes first. A form already
    // deleted leaves a null QPointer in formas_ and is skipped.
    for (auto clave = ordenCarga_.rbegin(); clave != ordenCarga_.rend(); ++clave) {
        const auto it = formas_.find(*clave);
        if (it != formas_.end() && it->second) {
            it->second->close();
        }
    }
}

void Aplicacion::descargaForma(QPointer<QWidget>& forma)
{
    // A form may unload itself from one of its own events: delete it once
    // that event has returned.
    if (forma) {
        forma->hide();
        forma->deleteLater();
    }
}

void Aplicacion::AbreConexion()
{
    conexion_ = Conexion::abre(origen_);
}

void Aplicacion::abreSesion(const QString& usuario, const QString& clave)
{
    // Works on a copy so that origen_ keeps the previous credentials if Conexion::abre throws. The
    // new user and password are stored only after the connection opened.
    OrigenDatos sesion = origen_;
    sesion.usuario = usuario;
    sesion.clave = clave;
    conexion_ = Conexion::abre(sesion);
    origen_ = sesion;
}

Conexion& Aplicacion::conexion()
{
    if (!conexion_) {
        throw ErrorDatos(QStringLiteral("No hay conexión con la base de datos"));
    }
    // Each access passes the current value of UsuarioActual.recortado(), so the connection follows
    // whoever is logged in at that moment.
    conexion_->fijaSesion(UsuarioActual.recortado());
    return *conexion_;
}

bool Aplicacion::protegido(const std::function<void()>& trabajo)
{
    try {
        trabajo();
        return true;
    } catch (const ErrorDatos& e) {
        mensajes().muestra(e.texto(), QStringLiteral("Error en la base de datos"), Botones::Aceptar,
                           Icono::Critico);
    } catch (const ErrorImpresion& e) {
        mensajes().muestra(e.texto(), QStringLiteral("Error de impresión"), Botones::Aceptar,
                           Icono::Critico);
    } catch (const std::exception& e) {
        mensajes().muestra(QString::fromUtf8(e.what()), QStringLiteral("Error"),
                           Botones::Aceptar, Icono::Critico);
    }
    return false;
}
