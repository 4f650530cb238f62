// A sitting from its opening to its result on the application, on the
// test's engine (SQLite, or a server under tests/postgresql.sh, where the
// examiner works with their own account).

#include "examen_prueba.h"
#include "prueba.h"
#include "cuentas/bitacora.h"
#include "datos/conexion.h"
#include "datos/recordset.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/repositorio_solicitudes.h"
#include "examen/denegacion_examen.h"
#include "examen/servicio_examen.h"
#include "examen/sesion_servidor.h"

namespace {

// RUT and folio of the one applicant SetUp registers; the bitácora is later filtered by this
// folio.
const QString Rut = QStringLiteral("12.345.678-5");
const QString Folio = QStringLiteral("EX00000001");

class SesionExamenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PreparaBanco(e.conexion(), 10, 3);
        FijaReglas(e.conexion(), ReglasDePrueba());
        AgregaExaminador(e, QStringLiteral("examinador"), QStringLiteral("Ana Rojas"));
        posicion = RegistraPostulante(e.conexion(), Folio, Rut, e.reloj->hoy());
        // The service uses the examiner's own connection, while the checks read through
        // e.conexion().
        conexion = ConexionDe(e, QStringLiteral("examinador"));
    }

    // Each call builds a new service on the examiner's connection and the shared test clock, so
    // time moved on e.reloj is seen by every service.
    ServicioExamen servicio(const QString& estacion = EstacionUno)
    {
        return ServicioExamen(*conexion, *e.reloj, estacion, 11);
    }

    // The column name is spliced into the SQL text while the id is bound as a parameter.
    QVariant valorSesion(qint64 id, const QString& columna)
    {
        return e.conexion().consulta(QStringLiteral("SELECT %1 FROM TSesionesExamen WHERE Id = ?").arg(columna), {id})
            .valor(columna);
    }

    Entorno e;
    qint64 posicion = 0;
    std::shared_ptr<Conexion> conexion;
};

// The message of the refusal `hace` meets; empty when none.
template <typename F>
QString rechazo(F&& hace)
{
    try {
        hace();
    } catch (const RechazoExamen& r) {
        return r.motivo();
    }
    return {};
}

}  // namespace

TEST_F(SesionExamenTest, DeLaAperturaAlResultadoEscritoEnLaSolicitudYEnLaBitacora)
{
    ServicioExamen s = servicio();
    // Lists the applications this RUT may sit; the one registered today is marked deHoy and falls
    // in the non-professional group.
    const auto examinables = s.solicitudesDe(Rut);
    ASSERT_EQ(examinables.size(), 1u);
    EXPECT_TRUE(examinables[0].deHoy);
    EXPECT_EQ(examinables[0].grupo, GrupoExamen::NoProfesional);
    EXPECT_EQ(examinables[0].nombre, "María José O'Higgins Núñez");

    // Opening draws and stores the questions for the application at posicion under the examiner's
    // name.
    SesionExamen sesion = s.abre(QStringLiteral("examinador"), posicion);
    ASSERT_EQ(sesion.preguntas.size(), 6u);
    // The whole draw is stored before the first question is shown.
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TRespuestasExamen WHERE Sesion = ?", {sesion.id})
                  .valor("n").toInt(), 6);
    // Every question right but one single one: 7 of 8 points.
    bool unaErrada = false;
    for (int i = 0; i < 6; ++i) {
        const PreguntaSorteada& p = sesion.preguntas[size_t(i)];
        // yerra holds for the first single question only: once unaErrada is set it stays set, so
        // no later question is missed, and a double is never the one missed.
        const bool yerra = !unaErrada && !p.pregunta.doble;
        unaErrada |= yerra;
        s.responde(sesion, i, yerra ? Errada(p) : Correcta(p));
    }
    EXPECT_EQ(sesion.respondidas(), 6);
    // 125 seconds pass, well inside the 600 the test rules give, so ending as Terminada is not cut
    // short by the clock.
    e.reloj->momento = e.reloj->momento.addSecs(125);
    const ResultadoExamen r = s.termina(sesion, EstadoSesion::Terminada);
    EXPECT_TRUE(r.aprobado);
    EXPECT_EQ(r.puntos, 7);
    EXPECT_EQ(r.puntosPosibles, 8);
    ASSERT_EQ(r.erradas.size(), 1u);
    // No denial is offered on this pass.
    EXPECT_FALSE(r.ofreceDenegacion);

    const auto grabada = RepositorioSolicitudes(e.conexion()).cargaPorPosicion(posicion);
    ASSERT_TRUE(grabada);
    EXPECT_TRUE(grabada->examenes.teorico.aprobado);
    EXPECT_EQ(grabada->examenes.teorico.fecha, e.reloj->hoy());
    EXPECT_EQ(grabada->examenes.teorico.profesional, "Ana Rojas");
    // The sitting's own row keeps its state, points and pass flag apart from the application.
    EXPECT_EQ(valorSesion(sesion.id, "Estado").toString(), "terminada");
    EXPECT_EQ(valorSesion(sesion.id, "Puntos").toInt(), 7);
    EXPECT_EQ(valorSesion(sesion.id, "Aprobado").toInt(), 1);

    QStringList entradas;
    // Only theory-exam entries for this folio are kept, each as user and change text, to check
    // that exactly one is written and by whom.
    LeeBitacora(e.conexion(), {}, {}, Folio, [&](const EntradaBitacora& b) {
        if (b.accion == AccionExamenTeorico) {
            entradas << b.usuario + QStringLiteral(": ") + b.cambios;
        }
    });
    ASSERT_EQ(entradas.size(), 1) << entradas.join('\n').toStdString();
    EXPECT_TRUE(entradas[0].startsWith("examinador: ")) << entradas[0].toStdString();
    EXPECT_TRUE(entradas[0].contains("aprobado con 7 de 8")) << entradas[0].toStdString();
    // Passed: the application no longer waits for the exam.
    EXPECT_TRUE(s.solicitudesDe(Rut).empty());
    // After the end, answering the ended sitting throws a refusal.
    EXPECT_FALSE(rechazo([&] { s.responde(sesion, 0, 0); }).isEmpty());
}

