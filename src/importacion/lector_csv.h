#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>
#include <vector>

// The text encodings an earlier database's exports come in.
enum class Codificacion { Utf8, Windows1252 };

// Reads comma-separated files as a database export tool writes them: a
// header line of column names, fields separated by commas, text between
// double quotes with its inner quotes doubled (a quoted field may hold
// commas and line breaks), numbers unquoted, and an empty unquoted field
// for a null. A quoted empty field is an empty text, not a null.
class LectorCsv {
public:
    LectorCsv(QIODevice& entrada, Codificacion codificacion);

    // The next record, a value per field (nothing for a null); nothing at
    // the end of the file. A record left open by an unclosed quote is read
    // to the end of the file and said by error(). In UTF-8, a field of other
    // bytes ends the reading, said by error() with its line: a file in
    // another encoding is never read as broken letters.
    std::optional<std::vector<std::optional<QString>>> siguiente();
    // The line where the last record began, from 1.
    qint64 linea() const { return lineaRegistro_; }
    // Why the file cannot be read on, or empty.
    const QString& error() const { return error_; }

private:
    bool leeMas();
    QString decodifica(const QByteArray& bytes) const;

    QIODevice& entrada_;
    Codificacion codificacion_;
    QByteArray bufer_;
    qsizetype posicion_ = 0;
    bool fin_ = false;
    qint64 linea_ = 1;
    qint64 lineaRegistro_ = 0;
    QString error_;
};

// Text of the single-byte Windows code page of the department's
// workstations, as Windows reads it (the five codes it leaves unassigned
// stand for themselves).
QString DecodificaWindows1252(const QByteArray& bytes);
