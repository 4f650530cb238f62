// The exam room's window over the real sittings: the examiner's password
// and flag, and a sitting from the RUT to the result on the application,
// on the test's engine.

#include "examen_prueba.h"
#include "imagen_prueba.h"
#include "prueba.h"

#include "dominio/repositorio_solicitudes.h"
#include "examen/ventana_examen.h"
#include "examen/ventana_examen_pregunta.h"
#include "examen/ventana_examen_sala.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <stdexcept>

namespace {

const QString Rut = QStringLiteral("12.345.678-5");

// Each call must give the same bytes, because the drawn questions' images are compared with a
// fresh call and a changing image would fail that check.
QByteArray senal()
{
    return ImagenPngDePrueba(30, 30, Qt::yellow);
}

class SalaExamenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bank must exist before the update below, which touches only the rows already stored;
        // FijaReglas then sets the rules the draw follows.
        PreparaBanco(e.conexion(), 10, 3);
        // Every question shows a sign, so that the draw holds pictures.
        e.conexion().ejecuta(QStringLiteral("UPDATE TPreguntasExamen SET NombreImagen = 'senal.png', Imagen = ?"),
                             {senal()});
        FijaReglas(e.conexion(), ReglasDePrueba());
        AgregaExaminador(e, QStringLiteral("examinador"), QStringLiteral("Ana Rojas"));
        // A clerk with every access except Examinar, whose flag sits at index Acceso::Examinar -
        // 1; it checks the refusal for a valid password without that access.
        FlagsAcceso sinExaminar = Entorno::todosLosAccesos();
        sinExaminar.at(size_t(Acceso::Examinar - 1)) = 0;
        e.agregaUsuario(QStringLiteral("oficinista"), QStringLiteral("oficina1"), QStringLiteral("Luis Soto"),
                        sinExaminar);
        // Position of the registered application, used to load it back after the sitting ends.
        posicion = RegistraPostulante(e.conexion(), QStringLiteral("EX00000002"), Rut, e.reloj->hoy());
    }

    // Runs the examiner check and returns the text of the std::invalid_argument it throws, or an
    // empty string when the check passes; other exception types are not caught.
    QString rechazo(const QString& usuario, const QString& clave)
    {
        try {
            CompruebaExaminador(e.app(), usuario, clave);
        } catch (const std::invalid_argument& r) {
            return QString::fromUtf8(r.what());
        }
        return {};
    }

    Entorno e;
    qint64 posicion = 0;
};

TEST_F(SalaExamenTest, ElExaminadorNecesitaSuClaveYElAccesoExaminar)
{
    EXPECT_EQ(rechazo(QStringLiteral("examinador"), QStringLiteral("no-es-la-clave")),
              QStringLiteral("Clave del usuario no es aceptada"));
    EXPECT_TRUE(rechazo(QStringLiteral("oficinista"), QStringLiteral("oficina1"))
                    .startsWith(QStringLiteral("El usuario oficinista no tiene el acceso \"Examinar\"")));
    // A server does not tell an unknown account from a wrong password.
    EXPECT_EQ(rechazo(QStringLiteral("nadie"), QStringLiteral("oficina1")),
              EnServidor(e) ? QStringLiteral("Clave del usuario no es aceptada")
                            : QStringLiteral("Usuario no se encuentra registrado"));
    EXPECT_TRUE(rechazo(QStringLiteral("examinador"), ClaveExamen).isEmpty());
}

TEST_F(SalaExamenTest, DelRutAlResultadoEscritoEnLaSolicitud)
{
    // The window runs over the real sittings' service on EstacionUno, so the result checked below
    // is read from what the service stored.
    VentanaExamen ventana(e.app(), std::make_shared<SalaDelServicio>(e.app(), EstacionUno));
    ventana.Form_Load();
    ventana.show();
    ventana.control<QLineEdit>(QStringLiteral("Text_Usuario")).setText(QStringLiteral("examinador"));
    ventana.control<QLineEdit>(QStringLiteral("Text_Clave")).setText(ClaveExamen);
    ventana.Cmd_Ingresar_Click();
    ASSERT_EQ(ventana.paso(), VentanaExamen::Paso::Solicitud);
    ventana.control<QLineEdit>(QStringLiteral("Text_Rut")).setText(Rut);
    ventana.Cmd_Buscar_Click();
    // Exactly one application matches this RUT, the one registered in SetUp.
    ASSERT_EQ(ventana.control<QListWidget>(QStringLiteral("Lst_Solicitudes")).count(), 1);
    ventana.Cmd_Comenzar_Click();
    ASSERT_EQ(ventana.paso(), VentanaExamen::Paso::Sesion);
    const SesionExamen& sesion = *ventana.sesion();
    // The test rules draw six questions, and each carries the image set in SetUp.
    ASSERT_EQ(sesion.preguntas.size(), 6u);
    for (const PreguntaSorteada& p : sesion.preguntas) {
        EXPECT_EQ(p.pregunta.imagen, senal()) << p.pregunta.codigo.toStdString();
    }
    EXPECT_FALSE(ventana.findChild<VistaPregunta*>()->imagen().vacia());
    for (size_t i = 0; i < sesion.preguntas.size(); ++i) {
        // Qt's letter keys are consecutive, so Key_A plus the index Correcta gives picks the right
        // answer as shown, and Right then moves to the next question.
        QTest::keyClick(&ventana, Qt::Key(Qt::Key_A + Correcta(sesion.preguntas[i])));
        QTest::keyClick(&ventana, Qt::Key_Right);
    }
    // The reply is queued before Terminar, whose confirmation box takes it.
    e.mensajes->responde(Respuesta::Si);
    ventana.Cmd_Terminar_Click();
    ASSERT_EQ(ventana.paso(), VentanaExamen::Paso::Resultado);
    EXPECT_EQ(ventana.control<QLabel>(QStringLiteral("Lbl_Resultado")).text(), QStringLiteral("APROBADO"));

    // The result is read back from the stored application, not from the window.
    const auto grabada = RepositorioSolicitudes(e.conexion()).cargaPorPosicion(posicion);
    ASSERT_TRUE(grabada);
    EXPECT_TRUE(grabada->examenes.teorico.aprobado);
    EXPECT_EQ(grabada->examenes.teorico.profesional, "Ana Rojas");

    ventana.Cmd_Examinador_Click();
    ventana.control<QLineEdit>(QStringLiteral("Text_ClaveExaminador")).setText(ClaveExamen);
    ventana.Cmd_ConfirmaClave_Click();
    // The examiner's password moves the result to Revision, where the sheet can be printed.
    ASSERT_EQ(ventana.paso(), VentanaExamen::Paso::Revision);
    ventana.Cmd_Imprimir_Click();
    EXPECT_EQ(e.impresora->documentosTerminados, 1);
    // All six answered right: with doubles worth two, the sheet holds the full eight points.
    EXPECT_EQ(ventana.hoja().puntos, 8);
}

}  // namespace
