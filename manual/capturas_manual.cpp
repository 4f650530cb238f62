// Takes the pictures of the clerk's manual: the real forms of the program,
// driven off screen on a fresh demo database, saved as PNG files in the
// folder given on the command line. The build runs it, so every picture
// shows the forms as they are; a control it cannot find fails the build.

#include "app/acciones_menu.h"
#include "app/demo_programa.h"
#include "app/esquema_sistema.h"
#include "app/traducciones.h"
#include "demo/demo.h"
#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "shell/aplicacion.h"
#include "datos/conexion.h"
#include "shell/form_menu_licencia.h"
#include "cuentas/form_usuario.h"
#include "examen/hoja_resultado.h"
#include "examen/ventana_examen.h"
#include "examen/ventana_examen_pregunta.h"
#include "plataforma/superficie_impresora.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>

namespace {

// The department's workstations: a 1366 x 768 screen.
const char* const Pantalla =
    R"({"screens":[{"name":"estacion","x":0,"y":0,"width":1366,"height":768,)"
    R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";

// The day the pictures show, so that they change only when a form does.
const QDateTime Momento(QDate(2026, 12, 10), QTime(10, 30));

// The month of the statistics, listings and registry files shown: one the
// demo filled.
const QDate MesDeLasCapturas(2026, 11, 1);

// The month most of the demo's holders fall due in, for the due list.
QDate MesDeVencimientos;

// An applicant of the pictures' day who has not passed the theory exam.
QString RutExamen;

// The output folder, set in main before any picture is taken; guarda, capturaSubmenu and
// guardaHoja all write into it.
QDir Salida;

// Exits at once with status 1, so the build that runs this program stops on the first problem.
[[noreturn]] void falla(const QString& texto)
{
    QTextStream(stderr) << "capturas_manual: " << texto << "\n";
    std::exit(1);
}

// The whole window, or only the part `zona` of it.
void guarda(QWidget& ventana, const QString& nombre, const QRect& zona = QRect(QPoint(0, 0), QSize(-1, -1)))
{
    // Pending layout and paint work is flushed first, so the picture shows the last changes. The
    // default zona, of size -1 x -1, makes grab take the whole widget.
    QCoreApplication::processEvents();
    const QString archivo = Salida.filePath(nombre + QStringLiteral(".png"));
    if (!ventana.grab(zona).save(archivo)) {
        falla(QStringLiteral("no se pudo guardar %1").arg(archivo));
    }
}

template <class W = QWidget>
W& control(QWidget& forma, const char* nombre)
{
    // The search is by object name through every level of children. A control that is missing or
    // has another type ends the run, so a renamed control shows up as a failed build.
    auto* w = forma.findChild<W*>(QString::fromLatin1(nombre));
    if (!w) {
        falla(QStringLiteral("%1 no tiene el control %2").arg(forma.objectName(), QLatin1String(nombre)));
    }
    return *w;
}

void pulsa(QWidget& forma, const char* boton)
{
    // click() runs the button's handlers synchronously, and any modal form or message they open is
    // driven to the end inside this call.
    control<QAbstractButton>(forma, boton).click();
    QCoreApplication::processEvents();
}

class RelojDelManual : public Reloj {
public:
    // Every date the program reads is Momento, so pictures of dates do not change from one run to
    // the next.
    QDateTime ahora() const override { return Momento; }
};

// The workstation's clock is left alone.
class RelojSistemaIntacto : public RelojSistema {
public:
    // Reports success without touching the machine's clock.
    bool fijaFecha(const QDate&) override { return true; }
    bool fijaHora(const QTime&) override { return true; }
};

class ProcesosIntactos : public Procesos {
public:
    // Reports success without starting anything or opening the address.
    bool inicia(const QString&, const QStringList&) override { return true; }
    bool abreDireccion(const QString&) override { return true; }
};

// A form shown "modally" runs the step scripted for it, then closes; each
// step runs once.
class VentanasDelManual : public Ventanas {
public:
    // Returns without blocking: the scripted step runs synchronously between show and hide, and
    // hiding takes the place of the form being closed.
    void muestraModal(QDialog& forma, QWidget*) override
    {
        forma.show();
        QCoreApplication::processEvents();
        const auto paso = pasos.find(forma.objectName());
        if (paso != pasos.end()) {
            // The step is copied before it is erased, because erasing destroys the stored function
            // while it would still be running. Erasing first also lets the step register a new
            // step under the same name.
            const auto accion = paso->second;
            pasos.erase(paso);
            accion(forma);
        }
        forma.hide();
    }
    void muestra(QWidget& forma) override { forma.show(); }
    void oculta(QWidget& forma) override { forma.hide(); }

