#include "capturas.h"
#include "plataforma/caja_fecha.h"
#include "entorno.h"
#include "prueba.h"
#include "shell/form_menu_licencia.h"
#include "cuentas/bitacora.h"
#include "cuentas/clave.h"
#include "cuentas/cuentas_servidor.h"
#include "datos/recordset.h"
#include "cuentas/form_usuario.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>

namespace {

// The login form over a database with one user, "ana" / "abc123".
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        FlagsAcceso accesos = Entorno::todosLosAccesos();
        accesos[6] = 0;
        e.agregaUsuario("ana", "abc123", "Ana Rojas", accesos);
        e.fijaJefe(QString("JEFE DE TRANSITO").leftJustified(25));
        forma = &e.app().forma<Form_Usuario>();
    }

    template <class W>
    W* control(const char* nombre)
    {
        auto* w = forma->findChild<W*>(nombre);
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }

    void ingresa(const QString& usuario, const QString& clave)
    {
        control<QLineEdit>("Text_Usuario")->setText(usuario);
        control<QLineEdit>("Text_Clave")->setText(clave);
        control<QPushButton>("Cmd_ValidaUsuario")->click();
    }

    QStringList saludoVisible()
    {
        QStringList visibles;
        for (const char* nombre : {"Label_Saludos", "Label_Buenos_Dias", "Label_Usuario_Dias",
                                   "Label_Buenas_Tardes", "Label_Usuario_Tardes",
                                   "Label_Buenas_Noches", "Label_Usuario_Noches"}) {
            if (!control<QLabel>(nombre)->isHidden()) {
                visibles << nombre;
            }
        }
        return visibles;
    }

    bool continuarVisible() { return !control<QPushButton>("Cmd_Continuar")->isHidden(); }
    bool servidor() { return CuentasDelServidor(e.conexion()); }

    QStringList accionesDeLaBitacora()
    {
        QStringList acciones;
        LeeBitacora(e.conexion(), {}, {}, {}, [&](const EntradaBitacora& entrada) {
            acciones << entrada.usuario + " " + entrada.accion;
        });
        return acciones;
    }

    Entorno e;
    Form_Usuario* forma = nullptr;
};

}  // namespace

TEST_F(Login, AlCargarSoloUsuarioClaveYBotones)
{
    EXPECT_EQ(forma->windowTitle(), "Sistema de Acceso al Sistema de Licencias de Conducir");
    EXPECT_TRUE(saludoVisible().isEmpty());
    EXPECT_FALSE(continuarVisible());
    for (const char* oculto : {"Shp_Tiempos", "Lbl_Fecha", "Lbl_Hora", "DTP_Fecha", "DTP_Hora"}) {
        EXPECT_TRUE(control<QWidget>(oculto)->isHidden()) << oculto;
    }
    EXPECT_EQ(control<CajaFecha>("DTP_Fecha")->date(), e.reloj->momento.date());
    EXPECT_EQ(control<QTimeEdit>("DTP_Hora")->time(), e.reloj->momento.time());
    EXPECT_EQ(control<QLineEdit>("Text_Usuario")->maxLength(), 15);
    EXPECT_EQ(control<QLineEdit>("Text_Clave")->maxLength(), 64);
    EXPECT_EQ(control<QLineEdit>("Text_Clave")->echoMode(), QLineEdit::Password);
}

TEST_F(Login, ClaveCorrectaLlenaElEstadoCompartidoYMuestraContinuar)
{
    ingresa("ana", "abc123");
    EXPECT_TRUE(e.mensajes->cajas.empty());
    EXPECT_EQ(e.app().UsuarioActual.texto(), QString("ana").leftJustified(15));
    EXPECT_EQ(e.app().FirmaJefe.recortado(), "JEFE DE TRANSITO");
    EXPECT_TRUE(e.app().tieneAcceso(Acceso::Registrar));
    EXPECT_FALSE(e.app().tieneAcceso(7));
    EXPECT_TRUE(continuarVisible());
    EXPECT_EQ(control<QLabel>("Label_Usuario_Dias")->text(), "Ana Rojas");
    for (const char* visible : {"Shp_Tiempos", "Lbl_Fecha", "Lbl_Hora", "DTP_Fecha", "DTP_Hora"}) {
        EXPECT_FALSE(control<QWidget>(visible)->isHidden()) << visible;
    }
}

