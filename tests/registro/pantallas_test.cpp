#include "ancho_texto.h"
#include "app/acciones_menu.h"
#include "capturas.h"
#include "entorno.h"
#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/grilla.h"
#include "plataforma/ventanas.h"
#include "prueba.h"
#include "registro/form_denegacion.h"
#include "registro/form_detalle.h"
#include "registro/form_licencia.h"
#include "shell/form_menu_licencia.h"
#include "cuentas/form_usuario.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QTimer>

// The department's workstations are 1366x768 and 1920x1080 screens, often
// scaled to 125% or 150%. Each case runs in a process of its own, on a
// screen of that size with that scale (the scale is read once, at start),
// and opens the forms as the program does.

namespace {

struct Pantalla {
    int ancho;
    int alto;
    const char* escala;
};

const Pantalla Pantallas[] = {
    {1366, 768, "1"}, {1366, 768, "1.25"}, {1920, 1080, "1"}, {1920, 1080, "1.25"}, {1920, 1080, "1.5"},
};

const char* const VariablePantalla = "LICENCIAS_PANTALLA_PRUEBA";

// What the clerk reads or works with; the parts inside a list, a date or
// number box or a scroll bar belong to their control.
bool esControl(QWidget& w)
{
    for (QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
            qobject_cast<QAbstractItemView*>(p) || qobject_cast<QScrollBar*>(p)) {
            return false;
        }
    }
    return qobject_cast<QLabel*>(&w) || qobject_cast<QAbstractButton*>(&w) || qobject_cast<QLineEdit*>(&w) ||
           qobject_cast<QComboBox*>(&w) || qobject_cast<QAbstractSpinBox*>(&w) ||
           qobject_cast<QAbstractItemView*>(&w) || qobject_cast<QMenuBar*>(&w) || qobject_cast<QScrollArea*>(&w);
}

// A text box shows its longest text whole up to a surname's length.
constexpr int LargoQueSeMuestra = 20;

QString nombre(const QWidget& w)
{
    if (!w.objectName().isEmpty()) {
        return w.objectName();
    }
    if (const auto* l = qobject_cast<const QLabel*>(&w)) {
        return QStringLiteral("«%1»").arg(l->text());
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(&w)) {
        return QStringLiteral("«%1»").arg(b->text());
    }
    return QString::fromLatin1(w.metaObject()->className());
}

// The scroll area whose fields `w` is among; none for a control of the
// window itself.
QScrollArea* areaDe(const QWidget& w)
{
    for (QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(&w)) {
            return area;
        }
    }
    return nullptr;
}

// A window larger than the screen or off it, or one that cannot shrink to
// what a workstation's task bar and the window's own frame leave.
QStringList defectosDeLaVentana(const QWidget& ventana, const QRect& pantalla)
{
    QStringList defectos;
    const QRect marco = ventana.frameGeometry();
    // (a scaled screen's size in logical pixels is rounded, and a window's
    // may be rounded the other way)
    if (!pantalla.adjusted(0, 0, 1, 1).contains(marco)) {
        defectos << QStringLiteral("la ventana %1 (%2x%3 en %4,%5) no cabe en la pantalla %6x%7")
                        .arg(ventana.objectName())
                        .arg(marco.width())
                        .arg(marco.height())
                        .arg(marco.x())
                        .arg(marco.y())
                        .arg(pantalla.width())
                        .arg(pantalla.height());
    }
    const QSize escritorio = pantalla.size() - QSize(16, 48 + 40);
    const QSize menor = ventana.minimumSize().expandedTo(ventana.minimumSizeHint());
    if (menor.boundedTo(escritorio) != menor) {
        defectos << QStringLiteral("la ventana %1 no se achica a menos de %2x%3")
                        .arg(ventana.objectName())
                        .arg(menor.width())
                        .arg(menor.height());
    }
    return defectos;
}

