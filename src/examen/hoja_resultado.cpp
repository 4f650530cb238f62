/*
 * Builds and prints the one-page result sheet of an exam sitting. HojaDeSesion turns a session and
 * its result into a HojaResultado, with one row per drawn question. ComponeHojaResultado lays the
 * sheet out as positioned texts in centimetres from the margin: heading lines first, then the
 * question table in one block or two blocks side by side. DibujaHojaResultado sets up the page and
 * prints those texts in order on a SuperficieImpresion. GuardaPdfHojaResultado does the same onto
 * a PDF written to a device.
 */
#include "examen/hoja_resultado.h"

#include "examen/reglas_examen.h"

#include "plataforma/medidas_impresion.h"
#include "plataforma/superficie_impresion.h"
#include "plataforma/superficie_impresora.h"

#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

// Applied as the drawing origin, so every other position is measured from the margin.
constexpr double MargenHojaCm = 1.5;
// Top of the first question row.
constexpr double InicioFilasCm = 6.2;
// Lowest point the question rows may use; 16.8 cm below InicioFilasCm.
constexpr double FinFilasCm = 23.0;
// Largest row height; rows shrink below it when more must fit.
constexpr double RenglonFilasCm = 0.42;
// Largest type size for the rows, and the size of their headings.
constexpr double PuntosFilas = 9;
// A point is 1/72 inch, or about 0.0353 cm.
constexpr double CmPorPunto = 2.54 / 72;
// Width of one block; the second block starts this far right.
constexpr double AnchoBloqueCm = 9.7;
constexpr double AnchoCodigoCm = 3.3;
// Smallest size a long code is shrunk to before it is cut.
constexpr double PuntosMinimos = 5;

// The columns of the questions' table: heading and left edge within a block.
struct ColumnaHoja {
    // Heading text, UTF-8; an empty heading prints nothing.
    const char* encabezado;
    // Left edge in centimetres from the block's start.
    double x;
};
constexpr ColumnaHoja ColumnasHoja[] = {
    {"N°", 0}, {"Código", 0.7}, {"Versión", 4.1}, {"Respuesta", 5.5}, {"Correcta", 7.2}, {"", 8.8},
};

// A code is printed whole: a long one in smaller type, down to the
// smallest readable, and only past that cut with an ellipsis.
TextoHoja codigoImpreso(const QString& codigo, double x, double y, double puntos)
{
    // The code column's width in points: 3.3 / 0.0353 is about 93.5.
    const double ancho = AnchoCodigoCm / CmPorPunto;
    const double tamano = TamanoQueCabe(FuenteImpresa(puntos), codigo, ancho, PuntosMinimos);
    const QFont fuente = FuenteImpresa(tamano);
    QString texto = codigo;
    if (!CabeImpreso(fuente, texto, ancho)) {
        const QChar elipsis(0x2026);
        // Drops one character at a time until text plus ellipsis fits, keeping at least one
        // character.
        while (texto.size() > 1 && !CabeImpreso(fuente, texto + elipsis, ancho)) {
            texto.chop(1);
        }
        texto += elipsis;
    }
    return {x, y, tamano, texto};
}

QStringList valoresFila(const FilaHojaResultado& fila)
{
    // The order must match ColumnasHoja; an unanswered question shows a dash.
    return {QString::number(fila.numero),
            fila.codigo,
            QString::number(fila.version),
            fila.respuesta.isEmpty() ? QStringLiteral("—") : fila.respuesta,
            fila.correcta,
            fila.bien ? QStringLiteral("Bien") : QStringLiteral("Mal")};
}

// Index of the code column in ColumnasHoja.
constexpr int ColumnaCodigo = 1;

void agregaFila(std::vector<TextoHoja>& textos, const QStringList& valores, double x, double y, double puntos,
                bool encabezado = false)
{
    for (size_t c = 0; c < std::size(ColumnasHoja); ++c) {
        const QString& valor = valores[int(c)];
        // Empty values print nothing, which is how the empty sixth heading is skipped.
        if (valor.isEmpty()) {
            continue;
        }
        const double enX = x + ColumnasHoja[c].x;
        // Only data rows' codes go through codigoImpreso; headings print at the given size.
        textos.push_back(int(c) == ColumnaCodigo && !encabezado ? codigoImpreso(valor, enX, y, puntos)
                                                                : TextoHoja{enX, y, puntos, valor});
    }
}

