/*
 * Counts the theory exam's sittings that ended between two days and turns the counts into tables
 * for the chief. LeeInformeExamen runs three grouped queries over one bound range: by group, by
 * examiner and by question version. TablasInforme turns the result into titled tables of text, and
 * the CSV, workbook and PDF writers each lay out those same tables, so a column added there
 * reaches all three. esCifra decides cell by cell which texts the workbook stores as numbers and
 * the PDF aligns right.
 */
#include "examen/informe_examen.h"

#include "datos/conexion.h"
#include "dominio/fecha_texto.h"
#include "examen/reglas_examen.h"
#include "examen/sesion_examen.h"
#include "plataforma/medidas_impresion.h"
#include "salidas/csv.h"
#include "salidas/libro_xlsx.h"

#include <QFileDevice>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>
#include <map>

namespace {

// The sittings that ended in the range.
const QString Terminadas = QStringLiteral("s.Estado <> 'abierta' AND s.Termino >= ? AND s.Termino < ?");

// Binds the two placeholders of Terminadas as a half-open range, from the start of `desde` to the
// start of the day after `hasta`, so a sitting ended in the last second of the last day still
// counts; with desde equal to hasta it covers exactly that day.
QVariantList rango(const QDate& desde, const QDate& hasta)
{
    return {TextoMomento(desde.startOfDay()), TextoMomento(hasta.addDays(1).startOfDay())};
}

// Sittings, passed and points of each value of `clave`.
struct Cuenta {
    int sesiones = 0;
    int aprobadas = 0;
    qint64 puntos = 0;
};
// `clave` is spliced into the SQL as a column expression, used both as the selected key and in
// GROUP BY, so it must name a column of alias s; only `valores` are bound. The map orders keys by
// text, the order porExaminador gets.
std::map<QString, Cuenta> cuentasPor(Conexion& conexion, const QString& clave, const QVariantList& valores)
{
    std::map<QString, Cuenta> cuentas;
    conexion.recorre(QStringLiteral("SELECT %1 AS clave, count(*) AS n, sum(Aprobado) AS a, sum(Puntos) AS p "
                                    "FROM TSesionesExamen s WHERE %2 GROUP BY %1")
                         .arg(clave, Terminadas),
                     valores, [&](const Fila& f) {
                         cuentas[f.texto(QStringLiteral("clave"))] = {f.valor(QStringLiteral("n")).toInt(),
                                                                      f.valor(QStringLiteral("a")).toInt(),
                                                                      f.valor(QStringLiteral("p")).toLongLong()};
                     });
    return cuentas;
}

AprobacionExamen aprobacion(const QString& nombre, const Cuenta& c)
{
    // Average points per sitting; a key with no sittings gives 0 instead of dividing by zero.
    // Example: 4 sittings totalling 130 points give 32.5.
    return {nombre, c.sesiones, c.aprobadas, c.sesiones ? double(c.puntos) / c.sesiones : 0};
}

// One row per code and version drawn in an ended sitting. Respuesta is the 0-based shown position
// picked, and substr counts from 1, hence Respuesta + 1 to take the character OrdenAlternativas
// stores for that position, compared with p.Correcta. A null Respuesta makes the comparison not
// true, so an unanswered question counts as drawn but not right. The LEFT JOIN keeps versions with
// no TPreguntasExamen row: drawn, with no text and no correct answers.
std::vector<PreguntaEnInforme> preguntas(Conexion& conexion, const QVariantList& valores)
{
    std::vector<PreguntaEnInforme> filas;
    conexion.recorre(
        QStringLiteral("SELECT r.Codigo AS codigo, r.Version AS version, count(*) AS n, "
                       "sum(CASE WHEN substr(r.OrdenAlternativas, r.Respuesta + 1, 1) = p.Correcta THEN 1 ELSE 0 END) AS c, "
                       "max(p.Texto) AS texto FROM TRespuestasExamen r JOIN TSesionesExamen s ON s.Id = r.Sesion "
                       "LEFT JOIN TPreguntasExamen p ON p.Codigo = r.Codigo AND p.Version = r.Version "
                       "WHERE %1 GROUP BY r.Codigo, r.Version ORDER BY r.Codigo, r.Version")
            .arg(Terminadas),
        valores, [&](const Fila& f) {
            filas.push_back({f.texto(QStringLiteral("codigo")), f.valor(QStringLiteral("version")).toInt(),
                             f.texto(QStringLiteral("texto")), f.valor(QStringLiteral("n")).toInt(),
                             f.valor(QStringLiteral("c")).toInt()});
        });
    return filas;
}

QString numero(double valor) { return QString::number(valor, 'f', 1); }

QStringList filaAprobacion(const AprobacionExamen& a)
{
    return {a.nombre, QString::number(a.sesiones), QString::number(a.aprobadas), numero(a.porcentajeAprobadas()),
            numero(a.promedioPuntos)};
}

TablaInforme tablaAprobacion(const QString& titulo, const QString& primera, const std::vector<AprobacionExamen>& filas)
{
    TablaInforme tabla{titulo,
                       {primera, QStringLiteral("Exámenes"), QStringLiteral("Aprobados"), QStringLiteral("% aprobados"),
                        QStringLiteral("Promedio de puntos")},
                       {}};
    for (const AprobacionExamen& a : filas) {
        tabla.filas.push_back(filaAprobacion(a));
    }
    return tabla;
}


// A count or a share, written as a number and aligned to the right; the
// first column always names its row.
bool esCifra(const QStringList& fila, int columna)
{
    bool numero = false;
    fila[columna].toDouble(&numero);
    // Column 0 stays text even when it parses as a number, so a question code or user name made of
    // digits is not stored as a figure.
    return numero && columna > 0;
}

}  // namespace

