/*
 * Rules a licence application follows before it is shown or stored, written as pure functions.
 * They cover the summary texts of the granted classes, the state from the exams, how a control
 * exam passes exams, the check character of a RUT, age, test result options, the class slots of
 * denial reasons and the duration format. SolicitudParaGrabar applies the state, exam, examiner,
 * class-summary and denial-marker rules in one pass before a write.
 */
#include "dominio/reglas_solicitud.h"

#include <algorithm>
#include <QRegularExpression>

namespace {

using Fichas = std::array<const char*, 12>;

// Tokens follow the order of the class flags, each ending in "-" so that joined tokens only need
// their last dash removed. The two lists differ only in their last two tokens.
const Fichas FichasActual = {"A1-", "A2-", "A3-", "A4-", "A5-", "B-",
                             "C-",  "D-",  "E-",  "F-",  "A1ant-", "A2ant-"};
const Fichas FichasAnterior = {"A1-", "A2-", "A3-", "A4-", "A5-", "B-",
                               "C-",  "D-",  "E-",  "F-",  "A1P-", "A2P-"};

QString resumen(const ClasesLicencia& clases, const Fichas& fichas)
{
    // The leading blank makes an empty result one character long, which gives the single blank.
    // Example: A1 and B marked gives " A1-B-", trimmed to "A1-B-", then chopped to "A1-B".
    QString texto = QStringLiteral(" ");
    for (size_t i = 0; i < clases.size(); ++i) {
        if (clases[i]) {
            texto += QLatin1String(fichas[i]);
        }
    }
    if (texto.size() < 2) {
        return QStringLiteral(" ");
    }
    texto = texto.trimmed();
    texto.chop(1);
    return texto;
}

}  // namespace

QString LicActual(const ClasesLicencia& clases)
{
    return resumen(clases, FichasActual);
}

QString LicAnterior(const ClasesLicencia& clases)
{
    return resumen(clases, FichasAnterior);
}

QString EstadoSolicitud(bool medico, bool teorico, bool practico, bool solicitudOtorgaClase)
{
    // A failed medical exam gives "Reprobado" whatever the request.
    if (!medico) {
        return Estados::Reprobado;
    }
    if ((!teorico || !practico) && solicitudOtorgaClase) {
        return Estados::Reprobado;
    }
    return Estados::Ok;
}

ExamenGrabado ExamenConControl(bool examenControl, bool marcado, const QString& profesional)
{
    // On a control exam, an unmarked exam is stored as "Si" with examiner "Control"; a marked one
    // keeps its own examiner.
    if (examenControl && !marcado) {
        return {SiNo(true), QStringLiteral("Control")};
    }
    return {SiNo(marcado), profesional};
}

Solicitud SolicitudEnBlanco()
{
    Solicitud solicitud;
    solicitud.denegacion.denegada = QStringLiteral("no");
    // Each reason starts as 20 blanks, one empty cell of LargoCeldaRazon.
    solicitud.denegacion.razones.fill(QString(20, QLatin1Char(' ')));
    return solicitud;
}

Solicitud SolicitudParaGrabar(Solicitud s)
{
    Examenes& e = s.examenes;
    // The state goes by the exams as marked, before a control exam passes them.
    s.estado.estado = EstadoSolicitud(e.medico.aprobado, e.teorico.aprobado, e.practico.aprobado,
                                      s.actual.tramites.otorgaClase());
    // Only the theory and practical exams can be passed by a control exam; the medical one never
    // is.
    for (Examen* examen : {&e.teorico, &e.practico}) {
        const ExamenGrabado grabado =
            ExamenConControl(s.actual.tramites.examenControl, examen->aprobado, examen->profesional);
        examen->aprobado = EsSi(grabado.aprobado);
        examen->profesional = grabado.profesional;
    }
    e.medico.profesional.truncate(LargoProfesionalMedico);
    s.estado.licActual = LicActual(s.clases.actual);
    s.estado.licAnterior = LicAnterior(s.clases.anterior);
    s.denegacion.denegada = s.denegacion.denegada.trimmed();
    return s;
}