TEST_F(Login, LosTresMensajesYLoQueDejaCadaUno)
{
    forma->show();
    ingresa("ana", "abc12");
    ingresa("ana", "ABC123");
    EXPECT_EQ(e.mensajes->textos(),
              QStringList({"La clave debe ser de 6 caracteres", "Clave del usuario no es aceptada"}));
    // A refused password keeps the user name of the row but grants nothing.
    EXPECT_EQ(e.app().UsuarioActual.recortado(), "ana");
    EXPECT_FALSE(e.app().tieneAcceso(Acceso::Registrar));
    EXPECT_FALSE(continuarVisible());
    EXPECT_TRUE(forma->isVisible());

    // A name with an apostrophe is looked up like any other: not found. A
    // server tells an unknown account from a wrong password to nobody.
    ingresa("o'brien", "abc123");
    EXPECT_EQ(e.mensajes->cajas.back().botones, Botones::Aceptar);
    EXPECT_EQ(e.mensajes->cajas.back().icono, Icono::Ninguno);
    if (servidor()) {
        EXPECT_EQ(e.mensajes->textos().last(), "Clave del usuario no es aceptada");
        EXPECT_TRUE(forma->isVisible());
    } else {
        EXPECT_EQ(e.mensajes->textos().last(), "Usuario no se encuentra registrado");
        EXPECT_FALSE(forma->isVisible());  // the login closes: the program ends
    }
}

TEST_F(Login, UnaClaveLargaConAcentosEntraYCadaIngresoQuedaEnLaBitacora)
{
    const QString larga = QString::fromUtf8("ñandú-del-año ").repeated(5).left(64);
    e.agregaUsuario("jose", larga, "José Núñez");
    ingresa("jose", larga.left(63));
    ingresa("jose", larga);
    EXPECT_EQ(e.mensajes->textos(), QStringList({"Clave del usuario no es aceptada"}));
    EXPECT_TRUE(continuarVisible());
    if (servidor()) {
        // The server keeps the refused try in its own log.
        EXPECT_EQ(accionesDeLaBitacora().filter("Ingreso"), QStringList({"jose Ingreso"}));
    } else {
        EXPECT_EQ(accionesDeLaBitacora().filter("Ingreso"),
                  QStringList({"jose Ingreso rechazado", "jose Ingreso"}));
    }
}

TEST_F(Login, SaludoSegunLaHora)
{
    const struct {
        QTime hora;
        QStringList visibles;
    } casos[] = {
        {QTime(11, 59), {"Label_Saludos", "Label_Buenos_Dias", "Label_Usuario_Dias"}},
        {QTime(12, 30), {"Label_Saludos"}},
        {QTime(13, 0), {"Label_Saludos", "Label_Buenas_Tardes", "Label_Usuario_Tardes"}},
        {QTime(19, 59), {"Label_Saludos", "Label_Buenas_Tardes", "Label_Usuario_Tardes"}},
        {QTime(20, 0), {"Label_Saludos", "Label_Buenas_Noches", "Label_Usuario_Noches"}},
    };
    for (const auto& caso : casos) {
        e.reloj->momento.setTime(caso.hora);
        forma->Text_Usuario_LostFocus();
        ingresa("ana", "abc123");
        EXPECT_EQ(saludoVisible(), caso.visibles) << caso.hora.toString().toStdString();
    }
}

TEST_F(Login, DejarElUsuarioOcultaSaludoYContinuar)
{
    ingresa("ana", "abc123");
    ASSERT_TRUE(continuarVisible());
    forma->Text_Usuario_LostFocus();
    EXPECT_TRUE(saludoVisible().isEmpty());
    EXPECT_FALSE(continuarVisible());
    EXPECT_FALSE(control<QWidget>("DTP_Fecha")->isHidden());
}

TEST_F(Login, EnterYFlechaAbajoPasanAlControlSiguiente)
{
    forma->show();
    QApplication::setActiveWindow(forma);
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma));
    auto* usuario = control<QLineEdit>("Text_Usuario");
    auto* clave = control<QLineEdit>("Text_Clave");
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}) {
        usuario->setFocus();
        QTest::keyClick(usuario, tecla);
        EXPECT_EQ(QApplication::focusWidget(), clave) << tecla;
    }
    // Leaving the user box by the keyboard also asks for a new check.
    EXPECT_FALSE(continuarVisible());
}