// A control narrower or lower than it needs to show itself, a text box
// that does not show a surname whole, a control cut by what holds it (a
// scroll area cuts only what the clerk scrolls to, up and down), a scroll
// area that scrolls sideways.
QStringList defectosDelControl(QWidget& w, const QWidget& ventana)
{
    QStringList defectos;
    const QSize minimo = w.minimumSizeHint();
    if (minimo.isValid() && (w.width() < minimo.width() || w.height() < minimo.height())) {
        defectos << QStringLiteral("%1 mide %2x%3 y necesita %4x%5")
                        .arg(nombre(w))
                        .arg(w.width())
                        .arg(w.height())
                        .arg(minimo.width())
                        .arg(minimo.height());
    }
    // (a date or masked box needs room for its fixed text, as above)
    if (auto* caja = qobject_cast<QLineEdit*>(&w); caja && caja->maxLength() <= LargoQueSeMuestra &&
                                                   !qobject_cast<CajaFecha*>(&w) && !qobject_cast<CajaMascara*>(&w)) {
        const QString largo = QStringLiteral("SANTIBÁÑEZ MALDONADO").left(caja->maxLength());
        if (caja->fontMetrics().horizontalAdvance(largo) > AnchoDelTexto(*caja)) {
            defectos << QStringLiteral("%1 no muestra «%2» entero").arg(nombre(w), largo);
        }
    }
    QRect rect(QPoint(), w.size());
    for (QWidget* p = &w; p != &ventana; p = p->parentWidget()) {
        rect.translate(p->pos());
        QWidget* dentro = p->parentWidget();
        const auto* area = qobject_cast<QScrollArea*>(dentro->parentWidget());
        QRect visible = dentro->rect();
        if (area && area->viewport() == dentro) {
            visible.setTop(rect.top());
            visible.setBottom(rect.bottom());
        }
        if (!visible.contains(rect)) {
            defectos << QStringLiteral("%1 queda cortado por %2").arg(nombre(w), nombre(*dentro));
            break;
        }
        // What is scrolled out of view is checked no further.
        rect = rect.intersected(dentro->rect());
        if (rect.isEmpty()) {
            break;
        }
    }
    if (auto* area = qobject_cast<QScrollArea*>(&w); area && area->horizontalScrollBar()->maximum() > 0) {
        defectos << QStringLiteral("%1 se desplaza hacia el lado").arg(nombre(w));
    }
    return defectos;
}

// Controls one over the other, each compared with those of its own scroll
// area or, outside any, of the window.
QStringList controlesTapados(const std::vector<QWidget*>& controles)
{
    const auto lugar = [](QWidget& w) {
        QWidget* marco = areaDe(w) ? areaDe(w)->widget() : w.window();
        return QRect(w.mapTo(marco, QPoint()), w.size());
    };
    QStringList defectos;
    for (size_t i = 0; i < controles.size(); ++i) {
        for (size_t j = i + 1; j < controles.size(); ++j) {
            QWidget& a = *controles[i];
            QWidget& b = *controles[j];
            if (areaDe(a) == areaDe(b) && !a.isAncestorOf(&b) && !b.isAncestorOf(&a) &&
                lugar(a).intersects(lugar(b))) {
                defectos << QStringLiteral("%1 y %2 se tapan").arg(nombre(a), nombre(b));
            }
        }
    }
    return defectos;
}

// Everything wrong with what the clerk sees of `ventana` on `pantalla`; of
// a window alone, or of its controls too.
enum class Alcance { Controles, SoloVentana };

QStringList Defectos(QWidget& ventana, const QRect& pantalla, Alcance alcance)
{
    QCoreApplication::processEvents();
    QStringList defectos = defectosDeLaVentana(ventana, pantalla);
    if (alcance == Alcance::SoloVentana) {
        return defectos;
    }
    std::vector<QWidget*> controles;
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        if (w->isVisibleTo(&ventana) && w->window() == &ventana && esControl(*w)) {
            controles.push_back(w);
            defectos << defectosDelControl(*w, ventana);
        }
    }
    return defectos + controlesTapados(controles);
}

// Runs `revisa` while `forma` is open over `dueno` as the program opens it.
void AbiertaSobre(QDialog& forma, QWidget& dueno, const std::function<void()>& revisa)
{
    QTimer::singleShot(0, &forma, [&forma, revisa] {
        revisa();
        forma.reject();
    });
    VentanasQt().muestraModal(forma, &dueno);
}