QString lineaResultado(const HojaResultado& hoja)
{
    // E.g. "Resultado: APROBADO, 32 de 35 puntos (se aprueba con 30)".
    return QStringLiteral("Resultado: %1, %2 de %3 puntos (se aprueba con %4)")
        .arg(hoja.aprobado ? QStringLiteral("APROBADO") : QStringLiteral("REPROBADO"))
        .arg(hoja.puntos)
        .arg(hoja.puntosPosibles)
        .arg(hoja.puntosAprobar);
}

}  // namespace

QString LetraAlternativa(int indice)
{
    // 0 gives "a", 2 gives "c"; any negative index gives an empty string.
    return indice < 0 ? QString() : QString(QChar(u'a' + indice));
}

QString TerminoDeSesion(EstadoSesion estado)
{
    switch (estado) {
    case EstadoSesion::Abierta:
        return QStringLiteral("en curso");
    case EstadoSesion::TiempoAgotado:
        return QStringLiteral("se agotó el tiempo");
    case EstadoSesion::CerradaPorExaminador:
        return QStringLiteral("cerrado por el examinador");
    case EstadoSesion::Terminada:
        break;
    }
    // Reached for Terminada and for any value the switch does not list.
    return QStringLiteral("terminado por el postulante");
}

HojaResultado HojaDeSesion(const SesionExamen& sesion, const ResultadoExamen& resultado)
{
    HojaResultado hoja;
    hoja.nombre = sesion.nombreSolicitante;
    hoja.rut = sesion.rut;
    hoja.folio = sesion.folio;
    // The result's date when valid, otherwise the day the session started.
    hoja.fecha = resultado.fecha.isValid() ? resultado.fecha : sesion.inicio.date();
    hoja.grupo = sesion.grupo;
    hoja.examinador = sesion.nombreExaminador.isEmpty() ? sesion.examinador : sesion.nombreExaminador;
    hoja.estado = sesion.estado;
    hoja.aprobado = resultado.aprobado;
    hoja.puntos = resultado.puntos;
    hoja.puntosPosibles = resultado.puntosPosibles;
    hoja.puntosAprobar = resultado.puntosAprobar;
    int numero = 0;
    for (const PreguntaSorteada& p : sesion.preguntas) {
        FilaHojaResultado fila;
        fila.numero = ++numero;
        fila.codigo = p.pregunta.codigo;
        fila.version = p.pregunta.version;
        // An answer counts only if set, non-negative and within orden; orden maps the shown
        // position to the question's own alternative, so the letter matches correcta's. E.g.
        // answer 0 with orden {2,0,1} prints "c".
        const bool valida = p.respuesta && *p.respuesta >= 0 && size_t(*p.respuesta) < p.orden.size();
        fila.respuesta = valida ? LetraAlternativa(p.orden[size_t(*p.respuesta)]) : QString();
        fila.correcta = LetraAlternativa(p.pregunta.correcta);
        // An invalid answer is always Mal, whatever p.correcta() says.
        fila.bien = valida && p.correcta();
        hoja.filas.push_back(fila);
    }
    return hoja;
}

