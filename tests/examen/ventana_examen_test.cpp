/*
 * Drives the exam window through its steps over SalaFalsa, a scripted service that records each
 * call the window forwards, with the test's fake clock, message boxes, printer and processes. The
 * fixture fills the fake with three applications and a three-question sitting of 600 seconds, then
 * loads and shows the window once. Each test moves the window by button clicks, keys and calls to
 * tic through avanza. Checks read the window's step, labels and controls, the fake's records and
 * the boxes it raised, so a test queues its reply with mensajes->responde before the step that
 * asks.
 */
#include "entorno.h"
#include "prueba.h"
#include "texto_pdf.h"

#include "datos/error_datos.h"
#include "examen/hoja_resultado.h"
#include "examen/sesion_examen.h"
#include "examen/ventana_examen.h"
#include "examen/ventana_examen_pregunta.h"
#include "shell/manual_usuario.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <stdexcept>

namespace {

PreguntaExamen preguntaDePrueba(int n)
{
    PreguntaExamen p;
    p.codigo = QStringLiteral("P%1").arg(n, 3, 10, QLatin1Char('0'));
    p.texto = QStringLiteral("Pregunta número %1 sobre la señalización del tránsito").arg(n);
    p.alternativas = {QStringLiteral("Primera"), QStringLiteral("Segunda"), QStringLiteral("Tercera")};
    p.correcta = 1;
    return p;
}

// The sittings' service as the window sees it: it hands the configured
// applications and sitting, and records what the window forwards.
class SalaFalsa : public SalaExamen {
public:
    // Refuses any password but claveBuena with the same message as the real check; otherwise
    // returns the given user under a fixed name.
    Examinador ingresa(const QString& usuario, const QString& clave) override
    {
        if (clave != claveBuena) {
            throw std::invalid_argument("Clave del usuario no es aceptada");
        }
        return {usuario, QStringLiteral("Ana Examinadora")};
    }
    // Only the password counts; the user is ignored.
    bool confirmaClave(const QString&, const QString& clave) override { return clave == claveBuena; }
    // Records the RUT searched and returns the configured list unfiltered.
    std::vector<SolicitudEnSala> solicitudes(const QString& rut) override
    {
        rutBuscado = rut;
        return lista;
    }
    SesionExamen abre(const SolicitudEnSala& solicitud, bool trasladando) override
    {
        // Unless moving, an enOtraEstacion setting refuses with Tipo::EnOtraEstacion, the refusal
        // the window answers by asking whether to move the sitting.
        if (enOtraEstacion && !trasladando) {
            throw RechazoExamen(QStringLiteral("El examen de la solicitud folio %1 está abierto en la estación «sala-1».")
                                    .arg(solicitud.folio),
                                RechazoExamen::Tipo::EnOtraEstacion);
        }
        // Records the folio opened and whether it was moved, then returns the configured sitting.
        abierta = solicitud.folio;
        trasladada = trasladando;
        return sesion;
    }
    void responde(SesionExamen& s, int orden, int respuesta) override
    {
        // The failure is thrown before anything is recorded, so a lost answer leaves no trace in
        // respuestas.
        if (fallaRespuesta) {
            throw ErrorDatos(QStringLiteral("Se perdió la conexión con la base de datos"));
        }
        respuestas.push_back({orden, respuesta});
        // Each answer also records the seconds left that the window held at that moment.
        tiempos.push_back(s.segundosRestantes);
    }
    void guardaTiempo(SesionExamen& s) override { tiempos.push_back(s.segundosRestantes); }
    ResultadoExamen termina(SesionExamen& s, EstadoSesion como) override
    {
        // The mode is recorded before a possible failure, so failed attempts still count in
        // terminos.
        terminos.push_back(como);
        if (!seTermina) {
            throw std::runtime_error("El examen se trasladó a la estación «sala-2».");
        }
        ResultadoExamen r;
        // One point per right answer, passing at two: with three questions, two right pass.
        for (const PreguntaSorteada& p : s.preguntas) {
            r.puntos += p.correcta() ? 1 : 0;
        }
        r.puntosPosibles = int(s.preguntas.size());
        r.puntosAprobar = 2;
        r.aprobado = r.puntos >= r.puntosAprobar;
        r.ofreceDenegacion = segundaReprobacion;
        // Answers held by the sitting the window passed in, to see what it had when ending.
        respondidasAlTerminar = s.respondidas();
        return r;
    }

