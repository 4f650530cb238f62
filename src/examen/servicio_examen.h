#pragma once

#include "examen/examen.h"
#include "examen/sesion_examen.h"

class Recordset;

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <map>
#include <optional>
#include <random>
#include <vector>

class Conexion;
class Reloj;

// An application an applicant may sit the theory exam for.
struct SolicitudExaminable {
    qint64 posicion = 0;
    QString folio;
    QDate fecha;
    QString nombre;
    QString rut;
    QStringList clases;
    GrupoExamen grupo = GrupoExamen::NoProfesional;
    bool deHoy = false;
    // Failed in an earlier sitting, waiting to sit again.
    bool reprobada = false;
};

// The sittings of the exam room's workstation `estacion`, over the
// examiner's connection (on a server the examiner's own account, which the
// server holds to flag 8). Every change is stored at once: a sitting whose
// program was killed is resumed, with its answers and the time it had
// left, when an examiner opens it again at the same workstation. Refusals
// throw RechazoExamen with the examiner's message; a failing database
// throws ErrorDatos.
class ServicioExamen {
public:
    ServicioExamen(Conexion& conexion, const Reloj& reloj, QString estacion, quint64 semilla = std::random_device{}());

    // The applications of `rut` that may sit: today's, then the ones
    // waiting for a result (none yet, or failed here and not denied),
    // newest first; annulled and deleted ones never.
    std::vector<SolicitudExaminable> solicitudesDe(const QString& rut);

    // Opens the sitting of the application at `posicion` for `examinador`
    // (a user name): resumes the one this workstation holds open, or draws
    // a new one and stores it whole before it is shown. Refused when the
    // examiner may not examine, when another workstation holds the sitting
    // open, when the applicant failed fewer days ago than the rules allow,
    // and when the bank is short of questions.
    SesionExamen abre(const QString& examinador, qint64 posicion);
    // Moves the sitting another workstation holds open for the application
    // to this one, for an examiner whose workstation died: the answers and
    // the time left come along, and the other workstation can no longer
    // write to it. Then opened as abre() does.
    SesionExamen traslada(const QString& examinador, qint64 posicion);

    // The seconds the sitting has left now.
    int segundosRestantes(const SesionExamen& sesion) const;
    // Stores an answer (`respuesta` indexes the alternatives as shown) with
    // the time left, in one statement on a server. Refused once the time
    // ran out or the sitting is no longer open at this workstation.
    void responde(SesionExamen& sesion, int indice, int respuesta);
    // Stores the time left, for the window to call every few seconds.
    void anotaTiempo(SesionExamen& sesion);

    // Ends the sitting (finished, time out or closed by the examiner),
    // scores it, and in one transaction stores its end and writes the
    // result, its date and the examiner's name on the application,
    // recorded in the audit trail as "Examen teórico" by the examiner. An
    // application annulled or deleted during the sitting keeps its state:
    // the sitting ends and RechazoExamen says the result was not written.
    ResultadoExamen termina(SesionExamen& sesion, EstadoSesion motivo);

private:
    struct Examinador;
    // On a server each write is a function of the owner (sesion_servidor.h).
    bool enServidor() const;
    Examinador examinadorAutorizado(const QString& examinador);
    // Failed sittings of an application.
    int reprobadas(qint64 posicion);
    std::optional<SolicitudExaminable> examinable(const Solicitud& solicitud);
    SolicitudExaminable paraExaminar(qint64 posicion);
    // The open sitting of an application and the workstation that holds it.
    std::optional<std::pair<qint64, QString>> abierta(qint64 posicion);
    SesionExamen abreCon(const QString& examinador, qint64 posicion, bool trasladando);
    void compruebaReintento(const SolicitudExaminable& solicitud, const ReglasExamen& reglas);
    SesionExamen nuevaSesion(const Examinador& quien, const SolicitudExaminable& solicitud) const;
    SesionExamen sortea(const Examinador& quien, const SolicitudExaminable& solicitud, const ReglasExamen& reglas);
    // The new sitting stored whole; its Id.
    qint64 abreEnServidor(const SesionExamen& sesion);
    qint64 abreLocal(const SesionExamen& sesion);
    bool cambiaUna(const QString& sql, const QVariantList& valores);
    Recordset retomaLocal(qint64 id, const Examinador& quien);
    SesionExamen retoma(qint64 id, const Examinador& quien, const SolicitudExaminable& solicitud);
    // How a sitting's end went: it was no longer open here, or it ended
    // with its result written on the application, or with nothing written
    // on an application annulled or deleted meanwhile.
    enum class Fin { NoAbierta, Escrito, SinEscribir };
    Solicitud almacenada(const SesionExamen& sesion);
    Fin terminaEnServidor(const SesionExamen& sesion, EstadoSesion motivo, const ResultadoExamen& resultado,
                          const QString& examinador);
    Fin terminaLocal(const SesionExamen& sesion, EstadoSesion motivo, const ResultadoExamen& resultado,
                     const QString& examinador, int restantes);
    // Stores the time left and, when given, an answer (question, alternative
    // shown); false when the sitting is no longer open at this workstation.
    bool guarda(const SesionExamen& sesion, int restantes, std::optional<std::pair<int, int>> respuesta);
    void marcaDesde(const SesionExamen& sesion);
    [[noreturn]] void yaNoAbierta(const SesionExamen& sesion);

    Conexion& conexion_;
    const Reloj& reloj_;
    QString estacion_;
    std::mt19937_64 azar_;
    // Each sitting's time left when this workstation last took its count,
    // and when.
    struct Marca {
        int segundos;
        QDateTime desde;
    };
    std::map<qint64, Marca> marcas_;
};
