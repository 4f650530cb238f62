/*
 * Checks and keeps clerks' passwords: new ones become Argon2id hash strings from libsodium, while
 * the earlier program's reversible six-character form can still be encoded, compared and decoded.
 * ComparaClave chooses between the two by the stored text's prefix. libsodium is started once, on
 * first use, before any hash is made or checked.
 */
#include "cuentas/clave.h"

#include <sodium.h>

#include <array>
#include <mutex>
#include <stdexcept>

namespace {

// Characters 0x80 to 0x9F of the Windows code page; the five codes it leaves
// unassigned stand for themselves, as Windows converts them.
constexpr std::array<char16_t, 32> Windows1252Alto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF are their own code, so 'A' gives 0x41; any other character is looked up
// in the 0x80 to 0x9F table, and one that is not there gives nothing.
std::optional<int> codigoWindows(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        return int(u);
    }
    for (size_t i = 0; i < Windows1252Alto.size(); ++i) {
        if (Windows1252Alto[i] == u) {
            return int(0x80 + i);
        }
    }
    return std::nullopt;
}

QChar caracterWindows(int codigo)
{
    // The inverse of codigoWindows for codes 0 to 255: 0x80 to 0x9F go through the table, and any
    // other code becomes the Unicode character of the same value.
    return codigo >= 0x80 && codigo < 0xA0 ? QChar(Windows1252Alto[size_t(codigo - 0x80)])
                                           : QChar(char16_t(codigo));
}

struct Desplazamiento {
    int posicionDigitada;  // from 1
    int suma;
};

// Stored position i (from 1) takes typed position and offset of entry i - 1.
constexpr std::array<Desplazamiento, 6> Codificacion = {
    {{3, 6}, {6, 2}, {4, 3}, {5, 8}, {1, 4}, {2, 1}}};

}  // namespace

std::optional<QString> CodificaClave(const QString& clave)
{
    if (clave.size() != 6) {
        return std::nullopt;
    }
    QString codificada;
    // Example: typed "abcdef" is stored as "ihgmec". Position 1 takes typed 'c' (0x63) + 6 = 'i',
    // position 2 takes 'f' + 2 = 'h', and so on through the table.
    for (const Desplazamiento& d : Codificacion) {
        const auto codigo = codigoWindows(clave.at(d.posicionDigitada - 1));
        if (!codigo || *codigo + d.suma > 255) {
            return std::nullopt;
        }
        codificada += caracterWindows(*codigo + d.suma);
    }
    return codificada;
}

std::optional<QString> DecodificaClave(const QString& guardada)
{
    if (guardada.size() != 6) {
        return std::nullopt;
    }
    QString clave(6, QLatin1Char(' '));
    for (size_t i = 0; i < Codificacion.size(); ++i) {
        const auto codigo = codigoWindows(guardada.at(qsizetype(i)));
        // A stored code smaller than its offset cannot have come from CodificaClave, so the text
        // is refused rather than given a negative code.
        if (!codigo || *codigo - Codificacion[i].suma < 0) {
            return std::nullopt;
        }
        clave[Codificacion[i].posicionDigitada - 1] = caracterWindows(*codigo - Codificacion[i].suma);
    }
    return clave;
}

std::optional<QString> ProblemaClave(const QString& clave)
{
    // Lengths are QString sizes in UTF-16 units, so a character outside the Basic Multilingual
    // Plane counts as two.
    if (clave.size() < LargoMinimoClave) {
        return QStringLiteral("La clave debe ser de %1 caracteres").arg(LargoMinimoClave);
    }
    if (clave.size() > LargoMaximoClave) {
        return QStringLiteral("La clave no puede tener más de %1 caracteres").arg(LargoMaximoClave);
    }
    return std::nullopt;
}

namespace {

void iniciaSodio()
{
    static std::once_flag unaVez;
    // If sodium_init fails, the exception leaves the flag unset, so the next call tries again.
    std::call_once(unaVez, [] {
        if (sodium_init() < 0) {
            throw std::runtime_error("no fue posible iniciar la biblioteca de claves");
        }
    });
}

bool esHash(const QString& guardada)
{
    return guardada.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

}  // namespace

QString ProtegeClave(const QString& clave)
{
    iniciaSodio();
    const QByteArray texto = clave.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, texto.constData(), quint64(texto.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("no hay memoria suficiente para proteger la clave");
    }
    // The hash string carries the algorithm, costs and salt, so ComparaClave needs nothing but
    // this text to verify.
    return QString::fromLatin1(hash);
}

ComparacionClave ComparaClave(const QString& clave, const QString& guardada)
{
    if (esHash(guardada)) {
        iniciaSodio();
        const QByteArray texto = clave.toUtf8();
        return crypto_pwhash_str_verify(guardada.toLatin1().constData(), texto.constData(),
                                        quint64(texto.size())) == 0
                   ? ComparacionClave::Coincide
                   : ComparacionClave::NoCoincide;
    }
    // Not a hash: the typed password is encoded the old way and compared as text. A password that
    // is not 6 characters, or an empty stored value, never matches.
    const auto antigua = CodificaClave(clave);
    return antigua && !guardada.isEmpty() && *antigua == guardada ? ComparacionClave::CoincideFormaAntigua
                                                                  : ComparacionClave::NoCoincide;
}