    QString claveBuena = QStringLiteral("examina1");
    std::vector<SolicitudEnSala> lista;
    SesionExamen sesion;
    QString rutBuscado;
    QString abierta;
    bool enOtraEstacion = false;
    bool trasladada = false;
    bool fallaRespuesta = false;
    bool segundaReprobacion = false;
    bool seTermina = true;
    std::vector<std::pair<int, int>> respuestas;
    std::vector<int> tiempos;
    std::vector<EstadoSesion> terminos;
    // Stays -1 until a termina call scores.
    int respondidasAlTerminar = -1;
};

class VentanaExamenTest : public ::testing::Test {
protected:
    VentanaExamenTest()
    {
        // Yesterday's and today's applications, and a third carrying an impedimento, which the
        // list shows disabled.
        SolicitudEnSala ayer{1, QStringLiteral("100"), entorno.reloj->hoy().addDays(-1), QStringLiteral("B"),
                                 GrupoExamen::NoProfesional};
        SolicitudEnSala hoy{2, QStringLiteral("101"), entorno.reloj->hoy(), QStringLiteral("B"),
                                GrupoExamen::NoProfesional};
        SolicitudEnSala esperando{3, QStringLiteral("102"), entorno.reloj->hoy(), QStringLiteral("A2"),
                                      GrupoExamen::Profesional};
        esperando.impedimento = QStringLiteral("puede rendirlo de nuevo desde el 20-12-2026");
        sala->lista = {ayer, hoy, esperando};
        sala->sesion.folio = QStringLiteral("101");
        sala->sesion.rut = QStringLiteral("11111111-1");
        sala->sesion.nombreSolicitante = QStringLiteral("Juan O'Higgins Núñez");
        sala->sesion.segundosRestantes = 600;
        for (int n = 1; n <= 3; ++n) {
            // Each question is shown in order {2, 0, 1}: shown a, b, c are the bank's third, first
            // and second, so the correct bank index 1 is shown as c.
            sala->sesion.preguntas.push_back({preguntaDePrueba(n), {2, 0, 1}, std::nullopt});
        }
        // Form_Load runs before show, once, for every test.
        ventana.Form_Load();
        ventana.show();
    }

    template <class W = QWidget>
    W& control(const QString& nombre)
    {
        return ventana.control<W>(nombre);
    }
    // A real mouse click, so the button's signals and its enabled state take part, unlike calling
    // the Cmd_ methods directly.
    void pulsa(const QString& boton) { QTest::mouseClick(&control<QPushButton>(boton), Qt::LeftButton); }

    void abreSesion()
    {
        // Tests that expect opening to be refused call the unchecked helper directly.
        abreSesionSinComprobar();
        ASSERT_EQ(ventana.paso(), VentanaExamen::Paso::Sesion);
    }
    // The examiner logs in, gives the RUT and starts today's application.
    void abreSesionSinComprobar()
    {
        control<QLineEdit>(QStringLiteral("Text_Usuario")).setText(QStringLiteral("ana"));
        control<QLineEdit>(QStringLiteral("Text_Clave")).setText(sala->claveBuena);
        pulsa(QStringLiteral("Cmd_Ingresar"));
        ASSERT_EQ(ventana.paso(), VentanaExamen::Paso::Solicitud);
        control<QLineEdit>(QStringLiteral("Text_Rut")).setText(QStringLiteral(" 11111111-1 "));
        pulsa(QStringLiteral("Cmd_Buscar"));
        // Comenzar opens the row the search selected, today's application.
        pulsa(QStringLiteral("Cmd_Comenzar"));
    }
    void avanza(int segundos)
    {
        // Moves the fake clock, then runs one tic so the window sees the whole jump at once.
        entorno.reloj->momento = entorno.reloj->momento.addSecs(segundos);
        ventana.tic();
    }
    QString texto(const QString& etiqueta) { return control<QLabel>(etiqueta).text(); }

