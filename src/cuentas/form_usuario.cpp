/*
 * Builds the login window and drives the login. Form_Load opens the data source, or, for a
 * PostgreSQL source that names no account of its own, only checks that the server answers, so the
 * session can open later with the clerk's own account. The validate button then checks the typed
 * name and password, either by opening that session on the server or against TUsuarios through
 * CompruebaIngreso. A login that passes goes through aceptaIngreso, which stores the user and
 * access flags on the application, greets by the hour and shows Continuar with the date and time
 * pickers. Continuar sets the computer's clock only from pickers the clerk changed, then opens the
 * license menu modally; leaving the name box hides Continuar again, so a changed name must be
 * validated anew.
 */
#include "cuentas/form_usuario.h"

#include "plataforma/caja_fecha.h"
#include "plataforma/tecla_como_tab.h"
#include "shell/aplicacion.h"
#include "cuentas/clave.h"
#include "cuentas/cuentas_servidor.h"
#include "shell/emblema.h"
#include "shell/form_menu_licencia.h"
#include "datos/conexion.h"
#include "datos/falla_motor.h"
#include "datos/recordset.h"
#include "cuentas/usuarios.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

QLabel* etiqueta(const QString& nombre, const QString& texto, QWidget* padre)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    return l;
}

// A button whose caption keeps a capital letter's room on either side,
// whatever the style draws around it.
QPushButton* boton(const QString& nombre, const QString& texto, QWidget* padre)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    const QFontMetrics medidas = b->fontMetrics();
    // The caption gets four widths of 'M' beyond its own width, two on each side: a caption 200
    // pixels wide in a font whose 'M' is 10 wide gets a minimum width of 240.
    b->setMinimumWidth(medidas.horizontalAdvance(texto) + 4 * medidas.horizontalAdvance(QLatin1Char('M')));
    return b;
}

}  // namespace

