/*
 * Builds the main window's menu bar from the Menu table and sends each chosen entry to its
 * handler. The constructor walks the table in order, creating submenus and actions, and records
 * each action in entradas_ under its control name. Form_Load opens the database connection and
 * disables the statistics entries for users without that access. Each entry carries its index, and
 * ejecuta uses that index to read the entry's Accion back from the table. Subsystem entries call
 * an action the application has registered under the entry's key, and an entry with no registered
 * action opens the under-construction form.
 */
#include "shell/form_menu_licencia.h"

#include "shell/aplicacion.h"
#include "shell/emblema.h"
#include "shell/form_en_construccion.h"
#include "shell/form_finalizar.h"
#include "shell/manual_usuario.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

// Decides what choosing an entry does. Submenu entries get no handler, and Ninguna entries do
// nothing when chosen.
enum class Accion {
    Submenu,
    Ninguna,
    Impresora,
    Salir,
    Subsistema,  // the action the program installed under the entry's key
    Calculadora,
    Creditos,
    Internet,
    AcercaDe,
    Manual,
};

struct EntradaMenu {
    const char* control;
    const char* titulo;
    const char* padre;  // nullptr: on the menu bar itself
    Accion accion;
    const char* clave;  // a subsystem entry: the key of its action
    const char* modo;   // listing mode of a listing entry
};

// The order matters: a submenu must come before the entries that name it as their parent, because
// each parent is looked up among the submenus already built. Several listing entries share the key
// "Listados" and differ only in their mode.
const EntradaMenu Menu[] = {
    {"Archivo", "Archivo", nullptr, Accion::Submenu, nullptr, nullptr},
    {"SeleccionarImpresora", "Seleccionar Impresora", "Archivo", Accion::Impresora, nullptr, nullptr},
    {"CalibrarImpresion", "Calibrar impresión", "Archivo", Accion::Subsistema, "CalibrarImpresion",
     nullptr},
    {"Fin", "Salir", "Archivo", Accion::Salir, nullptr, nullptr},
    {"MantencionLicencias", "Mantención de Licencias", nullptr, Accion::Submenu, nullptr, nullptr},
    {"NuevaLicencia", "Ingreso, Modificación y Eliminación de Licencias", "MantencionLicencias",
     Accion::Subsistema, "Licencias", nullptr},
    {"SalaExamen", "Sala de examen teórico", "MantencionLicencias", Accion::Subsistema, "SalaExamen", nullptr},
    {"BancoPreguntas", "Banco de preguntas", "MantencionLicencias", Accion::Subsistema, "BancoPreguntas",
     nullptr},
    {"ReglasExamen", "Reglas del examen teórico", "MantencionLicencias", Accion::Subsistema, "ReglasExamen",
     nullptr},
    {"ListadoEstadisticas", "Listados y Estadisticas", nullptr, Accion::Submenu, nullptr, nullptr},
    {"SolicitudDeCertificados", "Solicitud de certificados", "ListadoEstadisticas", Accion::Ninguna,
     nullptr, nullptr},
    {"LicenciasNoDonantes", "Licencias de los No Donantes", "ListadoEstadisticas", Accion::Subsistema, "Listados", "LicNoDonantes"},
    {"LicenciasPorVencer", "Licencias por vencer", "ListadoEstadisticas", Accion::Subsistema, "Listados", "LicPorVencer"},
    {"ResumenAnual", "Resumen anual", "ListadoEstadisticas", Accion::Subsistema, "ResumenAnual", nullptr},
    {"InformeExamen", "Informe del examen teórico", "ListadoEstadisticas", Accion::Subsistema, "InformeExamen",
     nullptr},
    {"EspeciesValoradas", "Especies Valoradas", "ListadoEstadisticas", Accion::Submenu, nullptr, nullptr},
    {"LicenciasSiOtorgadas", "Licencias Otorgadas", "EspeciesValoradas", Accion::Subsistema, "Listados", "LicOtorgadas"},
    {"LicenciasNoOtorgadas", "Licencias Denegadas", "EspeciesValoradas", Accion::Subsistema, "Listados", "LicDenegadas"},
    {"LicenciasAnuladasEliminadas", "Licencias Anuladas / Eliminadas", "EspeciesValoradas",
     Accion::Subsistema, "Listados", "LicAnuladasElim"},
    {"RolesTotales", "Especies valoradas utilizadas (totales)", "EspeciesValoradas",
     Accion::Subsistema, "Listados", "Folios"},
    {"EstadisticaMensual", "Estadistica Mensual", "ListadoEstadisticas", Accion::Submenu, nullptr, nullptr},
    {"LicenciasOtorgadas", "Estadística Licencias Otorgadas", "EstadisticaMensual",
     Accion::Subsistema, "Listados", "Estadistica"},
    {"LicenciasDenegadas", "Estadísticas Licencias Denegadas", "EstadisticaMensual",
     Accion::Subsistema, "Listados", "Denegada"},
    {"ArchivosPlanosLicenciasyDuplicados",
     "Archivos Planos Licencias y Duplicados Sin Anotaciones", "ListadoEstadisticas",
     Accion::Subsistema, "PlanosLicencias", nullptr},
    {"DenegacionesLicencias", "Denegaciones de Licencias de Conducir", "ListadoEstadisticas",
     Accion::Subsistema, "PlanosDenegaciones", nullptr},
    {"calculadora", "Calculadora", nullptr, Accion::Calculadora, nullptr, nullptr},
    {"Creditos", "Créditos", nullptr, Accion::Creditos, nullptr, nullptr},
    {"internet", "Internet", nullptr, Accion::Internet, nullptr, nullptr},
    {"AcercaDe", "Acerca de", nullptr, Accion::AcercaDe, nullptr, nullptr},
    {"Ayuda", "Ayuda", nullptr, Accion::Submenu, nullptr, nullptr},
    // F1 opens it from every window (TeclaAyuda); the tab shows the key.
    {"ManualUsuario", "Manual del usuario\tF1", "Ayuda", Accion::Manual, nullptr, nullptr},
    {"salir", "Salir", nullptr, Accion::Salir, nullptr, nullptr},
};

