/*
 * Reads a spreadsheet through an outside process so that tests check the files this program writes
 * with a separate reader. A Python script embedded as a string opens the file with openpyxl,
 * prints one JSON object describing the active sheet, its printing setup and its charts, and
 * LeePlanilla parses that object field by field into a PlanillaLeida. The JSON keys in the script
 * and in LeePlanilla must match.
 */
#include "planilla.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Only the active sheet is read, and chart parts are taken in name order, so chart10 comes before
// chart2. A date at midnight is printed without its time, numbers use %g (1234567 becomes
// "n:1.23457e+06"), and booleans fall through to text, such as "t:True". ajuste gives -1 for a
// sheet that is not fitted to pages, and 1 for a fitted sheet whose count is unset.
const char* const Lector = R"py(
import datetime, json, re, sys, zipfile, openpyxl
libro = openpyxl.load_workbook(sys.argv[1])
hoja = libro.active
pagina = hoja.page_setup
ajustada = hoja.sheet_properties.pageSetUpPr is not None and hoja.sheet_properties.pageSetUpPr.fitToPage
def ajuste(valor):
    return -1 if not ajustada else (1 if valor is None else int(valor))
graficos = []
with zipfile.ZipFile(sys.argv[1]) as z:
    for nombre in sorted(n for n in z.namelist() if re.match(r"xl/charts/chart\d+\.xml$", n)):
        xml = z.read(nombre).decode("utf-8")
        graficos.append({"textos": re.findall(r"<a:t>([^<]*)</a:t>", xml), "series": xml.count("<c:ser>"),
                         "rangos": re.findall(r"<c:f>([^<]*)</c:f>", xml)})
def celda(c):
    v = c.value
    if v is None:
        return ""
    if isinstance(v, datetime.datetime):
        return "f:" + v.strftime("%d-%m-%Y" if v.time() == datetime.time() else "%d-%m-%Y %H:%M:%S")
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        return "n:%g" % v
    return "t:" + str(v)
print(json.dumps({
    "hojas": libro.sheetnames,
    "congelada": hoja.freeze_panes or "",
    "filtro": hoja.auto_filter.ref or "",
    "negrita": [bool(c.font.b) for c in hoja[1]],
    "anchos": {k: d.width for k, d in hoja.column_dimensions.items()},
    "filas": [[celda(c) for c in fila] for fila in hoja.iter_rows()],
    "orientacion": pagina.orientation or "",
    "paginasAncho": ajuste(pagina.fitToWidth),
    "paginasAlto": ajuste(pagina.fitToHeight),
    "filasRepetidas": hoja.print_title_rows or "",
    "combinadas": [str(r) for r in hoja.merged_cells.ranges],
    "graficos": graficos,
}))
)py";

// An element that is not a string becomes an empty string.
QStringList textos(const QJsonArray& arreglo)
{
    QStringList lista;
    for (const QJsonValue& v : arreglo) {
        lista << v.toString();
    }
    return lista;
}

}  // namespace

PlanillaLeida LeePlanilla(const QString& archivo)
{
    PlanillaLeida leida;
    QProcess python;
    // Debian's own interpreter, which its python3-openpyxl package serves.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(Lector), archivo});
    // A missing interpreter, a run longer than 60 seconds or a nonzero exit leaves every field at
    // its default. Only error is set, and it carries the script's stderr.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        leida.error = QStringLiteral("python3 con openpyxl no leyó %1: %2")
                          .arg(archivo, QString::fromUtf8(python.readAllStandardError()));
        return leida;
    }
    const QJsonObject json = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    leida.hojas = textos(json[QStringLiteral("hojas")].toArray());
    leida.congelada = json[QStringLiteral("congelada")].toString();
    leida.filtro = json[QStringLiteral("filtro")].toString();
    for (const QJsonValue& v : json[QStringLiteral("negrita")].toArray()) {
        leida.encabezadoNegrita << v.toBool();
    }
    const QJsonObject anchos = json[QStringLiteral("anchos")].toObject();
    for (auto it = anchos.begin(); it != anchos.end(); ++it) {
        leida.anchos[it.key()] = it.value().toDouble();
    }
    for (const QJsonValue& fila : json[QStringLiteral("filas")].toArray()) {
        leida.filas << textos(fila.toArray());
    }
    leida.orientacion = json[QStringLiteral("orientacion")].toString();
    leida.paginasAncho = json[QStringLiteral("paginasAncho")].toInt();
    leida.paginasAlto = json[QStringLiteral("paginasAlto")].toInt();
    leida.filasRepetidas = json[QStringLiteral("filasRepetidas")].toString();
    leida.combinadas = textos(json[QStringLiteral("combinadas")].toArray());
    for (const QJsonValue& g : json[QStringLiteral("graficos")].toArray()) {
        const QJsonObject grafico = g.toObject();
        leida.graficos << GraficoLeido{textos(grafico[QStringLiteral("textos")].toArray()),
                                       grafico[QStringLiteral("series")].toInt(),
                                       textos(grafico[QStringLiteral("rangos")].toArray())};
    }
    return leida;
}