    Entorno entorno;
    // Declared before ventana, so it exists when ventana is built with it.
    std::shared_ptr<SalaFalsa> sala = std::make_shared<SalaFalsa>();
    VentanaExamen ventana{entorno.app(), sala};
};

TEST_F(VentanaExamenTest, ElExaminadorIngresaYEligeLaSolicitudDeHoy)
{
    control<QLineEdit>(QStringLiteral("Text_Usuario")).setText(QStringLiteral("ana"));
    control<QLineEdit>(QStringLiteral("Text_Clave")).setText(QStringLiteral("otra99"));
    pulsa(QStringLiteral("Cmd_Ingresar"));
    // A wrong password keeps the Ingreso step, shows the refusal and clears the password field.
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Ingreso);
    EXPECT_EQ(texto(QStringLiteral("Lbl_AvisoIngreso")), QStringLiteral("Clave del usuario no es aceptada"));
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("Text_Clave")).text().isEmpty());

    control<QLineEdit>(QStringLiteral("Text_Clave")).setText(sala->claveBuena);
    pulsa(QStringLiteral("Cmd_Ingresar"));
    ASSERT_EQ(ventana.paso(), VentanaExamen::Paso::Solicitud);
    pulsa(QStringLiteral("Cmd_Buscar"));
    // Searching with an empty RUT shows this prompt.
    EXPECT_EQ(texto(QStringLiteral("Lbl_AvisoSolicitud")), QStringLiteral("Escriba el RUT del postulante."));

    control<QLineEdit>(QStringLiteral("Text_Rut")).setText(QStringLiteral("11111111-1"));
    pulsa(QStringLiteral("Cmd_Buscar"));
    auto& lista = control<QListWidget>(QStringLiteral("Lst_Solicitudes"));
    ASSERT_EQ(lista.count(), 3);
    // The search selects today's row; the row with an impedimento is disabled, and choosing it
    // disables Comenzar.
    EXPECT_EQ(lista.currentRow(), 1);
    EXPECT_FALSE(lista.item(2)->flags() & Qt::ItemIsEnabled);
    lista.setCurrentRow(2);
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("Cmd_Comenzar")).isEnabled());
    lista.setCurrentRow(0);
    pulsa(QStringLiteral("Cmd_Comenzar"));
    // Yesterday's application can still be chosen and opened.
    EXPECT_EQ(sala->abierta, QStringLiteral("100"));
    EXPECT_EQ(texto(QStringLiteral("Lbl_Numero")), QStringLiteral("Pregunta 1 de 3"));
    // 600 seconds are shown as 10:00.
    EXPECT_EQ(texto(QStringLiteral("Lbl_Tiempo")), QStringLiteral("Tiempo: 10:00"));
}

// A sitting open on another workstation is moved here only when the
// examiner says so (the question's default is No).
TEST_F(VentanaExamenTest, UnExamenAbiertoEnOtraEstacionSeTrasladaSoloSiElExaminadorLoPide)
{
    sala->enOtraEstacion = true;
    // Answering No keeps the Solicitud step and opens nothing; the box names the station holding
    // the sitting.
    entorno.mensajes->responde(Respuesta::No);
    abreSesionSinComprobar();
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Solicitud);
    ASSERT_FALSE(entorno.mensajes->cajas.empty());
    EXPECT_EQ(entorno.mensajes->cajas.back().botones, Botones::SiNoPorOmisionNo);
    EXPECT_TRUE(entorno.mensajes->cajas.back().texto.contains("«sala-1»"));
    EXPECT_TRUE(sala->abierta.isEmpty());

    entorno.mensajes->responde(Respuesta::Si);
    // With Si, Comenzar opens the sitting again with the move requested.
    pulsa(QStringLiteral("Cmd_Comenzar"));
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Sesion);
    EXPECT_TRUE(sala->trasladada);
    EXPECT_EQ(sala->abierta, QStringLiteral("101"));
}