Form_Usuario::Form_Usuario(Aplicacion& app)
    : Forma(app, QStringLiteral("Form_Usuario"),
            QStringLiteral("Sistema de Acceso al Sistema de Licencias de Conducir"))
{
    Text_Usuario = new QLineEdit(this);
    Text_Usuario->setObjectName(QStringLiteral("Text_Usuario"));
    // Fifteen characters, the same bound AgregaUsuario puts on a new user's name, so every stored
    // name can be typed in full.
    Text_Usuario->setMaxLength(15);
    Text_Clave = new QLineEdit(this);
    Text_Clave->setObjectName(QStringLiteral("Text_Clave"));
    Text_Clave->setMaxLength(LargoMaximoClave);
    Text_Clave->setEchoMode(QLineEdit::Password);
    Text_Clave->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    Cmd_ValidaUsuario = boton(QStringLiteral("Cmd_ValidaUsuario"),
                              QStringLiteral("Validación del usuario"), this);
    Cmd_Continuar = boton(QStringLiteral("Cmd_Continuar"),
                          QStringLiteral("Continuar con la ejecución del sistema"), this);
    Cmd_Salir = boton(QStringLiteral("Cmd_Salir"), QStringLiteral("Finalizar la ejecución del sistema"),
                      this);
    Label_Saludos = etiqueta(QStringLiteral("Label_Saludos"),
                             QStringLiteral("saludos y buena suerte hoy"), this);
    Label_Buenos_Dias = etiqueta(QStringLiteral("Label_Buenos_Dias"), QStringLiteral("Buenos dias"), this);
    // The three name labels start empty: saluda fills only the one beside the greeting for the
    // current hour.
    Label_Usuario_Dias = etiqueta(QStringLiteral("Label_Usuario_Dias"), QString(), this);
    Label_Buenas_Tardes = etiqueta(QStringLiteral("Label_Buenas_Tardes"), QStringLiteral("Buenas tardes"), this);
    Label_Usuario_Tardes = etiqueta(QStringLiteral("Label_Usuario_Tardes"), QString(), this);
    Label_Buenas_Noches = etiqueta(QStringLiteral("Label_Buenas_Noches"), QStringLiteral("Buenas noches"), this);
    Label_Usuario_Noches = etiqueta(QStringLiteral("Label_Usuario_Noches"), QString(), this);
    // The frame holds the date and time labels and pickers, laid out by its own grid below.
    Shp_Tiempos = new QFrame(this);
    Shp_Tiempos->setObjectName(QStringLiteral("Shp_Tiempos"));
    Shp_Tiempos->setFrameShape(QFrame::Box);
    Lbl_Fecha = etiqueta(QStringLiteral("Lbl_Fecha"), QStringLiteral("Fecha del sistema:"), Shp_Tiempos);
    Lbl_Hora = etiqueta(QStringLiteral("Lbl_Hora"), QStringLiteral("Hora del sistema:"), Shp_Tiempos);
    DTP_Fecha = new CajaFecha(Shp_Tiempos);
    DTP_Fecha->setObjectName(QStringLiteral("DTP_Fecha"));
    DTP_Fecha->setAccessibleName(QStringLiteral("Fecha del sistema"));
    DTP_Hora = new QTimeEdit(Shp_Tiempos);
    DTP_Hora->setObjectName(QStringLiteral("DTP_Hora"));
    DTP_Hora->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto* titulo = LineaCentrada(TituloSistema, 6, this);

    auto* datos = new QFormLayout;
    datos->addRow(QStringLiteral("Usuario"), Text_Usuario);
    datos->addRow(QStringLiteral("Clave"), Text_Clave);

    auto* saludo = new QGridLayout;
    // All three pairs go into row 0, one on top of another. saluda shows at most one pair, the one
    // whose hours include the current hour, so they never show together.
    const QList<QPair<QLabel*, QLabel*>> pares = {{Label_Buenos_Dias, Label_Usuario_Dias},
                                                  {Label_Buenas_Tardes, Label_Usuario_Tardes},
                                                  {Label_Buenas_Noches, Label_Usuario_Noches}};
    for (const auto& [hora, nombre] : pares) {
        QFont f = hora->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        hora->setFont(f);
        nombre->setFont(f);
        // A long name wraps instead of being cut at the form's edge.
        nombre->setWordWrap(true);
        saludo->addWidget(hora, 0, 0, Qt::AlignRight | Qt::AlignTop);
        saludo->addWidget(nombre, 0, 1);
    }
    // The closing line spans both columns of row 1; saluda shows it at every hour.
    saludo->addWidget(Label_Saludos, 1, 0, 1, 2, Qt::AlignCenter);
    // The name takes what the greeting leaves of the line.
    saludo->setColumnStretch(1, 1);

    auto* tiempos = new QGridLayout(Shp_Tiempos);
    tiempos->addWidget(Lbl_Fecha, 0, 0);
    tiempos->addWidget(DTP_Fecha, 0, 1);
    tiempos->addWidget(Lbl_Hora, 1, 0);
    tiempos->addWidget(DTP_Hora, 1, 1);

    // A hidden "Continuar" keeps its room: the button below it must not
    // move under the clerk's pointer.
    QSizePolicy reservaLugar = Cmd_Continuar->sizePolicy();
    reservaLugar.setRetainSizeWhenHidden(true);
    Cmd_Continuar->setSizePolicy(reservaLugar);
    auto* botones = new QVBoxLayout;
    botones->addWidget(Cmd_ValidaUsuario);
    botones->addWidget(Cmd_Continuar);
    botones->addWidget(Cmd_Salir);

    auto* centro = new QHBoxLayout;
    auto* izquierda = new QVBoxLayout;
    izquierda->addLayout(datos);
    izquierda->addSpacing(8);
    izquierda->addLayout(saludo);
    izquierda->addStretch();
    // Of the extra width, the left column takes three parts for every two the right column takes.
    centro->addLayout(izquierda, 3);
    centro->addSpacing(16);
    auto* derecha = new QVBoxLayout;
    derecha->addLayout(botones);
    derecha->addSpacing(8);
    derecha->addWidget(Shp_Tiempos);
    derecha->addStretch();
    centro->addLayout(derecha, 2);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(titulo);
    principal->addSpacing(12);
    principal->addLayout(centro);
    setMinimumSize(640, 300);

    // Tab order runs name, password, validate, continue, date, time, exit. Hidden widgets take no
    // focus in Qt, so Continuar and the pickers are skipped until a login is accepted.
    setTabOrder(Text_Usuario, Text_Clave);
    setTabOrder(Text_Clave, Cmd_ValidaUsuario);
    setTabOrder(Cmd_ValidaUsuario, Cmd_Continuar);
    setTabOrder(Cmd_Continuar, DTP_Fecha);
    setTabOrder(DTP_Fecha, DTP_Hora);
    setTabOrder(DTP_Hora, Cmd_Salir);

    alPulsar(Cmd_ValidaUsuario, [this] { Cmd_ValidaUsuario_Click(); });
    alPulsar(Cmd_Continuar, [this] { Cmd_Continuar_Click(); });
    alPulsar(Cmd_Salir, [this] { Cmd_Salir_Click(); });
    // Focus-outs of the name box go through eventFilter, which hides the greeting and Continuar.
    Text_Usuario->installEventFilter(this);
    TeclaComoTab::instala(*this);
    // The form opens with the greeting, Continuar and the date and time hidden; only aceptaIngreso
    // shows them.
    ocultaSaludo();
    muestraFechaHora(false);
}