    // Keyed by the form's objectName. main fails if any step is left over, which means its form
    // never opened.
    std::map<QString, std::function<void(QDialog&)>> pasos;
};

// When the next modal window (a message box, the print preview) opens:
// saves its picture under `nombre` (when given) and closes it with `cierra`.
void alAbrirseElProximo(const QString& nombre, std::function<void(QWidget&)> cierra)
{
    // A zero-delay timer fires only once an event loop runs again, which happens inside the
    // blocking modal window opened right after this call. By then that window is the active modal
    // widget.
    QTimer::singleShot(0, [nombre, cierra] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            falla(QStringLiteral("no se abrió la ventana esperada %1").arg(nombre));
        }
        if (!nombre.isEmpty()) {
            guarda(*modal, nombre);
        }
        cierra(*modal);
    });
}

// The real message boxes, each answered as scripted; one not scripted is
// answered "Aceptar" or "No".
class MensajesDelManual : public Mensajes {
public:
    // One scripted answer: the picture's name (empty for no picture) and the button to press.
    struct Respuestas {
        QString captura;
        Respuesta respuesta;
    };

    Respuesta muestra(const QString& texto, const QString& titulo, Botones botones, Icono icono) override
    {
        // Without a script, a box with only an accept button gets Aceptar and every other box gets
        // No.
        Respuestas r{QString(), botones == Botones::Aceptar ? Respuesta::Aceptar : Respuesta::No};
        if (!guion.empty()) {
            // Entries are used strictly in order, one per message, whatever the message says, so
            // pushes must follow the order in which the program shows its messages.
            r = guion.front();
            guion.pop_front();
        }
        QTextStream(stdout) << "mensaje «" << titulo << "»: " << texto << "\n";
        // The closer is armed before the real box is shown. The real call blocks, the timer clicks
        // the scripted button from inside the box's loop, and muestra then returns whatever the
        // real box reports.
        alAbrirseElProximo(r.captura, [r](QWidget& ventana) {
            auto* caja = qobject_cast<QMessageBox*>(&ventana);
            // Si maps to Yes, No to No, and anything else, Aceptar included, to Ok.
            const auto boton = r.respuesta == Respuesta::Si   ? QMessageBox::Yes
                               : r.respuesta == Respuesta::No ? QMessageBox::No
                                                              : QMessageBox::Ok;
            if (!caja || !caja->button(boton)) {
                falla(QStringLiteral("la caja «%1» no tiene el botón esperado").arg(ventana.windowTitle()));
            }
            caja->button(boton)->click();
        });
        return reales_.muestra(texto, titulo, botones, icono);
    }

    // A queue filled by the capture steps. main fails if an entry is still waiting, meaning its
    // message never appeared.
    std::deque<Respuestas> guion;

private:
    MensajesQt reales_;
};

// --- The licence form ---

void llenaSolicitud(QWidget& f)
{
    // Cleared first so that values from an earlier step do not mix with the ones set here.
    pulsa(f, "Cmd_Limpiar");
    control<CajaMascara>(f, "MEd_NLicencia").fijaTexto(QStringLiteral("12.345.678-5"));
    const struct {
        const char* control;
        const char* valor;
    } textos[] = {
        {"Cbo_EntregaLicencia", "Entregada"},   {"Cbo_TieneAntecedentes", "No"},
        {"Text_Nombres", "MARÍA JOSÉ"},          {"Cbo_NivelEstudios", "4º Medio"},
        {"Text_ApPaterno", "GONZÁLEZ"},          {"Text_ApMaterno", "O'RYAN"},
        {"Text_Domicilio", "AV. LIBERTAD 1234"}, {"Text_ComunaDomicilio", "TALCA"},
        {"Cbo_Sexo", "Femenino"},                {"Text_FolioActual", "CA09990001"},
        {"Text_ProfesionalTeorico", "ANA ROJAS"}, {"Text_ProfesionalPractico", "LUIS MUÑOZ"},
    };
    for (const auto& t : textos) {
        // The "Cbo_" prefix decides whether the control is a list box or a plain text line.
        if (QByteArray(t.control).startsWith("Cbo_")) {
            control<CajaLista>(f, t.control).fijaTexto(QString::fromUtf8(t.valor));
        } else {
            control<QLineEdit>(f, t.control).setText(QString::fromUtf8(t.valor));
        }
    }
    CajaLista& medico = control<CajaLista>(f, "Cbo_ProfesionalMedico");
    // Picks the second entry of the physician list when there is more than one, and otherwise the
    // first.
    medico.setCurrentIndex(medico.count() > 1 ? 1 : 0);
    control<QSpinBox>(f, "NE_Edad").setValue(19);
    control<CajaFecha>(f, "DTP_FechaNacimiento").setDate(QDate(2007, 4, 2));
    control<CajaMascara>(f, "MEd_CertifAntecedentes").fijaTexto(QStringLiteral("45678901234"));
    for (const char* marcada : {"Chk_PrimeraVez", "Chk_B", "Chk_Medico", "Chk_Teorico", "Chk_Practico"}) {
        control<QCheckBox>(f, marcada).setChecked(true);
    }
}