TEST_F(Login, ClaveConAsteriscosFechaYHoraDeUnaTeclaYBotonesQuietos)
{
    forma->show();
    QApplication::setActiveWindow(forma);
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma));
    const QRect salir = control<QPushButton>("Cmd_Salir")->geometry();
    GuardaCaptura(*forma, "login_antes");
    QTest::keyClicks(control<QLineEdit>("Text_Usuario"), "ana");
    QTest::keyClicks(control<QLineEdit>("Text_Clave"), "abc123");
    QTest::mouseClick(control<QPushButton>("Cmd_ValidaUsuario"), Qt::LeftButton);
    ASSERT_TRUE(continuarVisible());
    GuardaCaptura(*forma, "login_despues");
    EXPECT_EQ(control<QLineEdit>("Text_Clave")->displayText(), "******");
    EXPECT_EQ(control<QPushButton>("Cmd_Salir")->geometry(), salir);
    // Each caption has room in its button: a capital letter's width at
    // least on either side, also at the form's smallest size.
    forma->resize(forma->minimumSizeHint());
    QApplication::processEvents();
    for (const char* nombre : {"Cmd_ValidaUsuario", "Cmd_Continuar", "Cmd_Salir"}) {
        auto* boton = control<QPushButton>(nombre);
        const QFontMetrics medidas = boton->fontMetrics();
        EXPECT_GE(boton->width() - medidas.horizontalAdvance(boton->text()), 2 * medidas.horizontalAdvance('M'))
            << nombre;
    }

    auto* fecha = control<CajaFecha>("DTP_Fecha");
    auto* hora = control<QTimeEdit>("DTP_Hora");
    fecha->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QApplication::focusWidget() == hora || hora->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>("Cmd_Salir"));

    control<QLineEdit>("Text_Usuario")->setFocus();
    control<QLineEdit>("Text_Clave")->setFocus();
    EXPECT_FALSE(continuarVisible());
    EXPECT_EQ(control<QPushButton>("Cmd_Salir")->geometry(), salir);
}

TEST_F(Login, ContinuarFijaElRelojSoloSiSeCambioYAbreElMenu)
{
    ingresa("ana", "abc123");
    control<QPushButton>("Cmd_Continuar")->click();
    EXPECT_TRUE(e.relojSistema->fechas.empty());
    EXPECT_TRUE(e.relojSistema->horas.empty());
    EXPECT_EQ(e.ventanas->modales, QStringList({"Form_MenuLicencia"}));

    control<QTimeEdit>("DTP_Hora")->setTime(QTime(8, 15));
    control<QPushButton>("Cmd_Continuar")->click();
    EXPECT_TRUE(e.relojSistema->fechas.empty());
    ASSERT_EQ(e.relojSistema->horas.size(), 1u);
    EXPECT_EQ(e.relojSistema->horas[0], QTime(8, 15));

    // Once applied, the same picker values do not set the clock again.
    control<QPushButton>("Cmd_Continuar")->click();
    EXPECT_EQ(e.relojSistema->horas.size(), 1u);

    control<CajaFecha>("DTP_Fecha")->setDate(QDate(2026, 12, 9));
    e.relojSistema->permite = false;
    control<QPushButton>("Cmd_Continuar")->click();
    ASSERT_EQ(e.relojSistema->fechas.size(), 1u);
    EXPECT_EQ(e.relojSistema->fechas[0], QDate(2026, 12, 9));
    EXPECT_EQ(e.mensajes->textos(), QStringList({"No fue posible cambiar la fecha y hora del sistema"}));
    EXPECT_EQ(e.ventanas->modales.size(), 4);  // the menu opens all the same
    EXPECT_FALSE(e.app().cargada<Form_MenuLicencia>());  // unloaded when it closed
}