void Form_Usuario::Form_Load()
{
    const QDateTime ahora = app().reloj().ahora();
    // The pickers are filled before the change signals below are connected, so these starting
    // values never count as a change made by the clerk.
    DTP_Fecha->setDate(ahora.date());
    DTP_Hora->setTime(ahora.time());
    // Only a picker the clerk changes sets the computer's clock.
    connect(DTP_Fecha, &QLineEdit::textChanged, this, [this] { fechaCambiada_ = true; });
    connect(DTP_Hora, &QTimeEdit::timeChanged, this, [this] { horaCambiada_ = true; });
    muestraFechaHora(false);
    // A server's session is the clerk's own: it opens with the login. A
    // server that does not answer is said now all the same.
    const OrigenDatos& origen = app().origen();
    // A PostgreSQL source that names no account opens no connection here. No answer throws
    // SinServidor and an unclear probe throws SinConexion. A server that answers leaves the
    // opening to the login, so the read-only and no-users notices, which need a connection, are
    // skipped.
    if (origen.motor == OrigenDatos::Motor::PostgreSQL && origen.usuario.isEmpty()) {
        switch (SondeaServidor(origen)) {
        case RespuestaServidor::Responde:
            break;
        case RespuestaServidor::NoAtiende:
            throw ErrorDatos(MensajeFalla(CausaDatos::SinServidor, origen, {}, QStringLiteral("el servidor no responde")),
                             CausaDatos::SinServidor);
        case RespuestaServidor::Desconocido:
            throw ErrorDatos(MensajeFalla(CausaDatos::SinConexion, origen, {}, QStringLiteral("el servidor no responde")),
                             CausaDatos::SinConexion);
        }
        return;
    }
    // Every other source opens here with its own settings; any failure except the ODBC case below
    // goes on to the caller.
    try {
        app().AbreConexion();
    } catch (const ErrorDatos& e) {
        // A data source this workstation defines, that opens only with a
        // clerk's account, opens at the login with the account typed in it.
        if (origen.motor == OrigenDatos::Motor::ODBC && e.causa() == CausaDatos::SinConexion &&
            FuenteOdbcDefinida(origen.ruta)) {
            // No connection is left open: sesionDelServidor then answers true, because
            // tieneConexion is false, and the login opens the session with the typed account.
            return;
        }
        throw;
    }
    // The read-only notice comes before the no-users notice.
    avisaSiEsDeSoloLectura();
    avisaSiNoHayUsuarios();
}

// Said before the clerk types an application that could not be stored.
void Form_Usuario::avisaSiEsDeSoloLectura()
{
    if (const auto rechazo = app().conexion().rechazoEscritura()) {
        app().mensajes().muestra(rechazo->texto(), QStringLiteral("Error en la base de datos"),
                                 Botones::Aceptar, Icono::Critico);
    }
}

// A new database has nobody to log in: say how to add the first user,
// instead of ending the program at the first name typed.
bool Form_Usuario::avisaSiNoHayUsuarios()
{
    if (HayUsuarios(app().conexion())) {
        return false;
    }
    app().mensajes().muestra(MensajeSinUsuarios(app().origen()), TituloSistema, Botones::Aceptar,
                             Icono::Informacion);
    return true;
}