// Groups are taken in GruposExamen's order, so porGrupo lists them that way and leaves out those
// with no ended sittings. The total is summed from these group rows only, so a sitting whose
// stored Grupo matches no group name shows under its examiner but not in the total.
InformeExamen LeeInformeExamen(Conexion& conexion, const QDate& desde, const QDate& hasta)
{
    InformeExamen informe;
    informe.desde = desde;
    informe.hasta = hasta;
    const QVariantList valores = rango(desde, hasta);
    const auto grupos = cuentasPor(conexion, QStringLiteral("s.Grupo"), valores);
    Cuenta total;
    for (const GrupoExamen grupo : GruposExamen()) {
        const auto c = grupos.find(NombreGrupo(grupo));
        if (c != grupos.end()) {
            informe.porGrupo.push_back(aprobacion(TituloGrupo(grupo), c->second));
            total.sesiones += c->second.sesiones;
            total.aprobadas += c->second.aprobadas;
            total.puntos += c->second.puntos;
        }
    }
    informe.total = aprobacion(QStringLiteral("Total"), total);
    // Examiners come straight from the map, so they are listed by user name.
    for (const auto& [examinador, c] : cuentasPor(conexion, QStringLiteral("s.Examinador"), valores)) {
        informe.porExaminador.push_back(aprobacion(examinador, c));
    }
    informe.preguntas = preguntas(conexion, valores);
    return informe;
}

QString TituloInforme(const InformeExamen& informe)
{
    return QStringLiteral("Examen teórico del %1 al %2").arg(TextoFecha(informe.desde), TextoFecha(informe.hasta));
}

std::vector<TablaInforme> TablasInforme(const InformeExamen& informe)
{
    std::vector<TablaInforme> tablas{
        tablaAprobacion(QStringLiteral("Exámenes rendidos"), QString(), {informe.total}),
        tablaAprobacion(QStringLiteral("Por grupo de clases"), QStringLiteral("Grupo"), informe.porGrupo),
        tablaAprobacion(QStringLiteral("Por examinador"), QStringLiteral("Examinador"), informe.porExaminador),
    };
    TablaInforme porPregunta{QStringLiteral("Por pregunta"),
                             {QStringLiteral("Código"), QStringLiteral("Versión"), QStringLiteral("Pregunta"),
                              QStringLiteral("Sorteada"), QStringLiteral("Correctas"), QStringLiteral("% correctas")},
                             {}};
    for (const PreguntaEnInforme& p : informe.preguntas) {
        porPregunta.filas.push_back({p.codigo, QString::number(p.version), p.texto, QString::number(p.sorteada),
                                     QString::number(p.correctas), numero(p.porcentajeCorrectas())});
    }
    tablas.push_back(std::move(porPregunta));
    return tablas;
}

