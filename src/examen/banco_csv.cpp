/*
 * Splits a decoded CSV text into records for the bank import. LeeCsvBanco decodes the bytes as
 * UTF-8 and hands the text to a Lector, which walks it once, character by character, with a single
 * cursor `i_` and a line counter `linea_`. leeRegistro reads fields until a line break outside
 * quotes, and saltoDeLinea both recognises a break and counts it. Each record keeps the line it
 * starts on, so errors can point at the right place.
 */
#include "examen/banco_csv.h"

#include <QStringDecoder>

namespace {

class Lector {
public:
    explicit Lector(const QString& texto) : texto_(texto) {}

    // False, saying why, for a quote left open.
    bool lee(std::vector<RegistroCsv>* registros, QString* error)
    {
        while (i_ < texto_.size()) {
            // The line is taken before the record is read, so a quoted field that spans several
            // lines still reports the line it began on.
            RegistroCsv registro{linea_, {}};
            if (!leeRegistro(registro.campos)) {
                *error = QStringLiteral("la línea %1 abre comillas que no se cierran").arg(registro.linea);
                return false;
            }
            // A record with one blank field, such as an empty line, a line of spaces or a line
            // holding only `""`, is dropped.
            if (registro.campos.size() > 1 || !registro.campos.value(0).trimmed().isEmpty()) {
                registros->push_back(std::move(registro));
            }
        }
        return true;
    }

private:
    // One record up to its line break; false when a quote never closes.
    bool leeRegistro(QStringList& campos)
    {
        QString campo;
        bool entreComillas = false;
        while (i_ < texto_.size()) {
            const QChar c = texto_[i_++];
            if (entreComillas) {
                if (c == QLatin1Char('"')) {
                    // A doubled quote inside quotes is one literal quote: `"a""b"` gives a"b.
                    if (i_ < texto_.size() && texto_[i_] == QLatin1Char('"')) {
                        campo += c;
                        ++i_;
                    } else {
                        entreComillas = false;
                    }
                } else if (saltoDeLinea(c)) {
                    // Any break inside quotes (CR, LF or CRLF) becomes "\n", and it still advances
                    // `linea_`, so later records keep their true line numbers.
                    campo += QLatin1Char('\n');
                } else {
                    campo += c;
                }
            } else if (c == QLatin1Char('"')) {
                // A quote opens quoting anywhere in a field: `ab"c,d"` gives the single field
                // abc,d.
                entreComillas = true;
            } else if (c == QLatin1Char(',')) {
                campos << campo;
                campo.clear();
            } else if (saltoDeLinea(c)) {
                // The break has already been consumed, including the LF of a CRLF, so the next
                // record starts cleanly.
                break;
            } else {
                campo += c;
            }
        }
        // The last field is always pushed, so `a,` gives ["a", ""] and text that ends without a
        // line break still closes its record.
        campos << campo;
        return !entreComillas;
    }

    // A line break, "\r\n" counted once; moves past it.
    bool saltoDeLinea(QChar c)
    {
        // A CR followed by LF is one break, and the LF is skipped. A lone CR also counts as a
        // break.
        if (c == QLatin1Char('\r') && i_ < texto_.size() && texto_[i_] == QLatin1Char('\n')) {
            ++i_;
        } else if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
            return false;
        }
        ++linea_;
        return true;
    }

    const QString& texto_;
    qsizetype i_ = 0;
    // Line numbers start at 1.
    qint64 linea_ = 1;
};

}  // namespace

bool LeeCsvBanco(const QByteArray& contenido, std::vector<RegistroCsv>* registros, QString* error)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8.decode(contenido);
    // The whole content is decoded first, so any invalid sequence anywhere refuses the file before
    // a single record is read.
    if (utf8.hasError()) {
        *error = QStringLiteral("no está en UTF-8: guárdelo como «CSV UTF-8» y vuelva a importarlo");
        return false;
    }
    return Lector(texto).lee(registros, error);
}
