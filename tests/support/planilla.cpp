#include "planilla.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

const char* const Lector = R"(
import datetime, json, sys, openpyxl
libro = openpyxl.load_workbook(sys.argv[1])
hoja = libro.active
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
}))
)";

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
    return leida;
}