TEST_F(VentanaExamenTest, ConElTecladoResponde)
{
    abreSesion();
    // Letters and digits both pick a shown alternative: B gives index 1 and 3 gives index 2, as
    // recorded below.
    QTest::keyClick(&ventana, Qt::Key_B);
    QTest::keyClick(&ventana, Qt::Key_Right);
    QTest::keyClick(&ventana, Qt::Key_3);
    QTest::keyClick(&ventana, Qt::Key_D);  // a question of three alternatives has no d
    QTest::keyClick(&ventana, Qt::Key_Left);
    QTest::keyClick(&ventana, Qt::Key_A);  // changes the first answer
    const std::vector<std::pair<int, int>> esperadas{{0, 1}, {1, 2}, {0, 0}};
    // Each pick goes to the service as (question, shown index); changing the first question's
    // answer sends a new pair instead of editing the old one.
    EXPECT_EQ(sala->respuestas, esperadas);
    EXPECT_EQ(texto(QStringLiteral("Lbl_Respondidas")), QStringLiteral("Respondidas: 2 de 3"));
    auto& vista = *ventana.findChild<VistaPregunta*>();
    EXPECT_TRUE(vista.boton(0).isChecked());
    EXPECT_FALSE(vista.boton(1).isChecked());
    // Shown first is the bank's third alternative.
    EXPECT_EQ(vista.boton(0).texto(), QStringLiteral("Tercera"));
    // The fourth button is hidden for three alternatives.
    EXPECT_FALSE(vista.boton(3).isVisible());

    entorno.mensajes->responde(Respuesta::Si);
    pulsa(QStringLiteral("Cmd_Terminar"));
    ASSERT_EQ(entorno.mensajes->cajas.size(), 1u);
    // Terminar first warns about the unanswered question and ends only after Si.
    EXPECT_TRUE(entorno.mensajes->cajas[0].texto.startsWith(QStringLiteral("Queda sin responder la pregunta 3.")));
    EXPECT_EQ(sala->terminos, std::vector<EstadoSesion>{EstadoSesion::Terminada});
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Resultado);
}

TEST_F(VentanaExamenTest, ConElRatonRespondeYTerminarNombraLasQueFaltan)
{
    abreSesion();
    auto& vista = *ventana.findChild<VistaPregunta*>();
    // Clicking the third shown button answers 2, and the time recorded with it is the untouched
    // 600.
    QTest::mouseClick(&vista.boton(2), Qt::LeftButton);
    pulsa(QStringLiteral("Cmd_Siguiente"));
    EXPECT_EQ(texto(QStringLiteral("Lbl_Numero")), QStringLiteral("Pregunta 2 de 3"));
    EXPECT_EQ(sala->respuestas, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(sala->tiempos, std::vector<int>{600});

    entorno.mensajes->responde(Respuesta::No);
    pulsa(QStringLiteral("Cmd_Terminar"));
    // With No, the warning listing both unanswered questions ends nothing.
    EXPECT_TRUE(entorno.mensajes->cajas.back().texto.startsWith(
        QStringLiteral("Quedan 2 preguntas sin responder: 2 y 3.")));
    EXPECT_TRUE(sala->terminos.empty());
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Sesion);
}

TEST_F(VentanaExamenTest, UnaRespuestaQueNoSeGuardoNoSeMuestraElegida)
{
    abreSesion();
    sala->fallaRespuesta = true;
    entorno.mensajes->esperaCriticos();
    QTest::keyClick(&ventana, Qt::Key_A);
    // When the store fails, the button is not shown chosen, the sitting counts no answer and one
    // box reports the failure.
    EXPECT_FALSE(ventana.findChild<VistaPregunta*>()->boton(0).isChecked());
    EXPECT_EQ(ventana.sesion()->respondidas(), 0);
    EXPECT_EQ(entorno.mensajes->cajas.size(), 1u);
}

