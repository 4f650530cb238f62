/*
 * Splits a byte stream into CSV records by scanning a buffer that is refilled a block at a time,
 * then turns each field's bytes into text as UTF-8 or through the Windows-1252 table. siguiente
 * drives the reading: it peeks at and takes bytes, and it counts lines, including breaks inside
 * quotes. It stops for good on a read error or on bytes that are not UTF-8, and leaves the reason
 * in error().
 */
#include "importacion/lector_csv.h"

#include "salidas/archivo_salida.h"

#include <algorithm>
#include <array>

namespace {

// Bytes asked of the device per refill, 1 MiB; one record may span several refills.
constexpr qint64 Bloque = 1 << 20;

// Bytes 0x80 to 0x9F of the Windows code page.
constexpr std::array<char16_t, 32> Windows1252Alto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString DecodificaWindows1252(const QByteArray& bytes)
{
    QString texto(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto codigo = static_cast<unsigned char>(bytes[i]);
        // Bytes outside 0x80–0x9F keep their value as code point, so 0x41 stays 'A' and 0xE9
        // becomes U+00E9.
        texto[i] = codigo >= 0x80 && codigo < 0xA0 ? QChar(Windows1252Alto[codigo - 0x80]) : QChar(char16_t(codigo));
    }
    return texto;
}

LectorCsv::LectorCsv(QIODevice& entrada, Codificacion codificacion)
    : entrada_(entrada), codificacion_(codificacion)
{
}

bool LectorCsv::leeMas()
{
    if (fin_) {
        return false;
    }
    // Consumed bytes are dropped first, so the buffer holds only what siguiente has not taken yet
    // plus the new block.
    bufer_.remove(0, posicion_);
    posicion_ = 0;
    const qsizetype antes = bufer_.size();
    bufer_.resize(antes + Bloque);
    const qint64 leidos = entrada_.read(bufer_.data() + antes, Bloque);
    // A failed read returns -1; the buffer is trimmed back to its real content, never keeping the
    // unfilled tail.
    bufer_.resize(antes + std::max<qint64>(leidos, 0));
    if (leidos < 0) {
        error_ = MotivoArchivo(entrada_);
    }
    fin_ = leidos <= 0;
    return leidos > 0;
}

QString LectorCsv::decodifica(const QByteArray& bytes) const
{
    return codificacion_ == Codificacion::Utf8 ? QString::fromUtf8(bytes) : DecodificaWindows1252(bytes);
}

std::optional<std::vector<std::optional<QString>>> LectorCsv::siguiente()
{
    const auto mira = [this]() -> int {
        if (posicion_ >= bufer_.size() && !leeMas()) {
            return -1;
        }
        // Returned unsigned so a byte 0xFF is 255 and never taken for the -1 that marks the end.
        return static_cast<unsigned char>(bufer_[posicion_]);
    };
    const auto toma = [&]() -> int {
        const int c = mira();
        if (c >= 0) {
            ++posicion_;
            if (c == '\n') {
                ++linea_;
            }
        }
        return c;
    };
    if (mira() < 0) {
        return std::nullopt;
    }
    // A file another program saved as UTF-8 may start with its mark.
    if (lineaRegistro_ == 0 && codificacion_ == Codificacion::Utf8 && bufer_.startsWith("\xEF\xBB\xBF")) {
        posicion_ = 3;
    }
    // Taken before the record's first byte is consumed, and toma counts newlines inside quotes
    // too, so linea() is right even after multi-line fields.
    lineaRegistro_ = linea_;
    std::vector<std::optional<QString>> campos;
    for (;;) {
        QByteArray campo;
        bool citado = false;
        const qint64 lineaCampo = linea_;
        int c = mira();
        if (c == '"') {
            citado = true;
            toma();
            for (;;) {
                c = toma();
                if (c < 0) {
                    error_ = QStringLiteral("una comilla abierta en la línea %1 no se cierra").arg(lineaRegistro_);
                    break;
                }
                // A doubled quote stands for one quote, so "a""b" reads as a"b; a lone quote
                // closes the field.
                if (c == '"') {
                    if (mira() != '"') {
                        break;
                    }
                    toma();
                }
                campo += char(c);
            }
        }
        // The rest of the field, up to its comma or the end of the line: a
        // line's carriage return is no part of it.
        QByteArray resto;
        for (c = mira(); c >= 0 && c != ',' && c != '\n'; c = mira()) {
            resto += char(toma());
        }
        // A CRLF line end leaves '\r' on the last field; chopping it makes such lines read like LF
        // ones.
        if (resto.endsWith('\r')) {
            resto.chop(1);
        }
        campo += resto;
        if (codificacion_ == Codificacion::Utf8 && !QByteArrayView(campo).isValidUtf8()) {
            error_ = QStringLiteral("la línea %1 tiene bytes que no son UTF-8 (en la página de códigos de "
                                    "Windows dirían «%2»): si el archivo se escribió así, indique "
                                    "--codificacion windows-1252")
                         .arg(lineaCampo)
                         .arg(DecodificaWindows1252(campo.left(60)));
            // Emptying the buffer and setting fin_ makes every later call return nothing, so
            // reading stops at the bad field.
            fin_ = true;
            bufer_.clear();
            posicion_ = 0;
            return std::nullopt;
        }
        // With a,"", the record is "a", an empty text, and a null for the unquoted nothing after
        // the last comma.
        if (!campo.isEmpty()) {
            campos.emplace_back(decodifica(campo));
        } else if (citado) {
            // An empty text, never taken for a null on its way to the database.
            campos.emplace_back(QStringLiteral(""));
        } else {
            campos.emplace_back(std::nullopt);
        }
        // A newline or the end of data (-1) closes the record, so a last line without a newline
        // still yields its fields.
        const int separador = toma();
        if (separador != ',') {
            return campos;
        }
    }
}