TEST_F(Login, UnaFechaDelSistemaMalEscritaNoCambiaElReloj)
{
    ingresa("ana", "abc123");
    auto* fecha = control<CajaFecha>("DTP_Fecha");
    fecha->selectAll();
    QTest::keyClicks(fecha, "30-02-2026");
    control<QPushButton>("Cmd_Continuar")->click();
    EXPECT_EQ(e.mensajes->textos(), QStringList({"Fecha del sistema: «30-02-2026» no es una fecha: escríbala "
                                                 "como DD-MM-AAAA, por ejemplo 15-05-2011."}));
    EXPECT_TRUE(e.relojSistema->fechas.empty());
    EXPECT_TRUE(e.ventanas->modales.isEmpty());

    fecha->selectAll();
    QTest::keyClicks(fecha, "09122026");
    control<QPushButton>("Cmd_Continuar")->click();
    ASSERT_EQ(e.relojSistema->fechas.size(), 1u);
    EXPECT_EQ(e.relojSistema->fechas[0], QDate(2026, 12, 9));
}

TEST_F(Login, SinJefeLaFirmaQuedaEnBlanco)
{
    e.conexion().ejecuta("DELETE FROM TJefe");
    ingresa("ana", "abc123");
    EXPECT_TRUE(e.app().FirmaJefe.enBlanco());
    EXPECT_EQ(e.app().FirmaJefe.texto().size(), 25);
}

TEST(LoginSinUsuarios, UnaBaseNuevaDiceComoAgregarElPrimeroYNoCierra)
{
    Entorno e;
    if (CuentasDelServidor(e.conexion())) {
        GTEST_SKIP() << "en un servidor la sesión se abre al ingresar: el servidor rechaza la cuenta";
    }
    Form_Usuario& login = e.app().forma<Form_Usuario>();
    login.show();
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    const MensajesFalsos::Caja aviso = e.mensajes->cajas[0];
    EXPECT_EQ(aviso.icono, Icono::Informacion);
    EXPECT_TRUE(aviso.texto.contains("no tiene usuarios")) << aviso.texto.toStdString();
    EXPECT_TRUE(aviso.texto.contains(e.origen().nombreVisible()));
    EXPECT_TRUE(aviso.texto.contains("licencias usuario agregar USUARIO --nombre \"NOMBRE\" "
                                     "--accesos todos --db " + e.origen().descripcion()))
        << aviso.texto.toStdString();

    // A name typed before anyone was added gets the same notice; the form stays.
    login.findChild<QLineEdit*>("Text_Usuario")->setText("ana");
    login.findChild<QLineEdit*>("Text_Clave")->setText("abc123");
    login.findChild<QPushButton*>("Cmd_ValidaUsuario")->click();
    EXPECT_EQ(e.mensajes->textos(), QStringList({aviso.texto, aviso.texto}));
    EXPECT_TRUE(login.isVisible());

    // Once the IT staff added the user, the same window lets the clerk in.
    e.agregaUsuario("ana", "abc123", "Ana Rojas");
    login.findChild<QPushButton*>("Cmd_ValidaUsuario")->click();
    EXPECT_FALSE(login.findChild<QPushButton*>("Cmd_Continuar")->isHidden());
    EXPECT_EQ(e.mensajes->cajas.size(), 2u);
}

TEST(LoginEnArchivo, TrasCincoClavesRechazadasEsperaTreintaSegundosAunqueElProgramaSeReinicie)
{
    QTemporaryDir carpeta;
    const OrigenDatos origen = OrigenDatos::sqlite(carpeta.filePath("licencias.sqlite"));
    const QDateTime inicio(QDate(2026, 12, 10), QTime(10, 30));
    const auto intenta = [&](int segundos, const QString& clave) {
        Entorno e(origen, true);
        e.reloj->momento = inicio.addSecs(segundos);
        Form_Usuario& login = e.app().forma<Form_Usuario>();
        login.findChild<QLineEdit*>("Text_Usuario")->setText("ana");
        login.findChild<QLineEdit*>("Text_Clave")->setText(clave);
        login.findChild<QPushButton*>("Cmd_ValidaUsuario")->click();
        return e.mensajes->textos().value(0, "entra");
    };
    {
        Entorno preparada(origen, true);
        preparada.agregaUsuario("ana", "abc123", "Ana Rojas");
    }
    for (int i = 0; i < FallasAntesDeEsperar; ++i) {
        EXPECT_EQ(intenta(i, "xyz789"), "Clave del usuario no es aceptada");
    }
    // Each try a new start of the program; the right password waits too.
    const QString espera = "Demasiados intentos fallidos con el usuario ana: espere %1 segundos antes de "
                           "volver a intentarlo.";
    EXPECT_EQ(intenta(5, "abc123"), espera.arg(29));
    EXPECT_EQ(intenta(33, "abc123"), espera.arg(1));
    EXPECT_EQ(intenta(34, "abc123"), "entra");
    // A login clears the count: one more refusal does not make anyone wait.
    EXPECT_EQ(intenta(35, "xyz789"), "Clave del usuario no es aceptada");
    EXPECT_EQ(intenta(36, "abc123"), "entra");
}

