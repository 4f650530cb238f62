/*
 * Converts the delivery grid's cell texts to and from stored values: exam result codes, the text
 * of denied classes, and a duration in days.
 */
#include "register/valores_entrega.h"

#include "dominio/columnas_licencia.h"

#include <QRegularExpression>

int OpcionResultado(const QString& celda)
{
    // Returns -1 when the trimmed text is not one of the codes.
    return int(CodigosResultado.indexOf(celda.trimmed()));
}

std::vector<ValorPsicotecnico> ValoresPsicotecnicos(const std::function<QString(int columna)>& celda)
{
    std::vector<ValorPsicotecnico> valores;
    for (int columna = ColumnaPrimerExamen;
         columna < ColumnaPrimerExamen + NumeroExamenesPsicotecnicos; ++columna) {
        const int opcion = OpcionResultado(celda(columna));
        if (opcion >= 0) {
            valores.push_back({columna, CodigosResultado[opcion]});
        }
    }
    return valores;
}

QString TextoRazon(const ClasesDenegadas& clases)
{
    QString texto;
    for (int j = 0; j < NumeroClasesDenegacion; ++j) {
        // Each class takes two characters, so class j sits at offset 2j; an unticked class is
        // written as two spaces.
        texto += clases[size_t(j)] ? SlotsClases[size_t(j)] : QStringLiteral("  ");
    }
    return texto;
}

ClasesDenegadas ClasesDeRazon(const QString& celda)
{
    ClasesDenegadas clases{};
    for (int j = 0; j < NumeroClasesDenegacion; ++j) {
        clases[size_t(j)] = celda.mid(2 * j, 2) == SlotsClases[size_t(j)];
    }
    return clases;
}

bool DuracionValida(const QString& texto)
{
    // From zero to three digits, so an empty cell passes.
    static const QRegularExpression dias(QStringLiteral("^[0-9]{0,3}$"));
    return dias.match(texto.trimmed()).hasMatch();
}

QString DuracionRellena(const QString& texto)
{
    const QString dias = texto.trimmed();
    // "7" becomes "007" and "12" becomes "012"; an empty or three-digit value is returned
    // unchanged.
    return dias.size() == 1 || dias.size() == 2 ? dias.rightJustified(3, QLatin1Char('0')) : dias;
}
