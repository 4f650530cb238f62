/*
 * Drives the exam window through a whole sitting at three screen sizes, with SalaDeMuestra
 * answering for the exam room. The steps are login, applicant search, start, question, next
 * question, examiner password, finish and review, with a capture saved at each step. At the first
 * question it checks that a long question fits without scrolling or clipped text. That question
 * has a picture and four long alternatives, and the picture must stay tall enough to read.
 */
#include "capturas.h"
#include "entorno.h"
#include "prueba.h"

#include "examen/ventana_examen.h"
#include "examen/ventana_examen_pregunta.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A traffic sign as the bank's picture: a red triangle on white, wider
// than tall like most scanned signs.
QByteArray senal()
{
    // A 640 × 420 white canvas with a triangle outlined by a 36-pixel dark-red pen.
    QImage imagen(640, 420, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(0xc0, 0, 0), 36));
    pintor.drawPolygon(QPolygon({QPoint(320, 40), QPoint(590, 390), QPoint(50, 390)}));
    pintor.end();
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    imagen.save(&destino, "PNG");
    return bytes;
}

// Every question gets the same long text and alternatives; only the picture is optional.
PreguntaExamen preguntaLarga(bool conImagen)
{
    PreguntaExamen p;
    p.codigo = QStringLiteral("PREV-017");
    p.texto = QStringLiteral(
        "Usted conduce de noche por un camino rural de doble sentido, con lluvia intensa y neblina, y ve "
        "esta señal a la derecha de la calzada poco antes de una curva cerrada. Un vehículo de carga se "
        "aproxima en sentido contrario con las luces altas encendidas. ¿Qué debe hacer, según la ley de "
        "tránsito y las normas de conducción defensiva?");
    p.alternativas = {
        QStringLiteral("Reducir la velocidad antes de la curva, cambiar a luces bajas, mantenerse a la "
                       "derecha de la calzada y estar preparado para detenerse si la visibilidad lo exige."),
        QStringLiteral("Mantener la velocidad y encender las luces altas para ver mejor el camino."),
        QStringLiteral("Adelantar al vehículo que va delante antes de llegar a la curva, para no quedar "
                       "detrás de él en el tramo sin visibilidad."),
        QStringLiteral("Detenerse sobre la calzada hasta que el vehículo de carga haya pasado."),
    };
    if (conImagen) {
        p.imagen = senal();
        p.nombreImagen = QStringLiteral("senal_curva.png");
    }
    return p;
}

// Accepts any user and password, offers one request, and opens a 35-question sitting. Answers and
// saved time are dropped, and termina returns a fixed result carrying the session's questions.
class SalaDeMuestra : public SalaExamen {
public:
    Examinador ingresa(const QString& usuario, const QString&) override { return {usuario, QStringLiteral("Ana Examinadora")}; }
    bool confirmaClave(const QString&, const QString&) override { return true; }
    std::vector<SolicitudEnSala> solicitudes(const QString&) override
    {
        return {{7, QStringLiteral("48213"), QDate(2026, 12, 10), QStringLiteral("B"), GrupoExamen::NoProfesional}};
    }
    SesionExamen abre(const SolicitudEnSala&, bool) override
    {
        SesionExamen sesion;
        sesion.folio = QStringLiteral("48213");
        sesion.rut = QStringLiteral("12345678-5");
        sesion.nombreSolicitante = QStringLiteral("María José Peña Ñúñez");
        // 45 minutes is 2700 seconds.
        sesion.segundosRestantes = 45 * 60;
        for (int i = 0; i < 35; ++i) {
            // Even positions get the picture, so question 0 has one and question 1 has none;
            // alternatives are shown in bank order.
            sesion.preguntas.push_back({preguntaLarga(i % 2 == 0), {0, 1, 2, 3}, std::nullopt});
        }
        return sesion;
    }
    void responde(SesionExamen&, int, int) override {}
    void guardaTiempo(SesionExamen&) override {}
    ResultadoExamen termina(SesionExamen& sesion, EstadoSesion) override
    {
        return {false, 30, 38, 33, QDate(2026, 12, 10), sesion.preguntas};
    }
};

// Pairs a capture prefix with a window size in logical pixels.
struct Pantalla {
    const char* nombre;
    QSize tamano;
};