void EscribeCsvInforme(QTextStream& salida, const InformeExamen& informe)
{
    // Writes one record per call: the fields joined by commas, each through AnadeCampoCsv, then a
    // newline; titles go out as one-field records.
    const auto linea = [&salida](const QStringList& campos) {
        QString texto;
        for (int i = 0; i < campos.size(); ++i) {
            if (i > 0) {
                texto += QLatin1Char(',');
            }
            AnadeCampoCsv(texto, campos[i]);
        }
        salida << texto << '\n';
    };
    linea({TituloInforme(informe)});
    for (const TablaInforme& tabla : TablasInforme(informe)) {
        salida << '\n';
        linea({tabla.titulo});
        linea(tabla.encabezados);
        for (const QStringList& fila : tabla.filas) {
            linea(fila);
        }
    }
}

bool GuardaXlsxInforme(QIODevice& destino, const InformeExamen& informe)
{
    HojaXlsx hoja(QStringLiteral("Examen teórico"));
    const EstiloCelda negrita{true, false, 1};
    // `fila` is the next free row. Trace: the title takes row 0, row 1 stays blank, the first
    // table's title goes on row 2, its headers on row 3, its data from row 4; each later table
    // skips one row before its title.
    int fila = 0;
    hoja.texto(fila++, 0, TituloInforme(informe), negrita);
    for (const TablaInforme& tabla : TablasInforme(informe)) {
        ++fila;
        hoja.texto(fila++, 0, tabla.titulo, negrita);
        for (int c = 0; c < tabla.encabezados.size(); ++c) {
            hoja.texto(fila, c, tabla.encabezados[c], negrita);
        }
        ++fila;
        for (const QStringList& valores : tabla.filas) {
            for (int c = 0; c < valores.size(); ++c) {
                if (esCifra(valores, c)) {
                    hoja.numero(fila, c, valores[c]);
                } else {
                    hoja.texto(fila, c, valores[c]);
                }
            }
            ++fila;
        }
    }
    hoja.anchoColumna(0, 24);
    hoja.anchoColumna(2, 48);
    return hoja.termina(destino);
}

bool GuardaPdfInformeExamen(QIODevice& destino, const InformeExamen& informe)
{
    QString html = QStringLiteral("<h2>%1</h2>").arg(TituloInforme(informe).toHtmlEscaped());
    for (const TablaInforme& tabla : TablasInforme(informe)) {
        html += QStringLiteral("<h3>%1</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>")
                    .arg(tabla.titulo.toHtmlEscaped());
        for (const QString& e : tabla.encabezados) {
            html += QStringLiteral("<th>%1</th>").arg(e.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
        for (const QStringList& fila : tabla.filas) {
            html += QStringLiteral("<tr>");
            for (int c = 0; c < fila.size(); ++c) {
                // Right-aligns the cells esCifra picks, the same ones the workbook stores as
                // numbers.
                html += QStringLiteral("<td%1>%2</td>")
                            .arg(esCifra(fila, c) ? QStringLiteral(" align=\"right\"") : QString(), fila[c].toHtmlEscaped());
            }
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    QPdfWriter pdf(&destino);
    pdf.setTitle(TituloInforme(informe));
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QTextDocument documento;
    documento.setDefaultFont(FuenteImpresa(9));
    documento.setHtml(html);
    documento.print(&pdf);
    // Only a file device reports a write error here; for any other device the PDF counts as
    // written.
    const auto* archivo = qobject_cast<const QFileDevice*>(&destino);
    return !archivo || archivo->error() == QFileDevice::NoError;
}
