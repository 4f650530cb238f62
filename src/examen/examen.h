#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The theory exam sat on a workstation of the exam room: the question bank,
// the rules of each group of classes, and the sittings whose result is
// written on the application.

// One version of a question of the bank. A question changed on a later
// import gets the next version; the earlier one stays for the sittings
// that drew it.
struct PreguntaExamen {
    QString codigo;  // the bank's own code, as imported
    int version = 1;
    QString texto;
    QStringList alternativas;  // three or four, in the bank's order a, b, c, d
    int correcta = 0;          // index into `alternativas`
    QStringList clases;        // the class codes it serves; empty: every class
    bool doble = false;        // counts two points
    QString nombreImagen;      // the picture's file name as imported, empty when none
    QByteArray imagen;         // the picture's bytes (PNG or JPEG)
    bool retirada = false;     // no longer drawn
};

// The groups of classes that sit different exams. The classes an
// application asks for decide its group: a professional class (A1 to A5)
// the professional one, a special class (D, E, F) the special one, any
// other the non-professional one.
enum class GrupoExamen { NoProfesional, Profesional, Especial };

// How a group's exam is sat, set by the chief.
struct ReglasExamen {
    GrupoExamen grupo = GrupoExamen::NoProfesional;
    int preguntas = 35;        // drawn per sitting, double ones included
    int minutos = 45;
    int puntosAprobar = 33;    // out of preguntas + dobles
    int dobles = 3;            // double-counting questions drawn
    int diasReintento = 7;     // days a failed applicant waits before sitting again
};

// One question as a sitting drew it: the version drawn, the order its
// alternatives are shown in, and the answer given, if any.
struct PreguntaSorteada {
    PreguntaExamen pregunta;
    std::vector<int> orden;          // shown alternative i is pregunta.alternativas[orden[i]]
    std::optional<int> respuesta;    // index into `orden` (as shown), none until answered
    bool correcta() const { return respuesta && orden[*respuesta] == pregunta.correcta; }
};

enum class EstadoSesion { Abierta, Terminada, TiempoAgotado, CerradaPorExaminador };

// A sitting of one applicant for one application.
struct SesionExamen {
    qint64 id = 0;
    qint64 posicion = 0;       // the application's Posicion in TLicencias
    QString folio;
    QString rut;
    QString nombreSolicitante;
    GrupoExamen grupo = GrupoExamen::NoProfesional;
    QString examinador;        // the examiner's user name
    QString nombreExaminador;  // written as ProfesionalTeorico
    QString estacion;          // the workstation that holds it open
    QDateTime inicio;
    int segundosRestantes = 0; // kept as answers are stored, so a resumed sitting has the time it had
    EstadoSesion estado = EstadoSesion::Abierta;
    std::vector<PreguntaSorteada> preguntas;
    int respondidas() const
    {
        int n = 0;
        for (const PreguntaSorteada& p : preguntas) {
            n += p.respuesta ? 1 : 0;
        }
        return n;
    }
};

// The end of a sitting as the applicant and the examiner see it.
struct ResultadoExamen {
    bool aprobado = false;
    int puntos = 0;
    int puntosPosibles = 0;
    int puntosAprobar = 0;
    QDate fecha;
    std::vector<PreguntaSorteada> erradas;  // with their right answer, for the examiner
    // The applicant failed this application's exam a second time: the
    // clerk is offered the denial with reason "05 Reprobar examen teórico"
    // marked, to confirm on the denial form.
    bool ofreceDenegacion = false;
};