TEST(LoginEnArchivo, UnaClaveGuardadaEnLaFormaAnteriorEntraUnaVezYQuedaComoHash)
{
    Entorno e;
    if (CuentasDelServidor(e.conexion())) {
        GTEST_SKIP() << "en un servidor la clave la revisa el servidor";
    }
    e.agregaUsuario("ana", "qwerty", "Ana Rojas");
    e.conexion().ejecuta("UPDATE TUsuarios SET Clave = ? WHERE usuario = 'ana'", {*CodificaClave("abc123")});
    Form_Usuario& login = e.app().forma<Form_Usuario>();
    login.findChild<QLineEdit*>("Text_Usuario")->setText("ana");
    login.findChild<QLineEdit*>("Text_Clave")->setText("abc123");
    login.findChild<QPushButton*>("Cmd_ValidaUsuario")->click();
    EXPECT_TRUE(e.mensajes->textos().isEmpty()) << e.mensajes->textos().join(" / ").toStdString();
    const QString guardada = e.conexion().consulta("SELECT Clave FROM TUsuarios WHERE usuario = 'ana'").texto("Clave");
    EXPECT_TRUE(guardada.startsWith("$argon2id$")) << guardada.toStdString();
    EXPECT_EQ(ComparaClave("abc123", guardada), ComparacionClave::Coincide);
    EXPECT_EQ(ComparaClave("abc124", guardada), ComparacionClave::NoCoincide);
}

TEST(LoginEnServidor, UnaDireccionSinCuentaAbreLaSesionDelFuncionarioAlIngresar)
{
    Entorno preparada;
    if (preparada.origen().motor != OrigenDatos::Motor::PostgreSQL) {
        GTEST_SKIP() << "la cuenta en la dirección es de PostgreSQL";
    }
    preparada.agregaUsuario("ana", "abc123", "Ana Rojas");
    OrigenDatos sinCuenta = preparada.origen();
    sinCuenta.usuario.clear();

    Entorno e(sinCuenta, false);
    Form_Usuario& login = e.app().forma<Form_Usuario>();
    EXPECT_TRUE(e.mensajes->cajas.empty()) << e.mensajes->textos().join(" / ").toStdString();
    EXPECT_FALSE(e.app().tieneConexion());
    login.findChild<QLineEdit*>("Text_Usuario")->setText("ana");
    login.findChild<QLineEdit*>("Text_Clave")->setText("abc123");
    login.findChild<QPushButton*>("Cmd_ValidaUsuario")->click();
    EXPECT_FALSE(login.findChild<QPushButton*>("Cmd_Continuar")->isHidden());
    EXPECT_EQ(e.conexion().consulta("SELECT session_user AS u").texto("u"), "ana");
}

// A long name in the greeting is shown whole, wrapped in its half of the form.
TEST_F(Login, UnNombreLargoSeSaludaCompleto)
{
    const QString nombre = QString::fromUtf8("María Ignacia de los Ángeles Fernández Valenzuela");
    e.agregaUsuario("maria", "abc123", nombre);
    forma->show();
    ingresa("maria", "abc123");
    QCoreApplication::processEvents();
    const QStringList visibles = saludoVisible().filter("Label_Usuario_");
    ASSERT_EQ(visibles.size(), 1);
    const QLabel* saludo = control<QLabel>(visibles.front().toLatin1().constData());
    EXPECT_EQ(saludo->text(), nombre);
    const QRect necesario = saludo->fontMetrics().boundingRect(QRect(0, 0, saludo->width(), 10000),
                                                               Qt::TextWordWrap, nombre);
    EXPECT_LE(necesario.width(), saludo->width());
    EXPECT_LE(necesario.height(), saludo->height());
}