// The department's laptops, a large screen, and the laptop at 125 % (its
// logical size).
const Pantalla Pantallas[] = {
    {"1366x768", {1366, 768}},
    {"1920x1080", {1920, 1080}},
    {"1366x768_125", {1093, 614}},
};

// On each screen a long question with its picture and four long
// alternatives is whole: no scrolling, every alternative's text whole, the
// picture large enough to read a sign.
TEST(PantallasExamen, LaPreguntaLargaConSuImagenCabeEntera)
{
    // The 125 % entry is the laptop divided by 1.25: 1366 / 1.25 ≈ 1093 by 768 / 1.25 ≈ 614.
    for (const Pantalla& pantalla : Pantallas) {
        // Failures name the screen they happened on.
        SCOPED_TRACE(pantalla.nombre);
        // Each screen size gets a fresh environment.
        Entorno entorno;
        VentanaExamen ventana(entorno.app(), std::make_shared<SalaDeMuestra>());
        ventana.Form_Load();
        // Leaving any maximized or full-screen state lets resize give exactly the listed size.
        ventana.setWindowState(Qt::WindowNoState);
        ventana.resize(pantalla.tamano);
        ventana.show();
        const QString prefijo = QStringLiteral("examen_%1_").arg(QLatin1String(pantalla.nombre));
        GuardaCaptura(ventana, prefijo + QStringLiteral("1_ingreso"));
        ventana.control<QLineEdit>(QStringLiteral("Text_Usuario")).setText(QStringLiteral("ana"));
        ventana.control<QLineEdit>(QStringLiteral("Text_Clave")).setText(QStringLiteral("examina1"));
        ventana.Cmd_Ingresar_Click();
        ventana.control<QLineEdit>(QStringLiteral("Text_Rut")).setText(QStringLiteral("12345678-5"));
        ventana.Cmd_Buscar_Click();
        GuardaCaptura(ventana, prefijo + QStringLiteral("2_solicitud"));
        ventana.Cmd_Comenzar_Click();
        QTest::keyClick(&ventana, Qt::Key_B);
        QCoreApplication::processEvents();
        GuardaCaptura(ventana, prefijo + QStringLiteral("3_pregunta"));

        auto& desplazable = ventana.control<QScrollArea>(QStringLiteral("Scr_Pregunta"));
        // A maximum of 0 means the scroll area has nothing to scroll.
        EXPECT_EQ(desplazable.verticalScrollBar()->maximum(), 0);
        auto& vista = *ventana.findChild<VistaPregunta*>();
        for (int i = 0; i < vista.alternativas(); ++i) {
            // The last label inside each alternative's button holds its text; a height below
            // heightForWidth would cut lines off.
            QLabel* texto = vista.boton(i).findChildren<QLabel*>().last();
            EXPECT_GE(texto->height(), texto->heightForWidth(texto->width())) << i;
        }
        EXPECT_GE(vista.texto().height(), vista.texto().heightForWidth(vista.texto().width()));
        // The picture's drawn area must be at least 150 pixels tall.
        EXPECT_GE(vista.imagen().areaDibujada().height(), 150);

        // The next question is number 1, which has no picture.
        QTest::keyClick(&ventana, Qt::Key_Right);
        GuardaCaptura(ventana, prefijo + QStringLiteral("4_sin_imagen"));
        ventana.Cmd_Examinador_Click();
        GuardaCaptura(ventana, prefijo + QStringLiteral("5_clave"));
        ventana.Cmd_VolverClave_Click();
        // An empty handler and a scripted Yes let the finish confirmation pass without stopping
        // the test.
        entorno.mensajes->alMostrar = [&](const MensajesFalsos::Caja&) {};
        entorno.mensajes->responde(Respuesta::Si);
        ventana.Cmd_Terminar_Click();
        GuardaCaptura(ventana, prefijo + QStringLiteral("6_resultado"));
        ventana.Cmd_Examinador_Click();
        ventana.control<QLineEdit>(QStringLiteral("Text_ClaveExaminador")).setText(QStringLiteral("examina1"));
        // The examiner's password opens the review step.
        ventana.Cmd_ConfirmaClave_Click();
        GuardaCaptura(ventana, prefijo + QStringLiteral("7_revision"));
        EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Revision);
    }
}

}  // namespace
