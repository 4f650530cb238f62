#include "importacion/fecha_importada.h"

#include "dominio/clave_fecha.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {

// The program's date text of a date it can hold: a year of four digits.
std::optional<QString> textoPrograma(const QDate& fecha)
{
    if (!fecha.isValid() || fecha.year() < 1 || fecha.year() > 9999) {
        return std::nullopt;
    }
    return TextoFecha(fecha);
}

int cifra(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9' ? c.unicode() - u'0' : -1;
}

int cifra(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// The program's own dd-mm-yyyy of a real date, whatever the text's
// characters.
template <typename Texto>
bool esFechaDelPrograma(const Texto& texto)
{
    if (texto.size() != 10 || texto[2] != '-' || texto[5] != '-') {
        return false;
    }
    int cifras[8];
    int n = 0;
    for (const int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        cifras[n] = cifra(texto[i]);
        if (cifras[n++] < 0) {
            return false;
        }
    }
    return QDate(cifras[4] * 1000 + cifras[5] * 100 + cifras[6] * 10 + cifras[7], cifras[2] * 10 + cifras[3],
                 cifras[0] * 10 + cifras[1])
        .isValid();
}

}  // namespace

std::optional<QString> FechaImportada(const QVariant& valor)
{
    if (valor.isNull()) {
        return QString();
    }
    if (valor.metaType().id() == QMetaType::QDate || valor.metaType().id() == QMetaType::QDateTime) {
        return textoPrograma(valor.toDate());
    }
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty()) {
        return QString();
    }
    // Most dates are already the program's text: read without a pattern.
    if (esFechaDelPrograma(texto)) {
        return texto;
    }
    // Day first with "-" or "/", or the year first; a time after it is
    // the engine's, not the date's.
    static const QRegularExpression diaPrimero(
        QStringLiteral("^(\\d{1,2})[-/](\\d{1,2})[-/](\\d{4})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    static const QRegularExpression anioPrimero(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    QDate fecha;
    if (const auto m = diaPrimero.match(texto); m.hasMatch()) {
        fecha = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    } else if (const auto a = anioPrimero.match(texto); a.hasMatch()) {
        fecha = QDate(a.captured(1).toInt(), a.captured(2).toInt(), a.captured(3).toInt());
    }
    return textoPrograma(fecha);
}

bool EsFechaDelPrograma(QByteArrayView texto)
{
    return esFechaDelPrograma(texto);
}
