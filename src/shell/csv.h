#pragma once

#include <QString>
#include <QStringList>

// A field of a comma-separated line: quoted, with its quotes doubled, when
// it holds a comma, a quote or a line break. A field a spreadsheet would
// take for a formula (it starts with "=", "+", "-", "@", a tab or a carriage
// return) starts with an apostrophe, so that it shows as the text it is.
inline QString CampoCsv(QString campo)
{
    static const QString InicioDeFormula = QStringLiteral("=+-@\t\r");
    if (!campo.isEmpty() && InicioDeFormula.contains(campo.front())) {
        campo.prepend(QLatin1Char('\''));
    }
    if (!campo.contains(QLatin1Char(',')) && !campo.contains(QLatin1Char('"')) &&
        !campo.contains(QLatin1Char('\n')) && !campo.contains(QLatin1Char('\r'))) {
        return campo;
    }
    QString citado = campo;
    citado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + citado + QLatin1Char('"');
}

inline QString LineaCsv(const QStringList& campos)
{
    QStringList citados;
    for (const QString& c : campos) {
        citados << CampoCsv(c);
    }
    return citados.join(QLatin1Char(',')) + QLatin1Char('\n');
}
