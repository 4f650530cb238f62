// The exam's rules per group: the defaults until the chief sets them,
// rules that cannot be sat refused with their reasons, a change stored and
// audited.

#include "entorno.h"
#include "prueba.h"
#include "examen/reglas_examen.h"
#include "datos/recordset.h"

#include <stdexcept>

TEST(ReglasExamen, CadaGrupoTieneSusReglasHastaQueElJefeLasCambia)
{
    Entorno e;
    // Values follow the order group, questions, minutes, points to pass, doubles, days before
    // retrying, as the audit text below spells out.
    const struct {
        GrupoExamen grupo;
        ReglasExamen reglas;
    } predeterminadas[] = {
        {GrupoExamen::NoProfesional, {GrupoExamen::NoProfesional, 35, 45, 33, 3, 7}},
        {GrupoExamen::Profesional, {GrupoExamen::Profesional, 40, 50, 40, 5, 7}},
        {GrupoExamen::Especial, {GrupoExamen::Especial, 30, 40, 29, 3, 7}},
    };
    for (const auto& p : predeterminadas) {
        const ReglasExamen r = LeeReglas(e.conexion(), p.grupo);
        EXPECT_EQ(std::tie(r.preguntas, r.minutos, r.puntosAprobar, r.dobles, r.diasReintento),
                  std::tie(p.reglas.preguntas, p.reglas.minutos, p.reglas.puntosAprobar, p.reglas.dobles,
                           p.reglas.diasReintento));
        // The defaults pass their own checks.
        EXPECT_TRUE(RevisaReglas(r).isEmpty());
    }

    // Two saves for the same group: the later values win, and NoProfesional keeps its default.
    GuardaReglas(e.conexion(), {GrupoExamen::Profesional, 20, 30, 22, 4, 10}, "jefe");
    GuardaReglas(e.conexion(), {GrupoExamen::Profesional, 20, 30, 24, 4, 14}, "jefe");
    const ReglasExamen guardadas = LeeReglas(e.conexion(), GrupoExamen::Profesional);
    EXPECT_EQ(guardadas.puntosAprobar, 24);
    EXPECT_EQ(guardadas.diasReintento, 14);
    EXPECT_EQ(LeeReglas(e.conexion(), GrupoExamen::NoProfesional).preguntas, 35);
    const Recordset entradas =
        e.conexion().consulta("SELECT Cambios FROM TBitacora WHERE Accion = 'Reglas del examen' ORDER BY Id");
    EXPECT_EQ(entradas.recordCount(), 2);
    EXPECT_EQ(entradas.texto("Cambios"),
              "Grupo profesional: 20 preguntas, 30 minutos, aprueba con 22 puntos, "
              "4 preguntas dobles, vuelve a rendir después de 10 días");
}

TEST(ReglasExamen, UnasReglasQueNoSePuedenRendirSeRechazanConSuMotivoYNoSeGuardan)
{
    Entorno e;
    const struct {
        ReglasExamen reglas;
        const char* motivo;
    } malas[] = {
        {{GrupoExamen::NoProfesional, 0, 45, 1, 0, 7}, "al menos una pregunta"},
        {{GrupoExamen::NoProfesional, 35, 0, 33, 3, 7}, "al menos un minuto"},
        {{GrupoExamen::NoProfesional, 35, -5, 33, 3, 7}, "al menos un minuto"},
        {{GrupoExamen::NoProfesional, 10, 45, 9, 11, 7}, "dobles van de 0 a las 10 preguntas"},
        {{GrupoExamen::NoProfesional, 10, 45, 9, -1, 7}, "dobles van de 0"},
        {{GrupoExamen::NoProfesional, 35, 45, 39, 3, 7}, "de 1 a los 38 puntos posibles"},
        {{GrupoExamen::NoProfesional, 35, 45, 0, 3, 7}, "de 1 a los 38 puntos posibles"},
        {{GrupoExamen::NoProfesional, 35, 45, 33, 3, -1}, "no pueden ser negativos"},
    };
    for (const auto& m : malas) {
        const QString faltas = RevisaReglas(m.reglas).join(' ');
        EXPECT_TRUE(faltas.contains(QString::fromUtf8(m.motivo))) << faltas.toStdString();
        // GuardaReglas throws std::invalid_argument instead of storing.
        EXPECT_THROW(GuardaReglas(e.conexion(), m.reglas, "jefe"), std::invalid_argument);
    }
    // No row exists at all: the defaults are not stored as rows, and no refused rules got in.
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TReglasExamen").valor("n").toInt(), 0);
    // The table's checks hold the same for any other program.
    EXPECT_THROW(e.conexion().ejecuta("INSERT INTO TReglasExamen VALUES ('especial', 10, 20, 30, 2, 7)"), ErrorDatos);
    EXPECT_THROW(e.conexion().ejecuta("INSERT INTO TReglasExamen VALUES ('otro', 10, 20, 5, 2, 7)"), ErrorDatos);
}
