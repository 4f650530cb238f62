/*
 * Implements the plain rules of a sitting: drawing its questions, scoring it, counting its time
 * left, and turning states, alternative orders and moments into their stored text and back.
 * SorteaPreguntas splits the bank's active questions into double and single ones, picks the
 * required number of each, mixes them and shuffles each question's alternatives, all with the
 * caller's generator. Puntua then adds up the values of the questions answered right. ClaveEstado
 * and EstadoDeClave both scan one table, so the text a state is written as and read back as stay
 * in step.
 */
#include "examen/sesion_examen.h"

#include "dominio/reglas_solicitud.h"
#include "examen/reglas_examen.h"

#include <algorithm>

namespace {

// Seconds precision and no time zone; TextoMomento writes it, and MomentoDe tries it before ISO
// 8601.
const QString FormatoMomento = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// One row per state; adding a state means adding its row here, or it is written empty and read
// back as open.
const struct {
    EstadoSesion estado;
    const char* clave;
} ClavesEstado[] = {
    {EstadoSesion::Abierta, "abierta"},
    {EstadoSesion::Terminada, "terminada"},
    {EstadoSesion::TiempoAgotado, "tiempo"},
    {EstadoSesion::CerradaPorExaminador, "examinador"},
};

// `cuantas` of `candidatas`, picked at random, none twice.
std::vector<const PreguntaExamen*> escoge(std::vector<const PreguntaExamen*> candidatas, int cuantas,
                                          std::mt19937_64& azar)
{
    // Shuffling then truncating picks `cuantas` without repeats. SorteaPreguntas checks the count
    // against the candidates before calling.
    std::shuffle(candidatas.begin(), candidatas.end(), azar);
    candidatas.resize(size_t(cuantas));
    return candidatas;
}

// QString::arg fills %2 and %3 in one call, so the group title cannot be mistaken for a
// placeholder.
QString faltan(int hay, int pide, const char* cuales, GrupoExamen grupo)
{
    return QStringLiteral("El banco de preguntas tiene %1 preguntas %2 vigentes para %3, y el examen pide %4. "
                          "Agregue preguntas al banco o cambie las reglas del examen.")
        .arg(hay)
        .arg(QLatin1String(cuales), TituloGrupo(grupo).toLower())
        .arg(pide);
}

// `orden` lists indices into the question's alternatives in the order shown: four alternatives
// give a permutation of 0..3, such as {2,0,3,1}. The answer starts unset.
PreguntaSorteada baraja(const PreguntaExamen& pregunta, std::mt19937_64& azar)
{
    PreguntaSorteada sorteada{pregunta, {}, std::nullopt};
    for (int i = 0; i < int(pregunta.alternativas.size()); ++i) {
        sorteada.orden.push_back(i);
    }
    std::shuffle(sorteada.orden.begin(), sorteada.orden.end(), azar);
    return sorteada;
}

}  // namespace

QStringList ClasesPedidas(const ClasesLicencia& clases)
{
    QStringList codigos;
    // SlotsClases and ClasesLicencia are indexed alike; only slots whose flag is set add their
    // trimmed code.
    for (size_t i = 0; i < SlotsClases.size(); ++i) {
        if (clases[i]) {
            codigos << SlotsClases[i].trimmed();
        }
    }
    return codigos;
}

GrupoExamen GrupoDeClases(const QStringList& clases)
{
    bool especial = false;
    for (const QString& clase : clases) {
        const auto grupo = GrupoDeClase(clase);
        // A professional class outranks everything, so the loop stops there. A class with no group
        // counts as non-professional, and an empty list gives NoProfesional.
        if (grupo == GrupoExamen::Profesional) {
            return *grupo;
        }
        especial |= grupo == GrupoExamen::Especial;
    }
    return especial ? GrupoExamen::Especial : GrupoExamen::NoProfesional;
}