TEST_F(VentanaExamenTest, DuranteElExamenNadaCierraLaVentana)
{
    abreSesion();
    // close(), Escape, the window manager's close event, reject() and F1 each leave the sitting
    // open.
    EXPECT_FALSE(ventana.close());
    QTest::keyClick(&ventana, Qt::Key_Escape);
    QCloseEvent altF4;  // what the window manager sends for Alt+F4 or the close box
    QCoreApplication::sendEvent(&ventana, &altF4);
    EXPECT_FALSE(altF4.isAccepted());
    ventana.reject();
    {
        const TeclaAyuda ayuda(entorno.app());
        QTest::keyClick(&ventana, Qt::Key_F1);
    }
    // The help key opens no address while a sitting runs.
    EXPECT_TRUE(entorno.procesos->direcciones.isEmpty());
    EXPECT_TRUE(ventana.isVisible());
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Sesion);
    EXPECT_TRUE(control<QLabel>(QStringLiteral("Lbl_Nota")).isVisible());
    EXPECT_TRUE(sala->terminos.empty());

    // The result is the applicant's until the examiner comes.
    entorno.mensajes->responde(Respuesta::Si);
    pulsa(QStringLiteral("Cmd_Terminar"));
    // Even after the result, only the examiner's review lets the window close.
    EXPECT_FALSE(ventana.close());
    // The examiner with the password reviews; the window may close then.
    pulsa(QStringLiteral("Cmd_ExaminadorResultado"));
    control<QLineEdit>(QStringLiteral("Text_ClaveExaminador")).setText(sala->claveBuena);
    pulsa(QStringLiteral("Cmd_ConfirmaClave"));
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Revision);
    EXPECT_TRUE(ventana.close());
}

TEST_F(VentanaExamenTest, ElTiempoSeGuardaYAlAgotarseTerminaConLasRespuestasDadas)
{
    sala->sesion.segundosRestantes = 40;  // a resumed sitting keeps the time it had
    sala->sesion.preguntas[0].respuesta = 1;
    abreSesion();
    // The first question is already answered, so the window opens at the second.
    EXPECT_EQ(texto(QStringLiteral("Lbl_Numero")), QStringLiteral("Pregunta 2 de 3"));
    avanza(VentanaExamen::SegundosEntreGuardados);
    // From 40 seconds left, 25 after one interval means SegundosEntreGuardados is 15, and each
    // save records the time left.
    EXPECT_EQ(sala->tiempos, std::vector<int>{25});
    EXPECT_EQ(texto(QStringLiteral("Lbl_Tiempo")), QStringLiteral("Tiempo: 0:25"));
    QTest::keyClick(&ventana, Qt::Key_C);
    avanza(30);
    // 30 more seconds pass zero, so the window ends the sitting as TiempoAgotado with the two
    // answers.
    EXPECT_EQ(sala->terminos, std::vector<EstadoSesion>{EstadoSesion::TiempoAgotado});
    EXPECT_EQ(sala->respondidasAlTerminar, 2);
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Resultado);
    EXPECT_TRUE(texto(QStringLiteral("Lbl_Puntos")).startsWith(QStringLiteral("Se agotó el tiempo.")));
    QTest::keyClick(&ventana, Qt::Key_A);
    avanza(30);
    // After the end, further keys and ticks neither answer nor end the sitting again.
    EXPECT_EQ(sala->terminos.size(), 1u);
    EXPECT_EQ(sala->respuestas.size(), 1u);
}

TEST_F(VentanaExamenTest, ElExaminadorCierraElExamenConSuClave)
{
    abreSesion();
    pulsa(QStringLiteral("Cmd_Examinador"));
    ASSERT_EQ(ventana.paso(), VentanaExamen::Paso::Clave);
    control<QLineEdit>(QStringLiteral("Text_ClaveExaminador")).setText(QStringLiteral("nolase"));
    pulsa(QStringLiteral("Cmd_ConfirmaClave"));
    // A wrong password keeps the Clave step, and the window still cannot close.
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Clave);
    EXPECT_FALSE(ventana.close());
    pulsa(QStringLiteral("Cmd_VolverClave"));
    // Volver returns to the running sitting without ending it.
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Sesion);

    pulsa(QStringLiteral("Cmd_Examinador"));
    control<QLineEdit>(QStringLiteral("Text_ClaveExaminador")).setText(sala->claveBuena);
    pulsa(QStringLiteral("Cmd_ConfirmaClave"));
    EXPECT_EQ(sala->terminos, std::vector<EstadoSesion>{EstadoSesion::CerradaPorExaminador});
    // With the right password the sitting ends as closed by the examiner, and the sheet records
    // that state.
    EXPECT_EQ(ventana.hoja().estado, EstadoSesion::CerradaPorExaminador);
}