// A control exam, a change of address, a duplicate or a replacement grants
// no class: the applicant does not sit the theory exam for it.
TEST_F(SesionExamenTest, UnTramiteQueNoOtorgaClaseNoRindeElExamen)
{
    const QString otroRut = QStringLiteral("11.111.111-1");
    // An application whose only procedures are a control exam and a change of address.
    const qint64 control = RegistraPostulante(e.conexion(), QStringLiteral("EX00000002"), otroRut, e.reloj->hoy(),
                                              Tramites{.examenControl = true, .cambioDomicilio = true});
    ServicioExamen s = servicio();
    EXPECT_TRUE(s.solicitudesDe(otroRut).empty());
    // abre refuses it even when handed the position directly, not only through the listing.
    EXPECT_TRUE(rechazo([&] { s.abre(QStringLiteral("examinador"), control); }).contains("no otorga una clase"));
}

TEST_F(SesionExamenTest, AlAcabarseElTiempoTerminaConLasRespuestasDadas)
{
    ServicioExamen s = servicio();
    SesionExamen sesion = s.abre(QStringLiteral("examinador"), posicion);
    // The first answer is given at once; 240 seconds later the second one also stores the time
    // left, 600 - 240 = 360.
    s.responde(sesion, 0, Correcta(sesion.preguntas[0]));
    e.reloj->momento = e.reloj->momento.addSecs(240);
    s.responde(sesion, 1, Correcta(sesion.preguntas[1]));
    EXPECT_EQ(valorSesion(sesion.id, "SegundosRestantes").toInt(), 600 - 240);
    // 400 more seconds make 640 in all, past the 600, so the time left stops at zero and further
    // answers are refused.
    e.reloj->momento = e.reloj->momento.addSecs(400);
    EXPECT_EQ(s.segundosRestantes(sesion), 0);
    EXPECT_TRUE(rechazo([&] { s.responde(sesion, 2, 0); }).contains("tiempo"));

    // Ending on time-out still scores the two answers given; each is worth one or two points, at
    // most four, which fails under the test rules.
    const ResultadoExamen r = s.termina(sesion, EstadoSesion::TiempoAgotado);
    const int esperados = ValorPregunta(sesion.preguntas[0].pregunta) + ValorPregunta(sesion.preguntas[1].pregunta);
    EXPECT_EQ(r.puntos, esperados);
    EXPECT_FALSE(r.aprobado);
    EXPECT_EQ(valorSesion(sesion.id, "Estado").toString(), "tiempo");
    EXPECT_EQ(valorSesion(sesion.id, "SegundosRestantes").toInt(), 0);
    // The draw's rows stay stored; only the two answered ones hold a response.
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TRespuestasExamen WHERE Sesion = ? AND Respuesta IS NOT NULL",
                                    {sesion.id}).valor("n").toInt(), 2);
    const auto grabada = RepositorioSolicitudes(e.conexion()).cargaPorPosicion(posicion);
    // The failure is written with today's date.
    EXPECT_FALSE(grabada->examenes.teorico.aprobado);
    EXPECT_EQ(grabada->examenes.teorico.fecha, e.reloj->hoy());
}