bool Form_Usuario::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Text_Usuario && evento->type() == QEvent::FocusOut) {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        // Leaving the window, or a list opening, is not leaving the box.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) {
            Text_Usuario_LostFocus();
        }
    }
    // The event is always passed on, so the box still loses focus as usual.
    return Forma::eventFilter(objeto, evento);
}

void Form_Usuario::Text_Usuario_LostFocus()
{
    // Hiding Continuar means a name edited after a successful check must be checked again before
    // the menu can open.
    ocultaSaludo();
}

void Form_Usuario::ocultaSaludo()
{
    for (QLabel* l : {Label_Saludos, Label_Buenos_Dias, Label_Usuario_Dias, Label_Buenas_Tardes,
                      Label_Usuario_Tardes, Label_Buenas_Noches, Label_Usuario_Noches}) {
        l->hide();
    }
    Cmd_Continuar->hide();
}

void Form_Usuario::muestraFechaHora(bool visible)
{
    // The list is typed explicitly because its elements are different widget classes.
    for (QWidget* w : std::initializer_list<QWidget*>{Shp_Tiempos, Lbl_Fecha, Lbl_Hora, DTP_Fecha,
                                                       DTP_Hora}) {
        w->setVisible(visible);
    }
}

void Form_Usuario::saluda(const QString& nombre)
{
    struct Tramo {
        int desde;
        int hasta;
        QLabel* saludo;
        QLabel* usuario;
    };
    // Between 12:00 and 12:59 no range applies: only the closing line shows.
    const Tramo tramos[] = {{0, 11, Label_Buenos_Dias, Label_Usuario_Dias},
                            {13, 19, Label_Buenas_Tardes, Label_Usuario_Tardes},
                            {20, 23, Label_Buenas_Noches, Label_Usuario_Noches}};
    Label_Saludos->show();
    // The hour comes from the application's clock, not from the pickers. For example, at 15:40 the
    // hour is 15 and only the 13–19 range matches, so "Buenas tardes" shows with the name.
    const int hora = app().reloj().ahora().time().hour();
    for (const Tramo& t : tramos) {
        if (hora >= t.desde && hora <= t.hasta) {
            t.saludo->show();
            t.usuario->setText(nombre);
            t.usuario->show();
        }
    }
}

void Form_Usuario::Cmd_ValidaUsuario_Click()
{
    if (sesionDelServidor()) {
        validaEnServidor();
    } else {
        validaEnBase();
    }
}

bool Form_Usuario::sesionDelServidor()
{
    // True for any PostgreSQL source, for a source left unopened by Form_Load, and for an open
    // database whose users are server accounts. tieneConexion is tested first, so conexion() is
    // reached only when a connection exists.
    return app().origen().motor == OrigenDatos::Motor::PostgreSQL || !app().tieneConexion() ||
           CuentasDelServidor(app().conexion());
}

// Whether a session the server refused was refused for its account: the
// server answers. Through a data source, the one opened at the start
// answered.
bool Form_Usuario::servidorResponde()
{
    return app().origen().motor != OrigenDatos::Motor::PostgreSQL ||
           SondeaServidor(app().origen()) == RespuestaServidor::Responde;
}

void Form_Usuario::avisa(const QString& texto)
{
    app().mensajes().muestra(texto, TituloSistema);
}

// The server tells a wrong password and an unknown account apart to nobody:
// both are a password it did not accept.
void Form_Usuario::validaEnServidor()
{
    const QString usuario = Text_Usuario->text();
    // The length is checked before any session is tried, so a short password never reaches the
    // server.
    if (Text_Clave->text().size() < LargoMinimoClave) {
        avisa(QStringLiteral("La clave debe ser de 6 caracteres"));
        return;
    }
    try {
        app().abreSesion(usuario, Text_Clave->text());
    } catch (const ErrorDatos& e) {
        // Only SinConexion from a server that still answers counts as a refused password. Any
        // other cause, or a server that has stopped answering, goes to the caller as a data error.
        if (e.causa() != CausaDatos::SinConexion || !servidorResponde()) {
            throw;
        }
        // The typed name becomes the current user even when refused, as validaEnBase does for a
        // refused password.
        app().UsuarioActual.asigna(usuario);
        avisa(QStringLiteral("Clave del usuario no es aceptada"));
        return;
    }
    avisaSiEsDeSoloLectura();
    // The server accepted the account, but it may have no row in TUsuarios. In that case the form
    // closes without recording the entry.
    const auto fila = LeeUsuario(app().conexion(), usuario);
    if (!fila) {
        avisa(QStringLiteral("Usuario no se encuentra registrado"));
        close();
        return;
    }
    // The entry is recorded only once the row is found; AnotaIngreso lets a read-only database
    // through without recording it.
    AnotaIngreso(app().conexion());
    aceptaIngreso(*fila);
}

