/*
 * Runs the theory exam room as one full-screen window whose stacked pages lead from the examiner's
 * login, through the search for an applicant's applications, to the sitting, its result and the
 * review of wrong answers. Every step that reads or writes a sitting goes through the shared
 * SalaExamen: ingresa, solicitudes, abre, responde, guardaTiempo, termina and confirmaClave. The
 * step in force is paso_, set only by irA. It decides which page shows, that keys are taken only
 * during the sitting, and that the window closes only on the login, search and review pages. A
 * one-second timer redraws the time left, saves it at intervals and ends the sitting when it runs
 * out. The examiner's password is asked again before a sitting is closed early or its review is
 * shown.
 */
#include "examen/ventana_examen.h"

#include "examen/reglas_examen.h"
#include "examen/sesion_examen.h"
#include "examen/ventana_examen_pregunta.h"
#include "shell/aplicacion.h"
#include "shell/manual_usuario.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QScopedValueRollback>
#include <QScreen>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The window's title, also the title of the question asked when a sitting cannot be closed.
const QString TituloVentana = QStringLiteral("Examen teórico");

// Every button of the room is at least 48 pixels high, carries the given object name and is
// parented to padre, so its page owns it.
QPushButton* nuevoBoton(QWidget* padre, const QString& texto, const QString& nombre)
{
    auto* boton = new QPushButton(texto, padre);
    boton->setObjectName(nombre);
    boton->setMinimumHeight(48);
    return boton;
}

QLabel* nuevaEtiqueta(QWidget* padre, const QString& nombre, const QString& texto = {})
{
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setWordWrap(true);
    // Plain text, so a name or note read from the database is shown as written and never read as
    // rich-text markup.
    etiqueta->setTextFormat(Qt::PlainText);
    return etiqueta;
}

// A password the examiner types: never shown.
QLineEdit* campoClave(QWidget* padre, const QString& nombre)
{
    auto* campo = new QLineEdit(padre);
    campo->setObjectName(nombre);
    campo->setEchoMode(QLineEdit::Password);
    campo->setMaxLength(64);
    return campo;
}

QLabel* titulo(QWidget* padre, const QString& texto)
{
    QLabel* etiqueta = nuevaEtiqueta(padre, QString(), texto);
    // The property marks the label for ajustaLetra, which gives every label so marked the larger
    // bold type.
    etiqueta->setProperty("titulo", true);
    return etiqueta;
}

// A page whose controls stand in a column of readable width in the middle
// of the screen.
QVBoxLayout* columnaCentrada(QWidget* pagina)
{
    // Stretches of 1, 4 and 1 leave the column four sixths of the page's width: on a 1920 pixel
    // page, about 1280 pixels.
    auto* exterior = new QHBoxLayout(pagina);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(18);
    exterior->addStretch(1);
    exterior->addLayout(columna, 4);
    exterior->addStretch(1);
    return columna;
}