TEST_F(SesionExamenTest, DosEstacionesNoAbrenUnExamenYUnaMuertaSeTraslada)
{
    AgregaExaminador(e, QStringLiteral("beto"), QStringLiteral("Beto Díaz"));
    // A second examiner on a separate connection and EstacionDos, so the two services act as two
    // workstations.
    const auto deBeto = ConexionDe(e, QStringLiteral("beto"));
    ServicioExamen una = servicio(EstacionUno);
    ServicioExamen otra(*deBeto, *e.reloj, EstacionDos, 12);
    SesionExamen primera = una.abre(QStringLiteral("examinador"), posicion);
    una.responde(primera, 0, 1);

    // The second station cannot open a sitting already open at sala-1, and no second sitting row
    // is created.
    const QString rechazado = rechazo([&] { otra.abre(QStringLiteral("beto"), posicion); });
    EXPECT_TRUE(rechazado.contains("«sala-1»")) << rechazado.toStdString();
    EXPECT_EQ(e.conexion().consulta("SELECT count(*) AS n FROM TSesionesExamen").valor("n").toInt(), 1);

    // The first workstation died: another examiner moves the sitting, with
    // its answer, to the second and takes it over; the first can no longer
    // write to it.
    SesionExamen trasladada = otra.traslada(QStringLiteral("beto"), posicion);
    EXPECT_EQ(trasladada.id, primera.id);
    EXPECT_EQ(trasladada.preguntas[0].respuesta, 1);
    // After the move, the first station's writes are refused, naming the station that now holds
    // the sitting.
    const QString tarde = rechazo([&] { una.responde(primera, 1, 0); });
    EXPECT_TRUE(tarde.contains("«sala-2»")) << tarde.toStdString();
    otra.termina(trasladada, EstadoSesion::CerradaPorExaminador);
    // Once closed by the second examiner, the sitting cannot be ended again from the first
    // station.
    EXPECT_TRUE(rechazo([&] { una.termina(primera, EstadoSesion::Terminada); }).contains("ya terminó"));
    EXPECT_EQ(valorSesion(primera.id, "Estado").toString(), "examinador");
    EXPECT_EQ(valorSesion(primera.id, "Examinador").toString(), "beto");
    // The application records the name of the examiner who closed the sitting, not the one who
    // opened it.
    EXPECT_EQ(RepositorioSolicitudes(e.conexion()).cargaPorPosicion(posicion)->examenes.teorico.profesional, "Beto Díaz");
}

TEST_F(SesionExamenTest, UnReprobadoEsperaLosDiasDeLasReglasYLaSegundaReprobacionOfreceLaDenegacion)
{
    ServicioExamen s = servicio();
    SesionExamen primera = s.abre(QStringLiteral("examinador"), posicion);
    // Ending with no answers fails the applicant; a first failure offers no denial.
    const ResultadoExamen r1 = s.termina(primera, EstadoSesion::Terminada);
    EXPECT_FALSE(r1.aprobado);
    EXPECT_FALSE(r1.ofreceDenegacion);
    const auto cargada = [&] { return *RepositorioSolicitudes(e.conexion()).cargaPorPosicion(posicion); };
    EXPECT_FALSE(DenegacionPorExamenTeorico(e.conexion(), cargada()));

    // Six days on, the application is listed as failed and not from today, and opening is refused
    // with the date it may be sat again.
    e.reloj->momento = e.reloj->momento.addDays(6);
    const auto pendientes = s.solicitudesDe(Rut);
    ASSERT_EQ(pendientes.size(), 1u);
    EXPECT_TRUE(pendientes[0].reprobada);
    EXPECT_FALSE(pendientes[0].deHoy);
    const QString espera = rechazo([&] { s.abre(QStringLiteral("examinador"), posicion); });
    EXPECT_TRUE(espera.contains("desde el 17-12-2026")) << espera.toStdString();

    // A seventh day lets it open again, as a new sitting with its own id.
    e.reloj->momento = e.reloj->momento.addDays(1);
    SesionExamen segunda = s.abre(QStringLiteral("examinador"), posicion);
    EXPECT_NE(segunda.id, primera.id);
    const ResultadoExamen r2 = s.termina(segunda, EstadoSesion::Terminada);
    EXPECT_FALSE(r2.aprobado);
    EXPECT_TRUE(r2.ofreceDenegacion);
    // The clerk who loads the application is offered reason 05.
    const auto propuesta = DenegacionPorExamenTeorico(e.conexion(), cargada());
    ASSERT_TRUE(propuesta);
    EXPECT_EQ(propuesta->razon, 5);
    // The proposed reason's text counts the two failures.
    EXPECT_TRUE(propuesta->motivo.contains("reprobó 2 veces")) << propuesta->motivo.toStdString();
}

