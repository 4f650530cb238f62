// A workstation killed in the middle of a sitting (a real process, killed
// with SIGKILL): the examiner opens it again at the same workstation and
// finds the answers given and the time that was left.

#include "examen_prueba.h"
#include "prueba.h"
#include "datos/conexion.h"
#include "datos/recordset.h"
#include "examen/servicio_examen.h"

#include <QProcess>
#include <csignal>
#include <map>

namespace {

// The --db text of the test's database, for the child process.
QString textoOrigen(const Entorno& e)
{
    // An SQLite database is passed as "sqlite:" plus its file path; any other engine's text is
    // taken from LICENCIAS_PRUEBA_DB.
    return e.origen().motor == OrigenDatos::Motor::SQLite ? QStringLiteral("sqlite:") + e.origen().ruta
                                                          : qEnvironmentVariable("LICENCIAS_PRUEBA_DB");
}

}  // namespace

TEST(InterrupcionExamen, UnaEstacionMuertaRetomaElExamenConSusRespuestasYSuTiempo)
{
    Entorno e;
    PreparaBanco(e.conexion(), 10, 3);
    FijaReglas(e.conexion(), ReglasDePrueba());
    AgregaExaminador(e, QStringLiteral("examinador"), QStringLiteral("Ana Rojas"));
    const qint64 posicion = RegistraPostulante(e.conexion(), QStringLiteral("EX00000002"), QStringLiteral("9.876.543-3"),
                                               QDate::currentDate());

    // The child answers three questions, printing "respondida <question> <alternative>" for each,
    // then "listo".
    QProcess estacion;
    estacion.start(QStringLiteral(PROGRAMA_EXAMINANDO),
                   {"--db", textoOrigen(e), "--posicion", QString::number(posicion), "--examinador", "examinador",
                    "--estacion", EstacionUno, "--respuestas", "3"});
    ASSERT_TRUE(estacion.waitForStarted(30000));
    std::map<int, int> dadas;
    for (;;) {
        // On a timeout the child's stderr is shown with the failure.
        ASSERT_TRUE(estacion.canReadLine() || estacion.waitForReadyRead(30000))
            << estacion.readAllStandardError().toStdString();
        const QStringList linea = QString::fromUtf8(estacion.readLine()).trimmed().split(' ');
        if (linea.value(0) == QLatin1String("listo")) {
            break;
        }
        ASSERT_EQ(linea.value(0), "respondida");
        dadas[linea.value(1).toInt()] = linea.value(2).toInt();
    }
    ::kill(pid_t(estacion.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the child saves nothing more; what the test finds is what it
    // stored while answering. The exit status must be CrashExit.
    ASSERT_TRUE(estacion.waitForFinished(30000));
    EXPECT_EQ(estacion.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(dadas.size(), 3u);

    // The remaining seconds stored during the sitting must lie strictly between 0 and 600.
    const int guardados = e.conexion()
                              .consulta("SELECT SegundosRestantes FROM TSesionesExamen WHERE Posicion = ?", {posicion})
                              .valor("SegundosRestantes")
                              .toInt();
    EXPECT_GT(guardados, 0);
    EXPECT_LT(guardados, 600);

    const auto conexion = ConexionDe(e, QStringLiteral("examinador"));
    // The new service runs at EstacionUno, the killed process's station, so abre takes the sitting
    // up again.
    ServicioExamen servicio(*conexion, *e.reloj, EstacionUno, 5);
    SesionExamen retomada = servicio.abre(QStringLiteral("examinador"), posicion);
    EXPECT_EQ(retomada.segundosRestantes, guardados);
    EXPECT_EQ(servicio.segundosRestantes(retomada), guardados);
    ASSERT_EQ(retomada.preguntas.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const auto dada = dadas.find(i);
        // Questions the child answered carry its alternative; the rest stay unanswered.
        EXPECT_EQ(retomada.preguntas[size_t(i)].respuesta,
                  dada == dadas.end() ? std::nullopt : std::optional<int>(dada->second))
            << "pregunta " << i;
    }
    // It goes on where it stood.
    servicio.responde(retomada, 3, 0);
    // After one more answer the sitting ends; ReglasDePrueba gives it 8 possible points.
    EXPECT_EQ(servicio.termina(retomada, EstadoSesion::Terminada).puntosPosibles, 8);
}