// Minutes and two-digit seconds: 125 gives 2:05 and 3600 gives 60:00, since minutes are never
// split into hours.
QString minutosYSegundos(int segundos)
{
    return QStringLiteral("%1:%2").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

// "3, 7 y 12".
QString enumera(const QStringList& numeros)
{
    // No numbers give an empty string and one number gives just itself; otherwise all but the last
    // are joined by commas and the last follows "y".
    if (numeros.size() <= 1) {
        return numeros.join(QString());
    }
    return QStringList(numeros.mid(0, numeros.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" y ") +
           numeros.last();
}

QString descripcion(const SolicitudEnSala& s)
{
    // One line of the applications list: folio, date, classes and group, then the note and the
    // impediment, each only when present, all joined by a spaced middle dot.
    QStringList partes{QStringLiteral("Folio %1").arg(s.folio), s.fecha.toString(QStringLiteral("dd-MM-yyyy")),
                       QStringLiteral("clases %1").arg(s.clases), TituloGrupo(s.grupo)};
    if (!s.nota.isEmpty()) {
        partes << s.nota;
    }
    if (!s.impedimento.isEmpty()) {
        partes << s.impedimento;
    }
    return partes.join(QStringLiteral("  ·  "));
}

// The alternative shown at `mostrada` with its letter, as the applicant saw it.
QString alternativaMostrada(const PreguntaSorteada& p, int mostrada)
{
    // orden maps each position shown to the alternative's index in the bank; value() gives an
    // empty text for an index the bank lacks.
    const int enBanco = p.orden[size_t(mostrada)];
    return LetraAlternativa(mostrada) + QStringLiteral(") ") + p.pregunta.alternativas.value(enBanco);
}

}  // namespace

// Builds every page once; later steps only switch between them and read or clear the widgets kept
// in members here.
VentanaExamen::VentanaExamen(Aplicacion& app, std::shared_ptr<SalaExamen> sala)
    : Forma(app, QStringLiteral("VentanaExamen"), TituloVentana), sala_(std::move(sala)),
      paginas_(new QStackedWidget(this)), reloj_(new QTimer(this))
{
    setWindowState(Qt::WindowFullScreen);
    setFocusPolicy(Qt::StrongFocus);
    // The manual's browser would open over the sitting.
    setProperty(SinAyuda, true);
    // irA shows the page at index int(paso), so the pages must be added in the order of Paso's
    // values; one out of place would show the wrong page for a step.
    paginas_->addWidget(paginaIngreso());
    paginas_->addWidget(paginaSolicitud());
    paginas_->addWidget(paginaSesion());
    paginas_->addWidget(paginaClave());
    paginas_->addWidget(paginaResultado());
    paginas_->addWidget(paginaRevision());
    // Lbl_Nota stays hidden until a close is refused, and every irA hides it again.
    Lbl_Nota = nuevaEtiqueta(this, QStringLiteral("Lbl_Nota"),
                             QStringLiteral("El examen no se puede cerrar desde aquí: llame al examinador."));
    Lbl_Nota->setStyleSheet(QStringLiteral("color: #a00000;"));
    Lbl_Nota->setAlignment(Qt::AlignCenter);
    Lbl_Nota->hide();
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(32, 24, 32, 24);
    todo->addWidget(paginas_, 1);
    todo->addWidget(Lbl_Nota);
    // The timer only drives tic once a second; the time shown is computed from the clock, not
    // counted in ticks.
    reloj_->setInterval(1000);
    connect(reloj_, &QTimer::timeout, this, [this] { tic(); });
    // Run before the window is shown, so ajustaPregunta only sets the question's type size here
    // instead of fitting it.
    ajustaLetra();
}

QWidget* VentanaExamen::paginaIngreso()
{
    auto* pagina = new QWidget;
    QVBoxLayout* columna = columnaCentrada(pagina);
    Text_Usuario = new QLineEdit(pagina);
    Text_Usuario->setObjectName(QStringLiteral("Text_Usuario"));
    Text_Usuario->setMaxLength(15);
    Text_Clave = campoClave(pagina, QStringLiteral("Text_Clave"));
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Usuario:"), Text_Usuario);
    campos->addRow(QStringLiteral("Clave:"), Text_Clave);
    QPushButton* ingresar = nuevoBoton(pagina, QStringLiteral("Ingresar"), QStringLiteral("Cmd_Ingresar"));
    QPushButton* salir = nuevoBoton(pagina, QStringLiteral("Salir"), QStringLiteral("Cmd_Salir"));
    Lbl_AvisoIngreso = nuevaEtiqueta(pagina, QStringLiteral("Lbl_AvisoIngreso"));
    columna->addStretch(1);
    columna->addWidget(titulo(pagina, QStringLiteral("Sala de examen teórico")));
    columna->addWidget(nuevaEtiqueta(pagina, QString(), QStringLiteral("Ingreso del examinador")));
    columna->addLayout(campos);
    columna->addWidget(ingresar);
    columna->addWidget(Lbl_AvisoIngreso);
    columna->addWidget(salir, 0, Qt::AlignRight);
    columna->addStretch(2);
    // The button and Enter in the password field both log in; Salir closes, which closeEvent
    // allows on this page.
    alPulsar(ingresar, [this] { Cmd_Ingresar_Click(); });
    alSenal(Text_Clave, &QLineEdit::returnPressed, [this] { Cmd_Ingresar_Click(); });
    alPulsar(salir, [this] { close(); });
    return pagina;
}

QWidget* VentanaExamen::paginaSolicitud()
{
    auto* pagina = new QWidget;
    QVBoxLayout* columna = columnaCentrada(pagina);
    Lbl_Examinador = nuevaEtiqueta(pagina, QStringLiteral("Lbl_Examinador"));
    Text_Rut = new QLineEdit(pagina);
    Text_Rut->setObjectName(QStringLiteral("Text_Rut"));
    Text_Rut->setMaxLength(12);
    Text_Rut->setPlaceholderText(QStringLiteral("12345678-9"));
    QPushButton* buscar = nuevoBoton(pagina, QStringLiteral("Buscar"), QStringLiteral("Cmd_Buscar"));
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("RUT del postulante:"), pagina));
    fila->addWidget(Text_Rut, 1);
    fila->addWidget(buscar);
    Lst_Solicitudes = new QListWidget(pagina);
    Lst_Solicitudes->setObjectName(QStringLiteral("Lst_Solicitudes"));
    Lst_Solicitudes->setWordWrap(true);
    Cmd_Comenzar = nuevoBoton(pagina, QStringLiteral("Comenzar el examen"), QStringLiteral("Cmd_Comenzar"));
    Cmd_Comenzar->setEnabled(false);
    Lbl_AvisoSolicitud = nuevaEtiqueta(pagina, QStringLiteral("Lbl_AvisoSolicitud"));
    QPushButton* salir = nuevoBoton(pagina, QStringLiteral("Salir"), QStringLiteral("Cmd_SalirSolicitud"));
    columna->addWidget(titulo(pagina, QStringLiteral("Postulante")));
    columna->addWidget(Lbl_Examinador);
    columna->addLayout(fila);
    columna->addWidget(nuevaEtiqueta(pagina, QString(), QStringLiteral("Solicitudes del postulante (la de hoy "
                                                                       "queda elegida):")));
    columna->addWidget(Lst_Solicitudes, 1);
    columna->addWidget(Lbl_AvisoSolicitud);
    columna->addWidget(Cmd_Comenzar);
    columna->addWidget(salir, 0, Qt::AlignRight);
    alPulsar(buscar, [this] { Cmd_Buscar_Click(); });
    alSenal(Text_Rut, &QLineEdit::returnPressed, [this] { Cmd_Buscar_Click(); });
    // The handler indexes solicitudes_ by the list's row, so rows must be added in the order
    // solicitudes_ holds them, as Cmd_Buscar does. A row of -1 only disables Comenzar.
    alSenal(Lst_Solicitudes, &QListWidget::currentRowChanged, [this] {
        const int fila = Lst_Solicitudes->currentRow();
        Cmd_Comenzar->setEnabled(fila >= 0 && solicitudes_[size_t(fila)].impedimento.isEmpty());
    });
    alPulsar(Cmd_Comenzar, [this] { Cmd_Comenzar_Click(); });
    alPulsar(salir, [this] { close(); });
    return pagina;
}