QString DigitosRut(const QString& rut)
{
    // Example: "12.345.678-9" gives "123456789".
    return rut.mid(0, 2) + rut.mid(3, 3) + rut.mid(7, 3) + rut.mid(11, 1);
}

QChar DigitoVerificador(qint64 numero)
{
    int suma = 0;
    int factor = 2;
    // The digits are weighted 2 to 7 from the right, cycling. Example: 12345678 sums to 138, 138 %
    // 11 is 6, and 11 - 6 gives '5'.
    for (qint64 n = numero; n > 0; n /= 10) {
        suma += int(n % 10) * factor;
        factor = factor == 7 ? 2 : factor + 1;
    }
    const int resto = 11 - suma % 11;
    // A sum that is a multiple of 11 gives 11, which becomes '0'; a number of 0 also ends here.
    if (resto == 11) {
        return u'0';
    }
    return resto == 10 ? QChar(u'K') : QChar(char16_t(u'0' + resto));
}

bool RutConcuerda(const QString& rut)
{
    const QString digitos = DigitosRut(rut);
    bool esNumero = false;
    const qint64 numero = digitos.left(8).toLongLong(&esNumero);
    // Texts shorter than nine characters, or whose first eight are not a number, never match.
    return esNumero && digitos.size() == 9 && digitos.back().toUpper() == DigitoVerificador(numero);
}

int EdadCumplida(const QDate& nacimiento, const QDate& hoy)
{
    int anios = hoy.year() - nacimiento.year();
    // A birthday not yet reached this year takes one year off. Example: born on day 15 of month 6,
    // today day 14 of month 6.
    if (hoy.month() < nacimiento.month() ||
        (hoy.month() == nacimiento.month() && hoy.day() < nacimiento.day())) {
        --anios;
    }
    // A birth date after `hoy` would give a negative age, which is raised to 0.
    return qMax(0, anios);
}

int OpcionResultado(const QString& resultado)
{
    // indexOf gives -1 when no code matches, which is the "no option" value.
    return int(CodigosResultado.indexOf(resultado.trimmed()));
}

QString TextoRazon(const ClasesDenegadas& clases)
{
    QString texto;
    for (int j = 0; j < NumeroClasesDenegacion; ++j) {
        // Two blanks per unmarked slot keep the text at 20 characters.
        texto += clases[size_t(j)] ? SlotsClases[size_t(j)] : QStringLiteral("  ");
    }
    return texto;
}

ClasesDenegadas ClasesDeRazon(const QString& razon)
{
    ClasesDenegadas clases{};
    for (int j = 0; j < NumeroClasesDenegacion; ++j) {
        // Past the end of a short text, mid gives fewer than two characters, so that slot is never
        // matched.
        clases[size_t(j)] = razon.mid(2 * j, 2) == SlotsClases[size_t(j)];
    }
    return clases;
}

Denegacion ConRazon(Denegacion denegacion, int razon, const Clases& clases)
{
    ClasesDenegadas nuevas{};
    ClasesDenegadas pedidas{};
    for (size_t j = 0; j < size_t(NumeroClasesDenegacion); ++j) {
        // A class is new when it is asked for now and was not held before.
        nuevas[j] = clases.actual[j] && !clases.anterior[j];
        pedidas[j] = clases.actual[j];
    }
    const bool algunaNueva = std::find(nuevas.begin(), nuevas.end(), true) != nuevas.end();
    // Reasons are numbered from 1. Example: A1 held before and B asked anew fills only "B ", under
    // reason razon - 1.
    denegacion.razones[size_t(razon - 1)] = TextoRazon(algunaNueva ? nuevas : pedidas);
    denegacion.denegada = QStringLiteral("si");
    return denegacion;
}

bool DuracionValida(const QString& texto)
{
    // An empty or blank text matches, with zero digits.
    static const QRegularExpression dias(QStringLiteral("^[0-9]{0,3}$"));
    return dias.match(texto.trimmed()).hasMatch();
}

QString DuracionRellena(const QString& texto)
{
    const QString dias = texto.trimmed();
    // "7" becomes "007" and "45" becomes "045"; a blank text or three digits are returned as they
    // are.
    return dias.size() == 1 || dias.size() == 2 ? dias.rightJustified(3, QLatin1Char('0')) : dias;
}