class EnUnaPantalla : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(VariablePantalla)) {
            GTEST_SKIP() << "se ejecuta desde Pantallas.CadaFormaSeVeEnteraEnCadaPantalla";
        }
        e.app().Accesos.fill(1);
        e.app().FirmaJefe.asigna("PEDRO PABLO GONZÁLEZ SOTO");
        e.agregaMedico("DRA. MARIA JOSEFINA ALVAREZ DEL RIO");
        // The longest values the form takes.
        e.agregaLicencia({{"FolioActual", "CA04354544"}, {"Estado", "Ok"}, {"FechaActual", "15-03-2010"},
                          {"NumeroLicencia", "12.345.678-5"},
                          {"Nombres", "MARÍA JOSÉ FERNANDA ALEJANDRA "},
                          {"ApPaterno", "SANTIBÁÑEZ MALDONADO"}, {"ApMaterno", "FERNÁNDEZ DE CÓRDOBA"},
                          {"Domicilio", "AV. PEDRO DE VALDIVIA 1057 DEPARTAMENTO 1204 TORRE"},
                          {"Estudios", "Superior incompleta"}, {"EntregaLicencia", "Primera vez"},
                          {"ProfesionalMedico", "DRA. MARIA JOSEFINA ALV"}});
        InstalaAcciones(e.app());
    }

    QRect pantalla() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    void revisa(QWidget& ventana, const QString& caso, Alcance alcance = Alcance::Controles)
    {
        const QString captura = QStringLiteral("%1_%2").arg(caso, qEnvironmentVariable(VariablePantalla));
        // A panel shown or hidden lays the fields out again in two passes:
        // the first sizes the frames, the second the scrolled area.
        QCoreApplication::processEvents();
        GuardaCaptura(ventana, captura);
        // The whole screen too, where the window system places the window.
        if (qEnvironmentVariableIsSet("LICENCIAS_CAPTURAS")) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QDir(qEnvironmentVariable("LICENCIAS_CAPTURAS")).filePath(captura + "_pantalla.png"));
        }
        for (const QString& defecto : Defectos(ventana, pantalla(), alcance)) {
            ADD_FAILURE() << captura.toStdString() << ": " << defecto.toStdString();
        }
    }

    // When the form of that name opens, it opens as the program opens it,
    // over the main menu; it is looked at as `caso`, then `ademas` runs
    // while it is still open.
    void revisaAlAbrir(const QString& forma, const QString& caso, const std::function<void(QDialog&)>& ademas = {},
                       Alcance alcance = Alcance::Controles)
    {
        e.ventanas->mientrasModal[forma] = [this, caso, ademas, alcance](QWidget& w) {
            auto& dialogo = static_cast<QDialog&>(w);
            AbiertaSobre(dialogo, *menu_, [&] {
                revisa(dialogo, caso, alcance);
                if (ademas) {
                    ademas(dialogo);
                }
            });
        };
    }

    void eligeMenu(const char* entrada) { menu_->entrada(QLatin1String(entrada))->trigger(); }

    Entorno e;
    Form_MenuLicencia* menu_ = nullptr;
};