void capturaLicencia(QDialog& f, VentanasDelManual& ventanas, MensajesDelManual& mensajes)
{
    // Taller than the screen, so that the picture shows every frame the
    // clerk scrolls to.
    f.setWindowState(Qt::WindowNoState);
    // The form is grown 20 px at a time from 768 until the scroll area has nothing left to scroll,
    // capped near 2000. If the fields fit at 1108 px, the last resize is 1108. The do-while always
    // makes at least one resize.
    const QScrollBar& desplaza = *control<QScrollArea>(f, "Scr_Campos").verticalScrollBar();
    int alto = 768;
    do {
        f.resize(1366, alto);
        QCoreApplication::processEvents();
        alto += 20;
    } while (desplaza.maximum() > 0 && alto < 2000);
    guarda(f, QStringLiteral("licencia"));

    // A first mistake: the form sent with its fields empty.
    pulsa(f, "Cmd_Limpiar");
    // Each script entry is pushed before the click that raises its message, because the box opens
    // and is answered inside pulsa.
    mensajes.guion.push_back({QStringLiteral("mensaje_validacion"), Respuesta::Aceptar});
    pulsa(f, "Cmd_Registrar");

    llenaSolicitud(f);
    guarda(f, QStringLiteral("licencia_llena"));

    // A date that is not a date, and a RUT whose check digit does not match.
    CajaFecha& nacimiento = control<CajaFecha>(f, "DTP_FechaNacimiento");
    // 30 February cannot be parsed, so sending the form raises the date message.
    nacimiento.setText(QStringLiteral("30-02-2007"));
    mensajes.guion.push_back({QStringLiteral("mensaje_fecha"), Respuesta::Aceptar});
    pulsa(f, "Cmd_Registrar");
    // The valid date is restored before the next check, so only the RUT is wrong.
    nacimiento.setDate(QDate(2007, 4, 2));
    CajaMascara& rut = control<CajaMascara>(f, "MEd_NLicencia");
    // Check digit 9 instead of 5; that message is answered No.
    rut.fijaTexto(QStringLiteral("12.345.678-9"));
    mensajes.guion.push_back({QStringLiteral("mensaje_rut"), Respuesta::No});
    pulsa(f, "Cmd_Registrar");
    rut.fijaTexto(QStringLiteral("12.345.678-5"));

    // A step must be registered before the button that opens its form is pressed.
    ventanas.pasos[QStringLiteral("Form_Detalle")] = [](QDialog& d) { guarda(d, QStringLiteral("detalle")); };
    pulsa(f, "Cmd_Detalle1");
    ventanas.pasos[QStringLiteral("Form_Denegacion")] = [](QDialog& d) {
        guarda(d, QStringLiteral("denegacion"));
    };
    pulsa(f, "Cmd_Denegacion");

    // Registering twice: the first message is answered No, and the second send brings the
    // folio-already-registered message.
    mensajes.guion.push_back({QStringLiteral("mensaje_registrada"), Respuesta::No});
    pulsa(f, "Cmd_Registrar");
    mensajes.guion.push_back({QStringLiteral("mensaje_folio_registrado"), Respuesta::Aceptar});
    pulsa(f, "Cmd_Registrar");

    // The print preview is pictured and rejected. The message that follows is answered with no
    // picture, because its captura is empty.
    alAbrirseElProximo(QStringLiteral("vista_previa"), [](QWidget& vista) {
        static_cast<QDialog&>(vista).reject();
    });
    mensajes.guion.push_back({QString(), Respuesta::Aceptar});
    pulsa(f, "Cmd_Imprimir");

    // The panel under the fields, with the fields above it and the
    // buttons at its right, not the whole form.
    f.resize(1366, 740);
    pulsa(f, "Cmd_Firma");
    // The panel's rectangle in form coordinates. The picture runs from 160 px above it to 10 px
    // below it: for a panel at y 500 that is 120 high, the zone is y 340 with height 290.
    const QRect panel(control(f, "FrmFirma").mapTo(&f, QPoint(0, 0)), control(f, "FrmFirma").size());
    guarda(f, QStringLiteral("firma"), QRect(0, panel.top() - 160, f.width(), panel.height() + 170));
    pulsa(f, "Cmd_FrmSalir");

    // Annulling asks nothing: the folio is marked and the form cleared.
    pulsa(f, "Cmd_Anular");
    mensajes.guion.push_back({QStringLiteral("mensaje_folio_no_registrado"), Respuesta::Aceptar});
    control<QLineEdit>(f, "Text_FolioActual").setText(QStringLiteral("CA09990002"));
    llenaSolicitud(f);
    // llenaSolicitud writes folio CA09990001, so the new folio is set again after it, for the
    // scripted folio-not-registered message on Modificar.
    control<QLineEdit>(f, "Text_FolioActual").setText(QStringLiteral("CA09990002"));
    pulsa(f, "Cmd_Modificar");
}