TEST_F(SesionExamenTest, SinElAccesoExaminarNoSeAbreNiSeTermina)
{
    FlagsAcceso funcionario = Entorno::todosLosAccesos();
    // A clerk with every access but Examinar, working on their own connection.
    funcionario[size_t(Acceso::Examinar - 1)] = 0;
    e.agregaUsuario(QStringLiteral("funcionario"), ClaveExamen, QStringLiteral("Juan Pérez"), funcionario);
    const auto suya = ConexionDe(e, QStringLiteral("funcionario"));
    ServicioExamen delFuncionario(*suya, *e.reloj, EstacionUno, 3);
    EXPECT_TRUE(rechazo([&] { delFuncionario.abre(QStringLiteral("funcionario"), posicion); }).contains("Examinar"));
    // With SQLite the test ends here, since the checks below rely on the server's own permissions.
    if (!EnServidor(e)) {
        return;
    }
    // The server itself refuses the clerk's statements, whatever program
    // sends them, and the examiner writes the sittings only through the
    // owner's functions, which end none without its result on the
    // application.
    ServicioExamen s = servicio();
    // The examiner opens a real sitting so the statements below aim at an existing id.
    SesionExamen sesion = s.abre(QStringLiteral("examinador"), posicion);
    const QString id = QString::number(sesion.id);
    // Each must fail for the clerk: a direct insert, a direct answer update, and calls to the
    // three examen_ functions.
    const QStringList rechazadas{
        QStringLiteral("INSERT INTO TSesionesExamen (Posicion, Grupo, Estado, Estacion) VALUES (%1, 'noprofesional', "
                       "'abierta', 'x')").arg(posicion + 1),
        QStringLiteral("UPDATE TRespuestasExamen SET Respuesta = 0 WHERE Sesion = %1").arg(id),
        QStringLiteral("SELECT examen_abre(%1, 'F', 'R', 'noprofesional', 'funcionario', 'x', now()::timestamp, 60, "
                       "'[]')").arg(posicion + 1),
        QStringLiteral("SELECT examen_responde(%1, 'sala-1', 60, 0, 0)").arg(id),
        QStringLiteral("SELECT examen_termina(%1, 'sala-1', 'terminada', 8, 8, 1, now()::timestamp, "
                       "'{\"examenteorico\": \"Si\"}', 'x')").arg(id),
    };
    for (const QString& sql : rechazadas) {
        EXPECT_THROW(suya->consulta(sql), ErrorDatos) << sql.toStdString();
    }
    // Even the examiner cannot mark a sitting passed with a direct update.
    EXPECT_THROW(conexion->consulta(QStringLiteral("UPDATE TSesionesExamen SET Estado = 'terminada', Aprobado = 1 "
                                                   "WHERE Id = %1").arg(id)),
                 ErrorDatos);
    // The examiner's own call to examen_termina is refused when the changes it carries add a rut
    // key beside examenteorico.
    EXPECT_THROW(conexion->consulta(QStringLiteral("SELECT examen_termina(%1, 'sala-1', 'terminada', 8, 8, 1, "
                                                   "now()::timestamp, '{\"examenteorico\": \"Si\", \"rut\": \"1\"}', 'x')")
                                        .arg(id)),
                 ErrorDatos);
    // None of the refused statements changed the sitting, which is still open.
    EXPECT_EQ(valorSesion(sesion.id, "Estado").toString(), "abierta");
}

TEST_F(SesionExamenTest, UnaSolicitudAnuladaDuranteElExamenNoVuelveAEstarVigente)
{
    ServicioExamen s = servicio();
    SesionExamen sesion = s.abre(QStringLiteral("examinador"), posicion);
    s.responde(sesion, 0, Correcta(sesion.preguntas[0]));
    // The application is annulled while its sitting is still open.
    ASSERT_EQ(RegistroSolicitudes(e.conexion()).marca(Folio, Estados::Anulado, std::nullopt).desenlace,
              DesenlaceRegistro::Hecho);

    // Ending then throws a refusal saying the result was not written.
    const QString aviso = rechazo([&] { s.termina(sesion, EstadoSesion::Terminada); });
    EXPECT_TRUE(aviso.contains("no se escribió")) << aviso.toStdString();
    const auto grabada = RepositorioSolicitudes(e.conexion()).cargaPorPosicion(posicion);
    // The application stays annulled and gets no theory date, while the sitting itself is closed
    // as terminada.
    EXPECT_EQ(grabada->estado.estado, Estados::Anulado);
    EXPECT_FALSE(grabada->examenes.teorico.fecha.isValid());
    EXPECT_EQ(valorSesion(sesion.id, "Estado").toString(), "terminada");
}