std::vector<TextoHoja> ComponeHojaResultado(const HojaResultado& hoja)
{
    std::vector<TextoHoja> textos{
        {0, 0, 16, QStringLiteral("Examen teórico de conducción")},
        {0, 0.9, 12, QStringLiteral("Hoja de resultado")},
        {0, 2.0, 10, QStringLiteral("Postulante: %1").arg(hoja.nombre)},
        {0, 2.55, 10, QStringLiteral("RUT: %1").arg(hoja.rut)},
        {AnchoBloqueCm, 2.55, 10, QStringLiteral("Folio: %1").arg(hoja.folio)},
        {0, 3.1, 10, QStringLiteral("Fecha: %1").arg(hoja.fecha.toString(QStringLiteral("dd-MM-yyyy")))},
        {AnchoBloqueCm, 3.1, 10, QStringLiteral("Grupo: %1").arg(TituloGrupo(hoja.grupo))},
        {0, 3.65, 10, QStringLiteral("Examinador: %1").arg(hoja.examinador)},
        {AnchoBloqueCm, 3.65, 10, QStringLiteral("Término: %1").arg(TerminoDeSesion(hoja.estado))},
        {0, 4.4, 11, lineaResultado(hoja)},
    };
    const int cantidad = int(hoja.filas.size());
    // Up to RenglonesPorColumnaHoja rows stay in one column, with at least 1 so the division below
    // never divides by zero; past that the rows are split in two, the first column taking the odd
    // one: 45 rows give 23 and 22.
    const int porColumna = cantidad <= RenglonesPorColumnaHoja ? std::max(cantidad, 1) : (cantidad + 1) / 2;
    // 23 rows give 16.8 / 23 = 0.73, so the 0.42 cap holds; 50 rows per column give 0.336.
    const double renglon = std::min(RenglonFilasCm, (FinFilasCm - InicioFilasCm) / porColumna);
    // The row height is 1.2 times the type size: 0.42 cm allows about 9.9 pt, capped at 9; 0.336
    // cm gives about 7.9 pt.
    const double puntos = std::min(PuntosFilas, renglon / (1.2 * CmPorPunto));
    const int bloques = cantidad > RenglonesPorColumnaHoja ? 2 : 1;
    QStringList encabezados;
    for (const ColumnaHoja& c : ColumnasHoja) {
        encabezados << QString::fromUtf8(c.encabezado);
    }
    for (int b = 0; b < bloques; ++b) {
        // Headings sit 0.6 cm above the first row of each block.
        agregaFila(textos, encabezados, b * AnchoBloqueCm, InicioFilasCm - 0.6, PuntosFilas, true);
    }
    for (int i = 0; i < cantidad; ++i) {
        // Integer division sends rows 0 to porColumna-1 to the first block and the rest to the
        // second.
        const double x = (i / porColumna) * AnchoBloqueCm;
        const double y = InicioFilasCm + (i % porColumna) * renglon;
        agregaFila(textos, valoresFila(hoja.filas[size_t(i)]), x, y, puntos);
    }
    // The signature line is placed from the bottom of the usable page height.
    textos.push_back({0, AltoUtilHojaCm - 0.5, 10,
                      QStringLiteral("Firma del examinador: ______________________________")});
    return textos;
}

void DibujaHojaResultado(SuperficieImpresion& superficie, const HojaResultado& hoja)
{
    // Paper, orientation, units and origin are set before any text, so every position is in
    // centimetres from the margin.
    superficie.fijaPapel(Papel::Carta);
    superficie.fijaOrientacion(Orientacion::Vertical);
    superficie.fijaUnidadCentimetros();
    superficie.fijaOrigen(MargenHojaCm, MargenHojaCm);
    superficie.fijaFuente(FamiliaImpresa());
    for (const TextoHoja& t : ComponeHojaResultado(hoja)) {
        // Size and position are set again for each text before it is printed.
        superficie.fijaTamanoFuente(t.puntos);
        superficie.fijaPosicion(t.x, t.y);
        superficie.imprimeLinea(t.texto);
    }
    // Called once after the last text.
    superficie.terminaDocumento();
}

bool GuardaPdfHojaResultado(QIODevice& destino, const HojaResultado& hoja)
{
    QPdfWriter pdf(&destino);
    pdf.setTitle(QStringLiteral("Hoja de resultado del examen teórico"));
    // Zero page margins, because the margin comes from the drawing origin.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    try {
        SuperficieImpresora superficie(pdf);
        DibujaHojaResultado(superficie, hoja);
    } catch (const ErrorImpresion&) {
        return false;
    }
    return true;
}