QWidget* VentanaExamen::paginaSesion()
{
    auto* pagina = new QWidget;
    Lbl_Numero = nuevaEtiqueta(pagina, QStringLiteral("Lbl_Numero"));
    Lbl_Respondidas = nuevaEtiqueta(pagina, QStringLiteral("Lbl_Respondidas"));
    Lbl_Respondidas->setAlignment(Qt::AlignCenter);
    Lbl_Tiempo = nuevaEtiqueta(pagina, QStringLiteral("Lbl_Tiempo"));
    Lbl_Tiempo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPushButton* examinador = nuevoBoton(pagina, QStringLiteral("Examinador"), QStringLiteral("Cmd_Examinador"));
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(Lbl_Numero, 1);
    cabecera->addWidget(Lbl_Respondidas, 1);
    cabecera->addWidget(Lbl_Tiempo, 1);
    cabecera->addWidget(examinador);
    // Created without a parent: setWidget makes the scroll area's viewport its parent, the widget
    // eventFilter compares against.
    Vista = new VistaPregunta;
    auto* desplazable = new QScrollArea(pagina);
    desplazable->setObjectName(QStringLiteral("Scr_Pregunta"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    // No horizontal bar: the question is fitted to the viewport's width and only a vertical bar
    // can appear.
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidget(Vista);
    // A page of the stack gets its size when it is first shown: the
    // question is fitted again whenever its room changes.
    desplazable->viewport()->installEventFilter(this);
    Cmd_Anterior = nuevoBoton(pagina, QStringLiteral("◀  Anterior"), QStringLiteral("Cmd_Anterior"));
    Cmd_Siguiente = nuevoBoton(pagina, QStringLiteral("Siguiente  ▶"), QStringLiteral("Cmd_Siguiente"));
    QPushButton* terminar = nuevoBoton(pagina, QStringLiteral("Terminar"), QStringLiteral("Cmd_Terminar"));
    auto* pie = new QHBoxLayout;
    pie->addWidget(Cmd_Anterior);
    pie->addWidget(Cmd_Siguiente);
    pie->addStretch(1);
    pie->addWidget(nuevaEtiqueta(pagina, QString(),
                                 QStringLiteral("Teclas: a, b, c, d o 1, 2, 3, 4 para responder; flechas para "
                                                "moverse")));
    pie->addStretch(1);
    pie->addWidget(terminar);
    auto* todo = new QVBoxLayout(pagina);
    todo->setSpacing(18);
    todo->addLayout(cabecera);
    todo->addWidget(desplazable, 1);
    todo->addLayout(pie);
    // Only the window takes the keys of the sitting: no button or the
    // scrolled area keeps an arrow or a letter for itself.
    for (QWidget* w : pagina->findChildren<QWidget*>()) {
        w->setFocusPolicy(Qt::NoFocus);
    }
    // A click on an alternative goes through protege and elige, the same path as a letter or digit
    // key.
    connect(Vista, &VistaPregunta::elegida, this, [this](int i) { protege([this, i] { elige(i); }); });
    alPulsar(Cmd_Anterior, [this] { Cmd_Anterior_Click(); });
    alPulsar(Cmd_Siguiente, [this] { Cmd_Siguiente_Click(); });
    alPulsar(terminar, [this] { Cmd_Terminar_Click(); });
    alPulsar(examinador, [this] { Cmd_Examinador_Click(); });
    return pagina;
}

QWidget* VentanaExamen::paginaClave()
{
    auto* pagina = new QWidget;
    QVBoxLayout* columna = columnaCentrada(pagina);
    Lbl_Clave = nuevaEtiqueta(pagina, QStringLiteral("Lbl_Clave"));
    Text_ClaveExaminador = campoClave(pagina, QStringLiteral("Text_ClaveExaminador"));
    // The button's text is set by Cmd_Examinador_Click, depending on whether the password closes
    // the sitting or opens its review.
    Cmd_ConfirmaClave = nuevoBoton(pagina, QString(), QStringLiteral("Cmd_ConfirmaClave"));
    QPushButton* volver = nuevoBoton(pagina, QStringLiteral("Volver"), QStringLiteral("Cmd_VolverClave"));
    Lbl_AvisoClave = nuevaEtiqueta(pagina, QStringLiteral("Lbl_AvisoClave"));
    columna->addStretch(1);
    columna->addWidget(titulo(pagina, QStringLiteral("Examinador")));
    columna->addWidget(Lbl_Clave);
    columna->addWidget(Text_ClaveExaminador);
    columna->addWidget(Cmd_ConfirmaClave);
    columna->addWidget(Lbl_AvisoClave);
    columna->addWidget(volver, 0, Qt::AlignRight);
    columna->addStretch(2);
    alPulsar(Cmd_ConfirmaClave, [this] { Cmd_ConfirmaClave_Click(); });
    alSenal(Text_ClaveExaminador, &QLineEdit::returnPressed, [this] { Cmd_ConfirmaClave_Click(); });
    alPulsar(volver, [this] { Cmd_VolverClave_Click(); });
    return pagina;
}

QWidget* VentanaExamen::paginaResultado()
{
    auto* pagina = new QWidget;
    QVBoxLayout* columna = columnaCentrada(pagina);
    Lbl_Resultado = nuevaEtiqueta(pagina, QStringLiteral("Lbl_Resultado"));
    Lbl_Resultado->setAlignment(Qt::AlignCenter);
    Lbl_Puntos = nuevaEtiqueta(pagina, QStringLiteral("Lbl_Puntos"));
    Lbl_Puntos->setAlignment(Qt::AlignCenter);
    QPushButton* examinador =
        nuevoBoton(pagina, QStringLiteral("Examinador"), QStringLiteral("Cmd_ExaminadorResultado"));
    columna->addStretch(1);
    columna->addWidget(Lbl_Resultado);
    columna->addWidget(Lbl_Puntos);
    columna->addWidget(nuevaEtiqueta(pagina, QString(),
                                     QStringLiteral("Su examen terminó. Llame al examinador, que le mostrará "
                                                    "las respuestas erradas y le entregará la hoja de "
                                                    "resultado.")));
    columna->addWidget(examinador, 0, Qt::AlignRight);
    columna->addStretch(2);
    // On the result page paso_ is Resultado, so this button leads to the review and not to closing
    // the sitting.
    alPulsar(examinador, [this] { Cmd_Examinador_Click(); });
    return pagina;
}

QWidget* VentanaExamen::paginaRevision()
{
    auto* pagina = new QWidget;
    Txt_Revision = new QTextBrowser(pagina);
    Txt_Revision->setObjectName(QStringLiteral("Txt_Revision"));
    QPushButton* imprimir = nuevoBoton(pagina, QStringLiteral("Imprimir la hoja"), QStringLiteral("Cmd_Imprimir"));
    QPushButton* pdf = nuevoBoton(pagina, QStringLiteral("Guardar en PDF"), QStringLiteral("Cmd_GuardarPdf"));
    QPushButton* nuevo = nuevoBoton(pagina, QStringLiteral("Otro postulante"), QStringLiteral("Cmd_NuevoExamen"));
    QPushButton* salir = nuevoBoton(pagina, QStringLiteral("Salir"), QStringLiteral("Cmd_SalirRevision"));
    auto* pie = new QHBoxLayout;
    pie->addWidget(imprimir);
    pie->addWidget(pdf);
    pie->addStretch(1);
    pie->addWidget(nuevo);
    pie->addWidget(salir);
    auto* todo = new QVBoxLayout(pagina);
    todo->addWidget(titulo(pagina, QStringLiteral("Respuestas erradas")));
    todo->addWidget(Txt_Revision, 1);
    todo->addLayout(pie);
    alPulsar(imprimir, [this] { Cmd_Imprimir_Click(); });
    alPulsar(pdf, [this] { Cmd_GuardarPdf_Click(); });
    alPulsar(nuevo, [this] { Cmd_NuevoExamen_Click(); });
    alPulsar(salir, [this] { close(); });
    return pagina;
}

void VentanaExamen::Form_Load()
{
    // Each load starts at the examiner's login.
    irA(Paso::Ingreso);
}

void VentanaExamen::irA(Paso paso)
{
    // puedeCerrar, keyPressEvent and elige all read paso_, so it must be set here before anything
    // else reacts.
    paso_ = paso;
    paginas_->setCurrentIndex(int(paso));
    Lbl_Nota->hide();
    switch (paso) {
    case Paso::Ingreso:
        Text_Usuario->setFocus();
        break;
    case Paso::Solicitud:
        Text_Rut->setFocus();
        break;
    case Paso::Clave:
        // The password page is emptied each time it is entered, so an earlier attempt's text or
        // warning never shows.
        Text_ClaveExaminador->clear();
        Lbl_AvisoClave->clear();
        Text_ClaveExaminador->setFocus();
        break;
    case Paso::Sesion:
    case Paso::Resultado:
    case Paso::Revision:
        // Steps with no field to type in give the focus to the window itself, so keyPressEvent
        // gets the sitting's keys.
        setFocus();
        break;
    }
}

bool VentanaExamen::puedeCerrar() const
{
    // The sitting, the password page and the result page refuse to close, so a sitting in progress
    // or awaiting the examiner cannot be dropped by closing.
    return paso_ == Paso::Ingreso || paso_ == Paso::Solicitud || paso_ == Paso::Revision;
}

void VentanaExamen::closeEvent(QCloseEvent* evento)
{
    if (puedeCerrar()) {
        // The timer is stopped before the window closes, so no tic runs on a closed room.
        reloj_->stop();
        Forma::closeEvent(evento);
        return;
    }
    // A refused close keeps the window open and shows the note asking for the examiner.
    evento->ignore();
    Lbl_Nota->show();
}

void VentanaExamen::reject()
{
    // reject is passed on only where closing is allowed; elsewhere it is dropped, without showing
    // the note.
    if (puedeCerrar()) {
        Forma::reject();
    }
}

void VentanaExamen::keyPressEvent(QKeyEvent* evento)
{
    // Outside the sitting, and for any Ctrl or Alt combination, keys go to the base class
    // unchanged.
    if (paso_ != Paso::Sesion || evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        Forma::keyPressEvent(evento);
        return;
    }
    const int tecla = evento->key();
    // a to d and 1 to 4 both pick the alternative shown at position 0 to 3, so c and 3 give 2.
    // elige drops a position beyond the question's alternatives, yet the key is still taken.
    if (tecla >= Qt::Key_A && tecla <= Qt::Key_D) {
        protege([this, tecla] { elige(tecla - Qt::Key_A); });
    } else if (tecla >= Qt::Key_1 && tecla <= Qt::Key_4) {
        protege([this, tecla] { elige(tecla - Qt::Key_1); });
    } else if (tecla == Qt::Key_Left || tecla == Qt::Key_PageUp || tecla == Qt::Key_Up) {
        mueve(-1);
    } else if (tecla == Qt::Key_Right || tecla == Qt::Key_PageDown || tecla == Qt::Key_Down) {
        mueve(1);
    } else {
        Forma::keyPressEvent(evento);
        return;
    }
    evento->accept();
}

bool VentanaExamen::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only a resize of the viewport holding Vista refits the question; every event still goes on
    // to the base class.
    if (evento->type() == QEvent::Resize && objeto == Vista->parentWidget()) {
        ajustaPregunta();
    }
    return Forma::eventFilter(objeto, evento);
}

void VentanaExamen::resizeEvent(QResizeEvent* evento)
{
    Forma::resizeEvent(evento);
    // Each resize of the window recomputes the type sizes, which depend on its height.
    ajustaLetra();
}

// The room asks for the whole screen as it shows. On X11 it is the window
// manager that makes a window full screen: the exam room's workstation
// runs one (the README says which), or the room stays its own size.
void VentanaExamen::showEvent(QShowEvent* evento)
{
    Forma::showEvent(evento);
    if ((windowState() & Qt::WindowFullScreen) && screen()) {
        setGeometry(screen()->geometry());
    }
    // The type is sized again once the window has its full-screen geometry.
    ajustaLetra();
}

// The type follows the screen's height, so the same window reads from the
// applicant's chair on a small laptop and on a large screen.
void VentanaExamen::ajustaLetra()
{
    // The base font set on the window reaches every child without a font of its own; titles, time,
    // result, points and note get larger copies. At 1080 pixels high the base is 31, titles 46 and
    // the result 93.
    const int pixeles = pixelesLetra();
    QFont base = font();
    base.setPixelSize(pixeles);
    setFont(base);
    ajustaPregunta();
    QFont grande = base;
    grande.setPixelSize(pixeles * 3 / 2);
    grande.setBold(true);
    for (QLabel* etiqueta : findChildren<QLabel*>()) {
        if (etiqueta->property("titulo").toBool()) {
            etiqueta->setFont(grande);
        }
    }
    Lbl_Tiempo->setFont(grande);
    QFont resultado = base;
    resultado.setPixelSize(pixeles * 3);
    resultado.setBold(true);
    Lbl_Resultado->setFont(resultado);
    Lbl_Puntos->setFont(grande);
    Lbl_Nota->setFont(grande);
    // The field is wide enough for twelve wide characters in the dotted shape of a RUT, matching
    // its maximum length of 12.
    Text_Rut->setMinimumWidth(QFontMetrics(base).horizontalAdvance(QStringLiteral("MM.MMM.MMM-M")));
}

int VentanaExamen::pixelesLetra() const
{
    // One thirty-fourth of the window's height, kept between 14 and 44 pixels: 1080 gives 31, 600
    // gives 17 and 400 gives 14.
    return std::clamp(height() / 34, 14, 44);
}

// A short question reads larger; a long one comes down to fit.
int VentanaExamen::pixelesPregunta() const
{
    // One twenty-sixth of the height, kept between 16 and 56 pixels: 1080 gives 41.
    return std::clamp(height() / 26, 16, 56);
}

void VentanaExamen::ajustaPregunta()
{
    // Until it is shown the window has no size of its own to fit.
    if (!isVisible()) {
        // While hidden, only the type size is set, at the base size.
        Vista->fijaTamanoLetra(pixelesLetra());
        return;
    }
    // Fitting resizes the room itself when a scroll bar comes or goes: the
    // resize that causes is part of this fitting, not another one.
    if (ajustando_) {
        return;
    }
    // The rollback sets ajustando_ back to false when this returns, even if the fitting throws.
    const QScopedValueRollback<bool> enCurso(ajustando_, true);
    auto* desplazable = findChild<QScrollArea*>(QStringLiteral("Scr_Pregunta"));
    // The viewport's size is the room to fit. The last value is three fifths of the base type but
    // never under 12: at 1080 pixels high, 31 * 3 / 5 = 18.
    Vista->ajustaA(desplazable->viewport()->size(), pixelesPregunta(), std::max(12, pixelesLetra() * 3 / 5));
}

void VentanaExamen::avisa(QLabel* etiqueta, const QString& texto)
{
    etiqueta->setText(texto);
    // An empty text also clears the red color, so a later message starts plain.
    etiqueta->setStyleSheet(texto.isEmpty() ? QString() : QStringLiteral("color: #a00000;"));
}

void VentanaExamen::Cmd_Ingresar_Click()
{
    // The user name is trimmed; the password is passed as typed.
    const QString usuario = Text_Usuario->text().trimmed();
    if (usuario.isEmpty() || Text_Clave->text().isEmpty()) {
        avisa(Lbl_AvisoIngreso, QStringLiteral("Escriba su usuario y su clave."));
        return;
    }
    avisa(Lbl_AvisoIngreso, QString());
    try {
        // A std::invalid_argument from ingresa is a refused login: its text is shown under the
        // fields and the password is cleared.
        examinador_ = sala_->ingresa(usuario, Text_Clave->text());
    } catch (const std::invalid_argument& rechazo) {
        Text_Clave->clear();
        avisa(Lbl_AvisoIngreso, QString::fromUtf8(rechazo.what()));
        return;
    }
    Text_Clave->clear();
    // Cmd_NuevoExamen never resets examinador_, so one login serves every applicant until the
    // window closes. Its name fills the password page and its usuario goes to confirmaClave.
    Lbl_Examinador->setText(QStringLiteral("Examinador: %1").arg(examinador_.nombre));
    irA(Paso::Solicitud);
}

void VentanaExamen::Cmd_Buscar_Click()
{
    const QString rut = Text_Rut->text().trimmed();
    // The list, the data behind it and the start button are cleared together before each search,
    // so an empty or refused search never leaves an earlier applicant's application selectable.
    Lst_Solicitudes->clear();
    solicitudes_.clear();
    Cmd_Comenzar->setEnabled(false);
    if (rut.isEmpty()) {
        avisa(Lbl_AvisoSolicitud, QStringLiteral("Escriba el RUT del postulante."));
        return;
    }
    solicitudes_ = sala_->solicitudes(rut);
    avisa(Lbl_AvisoSolicitud, solicitudes_.empty()
                                  ? QStringLiteral("El RUT %1 no tiene solicitudes que puedan rendir el examen "
                                                   "teórico.")
                                        .arg(rut)
                                  : QString());
    int elegida = -1;
    // Today comes from the application's clock, the same clock that times the sitting.
    const QDate hoy = app().reloj().hoy();
    for (size_t i = 0; i < solicitudes_.size(); ++i) {
        const SolicitudEnSala& s = solicitudes_[i];
        auto* item = new QListWidgetItem(descripcion(s), Lst_Solicitudes);
        const bool puede = s.impedimento.isEmpty();
        if (!puede) {
            // An application with an impediment is listed but cannot be selected.
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
        // The first selectable application is chosen, unless a selectable one dated today comes
        // later and replaces it. Yesterday (selectable), today (impeded), today (selectable)
        // chooses the third; a second today-row never replaces the first.
        if (puede && (elegida < 0 || (s.fecha == hoy && solicitudes_[size_t(elegida)].fecha != hoy))) {
            elegida = int(i);
        }
    }
    // With no selectable application the row stays -1 and Comenzar stays disabled from above;
    // otherwise the row-change handler enables it.
    Lst_Solicitudes->setCurrentRow(elegida);
    // Enter then starts the sitting of the application chosen.
    if (elegida >= 0) {
        Cmd_Comenzar->setFocus();
    }
}

// A sitting open on another workstation moves here only when the examiner
// says that one is out of service.
std::optional<SesionExamen> VentanaExamen::abreSesion(const SolicitudEnSala& solicitud)
{
    try {
        // The first try never moves a sitting that is open elsewhere. Any rejection but
        // EnOtraEstacion, and any other exception, goes to the caller.
        return sala_->abre(solicitud, false);
    } catch (const RechazoExamen& rechazo) {
        if (rechazo.tipo() != RechazoExamen::Tipo::EnOtraEstacion) {
            throw;
        }
        const QString pregunta = rechazo.motivo() +
                                 QStringLiteral("\n\n¿Trasladar el examen a esta estación, con sus respuestas y el "
                                                "tiempo que le quedaba? Hágalo solo si aquella quedó fuera de "
                                                "servicio: desde ese momento ya no podrá escribir en él.");
        // No is the default answer, and declining leaves nothing opened.
        if (app().mensajes().muestra(pregunta, QStringLiteral("Examen abierto en otra estación"),
                                     Botones::SiNoPorOmisionNo) != Respuesta::Si) {
            return std::nullopt;
        }
        // The second call asks abre to move the sitting here; its exceptions go to the caller.
        return sala_->abre(solicitud, true);
    }
}

void VentanaExamen::Cmd_Comenzar_Click()
{
    const int fila = Lst_Solicitudes->currentRow();
    // Nothing happens without a selected row that can sit the exam.
    if (fila < 0 || !solicitudes_[size_t(fila)].impedimento.isEmpty()) {
        return;
    }
    std::optional<SesionExamen> abierta = abreSesion(solicitudes_[size_t(fila)]);
    if (!abierta) {
        return;
    }
    SesionExamen sesion = std::move(*abierta);
    // A sitting without questions is refused before any state changes, since the sitting page
    // indexes its first question.
    if (sesion.preguntas.empty()) {
        throw std::runtime_error("El examen abierto no tiene preguntas: revise el banco de preguntas.");
    }
    sesion_ = std::move(sesion);
    // What a previous sitting left is cleared: its result and the time of a failed close.
    resultado_.reset();
    cierreFallido_ = QDateTime();
    // segundosAlTomar_ and tomada_ fix the start, and segundosRestantes subtracts the clock's
    // elapsed seconds, so a resumed sitting goes on with the time it had stored.
    segundosAlTomar_ = std::max(0, sesion_->segundosRestantes);
    tomada_ = app().reloj().ahora();
    // Counting from the take delays the first periodic save by SegundosEntreGuardados seconds.
    ultimoGuardado_ = tomada_;
    actual_ = 0;
    // A resumed sitting shows the first question not yet answered.
    const auto pendiente = std::find_if(sesion_->preguntas.begin(), sesion_->preguntas.end(),
                                        [](const PreguntaSorteada& p) { return !p.respuesta; });
    // With every question answered, the sitting opens at the first one.
    if (pendiente != sesion_->preguntas.end()) {
        actual_ = int(pendiente - sesion_->preguntas.begin());
    }
    irA(Paso::Sesion);
    // The page is switched before the question is drawn, so ajustaPregunta fits it to the visible
    // page's viewport.
    muestraPregunta();
    muestraTiempo();
    // The timer starts last, once the sitting is shown.
    reloj_->start();
}

void VentanaExamen::muestraPregunta()
{
    // mueve and Cmd_Comenzar_Click keep actual_ within the questions.
    const PreguntaSorteada& p = sesion_->preguntas[size_t(actual_)];
    Vista->muestra(p.pregunta, p.orden, p.respuesta);
    ajustaPregunta();
    const int total = int(sesion_->preguntas.size());
    Lbl_Numero->setText(QStringLiteral("Pregunta %1 de %2").arg(actual_ + 1).arg(total));
    // The count follows the answers held in sesion_, which elige sets back when storing fails.
    Lbl_Respondidas->setText(QStringLiteral("Respondidas: %1 de %2").arg(sesion_->respondidas()).arg(total));
    Cmd_Anterior->setEnabled(actual_ > 0);
    Cmd_Siguiente->setEnabled(actual_ + 1 < total);
}

void VentanaExamen::elige(int alternativa)
{
    // A choice is ignored with no sitting, off the sitting page or outside the question's
    // alternatives: key d on a question with three alternatives does nothing.
    if (!sesion_ || paso_ != Paso::Sesion || alternativa < 0 || alternativa >= Vista->alternativas()) {
        return;
    }
    PreguntaSorteada& p = sesion_->preguntas[size_t(actual_)];
    const std::optional<int> anterior = p.respuesta;
    // The answer is set before storing, along with the time left that is stored with it.
    p.respuesta = alternativa;
    sesion_->segundosRestantes = segundosRestantes();
    try {
        // responde gets the question's position and the alternative's position as shown.
        sala_->responde(*sesion_, actual_, alternativa);
    } catch (...) {
        // What was not stored is not shown as answered.
        p.respuesta = anterior;
        muestraPregunta();
        throw;
    }
    // A stored answer also stores the time, so the periodic save counts from now.
    ultimoGuardado_ = app().reloj().ahora();
    muestraPregunta();
}

void VentanaExamen::mueve(int paso)
{
    if (!sesion_) {
        return;
    }
    // Clamped to the first and last question: moving back from the first leaves actual_ at 0 and
    // redraws nothing.
    const int destino = std::clamp(actual_ + paso, 0, int(sesion_->preguntas.size()) - 1);
    if (destino != actual_) {
        actual_ = destino;
        muestraPregunta();
    }
}

void VentanaExamen::Cmd_Anterior_Click()
{
    mueve(-1);
}

void VentanaExamen::Cmd_Siguiente_Click()
{
    mueve(1);
}

void VentanaExamen::Cmd_Terminar_Click()
{
    QStringList pendientes;
    // Unanswered questions are listed by their shown number, counting from 1.
    for (size_t i = 0; i < sesion_->preguntas.size(); ++i) {
        if (!sesion_->preguntas[i].respuesta) {
            pendientes << QString::number(i + 1);
        }
    }
    QString pregunta;
    if (pendientes.isEmpty()) {
        pregunta = QStringLiteral("¿Desea terminar el examen? Después no podrá cambiar sus respuestas.");
    } else {
        // For several questions the first arg fills %1 with the count and the next fills %2:
        // unanswered 3, 7 and 12 give "Quedan 3 preguntas sin responder: 3, 7 y 12."
        pregunta = (pendientes.size() == 1
                        ? QStringLiteral("Queda sin responder la pregunta %1.")
                        : QStringLiteral("Quedan %1 preguntas sin responder: %2.").arg(pendientes.size()))
                       .arg(enumera(pendientes)) +
                   QStringLiteral("\n\n¿Desea terminar el examen de todas formas? Las preguntas sin responder "
                                  "cuentan como erradas y después no podrá cambiar sus respuestas.");
    }
    // Only Yes ends the sitting; No is the default answer.
    if (app().mensajes().muestra(pregunta, QStringLiteral("Terminar el examen"), Botones::SiNoPorOmisionNo) ==
        Respuesta::Si) {
        finaliza(EstadoSesion::Terminada);
    }
}

int VentanaExamen::segundosRestantes()
{
    if (!sesion_) {
        return 0;
    }
    // A clock set back counts as no time passed. With 1800 seconds when taken and 75 passed this
    // gives 1725; the result never goes under 0.
    const qint64 pasados = std::max<qint64>(0, tomada_.secsTo(app().reloj().ahora()));
    return int(std::max<qint64>(0, segundosAlTomar_ - pasados));
}

void VentanaExamen::muestraTiempo()
{
    const int restantes = segundosRestantes();
    Lbl_Tiempo->setText(QStringLiteral("Tiempo: %1").arg(minutosYSegundos(restantes)));
    // The time turns red in the last minute, from 60 seconds down.
    Lbl_Tiempo->setStyleSheet(restantes <= 60 ? QStringLiteral("color: #a00000;") : QString());
}

void VentanaExamen::tic()
{
    // Once a result exists, ticks do nothing even if the timer runs.
    if (!sesion_ || resultado_) {
        return;
    }
    muestraTiempo();
    const QDateTime ahora = app().reloj().ahora();
    if (segundosRestantes() == 0) {
        // A failed end is tried again after a while, not at every tick.
        if (!cierreFallido_.isValid() || cierreFallido_.secsTo(ahora) >= SegundosEntreGuardados) {
            // Success clears cierreFallido_; failure records now, so the next try waits
            // SegundosEntreGuardados seconds.
            cierreFallido_ = finaliza(EstadoSesion::TiempoAgotado) ? QDateTime() : ahora;
        }
    } else if (ultimoGuardado_.secsTo(ahora) >= SegundosEntreGuardados) {
        // ultimoGuardado_ moves before saving, so a failed save waits a full interval before it is
        // tried again.
        ultimoGuardado_ = ahora;
        sesion_->segundosRestantes = segundosRestantes();
        // The timer is stopped around the save, so no tick runs while it, or anything protege
        // shows, is in progress.
        reloj_->stop();
        protege([this] { sala_->guardaTiempo(*sesion_); });
        reloj_->start();
    }
}

// The sitting ends once: a failing database leaves it open, and the next
// tick, the examiner or "Terminar" tries again.
bool VentanaExamen::finaliza(EstadoSesion como)
{
    // Stopped first, so no tick starts another end while this one runs.
    reloj_->stop();
    sesion_->segundosRestantes = segundosRestantes();
    // resultado_ is set only when termina returns, so a failure leaves it empty and the sitting
    // open for another try.
    const bool hecho = app().protegido([this, como] { resultado_ = sala_->termina(*sesion_, como); });
    if (!hecho) {
        // After a failure the periodic save is put off a full interval and the timer resumes.
        ultimoGuardado_ = app().reloj().ahora();
        reloj_->start();
        return false;
    }
    // The state is recorded only after termina succeeds; muestraResultado reads it for its prefix.
    sesion_->estado = como;
    muestraResultado();
    irA(Paso::Resultado);
    return true;
}

// A sitting this workstation can no longer end (the database is down, or
// the sitting moved to another workstation) would hold the window for
// good: the examiner may leave it as stored, to be resumed where it is
// opened again.
void VentanaExamen::ofreceDejarSesion()
{
    const QString pregunta = QStringLiteral("El examen no se pudo cerrar. ¿Dejarlo como está guardado y volver a "
                                            "elegir postulante? Se retoma donde quedó cuando un examinador lo "
                                            "abra de nuevo.");
    if (app().mensajes().muestra(pregunta, TituloVentana, Botones::SiNoPorOmisionNo) != Respuesta::Si) {
        return;
    }
    // The sitting is dropped from this window as stored, so no tick should touch it again.
    reloj_->stop();
    Cmd_NuevoExamen_Click();
}

void VentanaExamen::muestraResultado()
{
    Lbl_Resultado->setText(resultado_->aprobado ? QStringLiteral("APROBADO") : QStringLiteral("REPROBADO"));
    Lbl_Resultado->setStyleSheet(resultado_->aprobado ? QStringLiteral("color: #1b6e20;")
                                                      : QStringLiteral("color: #a00000;"));
    QString puntos = QStringLiteral("%1 de %2 puntos; se aprueba con %3.")
                         .arg(resultado_->puntos)
                         .arg(resultado_->puntosPosibles)
                         .arg(resultado_->puntosAprobar);
    // Running out of time and a close by the examiner get a prefix, as in "Se agotó el tiempo. 28
    // de 35 puntos; se aprueba con 33."; an end chosen by the applicant gets none.
    if (sesion_->estado == EstadoSesion::TiempoAgotado) {
        puntos.prepend(QStringLiteral("Se agotó el tiempo. "));
    } else if (sesion_->estado == EstadoSesion::CerradaPorExaminador) {
        puntos.prepend(QStringLiteral("El examinador cerró el examen. "));
    }
    Lbl_Puntos->setText(puntos);
}

void VentanaExamen::Cmd_Examinador_Click()
{
    // The step is remembered for Volver. The sitting page asks to close the sitting; any other
    // page that reaches here (the result page) asks to open the review.
    pasoAntesDeClave_ = paso_;
    paraQue_ = paso_ == Paso::Sesion ? ParaQue::CerrarSesion : ParaQue::VerRevision;
    if (paraQue_ == ParaQue::CerrarSesion) {
        // The timer keeps running while the examiner types, so the sitting can still run out, and
        // tic then ends it and shows the result.
        Lbl_Clave->setText(QStringLiteral("Para cerrar el examen ahora, %1 escribe su clave. Las preguntas sin "
                                          "responder cuentan como erradas; el tiempo sigue corriendo mientras "
                                          "tanto.")
                               .arg(examinador_.nombre));
        Cmd_ConfirmaClave->setText(QStringLiteral("Cerrar el examen"));
    } else {
        Lbl_Clave->setText(QStringLiteral("Para ver las respuestas erradas e imprimir la hoja de resultado, %1 "
                                          "escribe su clave.")
                               .arg(examinador_.nombre));
        Cmd_ConfirmaClave->setText(QStringLiteral("Ver las respuestas"));
    }
    irA(Paso::Clave);
}

void VentanaExamen::Cmd_ConfirmaClave_Click()
{
    const QString clave = Text_ClaveExaminador->text();
    // The field is emptied at once, so a password never stays in it after a try, right or wrong.
    Text_ClaveExaminador->clear();
    // An empty password is refused without asking the SalaExamen.
    if (clave.isEmpty() || !sala_->confirmaClave(examinador_.usuario, clave)) {
        avisa(Lbl_AvisoClave, QStringLiteral("La clave no es la del examinador %1.").arg(examinador_.nombre));
        return;
    }
    if (paraQue_ == ParaQue::CerrarSesion) {
        // When the time ran out while the password was typed, the sitting already has its result
        // and only that is shown.
        if (resultado_) {
            irA(Paso::Resultado);
            return;
        }
        // Back on the sitting page first, so a failed close leaves the sitting shown and running
        // when ofreceDejarSesion asks whether to leave it.
        irA(Paso::Sesion);
        if (!finaliza(EstadoSesion::CerradaPorExaminador)) {
            ofreceDejarSesion();
        }
        return;
    }
    // The review is rebuilt from the sitting and its result each time it opens.
    muestraRevision();
    irA(Paso::Revision);
}

void VentanaExamen::Cmd_VolverClave_Click()
{
    // The time may have run out while the examiner was asked for.
    irA(resultado_ ? Paso::Resultado : pasoAntesDeClave_);
}

// Builds the review as HTML: a header with the applicant and the score, the denial notice when the
// result offers it, then one paragraph for each question not answered correctly, numbered as
// shown. Every text from the sitting is escaped before it enters the markup.
QString VentanaExamen::textoRevision() const
{
    QString html = QStringLiteral("<p><b>%1</b> (RUT %2), folio %3: %4, %5 de %6 puntos.</p>")
                       .arg(sesion_->nombreSolicitante.toHtmlEscaped(), sesion_->rut.toHtmlEscaped(),
                            sesion_->folio.toHtmlEscaped(),
                            resultado_->aprobado ? QStringLiteral("aprobado") : QStringLiteral("reprobado"))
                       .arg(resultado_->puntos)
                       .arg(resultado_->puntosPosibles);
    if (resultado_->ofreceDenegacion) {
        html += QStringLiteral("<p style='color:#a00000'><b>Segunda reprobación de esta solicitud:</b> "
                               "corresponde la denegación con el motivo \"05 Reprobar examen teórico\", que el "
                               "funcionario confirma en el formulario de denegación.</p>");
    }
    int erradas = 0;
    for (size_t i = 0; i < sesion_->preguntas.size(); ++i) {
        const PreguntaSorteada& p = sesion_->preguntas[i];
        if (p.correcta()) {
            continue;
        }
        ++erradas;
        // The correct alternative's bank index is looked up in orden to find where it was shown;
        // when orden lacks it, the correct answer is left blank.
        const auto correcta = std::find(p.orden.begin(), p.orden.end(), p.pregunta.correcta);
        const QString dada = p.respuesta ? alternativaMostrada(p, *p.respuesta) : QStringLiteral("sin responder");
        const QString buena = correcta == p.orden.end() ? QString()
                                                        : alternativaMostrada(p, int(correcta - p.orden.begin()));
        // Placeholders fill in order: %1 the number, %2 and %3 the text and code, %4 the version,
        // %5 the double-value note, and %6 and %7 the answers given and correct.
        html += QStringLiteral("<p><b>%1. %2</b> <small>(%3, versión %4%5)</small><br>"
                               "Respondió: %6<br><span style='color:#1b6e20'>Correcta: %7</span></p>")
                    .arg(i + 1)
                    .arg(p.pregunta.texto.toHtmlEscaped(), p.pregunta.codigo.toHtmlEscaped())
                    .arg(p.pregunta.version)
                    .arg(p.pregunta.doble ? QStringLiteral(", vale doble") : QString())
                    .arg(dada.toHtmlEscaped(), buena.toHtmlEscaped());
    }
    if (erradas == 0) {
        html += QStringLiteral("<p>No hubo respuestas erradas.</p>");
    }
    return html;
}

void VentanaExamen::muestraRevision()
{
    Txt_Revision->setHtml(textoRevision());
}

HojaResultado VentanaExamen::hoja() const
{
    // Without both a sitting and its result, the sheet is default-constructed.
    return sesion_ && resultado_ ? HojaDeSesion(*sesion_, *resultado_) : HojaResultado();
}

void VentanaExamen::Cmd_Imprimir_Click()
{
    try {
        // On a printing error the unfinished document is cancelled before the error goes on.
        DibujaHojaResultado(app().impresora(), hoja());
    } catch (const ErrorImpresion&) {
        app().impresora().cancelaDocumento();
        throw;
    }
}

void VentanaExamen::Cmd_GuardarPdf_Click()
{
    const HojaResultado datos = hoja();
    const QString titulo = QStringLiteral("Guardar la hoja de resultado");
    // The file name offered carries the sheet's folio, as in examen_teorico_123.pdf.
    eligeYGuarda(titulo, QStringLiteral("Documentos PDF (*.pdf)"),
                 QStringLiteral("examen_teorico_%1.pdf").arg(datos.folio), [&](const QString& archivo) {
                     return guardaArchivo(archivo, titulo,
                                          [&](QIODevice& destino) { return GuardaPdfHojaResultado(destino, datos); });
                 });
}

void VentanaExamen::Cmd_NuevoExamen_Click()
{
    // Clears the sitting, the result and the search but keeps examinador_, so the same examiner
    // goes on to the next applicant without logging in again.
    sesion_.reset();
    resultado_.reset();
    solicitudes_.clear();
    Lst_Solicitudes->clear();
    Text_Rut->clear();
    avisa(Lbl_AvisoSolicitud, QString());
    irA(Paso::Solicitud);
}