// Entries that acceso06 = 0 disables.
const char* const EntradasAcceso06[] = {"RolesTotales", "LicenciasOtorgadas", "LicenciasDenegadas",
                                        "ResumenAnual", "InformeExamen"};

const QString PaginaInicio = QStringLiteral("https://www.gob.cl/");

}  // namespace

Form_MenuLicencia::Form_MenuLicencia(Aplicacion& app)
    : Forma(app, QStringLiteral("Form_MenuLicencia"),
            TituloSistema + QString(143, QLatin1Char(' ')) +
                QStringLiteral("(Date Update 07.06.2010)"))
{
    barra_ = new QMenuBar(this);
    barra_->setObjectName(QStringLiteral("MenuLicencia"));
    QHash<QString, QMenu*> submenus;
    for (int i = 0; i < int(std::size(Menu)); ++i) {
        const EntradaMenu& e = Menu[i];
        const QString control = QString::fromLatin1(e.control);
        const QString titulo = QString::fromUtf8(e.titulo);
        // A parent name not yet built gives nullptr from value, and the entry then lands on the
        // menu bar itself.
        QMenu* padre = e.padre ? submenus.value(QString::fromLatin1(e.padre)) : nullptr;
        QAction* accion = nullptr;
        if (e.accion == Accion::Submenu) {
            QMenu* submenu = padre ? padre->addMenu(titulo) : barra_->addMenu(titulo);
            submenu->setObjectName(control);
            submenus.insert(control, submenu);
            // A submenu's own action is what gets the object name and goes into entradas_, so a
            // submenu can be disabled the same way as an entry.
            accion = submenu->menuAction();
        } else {
            accion = padre ? padre->addAction(titulo) : barra_->addAction(titulo);
            // The lambda captures the index, not the entry; ejecuta reads the entry from the
            // static table when it runs.
            connect(accion, &QAction::triggered, this, [this, i] { ejecuta(i); });
        }
        accion->setObjectName(control);
        entradas_.insert(control, accion);
    }

    auto* capa = new QVBoxLayout(this);
    capa->setMenuBar(barra_);
    capa->addStretch();
    capa->addWidget(LineaCentrada(TituloSistema, 10, this));
    capa->addWidget(new Emblema(this), 4);
    capa->addStretch();
    // Small enough for a scaled laptop screen with its task bar.
    setMinimumSize(640, 400);
    // The main window takes the whole screen.
    setWindowState(Qt::WindowMaximized);
}

