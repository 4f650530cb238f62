/*
 * Converts between QDate and the dd-mm-yyyy texts of the register, reading the parts by fixed
 * position and writing ten characters directly.
 */
#include "dominio/clave_fecha.h"

// The separator characters are never checked. Texts shorter than ten characters after trimming,
// non-numeric parts, impossible days and years before 1900 all give a null QDate.
QDate FechaDeTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.size() < 10) {
        return {};
    }
    bool dia = false;
    bool mes = false;
    bool anio = false;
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
    // One character per digit place: day 5 becomes "05" and month 11 becomes "11".
    const char16_t texto[10] = {
        char16_t(u'0' + dia / 10),       char16_t(u'0' + dia % 10),       s,
        char16_t(u'0' + mes / 10),       char16_t(u'0' + mes % 10),       s,
        char16_t(u'0' + anio / 1000),    char16_t(u'0' + anio / 100 % 10),
        char16_t(u'0' + anio / 10 % 10), char16_t(u'0' + anio % 10)};
    return QString(reinterpret_cast<const QChar*>(texto), 10);
}
