#pragma once

#include "dominio/solicitud.h"
#include "examen/examen.h"

#include <QStringList>
#include <QVariant>
#include <random>
#include <stdexcept>
#include <vector>

// The plain rules of a sitting: the group an application sits, the draw,
// the score and the time left. No database, no screen.

// A sitting that may not be opened or go on, with the reason in the
// examiner's words.
class RechazoExamen : public std::runtime_error {
public:
    // EnOtraEstacion: the sitting is open on another workstation, which the
    // examiner may move it from when that one is out of service.
    enum class Tipo { General, EnOtraEstacion };
    explicit RechazoExamen(const QString& motivo, Tipo tipo = Tipo::General)
        : std::runtime_error(motivo.toStdString()), tipo_(tipo)
    {
    }
    QString motivo() const { return QString::fromStdString(what()); }
    Tipo tipo() const { return tipo_; }

private:
    Tipo tipo_;
};

// The class codes an application asks for now ("A2", "B"...), in the order
// of its check boxes; the former-scheme classes are no class one sits for.
QStringList ClasesPedidas(const ClasesLicencia& clases);

// The group the classes sit: a professional class the professional exam
// whatever else is asked, then a special class the special one, any other
// the non-professional one.
GrupoExamen GrupoDeClases(const QStringList& clases);

// The questions of one sitting drawn from `banco` (the current version of
// each active question of the group): `reglas.preguntas` of
// them, no question twice, exactly `reglas.dobles` double ones, in random
// order, each with its alternatives shuffled. Throws RechazoExamen when the
// bank holds too few single or double questions for the group.
std::vector<PreguntaSorteada> SorteaPreguntas(const std::vector<PreguntaExamen>& banco,
                                              const ReglasExamen& reglas, std::mt19937_64& azar);

// The points a question gives when answered right: two for a double one.
inline int ValorPregunta(const PreguntaExamen& pregunta) { return pregunta.doble ? 2 : 1; }

// The sitting's score against the rules; `fecha` the day it ended.
ResultadoExamen Puntua(const std::vector<PreguntaSorteada>& preguntas, const ReglasExamen& reglas,
                       const QDate& fecha);

// The seconds left of a sitting that had `alRetomar` seconds when this
// workstation took it at `desde`, at `ahora`; never below zero. A clock set
// back counts no time.
int SegundosRestantes(int alRetomar, const QDateTime& desde, const QDateTime& ahora);

// A sitting's state as TSesionesExamen stores it ("abierta", "terminada",
// "tiempo", "examinador"), and back; an unknown text reads as open.
QString ClaveEstado(EstadoSesion estado);
EstadoSesion EstadoDeClave(const QString& clave);

// A moment as the sittings store it ("yyyy-MM-dd HH:mm:ss"), and back from
// either engine (a server hands a timestamp, a SQLite file its text).
QString TextoMomento(const QDateTime& momento);
QDateTime MomentoDe(const QVariant& valor);

// The order of a question's alternatives as stored ("cabd"), and back; an
// order that is not a permutation of the question's letters reads empty.
QString TextoOrden(const std::vector<int>& orden);
std::vector<int> OrdenDeTexto(const QString& texto, int alternativas);