void Form_Usuario::validaEnBase()
{
    const Ingreso ingreso = CompruebaIngreso(app().conexion(), Text_Usuario->text(), Text_Clave->text(),
                                             app().reloj().ahora());
    switch (ingreso.resultado) {
    case Ingreso::Resultado::UsuarioDesconocido:
        // On a database with no users at all the form stays open after the notice, so the first
        // user can be added and the clerk can log in without restarting. Only an unknown name on a
        // database that has users closes the form.
        if (!avisaSiNoHayUsuarios()) {
            avisa(QStringLiteral("Usuario no se encuentra registrado"));
            close();
        }
        return;
    case Ingreso::Resultado::ClaveCorta:
        avisa(QStringLiteral("La clave debe ser de 6 caracteres"));
        return;
    case Ingreso::Resultado::EnEspera:
        app().UsuarioActual.asigna(ingreso.usuario.usuario);
        avisa(QStringLiteral("Demasiados intentos fallidos con el usuario %1: espere %2 segundos antes de "
                             "volver a intentarlo.")
                  .arg(ingreso.usuario.usuario)
                  .arg(ingreso.segundosPorEsperar));
        return;
    case Ingreso::Resultado::ClaveRechazada:
        app().UsuarioActual.asigna(ingreso.usuario.usuario);
        avisa(QStringLiteral("Clave del usuario no es aceptada"));
        return;
    case Ingreso::Resultado::Aceptado:
        app().UsuarioActual.asigna(ingreso.usuario.usuario);
        aceptaIngreso(ingreso.usuario);
        return;
    }
}

void Form_Usuario::aceptaIngreso(const Usuario& usuario)
{
    app().UsuarioActual.asigna(usuario.usuario);
    app().Accesos = usuario.accesos;
    saluda(usuario.nombre);
    Cmd_Continuar->show();
    Cmd_Continuar->setFocus();
    muestraFechaHora(true);

    // FirmaJefe takes the Usuario of the first row TJefe returns; an empty TJefe gives an empty
    // text.
    Recordset jefe = app().conexion().consulta(QStringLiteral("SELECT * FROM TJefe"));
    app().FirmaJefe.asigna(jefe.recordCount() > 0 ? jefe.texto(QStringLiteral("Usuario")) : QString());
}

void Form_Usuario::Cmd_Continuar_Click()
{
    // A date typed wrong never sets the computer's clock to another date.
    if (fechaCambiada_ && !FechasLeidasParaUsar(*this, app().mensajes(), TituloSistema)) {
        return;
    }
    // Each setter is called before it is combined with fijado, so a failed date still lets the
    // time be set. For example, if the date fails and the time succeeds, fijado ends false and one
    // message shows.
    bool fijado = true;
    if (fechaCambiada_) {
        fijado = app().relojSistema().fijaFecha(DTP_Fecha->date()) && fijado;
    }
    if (horaCambiada_) {
        fijado = app().relojSistema().fijaHora(DTP_Hora->time()) && fijado;
    }
    // Both flags are cleared even after a failure, so pressing Continuar again does not retry the
    // clock unless the clerk changes a picker again.
    fechaCambiada_ = horaCambiada_ = false;
    if (!fijado) {
        app().mensajes().muestra(QStringLiteral("No fue posible cambiar la fecha y hora del sistema"),
                                 TituloSistema);
    }
    // The menu opens modally, with this form as its parent.
    app().muestraModal<Form_MenuLicencia>(this);
}

void Form_Usuario::Cmd_Salir_Click()
{
    close();
}
