/*
 * Reads and writes day-month-year date texts. FechaEscrita and TieneFormaDeFechaEscrita share one
 * compiled pattern for typed dates. FechaDeTexto reads a stored text by fixed positions.
 * TextoFecha writes one character by character. Both readers refuse dates before 01-01-1900.
 */
#include "dominio/fecha_texto.h"

#include <QRegularExpression>

namespace {

// Day, month and a four-digit year with a separator each, or eight digits.
const QRegularExpression& formaEscrita()
{
    // Built once on first use and shared by every later call.
    static const QRegularExpression forma(
        QStringLiteral("^(?:(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})|(\\d{2})(\\d{2})(\\d{4}))$"));
    return forma;
}

}  // namespace

std::optional<QDate> FechaEscrita(const QString& texto)
{
    const QRegularExpressionMatch partes = formaEscrita().match(texto.trimmed());
    if (!partes.hasMatch()) {
        return std::nullopt;
    }
    // The groups of the form that matched: 1 to 3 with separators, 4 to 6
    // without.
    const int primero = partes.hasCaptured(1) ? 1 : 4;
    // Example: "5/3/2011" fills groups 1 to 3, giving QDate(2011, 3, 5); "31022011" fills groups 4
    // to 6, giving QDate(2011, 2, 31), which is invalid and so yields nothing.
    const QDate fecha(partes.captured(primero + 2).toInt(), partes.captured(primero + 1).toInt(),
                      partes.captured(primero).toInt());
    if (!fecha.isValid() || fecha < QDate(1900, 1, 1)) {
        return std::nullopt;
    }
    return fecha;
}

bool TieneFormaDeFechaEscrita(const QString& texto)
{
    return formaEscrita().match(texto.trimmed()).hasMatch();
}

QDate FechaDeTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    // Needs at least ten characters, so "1-5-2011" is refused here even though FechaEscrita takes
    // it.
    if (t.size() < 10) {
        return {};
    }
    bool dia = false;
    bool mes = false;
    bool anio = false;
    // A field holding anything but a number clears its flag, which the next check turns into a
    // null date.
    const QDate fecha(t.mid(6, 4).toInt(&anio), t.mid(3, 2).toInt(&mes), t.mid(0, 2).toInt(&dia));
    if (!dia || !mes || !anio || !fecha.isValid() || fecha < QDate(1900, 1, 1)) {
        return {};
    }
    return fecha;
}

QString TextoFecha(const QDate& fecha, QChar separador)
{
    int anio = 0;
    int mes = 0;
    int dia = 0;
    fecha.getDate(&anio, &mes, &dia);
    const char16_t s = separador.unicode();
    // Each digit is built by division, with the year taken as four digits. Example: 5 March 2011
    // gives "05-03-2011".
    const char16_t texto[10] = {
        char16_t(u'0' + dia / 10),       char16_t(u'0' + dia % 10),       s,
        char16_t(u'0' + mes / 10),       char16_t(u'0' + mes % 10),       s,
        char16_t(u'0' + anio / 1000),    char16_t(u'0' + anio / 100 % 10),
        char16_t(u'0' + anio / 10 % 10), char16_t(u'0' + anio % 10)};
    return QString(reinterpret_cast<const QChar*>(texto), 10);
}