TEST_F(VentanaExamenTest, LaRevisionMuestraLaErradaConLaCorrectaYLaHojaSeImprime)
{
    // The fake then offers the denial, which the review names with reason 05.
    sala->segundaReprobacion = true;
    abreSesion();
    QTest::keyClick(&ventana, Qt::Key_C);  // shown c is the bank's b: right
    QTest::keyClick(&ventana, Qt::Key_Right);
    QTest::keyClick(&ventana, Qt::Key_A);  // shown a is the bank's c: wrong
    entorno.mensajes->responde(Respuesta::Si);
    pulsa(QStringLiteral("Cmd_Terminar"));
    pulsa(QStringLiteral("Cmd_ExaminadorResultado"));
    control<QLineEdit>(QStringLiteral("Text_ClaveExaminador")).setText(sala->claveBuena);
    pulsa(QStringLiteral("Cmd_ConfirmaClave"));
    const QString revision = ventana.findChild<QTextBrowser*>()->toPlainText();
    EXPECT_TRUE(revision.contains(QStringLiteral("Juan O'Higgins Núñez")));
    // The wrong answer shows what was chosen and the right alternative, both by shown letter.
    EXPECT_TRUE(revision.contains(QStringLiteral("Respondió: a) Tercera\nCorrecta: c) Segunda")));
    EXPECT_TRUE(revision.contains(QStringLiteral("Respondió: sin responder")));
    // The question answered right is not listed.
    EXPECT_FALSE(revision.contains(QStringLiteral("1. Pregunta")));
    EXPECT_TRUE(revision.contains(QStringLiteral("corresponde la denegación con el motivo \"05 Reprobar examen "
                                                 "teórico\"")));

    pulsa(QStringLiteral("Cmd_Imprimir"));
    EXPECT_EQ(entorno.impresora->documentosTerminados, 1);
    QStringList impresos;
    for (const auto& t : entorno.impresora->textos) {
        impresos << t.texto;
    }
    EXPECT_TRUE(impresos.contains(QStringLiteral("Postulante: Juan O'Higgins Núñez")));
    // The printed sheet carries the applicant and the missed question's code.
    EXPECT_TRUE(impresos.contains(QStringLiteral("P002")));
}

TEST_F(VentanaExamenTest, UnCierrePorTiempoQueFallaSeReintentaCadaTanto)
{
    abreSesion();
    sala->seTermina = false;
    entorno.mensajes->esperaCriticos();
    avanza(600);
    // The failed time-out ending is tried once and not again a second later.
    EXPECT_EQ(sala->terminos.size(), 1u);
    avanza(1);
    EXPECT_EQ(sala->terminos.size(), 1u);
    sala->seTermina = true;
    // After one more save interval it is tried again and succeeds.
    avanza(VentanaExamen::SegundosEntreGuardados);
    EXPECT_EQ(sala->terminos.size(), 2u);
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Resultado);
}

// A sitting that can no longer end here does not hold the window: the
// examiner leaves it as stored.
TEST_F(VentanaExamenTest, UnExamenQueNoSePuedeCerrarLoDejaElExaminador)
{
    abreSesion();
    sala->seTermina = false;
    pulsa(QStringLiteral("Cmd_Examinador"));
    control<QLineEdit>(QStringLiteral("Text_ClaveExaminador")).setText(sala->claveBuena);
    entorno.mensajes->esperaCriticos();
    entorno.mensajes->responde(Respuesta::No);
    pulsa(QStringLiteral("Cmd_ConfirmaClave"));
    // With No the sitting stays, and so does the lock on closing.
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Sesion);
    EXPECT_FALSE(ventana.close());

    pulsa(QStringLiteral("Cmd_Examinador"));
    control<QLineEdit>(QStringLiteral("Text_ClaveExaminador")).setText(sala->claveBuena);
    entorno.mensajes->esperaCriticos();
    entorno.mensajes->responde(Respuesta::Si);
    pulsa(QStringLiteral("Cmd_ConfirmaClave"));
    // With Si the examiner leaves the sitting as stored: the window drops it, returns to Solicitud
    // and may close.
    EXPECT_EQ(ventana.paso(), VentanaExamen::Paso::Solicitud);
    EXPECT_EQ(ventana.sesion(), nullptr);
    EXPECT_TRUE(ventana.close());
}

}  // namespace