std::vector<PreguntaSorteada> SorteaPreguntas(const std::vector<PreguntaExamen>& banco, const ReglasExamen& reglas,
                                              std::mt19937_64& azar)
{
    std::vector<const PreguntaExamen*> dobles;
    std::vector<const PreguntaExamen*> simples;
    for (const PreguntaExamen& p : banco) {
        if (!p.retirada) {
            (p.doble ? dobles : simples).push_back(&p);
        }
    }
    // Negative rules count as zero. The single ones are the total minus the double ones: preguntas
    // 35 with dobles 3 asks for 32 single ones.
    const int pideDobles = std::max(0, reglas.dobles);
    const int pideSimples = std::max(0, reglas.preguntas - pideDobles);
    if (int(dobles.size()) < pideDobles) {
        throw RechazoExamen(faltan(int(dobles.size()), pideDobles, "dobles", reglas.grupo));
    }
    if (int(simples.size()) < pideSimples) {
        throw RechazoExamen(faltan(int(simples.size()), pideSimples, "simples", reglas.grupo));
    }
    // The two kinds are drawn apart and then mixed, so the double ones do not all come first.
    std::vector<const PreguntaExamen*> escogidas = escoge(std::move(dobles), pideDobles, azar);
    const auto otras = escoge(std::move(simples), pideSimples, azar);
    escogidas.insert(escogidas.end(), otras.begin(), otras.end());
    std::shuffle(escogidas.begin(), escogidas.end(), azar);
    std::vector<PreguntaSorteada> sorteadas;
    sorteadas.reserve(escogidas.size());
    for (const PreguntaExamen* p : escogidas) {
        sorteadas.push_back(baraja(*p, azar));
    }
    return sorteadas;
}

ResultadoExamen Puntua(const std::vector<PreguntaSorteada>& preguntas, const ReglasExamen& reglas, const QDate& fecha)
{
    ResultadoExamen resultado;
    resultado.fecha = fecha;
    resultado.puntosAprobar = reglas.puntosAprobar;
    // Every question adds to puntosPosibles. Each one whose correcta() is false goes to erradas.
    // With 32 single and 3 double questions, 38 points are possible; 33 points against
    // puntosAprobar 33 passes, since the check is >=.
    for (const PreguntaSorteada& p : preguntas) {
        resultado.puntosPosibles += ValorPregunta(p.pregunta);
        if (p.correcta()) {
            resultado.puntos += ValorPregunta(p.pregunta);
        } else {
            resultado.erradas.push_back(p);
        }
    }
    resultado.aprobado = resultado.puntos >= reglas.puntosAprobar;
    return resultado;
}

int SegundosRestantes(int alRetomar, const QDateTime& desde, const QDateTime& ahora)
{
    // Negative elapsed time is clamped to zero. With alRetomar 600 and 270 seconds elapsed, 330
    // are left.
    const qint64 pasados = std::max<qint64>(0, desde.secsTo(ahora));
    return int(std::max<qint64>(0, alRetomar - pasados));
}

QString TextoOrden(const std::vector<int>& orden)
{
    QString texto;
    for (const int i : orden) {
        // 0 becomes 'a', 1 'b'; {2,0,3,1} becomes "cadb".
        texto += QChar(u'a' + i);
    }
    return texto;
}

std::vector<int> OrdenDeTexto(const QString& texto, int alternativas)
{
    std::vector<int> orden;
    for (const QChar c : texto.trimmed()) {
        orden.push_back(c.unicode() - u'a');
    }
    // The sorted copy must be exactly 0..n-1, which rejects repeated letters and letters outside
    // the range. The length must also equal `alternativas`: "cadb" with 4 gives {2,0,3,1}, with 5
    // it gives empty.
    std::vector<int> ordenado = orden;
    std::sort(ordenado.begin(), ordenado.end());
    for (int i = 0; i < int(ordenado.size()); ++i) {
        if (ordenado[size_t(i)] != i) {
            return {};
        }
    }
    return int(orden.size()) == alternativas ? orden : std::vector<int>{};
}

QString ClaveEstado(EstadoSesion estado)
{
    for (const auto& e : ClavesEstado) {
        if (e.estado == estado) {
            return QLatin1String(e.clave);
        }
    }
    return {};
}

EstadoSesion EstadoDeClave(const QString& clave)
{
    for (const auto& e : ClavesEstado) {
        // Surrounding whitespace is ignored; an empty or unknown key falls through to Abierta.
        if (clave.trimmed() == QLatin1String(e.clave)) {
            return e.estado;
        }
    }
    return EstadoSesion::Abierta;
}

QString TextoMomento(const QDateTime& momento) { return momento.toString(FormatoMomento); }

QDateTime MomentoDe(const QVariant& valor)
{
    // A null value gives an invalid QDateTime. A QDateTime value is used as it is; text is tried
    // in FormatoMomento first, then ISO 8601.
    if (valor.isNull()) {
        return {};
    }
    if (valor.typeId() == QMetaType::QDateTime) {
        return valor.toDateTime();
    }
    const QString texto = valor.toString().trimmed();
    const QDateTime exacto = QDateTime::fromString(texto, FormatoMomento);
    return exacto.isValid() ? exacto : QDateTime::fromString(texto, Qt::ISODate);
}