void fijaFechas(QWidget& forma, const QDate& desde, const QDate& hasta)
{
    control<CajaFecha>(forma, "DTP_FechaFolio").setDate(desde);
    control<CajaFecha>(forma, "DTP_FechaFolioFin").setDate(hasta);
}

// A submenu as it opens under the menu bar.
void capturaSubmenu(Form_MenuLicencia& menu, const char* entrada)
{
    QAction* accion = menu.entrada(QString::fromLatin1(entrada));
    QMenu* lista = accion->menu();
    // The submenu's anchor is the bottom-left corner of its entry in the menu bar, mapped into the
    // form's coordinates.
    const QPoint lugar = menu.barra()->mapTo(&menu, menu.barra()->actionGeometry(accion).bottomLeft());
    lista->popup(menu.mapToGlobal(lugar));
    QCoreApplication::processEvents();
    // The popup is a separate window, so the form and the open list are grabbed apart and painted
    // together with a gray outline.
    const QPixmap fondo = menu.grab();
    const QPixmap abierta = lista->grab();
    lista->hide();
    // The zone is capped at the form's width. With the anchor at (60, 24) and a 200 x 150 list, it
    // is 300 x 194.
    const QRect zona(QPoint(0, 0), QSize(qMin(fondo.width(), lugar.x() + abierta.width() + 40),
                                         lugar.y() + abierta.height() + 20));
    QImage imagen = fondo.toImage().copy(zona);
    QPainter pintor(&imagen);
    pintor.drawPixmap(lugar, abierta);
    pintor.setPen(QColor(0x80, 0x80, 0x80));
    pintor.drawRect(QRect(lugar, abierta.size()).adjusted(0, 0, -1, -1));
    pintor.end();
    // The entry name is lowercased: "MantencionLicencias" becomes menu_mantencionlicencias.png.
    const QString archivo = Salida.filePath(QStringLiteral("menu_%1.png").arg(QString::fromLatin1(entrada).toLower()));
    if (!imagen.save(archivo)) {
        falla(QStringLiteral("no se pudo guardar %1").arg(archivo));
    }
}

// --- The theory exam ---

// The result sheet as printed, on a Letter page at 100 dots to the inch.
void guardaHoja(const HojaResultado& hoja)
{
    // 850 x 1100 pixels is 8.5 x 11 inches at 100 dpi, and 3937 dots per meter is 100 dots per
    // inch (100 / 0.0254).
    QImage pagina(850, 1100, QImage::Format_RGB32);
    pagina.setDotsPerMeterX(3937);
    pagina.setDotsPerMeterY(3937);
    pagina.fill(Qt::white);
    SuperficieImpresora superficie(pagina);
    DibujaHojaResultado(superficie, hoja);
    const QString archivo = Salida.filePath(QStringLiteral("examen_hoja.png"));
    if (!pagina.save(archivo)) {
        falla(QStringLiteral("no se pudo guardar %1").arg(archivo));
    }
}