void Form_MenuLicencia::Form_Load()
{
    // The connection is opened before the access check, which may need the current user.
    app().AbreConexion();
    if (!app().tieneAcceso(Acceso::TotalesYEstadisticas)) {
        for (const char* control : EntradasAcceso06) {
            // Every name in EntradasAcceso06 is a control in Menu, so the lookup always finds an
            // action.
            entradas_.value(QString::fromLatin1(control))->setEnabled(false);
        }
    }
}

void Form_MenuLicencia::ejecuta(int indiceEntrada)
{
    const EntradaMenu& e = Menu[indiceEntrada];
    // e refers into the static table, so capturing it by reference stays valid whenever the lambda
    // runs.
    app().protegido([this, &e, indiceEntrada] {
        switch (e.accion) {
        case Accion::Submenu:
        case Accion::Ninguna:
            break;
        case Accion::Impresora:
            SeleccionarImpresora_Click();
            break;
        // Both "Salir" entries, the one under Archivo and the one on the bar, open the closing
        // screen as a modal window.
        case Accion::Salir:
            app().muestraModal<Form_Finalizar>(this);
            break;
        case Accion::Subsistema:
            ejecutaSubsistema(indiceEntrada);
            break;
        case Accion::Calculadora:
            calculadora_Click();
            break;
        case Accion::Creditos:
            app().muestraModal<Form_Creditos>(this);
            break;
        case Accion::Internet:
            internet_Click();
            break;
        case Accion::AcercaDe:
            AcercaDe_Click();
            break;
        case Accion::Manual:
            AbreManual(app(), objectName());
            break;
        }
    });
}

// A listing entry first sets the listing mode its form reads.
void Form_MenuLicencia::ejecutaSubsistema(int indiceEntrada)
{
    const EntradaMenu& e = Menu[indiceEntrada];
    if (e.modo) {
        // The mode is set before the action runs so the listing form reads the right one; an entry
        // without a mode leaves the earlier mode unchanged.
        app().ModoListado.asigna(QString::fromLatin1(e.modo));
    }
    if (const auto* accion = app().accion(QString::fromLatin1(e.clave))) {
        (*accion)(this);
    } else {
        // The title shown is the entry's own title.
        app().muestraPorUso<Form_EnConstruccion>(this, QString::fromUtf8(e.titulo));
    }
}

void Form_MenuLicencia::SeleccionarImpresora_Click()
{
    app().impresora().eligeImpresora(this);
}

void Form_MenuLicencia::calculadora_Click()
{
    const QDir ejecutables(QDir(app().carpetaAplicacion()).filePath(QStringLiteral("Ejecutables")));
    // calc.exe is tried first and then calc, both in the Ejecutables folder of the application
    // folder. The first one that is a file and starts ends the search.
    for (const QString& nombre : {QStringLiteral("calc.exe"), QStringLiteral("calc")}) {
        const QFileInfo programa(ejecutables.filePath(nombre));
        if (programa.isFile() && app().procesos().inicia(programa.absoluteFilePath(), {})) {
            return;
        }
    }
    // The message always names the calc.exe path in the platform's separators, even where calc was
    // also tried.
    app().mensajes().muestra(
        QStringLiteral("No fue posible iniciar la calculadora: no se encuentra %1")
            .arg(QDir::toNativeSeparators(ejecutables.filePath(QStringLiteral("calc.exe")))),
        QStringLiteral("Calculadora"), Botones::Aceptar, Icono::Critico);
}

void Form_MenuLicencia::internet_Click()
{
    // A failure to open the browser is reported; on success nothing more is shown.
    if (!app().procesos().abreDireccion(PaginaInicio)) {
        app().mensajes().muestra(QStringLiteral("No fue posible abrir el navegador de internet"),
                                 QStringLiteral("Internet"), Botones::Aceptar, Icono::Critico);
    }
}

void Form_MenuLicencia::AcercaDe_Click()
{
    app().mensajes().muestra(
        QStringLiteral("Sistema de Licencias de Conducir\n"
                       "Registro de solicitudes, impresión de especies valoradas, archivos "
                       "planos y estadísticas del Departamento de Tránsito"),
        QStringLiteral("Acerca de Sistema de Licencias de Conducir"), Botones::Aceptar,
        Icono::Informacion);
}
