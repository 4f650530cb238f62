/*
 * Holds the three exam groups with their stored names, titles and default rules, maps a licence
 * class code to the group it sits with, and reads, checks and stores each group's rules. Lookups
 * by enum go through datosDe over the fixed table; LeeReglas falls back to the table's defaults
 * when TReglasExamen has no row, and GuardaReglas refuses whatever RevisaReglas objects to before
 * writing anything.
 */
#include "examen/reglas_examen.h"

#include "examen/banco_servidor.h"
#include "dominio/dialecto_licencias.h"
#include "dominio/reglas_solicitud.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <stdexcept>

namespace {

struct Grupo {
    GrupoExamen grupo;
    const char* nombre;
    const char* titulo;
    ReglasExamen predeterminadas;
};
// Defaults follow LeeReglas' field order: questions, minutes, points to pass, doubles, days before
// a retry. The non-professional group sits 35 questions in 45 minutes, has 38 points possible with
// its 3 doubles, and passes with 33.
const Grupo Grupos[] = {
    {GrupoExamen::NoProfesional,
     "noprofesional",
     "Clases no profesionales",
     {GrupoExamen::NoProfesional, 35, 45, 33, 3, 7}},
    {GrupoExamen::Profesional, "profesional", "Clases profesionales", {GrupoExamen::Profesional, 40, 50, 40, 5, 7}},
    {GrupoExamen::Especial, "especial", "Clases especiales", {GrupoExamen::Especial, 30, 40, 29, 3, 7}},
};

// A value missing from the table falls back to the first entry rather than failing.
const Grupo& datosDe(GrupoExamen grupo)
{
    for (const Grupo& g : Grupos) {
        if (g.grupo == grupo) {
            return g;
        }
    }
    return Grupos[0];
}

// The professional classes come first among the domain's classes; D, E
// and F are the special ones.
constexpr int ClasesProfesionales = 5;
const QStringList ClasesEspeciales = {QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};

}  // namespace

QString NombreGrupo(GrupoExamen grupo)
{
    return QLatin1String(datosDe(grupo).nombre);
}

std::optional<GrupoExamen> GrupoDeNombre(const QString& nombre)
{
    for (const Grupo& g : Grupos) {
        // Ignores surrounding spaces and case, so " Especial" finds the special group.
        if (nombre.trimmed().compare(QLatin1String(g.nombre), Qt::CaseInsensitive) == 0) {
            return g.grupo;
        }
    }
    return std::nullopt;
}

QString TituloGrupo(GrupoExamen grupo)
{
    return QString::fromUtf8(datosDe(grupo).titulo);
}

const std::vector<GrupoExamen>& GruposExamen()
{
    static const std::vector<GrupoExamen> grupos = {GrupoExamen::NoProfesional, GrupoExamen::Profesional,
                                                    GrupoExamen::Especial};
    return grupos;
}

const QStringList& ClasesExamen()
{
    static const QStringList clases = [] {
        QStringList codigos;
        for (const QString& slot : SlotsClases) {
            codigos << slot.trimmed();
        }
        return codigos;
    }();
    return clases;
}

// Trimmed and upper-cased before the lookup, then the position decides: the first five are
// professional, D, E and F special, the rest non-professional. Example: "a2 " becomes A2, within
// the first five, so Profesional; "b" becomes B, so NoProfesional.
std::optional<GrupoExamen> GrupoDeClase(const QString& clase)
{
    const qsizetype i = ClasesExamen().indexOf(clase.trimmed().toUpper());
    if (i < 0) {
        return std::nullopt;
    }
    if (i < ClasesProfesionales) {
        return GrupoExamen::Profesional;
    }
    return ClasesEspeciales.contains(ClasesExamen()[i]) ? GrupoExamen::Especial : GrupoExamen::NoProfesional;
}

ReglasExamen ReglasPredeterminadas(GrupoExamen grupo)
{
    return datosDe(grupo).predeterminadas;
}

ReglasExamen LeeReglas(Conexion& conexion, GrupoExamen grupo)
{
    Recordset filas =
        conexion.consulta(QStringLiteral("SELECT Preguntas, Minutos, PuntosAprobar, Dobles, DiasReintento "
                                         "FROM TReglasExamen WHERE Grupo = ?"),
                          {NombreGrupo(grupo)});
    // Only the first row is read; a group with no row sits by its defaults.
    if (filas.eof()) {
        return ReglasPredeterminadas(grupo);
    }
    const auto entero = [&](const char* columna) { return filas.valor(QLatin1String(columna)).toInt(); };
    return {grupo,
            entero("Preguntas"),
            entero("Minutos"),
            entero("PuntosAprobar"),
            entero("Dobles"),
            entero("DiasReintento")};
}

QStringList RevisaReglas(const ReglasExamen& r)
{
    QStringList faltas;
    if (r.preguntas < 1) {
        faltas << QStringLiteral("El examen tiene al menos una pregunta.");
    }
    if (r.minutos < 1) {
        faltas << QStringLiteral("El examen dura al menos un minuto.");
    }
    if (r.dobles < 0 || r.dobles > r.preguntas) {
        faltas << QStringLiteral("Las preguntas dobles van de 0 a las %1 preguntas del examen.").arg(r.preguntas);
    }
    // Each double adds one point; a negative count adds nothing, so the pass mark is never checked
    // against fewer points than questions. Example: 40 questions with 5 doubles allow a pass mark
    // of 1 to 45.
    const int posibles = r.preguntas + std::max(r.dobles, 0);
    if (r.puntosAprobar < 1 || r.puntosAprobar > posibles) {
        faltas << QStringLiteral(
                      "Los puntos para aprobar van de 1 a los %1 puntos posibles (cada pregunta doble "
                      "vale 2).")
                      .arg(posibles);
    }
    if (r.diasReintento < 0) {
        faltas << QStringLiteral("Los días para volver a rendir no pueden ser negativos.");
    }
    return faltas;
}

void GuardaReglas(Conexion& conexion, const ReglasExamen& reglas, const QString& usuario)
{
    // Checked before any write, so invalid rules leave the database untouched and their sentences
    // travel in the exception.
    const QStringList faltas = RevisaReglas(reglas);
    if (!faltas.isEmpty()) {
        throw std::invalid_argument(faltas.join(QLatin1Char('\n')).toStdString());
    }
    const QVariantList valores = {NombreGrupo(reglas.grupo), reglas.preguntas, reglas.minutos,
                                  reglas.puntosAprobar,      reglas.dobles,    reglas.diasReintento};
    const QString p = QStringLiteral("?");
    if (DialectoLicencias::de(conexion).escribeConFunciones()) {
        conexion.consulta(QStringLiteral("SELECT examen_guarda_reglas(?, ?, ?, ?, ?, ?)"), valores);
        return;
    }
    // Both statements take the same six values; the rules and their audit entry are confirmed
    // together, and an exception from either skips confirma.
    Transaccion transaccion(conexion);
    conexion.ejecuta(GuardaReglasSql(p, p, p, p, p, p), valores);
    AnotaCambioExamen(conexion, usuario, AccionReglasExamen, CambiosReglasSql(p, p, p, p, p, p), valores);
    transaccion.confirma();
}