TEST_F(EnUnaPantalla, CadaFormaSeVeEntera)
{
    Form_Usuario& login = e.app().forma<Form_Usuario>();
    VentanasQt().muestra(login);
    revisa(login, "ingreso");
    login.hide();

    menu_ = &e.app().forma<Form_MenuLicencia>();
    VentanasQt().muestra(*menu_);
    revisa(*menu_, "menu");

    revisaAlAbrir("Form_Licencia", "licencia", [&](QDialog& f) {
        auto& licencia = static_cast<Form_Licencia&>(f);
        licencia.MSHF_Licencias().fijaFilaActual(1);
        licencia.MSHF_Licencias_Click();
        revisa(licencia, "licencia_fila");
        for (const char* restriccion : {"Text_RestriccionActual", "Text_RestriccionAnterior"}) {
            licencia.texto(restriccion).setFocus();
            revisa(licencia, restriccion);
        }
        licencia.control<QAbstractButton>("Cmd_Firma").click();
        revisa(licencia, "licencia_firma");
        for (const char* sub : {"Form_Detalle", "Form_Denegacion"}) {
            revisaAlAbrir(sub, QString::fromLatin1(sub).mid(5).toLower());
        }
        licencia.control<QAbstractButton>("Cmd_Detalle1").click();
        licencia.control<QAbstractButton>("Cmd_Denegacion").click();
    });
    eligeMenu("NuevaLicencia");

    revisaAlAbrir("Form_CalibraImpresion", "calibrar");
    eligeMenu("CalibrarImpresion");
    revisaAlAbrir("Frm_Planos", "planos");
    eligeMenu("ArchivosPlanosLicenciasyDuplicados");
    revisaAlAbrir("Form_ResumenAnual", "resumen_anual", [](QDialog& f) {
        f.findChild<CajaMascara*>("MEd_Ano")->fijaTexto("2010");
        f.findChild<QAbstractButton*>("Cmd_Mostrar")->click();
    });
    eligeMenu("ResumenAnual");
    for (const char* entrada : {"LicenciasSiOtorgadas", "LicenciasPorVencer", "LicenciasOtorgadas"}) {
        revisaAlAbrir("Form_Listados", entrada, [&](QDialog& f) {
            f.findChild<CajaFecha*>("DTP_FechaFolio")->setDate(QDate(2010, 3, 1));
            f.findChild<CajaFecha*>("DTP_FechaFolioFin")->setDate(QDate(2010, 3, 31));
            f.findChild<CajaLista*>("Cbo_Mes")->fijaTexto("Marzo");
            f.findChild<CajaMascara*>("MEd_Ano")->fijaTexto("2010");
            revisaAlAbrir("FormCRFolios", QString(entrada) + "_visor");
            // The sheet is the paper form's drawing, its boxes where the
            // paper has them: its window is looked at here, its page by
            // the sheet's own tests.
            revisaAlAbrir("Form_Esta", "hoja_estadistica", {}, Alcance::SoloVentana);
            for (const char* boton : {"Cmd_AceptaFolio", "Cmd_Aceptar"}) {
                if (f.findChild<QWidget*>(boton)->isVisible()) {
                    f.findChild<QAbstractButton*>(boton)->click();
                }
            }
        });
        eligeMenu(entrada);
    }
    for (const auto& [forma, paso] : e.ventanas->mientrasModal) {
        EXPECT_TRUE(e.ventanas->modales.contains(forma)) << "no se abrió " << forma.toStdString();
    }
}

}  // namespace

TEST(Pantallas, CadaFormaSeVeEnteraEnCadaPantalla)
{
    for (const Pantalla& p : Pantallas) {
        QTemporaryFile configuracion;
        ASSERT_TRUE(configuracion.open());
        configuracion.write(QStringLiteral(R"({"screens":[{"name":"estacion","x":0,"y":0,"width":%1,"height":%2,)"
                                           R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                                .arg(p.ancho)
                                .arg(p.alto)
                                .toUtf8());
        configuracion.close();
        const QString caso = QStringLiteral("%1x%2_%3").arg(p.ancho).arg(p.alto).arg(p.escala);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + configuracion.fileName());
        entorno.insert("QT_SCALE_FACTOR", p.escala);
        entorno.insert(VariablePantalla, caso);
        // What a screen shows is no engine's: each case lays the forms out on
        // a database file of its own, also when the run is on a server.
        entorno.remove("LICENCIAS_PRUEBA_DB");
        QProcess prueba;
        prueba.setProcessEnvironment(entorno);
        prueba.setProcessChannelMode(QProcess::MergedChannels);
        prueba.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=EnUnaPantalla.*", "--gtest_brief=1"});
        ASSERT_TRUE(prueba.waitForFinished(120000)) << caso.toStdString();
        EXPECT_EQ(prueba.exitCode(), 0) << caso.toStdString() << "\n"
                                        << QString::fromUtf8(prueba.readAll()).toStdString();
    }
}