// A key the applicant presses.
void tecla(QWidget& ventana, Qt::Key cual)
{
    QKeyEvent pulsada(QEvent::KeyPress, cual, Qt::NoModifier);
    // Sent straight to the exam window rather than to whichever widget has focus.
    QCoreApplication::sendEvent(&ventana, &pulsada);
    QCoreApplication::processEvents();
}

// A sitting from the examiner's login to the sheet: a question with its
// picture answered, the rest answered "a", the result and the review.
void capturaSala(QDialog& forma, MensajesDelManual& mensajes)
{
    // The step is registered under "VentanaExamen", so the dialog handed in is the exam window.
    auto& sala = static_cast<VentanaExamen&>(forma);
    sala.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    sala.resize(1366, 768);
    QCoreApplication::processEvents();
    control<QLineEdit>(sala, "Text_Usuario").setText(UsuarioDemo);
    control<QLineEdit>(sala, "Text_Clave").setText(ClaveDemo);
    guarda(sala, QStringLiteral("examen_ingreso"));
    pulsa(sala, "Cmd_Ingresar");
    control<QLineEdit>(sala, "Text_Rut").setText(RutExamen);
    pulsa(sala, "Cmd_Buscar");
    guarda(sala, QStringLiteral("examen_solicitud"));
    pulsa(sala, "Cmd_Comenzar");
    // If the applicant's exam did not start, the questions below do not exist.
    if (sala.paso() != VentanaExamen::Paso::Sesion) {
        falla(QStringLiteral("no se abrió el examen de %1").arg(RutExamen));
    }
    const auto& preguntas = sala.sesion()->preguntas;
    // The first drawn question that has a picture; only that one is captured.
    const auto conImagen = std::find_if(preguntas.begin(), preguntas.end(),
                                        [](const PreguntaSorteada& p) { return !p.pregunta.imagen.isEmpty(); });
    if (conImagen == preguntas.end()) {
        falla(QStringLiteral("el examen de la demostración no sorteó una pregunta con imagen"));
    }
    // Each question is answered "a" and then left with the right arrow key. The picture is taken
    // after answering, so the chosen answer shows.
    for (auto p = preguntas.begin(); p != preguntas.end(); ++p) {
        tecla(sala, Qt::Key_A);
        if (p == conImagen) {
            guarda(sala, QStringLiteral("examen_pregunta"));
        }
        tecla(sala, Qt::Key_Right);
    }
    // The question asked on finishing is answered Si, so the exam is closed and the result shown.
    mensajes.guion.push_back({QStringLiteral("examen_terminar"), Respuesta::Si});
    pulsa(sala, "Cmd_Terminar");
    guarda(sala, QStringLiteral("examen_resultado"));
    pulsa(sala, "Cmd_ExaminadorResultado");
    control<QLineEdit>(sala, "Text_ClaveExaminador").setText(ClaveDemo);
    guarda(sala, QStringLiteral("examen_clave"));
    pulsa(sala, "Cmd_ConfirmaClave");
    guarda(sala, QStringLiteral("examen_revision"));
    guardaHoja(sala.hoja());
}

void capturaExamen(Form_MenuLicencia& menu, VentanasDelManual& ventanas, MensajesDelManual& mensajes)
{
    ventanas.pasos[QStringLiteral("Form_BancoPreguntas")] = [](QDialog& f) {
        QTableWidget& grilla = control<QTableWidget>(f, "Grilla");
        for (int fila = 0; fila < grilla.rowCount(); ++fila) {
            // Selects the first row whose fifth column has text, so the picture shows such a row
            // selected.
            if (!grilla.item(fila, 4)->text().isEmpty()) {
                grilla.selectRow(fila);
                break;
            }
        }
        f.resize(1100, 760);
        guarda(f, QStringLiteral("banco_preguntas"));
    };
    // Triggering the menu action opens the form through VentanasDelManual, which runs the step
    // registered above.
    menu.entrada(QStringLiteral("BancoPreguntas"))->trigger();

    ventanas.pasos[QStringLiteral("Form_ReglasExamen")] = [](QDialog& f) { guarda(f, QStringLiteral("reglas_examen")); };
    menu.entrada(QStringLiteral("ReglasExamen"))->trigger();

    // mensajes is taken by reference; it outlives the trigger because the step runs inside it.
    ventanas.pasos[QStringLiteral("VentanaExamen")] = [&](QDialog& f) { capturaSala(f, mensajes); };
    menu.entrada(QStringLiteral("SalaExamen"))->trigger();

    ventanas.pasos[QStringLiteral("Form_InformeExamen")] = [](QDialog& f) {
        pulsa(f, "Cmd_Mostrar");
        f.resize(1000, 560);
        guarda(f, QStringLiteral("informe_examen"));
    };
    menu.entrada(QStringLiteral("InformeExamen"))->trigger();
}

