#include "planos/texto_plano.h"

#include <QList>

#include <algorithm>
#include <array>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page defines nothing.
constexpr std::array<char16_t, 32> Bytes80a9F = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// A printable character of Latin-1: the same byte in Windows-1252.
bool mismoByte(char32_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
}

char byteDe(char32_t caracter)
{
    if (mismoByte(caracter)) {
        return char(caracter);
    }
    if (caracter < 0x80) {
        return '?';
    }
    const auto it = std::find(Bytes80a9F.begin(), Bytes80a9F.end(), caracter);
    return it == Bytes80a9F.end() ? '?' : char(0x80 + (it - Bytes80a9F.begin()));
}

}  // namespace

QString RellenaCeros(qint32 valor, int ancho)
{
    const QString numero = QString::number(valor);
    const qsizetype largo = std::clamp(ancho, 1, 96);
    return numero.size() >= largo ? numero.right(largo)
                                  : QString(largo - numero.size(), QLatin1Char('0')) + numero;
}

void AnadeCeros(QByteArray& destino, qint32 valor, int ancho)
{
    destino += RellenaCeros(valor, ancho).toLatin1();
}

void AnadeTextoPlano(QByteArray& destino, QStringView texto)
{
    // Most texts hold printable Latin-1 only, which no composition changes.
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return mismoByte(c.unicode()); })) {
        const qsizetype desde = destino.size();
        destino.resize(desde + texto.size());
        std::transform(texto.cbegin(), texto.cend(), destino.begin() + desde,
                       [](QChar c) { return char(c.unicode()); });
        return;
    }
    // Composed form first: a letter typed as base plus accent is one character.
    for (const uint c : texto.toString().normalized(QString::NormalizationForm_C).toUcs4()) {
        destino += byteDe(char32_t(c));
    }
}
