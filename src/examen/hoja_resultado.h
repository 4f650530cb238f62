#pragma once

#include "examen/examen.h"

#include <QDate>
#include <QString>
#include <vector>

class QIODevice;
class SuperficieImpresion;

// The result sheet of a sitting, kept in the applicant's file: who sat it,
// for which application, the points, and each question drawn with the
// answer given and the right one, as letters of the bank (a to d), so that
// the sheet reads against the question's code and version whatever order
// the alternatives were shown in.
struct FilaHojaResultado {
    int numero = 0;
    QString codigo;
    int version = 1;
    QString respuesta;  // the bank's letter of the answer given; empty when unanswered
    QString correcta;
    bool bien = false;
};

struct HojaResultado {
    QString nombre;
    QString rut;
    QString folio;
    QDate fecha;
    GrupoExamen grupo = GrupoExamen::NoProfesional;
    QString examinador;
    EstadoSesion estado = EstadoSesion::Terminada;
    bool aprobado = false;
    int puntos = 0;
    int puntosPosibles = 0;
    int puntosAprobar = 0;
    std::vector<FilaHojaResultado> filas;
};

HojaResultado HojaDeSesion(const SesionExamen& sesion, const ResultadoExamen& resultado);

// How the sitting ended, as the sheet says it.
QString TerminoDeSesion(EstadoSesion estado);
// "a" for 0, "b" for 1 and so on.
QString LetraAlternativa(int indice);

// One text of the sheet where it is printed: centimetres from the top-left
// corner of the printable area, at `puntos`.
struct TextoHoja {
    double x = 0;
    double y = 0;
    double puntos = 10;
    QString texto;
};

// The sheet's texts on one Letter page. Up to RenglonesPorColumnaHoja
// questions go in one column; more go in two columns side by side, the
// lines closer together as they need, so that every question stays on the
// page.
constexpr int RenglonesPorColumnaHoja = 40;
constexpr double AltoUtilHojaCm = 24.5;  // the printable area's height the sheet uses
constexpr double AnchoUtilHojaCm = 19.0;
std::vector<TextoHoja> ComponeHojaResultado(const HojaResultado& hoja);

// Draws the sheet on a print surface and ends the document: the printer,
// its preview and the PDF all print it through here.
void DibujaHojaResultado(SuperficieImpresion& superficie, const HojaResultado& hoja);
// The sheet as a Letter PDF; false when it could not be written.
bool GuardaPdfHojaResultado(QIODevice& destino, const HojaResultado& hoja);