// --- The menu and the forms it opens ---

void capturaMenu(QDialog& menu, VentanasDelManual& ventanas, MensajesDelManual& mensajes)
{
    auto& formaMenu = static_cast<Form_MenuLicencia&>(menu);
    menu.setWindowState(Qt::WindowNoState);
    menu.resize(1024, 640);
    guarda(menu, QStringLiteral("menu"));
    // Each submenu becomes its own picture, menu_archivo.png and so on.
    for (const char* submenu : {"Archivo", "MantencionLicencias", "ListadoEstadisticas", "Ayuda"}) {
        capturaSubmenu(formaMenu, submenu);
    }

    // Captured by reference, since the step runs synchronously inside trigger while both objects
    // are alive.
    ventanas.pasos[QStringLiteral("Form_Licencia")] = [&](QDialog& f) {
        capturaLicencia(f, ventanas, mensajes);
    };
    formaMenu.entrada(QStringLiteral("NuevaLicencia"))->trigger();

    ventanas.pasos[QStringLiteral("Form_CalibraImpresion")] = [](QDialog& f) {
        guarda(f, QStringLiteral("calibrar"));
    };
    formaMenu.entrada(QStringLiteral("CalibrarImpresion"))->trigger();

    ventanas.pasos[QStringLiteral("Frm_Planos")] = [&](QDialog& f) {
        // A whole month: from 1 November to the day before 1 December, that is 30 November.
        fijaFechas(f, MesDeLasCapturas, MesDeLasCapturas.addMonths(1).addDays(-1));
        QLineEdit& carpeta = control<QLineEdit>(f, "Text_CarpetaPlanos");
        carpeta.setText(QStringLiteral("/srv/planos"));
        guarda(f, QStringLiteral("planos"));
        // The picture shows a neutral folder, but the files are generated under the current
        // folder, which main points at the temporary directory.
        carpeta.setText(QDir(QDir::currentPath()).filePath(QStringLiteral("planos")));
        mensajes.guion.push_back({QStringLiteral("mensaje_planos"), Respuesta::Aceptar});
        pulsa(f, "Cmd_Generar");
    };
    formaMenu.entrada(QStringLiteral("ArchivosPlanosLicenciasyDuplicados"))->trigger();

    ventanas.pasos[QStringLiteral("Form_Listados")] = [&](QDialog& f) {
        control<CajaLista>(f, "Cbo_Mes").fijaTexto(QStringLiteral("Noviembre"));
        control<CajaMascara>(f, "MEd_Ano").fijaTexto(QString::number(MesDeLasCapturas.year()));
        guarda(f, QStringLiteral("estadistica"));
        // The nested step is registered before Cmd_Aceptar, which opens the sheet.
        ventanas.pasos[QStringLiteral("Form_Esta")] = [](QDialog& hoja) {
            // Tall enough for the whole sheet, down to the signature line.
            hoja.resize(hoja.width(), 750);
            guarda(hoja, QStringLiteral("estadistica_hoja"));
            // The name proposed for the spreadsheet, not the builder's folders;
            // nothing saved.
            alAbrirseElProximo(QString(), [](QWidget& dialogo) {
                const QWidget& nombre = control(dialogo, "fileNameEdit");
                // The dialog is cut from 8 px above the file-name field down to its bottom edge;
                // rejecting it saves nothing.
                const int arriba = nombre.mapTo(&dialogo, QPoint(0, 0)).y() - 8;
                guarda(dialogo, QStringLiteral("guardar_excel"),
                       QRect(0, arriba, dialogo.width(), dialogo.height() - arriba));
                static_cast<QDialog&>(dialogo).reject();
            });
            pulsa(hoja, "Cmd_GuardarExcel");
        };
        pulsa(f, "Cmd_Aceptar");
    };
    formaMenu.entrada(QStringLiteral("LicenciasOtorgadas"))->trigger();

    // Steps are erased after one use, so every new opening of Form_Listados needs its own
    // registration.
    ventanas.pasos[QStringLiteral("Form_Listados")] = [&](QDialog& f) {
        fijaFechas(f, MesDeLasCapturas, MesDeLasCapturas.addMonths(1).addDays(-1));
        guarda(f, QStringLiteral("listado"));
        ventanas.pasos[QStringLiteral("FormCRFolios")] = [](QDialog& visor) {
            visor.resize(1366, 700);
            guarda(visor, QStringLiteral("listado_visor"));
        };
        pulsa(f, "Cmd_AceptaFolio");
    };
    formaMenu.entrada(QStringLiteral("LicenciasSiOtorgadas"))->trigger();

    ventanas.pasos[QStringLiteral("Form_Listados")] = [&](QDialog& f) {
        // Pictured before the dates are changed, so the form shows its own initial dates.
        guarda(f, QStringLiteral("vencimientos"));
        fijaFechas(f, MesDeVencimientos, MesDeVencimientos.addMonths(1).addDays(-1));
        ventanas.pasos[QStringLiteral("FormCRFolios")] = [](QDialog& visor) {
            visor.resize(1366, 560);
            guarda(visor, QStringLiteral("vencimientos_visor"));
        };
        pulsa(f, "Cmd_AceptaFolio");
    };
    formaMenu.entrada(QStringLiteral("LicenciasPorVencer"))->trigger();

    ventanas.pasos[QStringLiteral("Form_ResumenAnual")] = [](QDialog& f) {
        control<CajaMascara>(f, "MEd_Ano").fijaTexto(QString::number(MesDeLasCapturas.year()));
        pulsa(f, "Cmd_Mostrar");
        f.resize(1100, 760);
        guarda(f, QStringLiteral("resumen_anual"));
    };
    formaMenu.entrada(QStringLiteral("ResumenAnual"))->trigger();

    ventanas.pasos[QStringLiteral("Form_Listados")] = [&](QDialog& f) {
        // A range in which the listing is expected to find nothing, answered by the scripted
        // no-records message.
        fijaFechas(f, QDate(1990, 1, 1), QDate(1990, 1, 31));
        mensajes.guion.push_back({QStringLiteral("mensaje_sin_registros"), Respuesta::Aceptar});
        pulsa(f, "Cmd_AceptaFolio");
    };
    formaMenu.entrada(QStringLiteral("LicenciasAnuladasEliminadas"))->trigger();

    capturaExamen(formaMenu, ventanas, mensajes);
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit status 2 for a wrong call, apart from the 1 used by falla.
    if (argc != 2) {
        QTextStream(stderr) << "Uso: capturas_manual CARPETA\n";
        return 2;
    }
    // Holds the screen description, the demo database, the settings and the registry files, so
    // nothing lands in the builder's folders.
    QTemporaryDir temporal;
    {
        QFile pantalla(QDir(temporal.path()).filePath(QStringLiteral("pantalla.json")));
        if (!pantalla.open(QIODevice::WriteOnly) || pantalla.write(Pantalla) < 0) {
            falla(QStringLiteral("no se pudo preparar la pantalla"));
        }
        // The offscreen platform and its screen file must be set before QApplication is created,
        // so every window has the 1366 x 768 workstation screen.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + pantalla.fileName().toLocal8Bit());
    }
    QApplication aplicacion(argc, argv);
    // Qt's dialogs in Spanish, as the program shows them.
    const auto traductor = TraduccionesQt();
    if (!traductor) {
        falla(QStringLiteral("no se encontraron las traducciones de Qt al castellano (qt6-translations-l10n)"));
    }
    QCoreApplication::installTranslator(traductor.get());
    // The registry files are written in the current folder first.
    QDir::setCurrent(temporal.path());
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    Salida = QDir(QString::fromLocal8Bit(argv[1]));
    Salida.mkpath(QStringLiteral("."));
    // The builder's own settings (a calibration, a folder) stay out of the pictures.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temporal.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temporal.path());

    const OrigenDatos origen = OrigenDatos::sqlite(QDir(temporal.path()).filePath(QStringLiteral("demo.sqlite")));
    RelojDelManual reloj;
    {
        // This connection lives only for the demo preparation and the two lookups below.
        const auto base = AbreBase(origen);
        PreparaDemoPrograma(*base, reloj);
        // substr(..., 4, 7) takes "MM-yyyy" from a "dd-MM-yyyy" date: "15-03-2027" gives
        // "03-2027", parsed as 1 March 2027. It picks the month with the most holders; ties go to
        // the lowest month text.
        base->recorre(QStringLiteral("SELECT substr(FechaProximoControl, 4, 7) AS Mes, count(*) AS Cantidad "
                                     "FROM TLicencias WHERE trim(Estado) = 'Ok' AND FechaProximoControl <> '' "
                                     "GROUP BY 1 ORDER BY 2 DESC, 1 LIMIT 1"),
                      {}, [](const Fila& fila) {
                          MesDeVencimientos = QDate::fromString(QStringLiteral("01-") + fila.texto(QStringLiteral("Mes")),
                                                                QStringLiteral("dd-MM-yyyy"));
                      });
        if (!MesDeVencimientos.isValid()) {
            falla(QStringLiteral("la demostración no tiene licencias por vencer"));
        }
        // The demonstration leaves the day's last applicants of a class
        // waiting for their theory exam.
        base->recorre(QStringLiteral("SELECT NumeroLicencia FROM TLicencias WHERE "
                                     "'Si' IN (PrimeraVez, CambioClase, AmpliacionClase) "
                                     "AND coalesce(ExamenTeorico, '') <> 'Si' AND coalesce(FechaTeorico, '') = '' "
                                     "ORDER BY Posicion DESC LIMIT 1"),
                      {}, [&](const Fila& fila) { RutExamen = fila.texto(QStringLiteral("NumeroLicencia")); });
        if (RutExamen.isEmpty()) {
            falla(QStringLiteral("la demostración no tiene postulantes para el examen teórico"));
        }
    }

    Servicios servicios = Servicios::reales();
    auto mensajes = std::make_unique<MensajesDelManual>();
    auto ventanas = std::make_unique<VentanasDelManual>();
    // References are kept before ownership moves into servicios, so the scripts can still be
    // filled afterwards.
    MensajesDelManual& guionMensajes = *mensajes;
    VentanasDelManual& guionVentanas = *ventanas;
    servicios.mensajes = std::move(mensajes);
    servicios.ventanas = std::move(ventanas);
    servicios.reloj = std::make_unique<RelojDelManual>();
    servicios.relojSistema = std::make_unique<RelojSistemaIntacto>();
    servicios.procesos = std::make_unique<ProcesosIntactos>();
    Aplicacion app(std::move(servicios), origen, temporal.path());
    InstalaAcciones(app);

    // The first attempt uses a password expected to be refused, and its message is pictured before
    // the right password is given.
    Form_Usuario& login = app.forma<Form_Usuario>();
    login.show();
    control<QLineEdit>(login, "Text_Usuario").setText(UsuarioDemo);
    control<QLineEdit>(login, "Text_Clave").setText(QStringLiteral("clave01"));
    guionMensajes.guion.push_back({QStringLiteral("mensaje_clave"), Respuesta::Aceptar});
    pulsa(login, "Cmd_ValidaUsuario");
    control<QLineEdit>(login, "Text_Clave").setText(ClaveDemo);
    pulsa(login, "Cmd_ValidaUsuario");
    guarda(login, QStringLiteral("ingreso"));

    // The menu's step drives every other capture, nested inside the Continuar click.
    guionVentanas.pasos[QStringLiteral("Form_MenuLicencia")] = [&](QDialog& menu) {
        capturaMenu(menu, guionVentanas, guionMensajes);
    };
    pulsa(login, "Cmd_Continuar");
    // Every step and script entry must be used up. A leftover one names the form or message that
    // never appeared, and the run fails.
    if (!guionVentanas.pasos.empty()) {
        falla(QStringLiteral("no se abrió la forma %1").arg(guionVentanas.pasos.begin()->first));
    }
    if (!guionMensajes.guion.empty()) {
        falla(QStringLiteral("no apareció el mensaje %1").arg(guionMensajes.guion.front().captura));
    }
    return 0;
}
