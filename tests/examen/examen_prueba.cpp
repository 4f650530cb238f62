/*
 * Helpers for the exam-sitting tests. They fill the question bank and the rules table with plain
 * SQL, add an examiner account, store an applicant through the normal registration path, and pick
 * the connection an examiner uses. Correcta and Errada map a drawn question's shuffled order to
 * shown indices, so tests can answer right or wrong on purpose.
 */
#include "examen_prueba.h"

#include "prueba.h"

#include "cuentas/cuentas_servidor.h"
#include "datos/conexion.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/reglas_solicitud.h"
#include "examen/reglas_examen.h"

#include <algorithm>

void PreparaBanco(Conexion& conexion, int simples, int dobles)
{
    Transaccion t(conexion);
    for (int i = 1; i <= simples + dobles; ++i) {
        const bool doble = i > simples;
        // The number is padded with zeros to two digits.
        const QString codigo = QStringLiteral("%1%2").arg(doble ? 'D' : 'S').arg(doble ? i - simples : i, 2, 10, QLatin1Char('0'));
        conexion.ejecuta(QStringLiteral("INSERT INTO TPreguntasExamen (Codigo, Version, Texto, AlternativaA, AlternativaB, "
                                        "AlternativaC, Correcta, Clases, Doble, Retirada) "
                                        "VALUES (?, 1, ?, 'Una', 'La correcta', 'Otra', 'b', 'todas', ?, 0)"),
                         {codigo, QStringLiteral("¿Qué indica la señal %1?").arg(codigo), doble ? 1 : 0});
    }
    t.confirma();
}

void FijaReglas(Conexion& conexion, const ReglasExamen& r)
{
    // The delete comes first, so the insert replaces any rules the group had.
    conexion.ejecuta(QStringLiteral("DELETE FROM TReglasExamen WHERE Grupo = ?"), {NombreGrupo(r.grupo)});
    conexion.ejecuta(QStringLiteral("INSERT INTO TReglasExamen (Grupo, Preguntas, Minutos, PuntosAprobar, Dobles, "
                                    "DiasReintento) VALUES (?, ?, ?, ?, ?, ?)"),
                     {NombreGrupo(r.grupo), r.preguntas, r.minutos, r.puntosAprobar, r.dobles, r.diasReintento});
}

ReglasExamen ReglasDePrueba()
{
    return {GrupoExamen::NoProfesional, 6, 10, 6, 2, 7};
}

void AgregaExaminador(Entorno& entorno, const QString& usuario, const QString& nombre)
{
    FlagsAcceso accesos{};
    // Acceso values count from 1 and the flags from index 0, hence the minus one.
    accesos[size_t(Acceso::Examinar - 1)] = 1;
    entorno.agregaUsuario(usuario, ClaveExamen, nombre, accesos);
}

qint64 RegistraPostulante(Conexion& conexion, const QString& folio, const QString& rut, const QDate& fecha,
                          const Tramites& tramites)
{
    Solicitud s = SolicitudEnBlanco();
    s.actual.folio = folio;
    s.actual.fecha = fecha;
    s.actual.tramites = tramites;
    s.solicitante.rut = rut;
    s.solicitante.nombres = QStringLiteral("María José");
    s.solicitante.apPaterno = QStringLiteral("O'Higgins");
    s.solicitante.apMaterno = QStringLiteral("Núñez");
    s.clases.actual[5] = true;  // B
    s.examenes.medico = {true, fecha, QStringLiteral("DR. PEDRO SOTO")};
    // Goes through SolicitudParaGrabar and the registration as the application would, and records
    // a test failure unless the outcome is Hecho.
    const ResultadoRegistro r = RegistroSolicitudes(conexion).registra(SolicitudParaGrabar(s));
    EXPECT_EQ(r.desenlace, DesenlaceRegistro::Hecho);
    // 0 when nothing was stored or the stored application has no position.
    return r.grabada ? r.grabada->posicion.value_or(0) : 0;
}

bool EnServidor(Entorno& entorno)
{
    return CuentasDelServidor(entorno.conexion());
}

std::shared_ptr<Conexion> ConexionDe(Entorno& entorno, const QString& usuario)
{
    if (!EnServidor(entorno)) {
        // shared_from_this needs the connection to be owned by a shared_ptr already.
        return entorno.conexion().shared_from_this();
    }
    OrigenDatos origen = entorno.origen();
    origen.usuario = usuario;
    origen.clave = ClaveExamen;
    return Conexion::abre(origen);
}

int Correcta(const PreguntaSorteada& p)
{
    // orden holds the original alternative at each shown position: with orden {2,0,1} and correcta
    // 0 the result is 1. If correcta is not in orden, the result is orden.size().
    return int(std::find(p.orden.begin(), p.orden.end(), p.pregunta.correcta) - p.orden.begin());
}

int Errada(const PreguntaSorteada& p)
{
    // The shown position after the right one, wrapping: with three alternatives and the right one
    // at 2 this gives 0. It is wrong only when there are at least two alternatives.
    return (Correcta(p) + 1) % int(p.orden.size());
}
