#pragma once

#include "examen/ventana_examen.h"

#include <QStringList>
#include <memory>

class Aplicacion;
class Conexion;
class ServicioExamen;
struct ContextoComando;

// The examiner's password and flag "Examinar", checked as the login checks
// a clerk's: by the server, that then opens the examiner's own session, or
// against TUsuarios, counting refused passwords. A refusal throws
// std::invalid_argument with the message the login would give.
SalaExamen::Examinador CompruebaExaminador(Aplicacion& app, const QString& usuario, const QString& clave);

// The exam room over the sittings' service, on the application's
// connection: the examiner's own session on a server.
class SalaDelServicio : public SalaExamen {
public:
    SalaDelServicio(Aplicacion& app, QString estacion);
    ~SalaDelServicio() override;

    Examinador ingresa(const QString& usuario, const QString& clave) override;
    bool confirmaClave(const QString& usuario, const QString& clave) override;
    std::vector<SolicitudEnSala> solicitudes(const QString& rut) override;
    SesionExamen abre(const SolicitudEnSala& solicitud, bool trasladando) override;
    void responde(SesionExamen& sesion, int orden, int respuesta) override;
    void guardaTiempo(SesionExamen& sesion) override;
    ResultadoExamen termina(SesionExamen& sesion, EstadoSesion como) override;

private:
    Conexion& conexion();
    ServicioExamen& servicio();

    Aplicacion& app_;
    QString estacion_;
    QString examinador_;
    std::shared_ptr<Conexion> conexion_;  // the examiner's own session on a server
    std::unique_ptr<ServicioExamen> servicio_;
};

// Opens the exam room's window over the application's database, modally
// over `dueno` (the main menu), or on its own screen when there is none.
void MuestraSalaExamen(Aplicacion& app, QWidget* dueno);

// `licencias examen`: the exam room's window on this workstation's screen;
// `licencias examen informe` the chief's figures.
bool PideSalaExamen(const QStringList& palabras);
int ComandoSalaExamen(ContextoComando& contexto);
int ComandoExamen(ContextoComando& contexto);
