#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextStream>

// Appends a field of a comma-separated line: quoted, with its quotes
// doubled, when it holds a comma, a quote, a line break, a semicolon or a
// tab, so that a reader that splits on any of them (a spreadsheet set to
// ";", as Spanish ones are) keeps it one cell and never meets a formula at
// the start of a piece of it. A field a spreadsheet would take for a formula
// (it starts with "=", "+", "-", "@", a tab or a carriage return) starts
// with an apostrophe, so that it shows as the text it is. One pass over the
// field: a listing writes a busy month's fields by the million.
inline void AnadeCampoCsv(QString& linea, QStringView campo)
{
    const bool formula = !campo.isEmpty() && QStringView(u"=+-@\t\r").contains(campo.front());
    bool citado = false;
    for (const QChar c : campo) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r' || c == u';' || c == u'\t') {
            citado = true;
            break;
        }
    }
    if (citado) {
        linea += u'"';
    }
    if (formula) {
        linea += u'\'';
    }
    if (!citado) {
        linea += campo;
        return;
    }
    for (const QChar c : campo) {
        if (c == u'"') {
            linea += u'"';
        }
        linea += c;
    }
    linea += u'"';
}

inline QString CampoCsv(const QString& campo)
{
    QString escrito;
    AnadeCampoCsv(escrito, campo);
    return escrito;
}

inline QString LineaCsv(const QStringList& campos)
{
    QString linea;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (i > 0) {
            linea += u',';
        }
        AnadeCampoCsv(linea, campos[i]);
    }
    return linea + u'\n';
}

// The byte-order mark by which the office's spreadsheet program reads a CSV
// as UTF-8 when a clerk opens it; the CSV written for scripts goes without.
inline void EscribeMarcaUtf8(QTextStream& salida)
{
    salida << QChar(0xFEFF);
}
