#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class Conexion;
class QIODevice;
class QTextStream;

// The chief's figures of the theory exam over the sittings that ended
// between two days (both included): how many sat and passed, by group of
// classes and by examiner, the average points, and for each question (each
// version) how often it was drawn and answered right, so that the
// questions nobody fails, or everybody fails, show up. Sittings still open
// do not count.

struct AprobacionExamen {
    QString nombre;  // the group's title or the examiner's user name
    int sesiones = 0;
    int aprobadas = 0;
    double promedioPuntos = 0;
    double porcentajeAprobadas() const { return sesiones ? 100.0 * aprobadas / sesiones : 0; }
};

struct PreguntaEnInforme {
    QString codigo;
    int version = 0;
    QString texto;
    int sorteada = 0;
    int correctas = 0;
    double porcentajeCorrectas() const { return sorteada ? 100.0 * correctas / sorteada : 0; }
};

struct InformeExamen {
    QDate desde;
    QDate hasta;
    AprobacionExamen total;
    std::vector<AprobacionExamen> porGrupo;      // in the groups' order, those that sat
    std::vector<AprobacionExamen> porExaminador; // by user name
    std::vector<PreguntaEnInforme> preguntas;    // by code and version
};

InformeExamen LeeInformeExamen(Conexion& conexion, const QDate& desde, const QDate& hasta);

// The figures as tables, one per part: the totals, by group, by examiner,
// by question. Every output below writes these.
struct TablaInforme {
    QString titulo;
    QStringList encabezados;
    std::vector<QStringList> filas;
};
std::vector<TablaInforme> TablasInforme(const InformeExamen& informe);

// The title: "Examen teórico del dd-mm-aaaa al dd-mm-aaaa".
QString TituloInforme(const InformeExamen& informe);

// CSV: each table under a line with its title, a blank line between them.
void EscribeCsvInforme(QTextStream& salida, const InformeExamen& informe);
// A workbook of one sheet with the tables one under the other; false when
// it could not be written whole.
bool GuardaXlsxInforme(QIODevice& destino, const InformeExamen& informe);
// Letter pages with the title and the tables; needs a paint device.
bool GuardaPdfInformeExamen(QIODevice& destino, const InformeExamen& informe);
