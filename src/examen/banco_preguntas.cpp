#include "examen/banco_preguntas.h"

#include "examen/reglas_examen.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <algorithm>

namespace {

// What a question's row holds but its picture's bytes.
const QString ColumnasPregunta = QStringLiteral(
    "Codigo, Version, Texto, AlternativaA, AlternativaB, AlternativaC, AlternativaD, Correcta, Clases, Doble, "
    "NombreImagen, Retirada");

const QString TodasLasClases = QStringLiteral("todas");
const QString LetrasAlternativas = QStringLiteral("abcd");

PreguntaExamen preguntaDe(const Fila& f)
{
    PreguntaExamen p;
    p.codigo = f.texto("Codigo");
    p.version = f.valor("Version").toInt();
    p.texto = f.texto("Texto");
    p.alternativas = QStringList{f.texto("AlternativaA"), f.texto("AlternativaB"), f.texto("AlternativaC")};
    if (!f.valor("AlternativaD").isNull() && !f.texto("AlternativaD").isEmpty()) {
        p.alternativas << f.texto("AlternativaD");
    }
    p.correcta = int(std::max<qsizetype>(LetrasAlternativas.indexOf(f.texto("Correcta")), 0));
    const QString clases = f.texto("Clases");
    if (clases != TodasLasClases) {
        p.clases = clases.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    }
    p.doble = f.valor("Doble").toInt() != 0;
    p.nombreImagen = f.texto("NombreImagen");
    p.retirada = f.valor("Retirada").toInt() != 0;
    if (f.tieneColumna("Imagen")) {
        p.imagen = f.valor("Imagen").toByteArray();
    }
    return p;
}

bool sirveAlGrupo(const PreguntaExamen& p, GrupoExamen grupo)
{
    if (p.clases.isEmpty()) {
        return true;
    }
    for (const QString& clase : p.clases) {
        if (GrupoDeClase(clase) == grupo) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<PreguntaExamen> PreguntasActivas(Conexion& conexion, GrupoExamen grupo)
{
    std::vector<PreguntaExamen> preguntas;
    conexion.recorre(QStringLiteral("SELECT %1 FROM TPreguntasExamen p WHERE Retirada = 0 AND Version = "
                                    "(SELECT max(Version) FROM TPreguntasExamen q WHERE q.Codigo = p.Codigo) "
                                    "ORDER BY Codigo")
                         .arg(ColumnasPregunta),
                     {}, [&](const Fila& f) {
                         PreguntaExamen p = preguntaDe(f);
                         if (sirveAlGrupo(p, grupo)) {
                             preguntas.push_back(std::move(p));
                         }
                     });
    return preguntas;
}

std::optional<PreguntaExamen> LeePregunta(Conexion& conexion, const QString& codigo, int version)
{
    Recordset filas = conexion.consulta(
        QStringLiteral("SELECT %1, Imagen FROM TPreguntasExamen WHERE Codigo = ? AND Version = ?").arg(ColumnasPregunta),
        {codigo, version});
    if (filas.eof()) {
        return std::nullopt;
    }
    return preguntaDe(filas.fila());
}
