#include "entorno.h"
#include "prueba.h"
#include "shell/form_en_construccion.h"
#include "shell/form_finalizar.h"
#include "shell/form_menu_licencia.h"
#include "cuentas/form_usuario.h"
#include "shell/manual_usuario.h"
#include "salidas/temporales.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

class Menu : public ::testing::Test {
protected:
    Form_MenuLicencia& menu() { return e.app().forma<Form_MenuLicencia>(); }
    void elige(const char* control) { menu().entrada(control)->trigger(); }

    static void creaArchivo(const QString& ruta)
    {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly)) << ruta.toStdString();
        archivo.write("x");
    }

    Entorno e;
};

// Caption of every entry, nested as the menu bar shows it.
QStringList arbol(const QList<QAction*>& acciones, const QString& sangria = {})
{
    QStringList lineas;
    for (QAction* a : acciones) {
        lineas << sangria + a->text();
        if (a->menu()) {
            lineas += arbol(a->menu()->actions(), sangria + "  ");
        }
    }
    return lineas;
}

}  // namespace

TEST_F(Menu, ArbolCompletoDeEntradas)
{
    EXPECT_TRUE(menu().windowTitle().startsWith("Sistema de Licencias de Conducir" + QString(143, ' ') +
                                                "(Date Update 07.06.2010)"));
    EXPECT_EQ(arbol(menu().barra()->actions()),
              QStringList({"Archivo",
                           "  Seleccionar Impresora",
                           "  Calibrar impresión",
                           "  Salir",
                           "Mantención de Licencias",
                           "  Ingreso, Modificación y Eliminación de Licencias",
                           "  Sala de examen teórico",
                           "  Banco de preguntas",
                           "  Reglas del examen teórico",
                           "Listados y Estadisticas",
                           "  Solicitud de certificados",
                           "  Licencias de los No Donantes", "  Licencias por vencer", "  Resumen anual",
                           "  Informe del examen teórico",
                           "  Especies Valoradas",
                           "    Licencias Otorgadas",
                           "    Licencias Denegadas",
                           "    Licencias Anuladas / Eliminadas",
                           "    Especies valoradas utilizadas (totales)",
                           "  Estadistica Mensual",
                           "    Estadística Licencias Otorgadas",
                           "    Estadísticas Licencias Denegadas",
                           "  Archivos Planos Licencias y Duplicados Sin Anotaciones",
                           "  Denegaciones de Licencias de Conducir",
                           "Calculadora",
                           "Créditos",
                           "Internet",
                           "Acerca de",
                           "Ayuda",
                           "  Manual del usuario\tF1",
                           "Salir"}));
}

TEST_F(Menu, Acceso06EnCeroDeshabilitaExactamenteSusEntradas)
{
    e.app().Accesos.fill(1);
    e.app().Accesos[5] = 0;
    QStringList deshabilitadas;
    for (QAction* a : menu().findChildren<QAction*>()) {
        if (!a->objectName().isEmpty() && !a->isEnabled()) {
            deshabilitadas << a->objectName();
        }
    }
    deshabilitadas.sort();
    EXPECT_EQ(deshabilitadas,
              QStringList({"InformeExamen", "LicenciasDenegadas", "LicenciasOtorgadas", "ResumenAnual", "RolesTotales"}));
}

TEST_F(Menu, CadaListadoFijaSuModo)
{
    const struct {
        const char* entrada;
        const char* modo;
    } casos[] = {
        {"LicenciasNoDonantes", "LicNoDonantes"}, {"LicenciasSiOtorgadas", "LicOtorgadas"},
        {"LicenciasNoOtorgadas", "LicDenegadas"}, {"LicenciasAnuladasEliminadas", "LicAnuladasElim"},
        {"RolesTotales", "Folios"},               {"LicenciasOtorgadas", "Estadistica"},
        {"LicenciasDenegadas", "Denegada"},      {"LicenciasPorVencer", "LicPorVencer"},
    };
    e.app().Accesos.fill(1);
    for (const auto& caso : casos) {
        e.app().ModoListado.asigna("");
        elige(caso.entrada);
        EXPECT_EQ(e.app().ModoListado.texto(), QString(caso.modo).leftJustified(15)) << caso.entrada;
        EXPECT_EQ(e.ventanas->modales.last(), "Form_Listados");
    }
}

TEST_F(Menu, SolicitudDeCertificadosNoHaceNada)
{
    elige("SolicitudDeCertificados");
    EXPECT_TRUE(e.ventanas->modales.isEmpty());
    EXPECT_TRUE(e.mensajes->cajas.empty());
}

TEST_F(Menu, EntradasDeComandos)
{
    elige("SeleccionarImpresora");
    EXPECT_EQ(e.impresora->operaciones, QStringList({"elige impresora"}));

    elige("internet");
    EXPECT_EQ(e.procesos->direcciones, QStringList({"https://www.gob.cl/"}));

    elige("AcercaDe");
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_EQ(e.mensajes->cajas[0].icono, Icono::Informacion);

    elige("Creditos");
    elige("Fin");
    elige("salir");
    elige("NuevaLicencia");
    EXPECT_EQ(e.ventanas->modales,
              QStringList({"Form_Creditos", "Form_Finalizar", "Form_Finalizar", "Form_Licencia"}));
}

TEST_F(Menu, CalculadoraDeLaCarpetaEjecutablesOAvisoSiNoEsta)
{
    e.mensajes->esperaCriticos();
    elige("calculadora");
    EXPECT_TRUE(e.procesos->iniciados.isEmpty());
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_TRUE(e.mensajes->cajas[0].texto.startsWith("No fue posible iniciar la calculadora"));

    QDir(e.carpeta()).mkdir("Ejecutables");
    creaArchivo(QDir(e.carpeta()).filePath("Ejecutables/calc.exe"));
    elige("calculadora");
    EXPECT_EQ(e.procesos->iniciados,
              QStringList({QDir(e.carpeta()).filePath("Ejecutables/calc.exe")}));
}

TEST_F(Menu, FinalizarBorraTemporalesYCierraLasTresFormas)
{
    creaArchivo(QDir(e.carpeta()).filePath("a.tmp"));
    creaArchivo(QDir(e.carpeta()).filePath("informe.TMP.txt"));
    e.agregaUsuario("ana", "abc123", "Ana Rojas");  // no first-user notice at login
    Form_Usuario& login = e.app().forma<Form_Usuario>();
    login.show();
    menu().show();
    ASSERT_TRUE(QFile::exists(QDir(e.carpeta()).filePath("a.tmp")));
    ASSERT_TRUE(login.isVisible() && menu().isVisible());
    e.ventanas->mientrasModal["Form_Finalizar"] = [](QWidget& forma) {
        forma.findChild<QPushButton*>("Cmd_Finalizar")->click();
    };
    elige("salir");
    EXPECT_FALSE(QFile::exists(QDir(e.carpeta()).filePath("a.tmp")));
    EXPECT_TRUE(QFile::exists(QDir(e.carpeta()).filePath("informe.TMP.txt")));
    EXPECT_FALSE(login.isVisible());
    EXPECT_FALSE(menu().isVisible());
    EXPECT_TRUE(e.mensajes->cajas.empty());
}

TEST(Temporales, BorraSoloTmpYCallaLosErrores)
{
    QTemporaryDir carpeta;
    const QDir dir(carpeta.path());
    for (const char* nombre : {"uno.tmp", "dos.tmp", "datos.sqlite"}) {
        QFile archivo(dir.filePath(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    }
    dir.mkdir("sub.tmp");  // a folder is not a temporary file
    BorraTemporales(carpeta.path());
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"datos.sqlite", "sub.tmp"}));
    // Nothing to delete, or no folder at all: silence.
    BorraTemporales(carpeta.path());
    BorraTemporales(dir.filePath("no-existe"));
    BorraTemporalesRaiz(dir.filePath("no-existe"));
}

// The manual opens in the browser from the menu and with F1 from any form,
// at the section about that form: the build's copy beside the program
// first, then the installed one.
TEST_F(Menu, ElManualSeAbreDesdeElMenuYConF1EnLaSeccionDeCadaForma)
{
    QDir(e.app().carpetaAplicacion()).mkpath("manual");
    const QString manual = QDir(e.app().carpetaAplicacion()).filePath("manual/manual.html");
    creaArchivo(manual);
    const QString direccion = QUrl::fromLocalFile(manual).toString();
    e.agregaUsuario("ana", "abc123", "Ana");

    elige("ManualUsuario");
    TeclaAyuda ayuda(e.app());
    menu().show();
    QTest::keyClick(&menu(), Qt::Key_F1);
    Form_Usuario& login = e.app().forma<Form_Usuario>();
    login.show();
    QTest::keyClick(login.findChild<QLineEdit*>(), Qt::Key_F1);
    QWidget otra;
    otra.show();
    QTest::keyClick(&otra, Qt::Key_F1);
    EXPECT_EQ(e.procesos->direcciones, QStringList({direccion + "#menu", direccion + "#menu",
                                                    direccion + "#ingreso", direccion}));
    EXPECT_TRUE(e.mensajes->cajas.empty());
}

// The windows of the listings and sheets open the manual where it speaks
// of them, the year summary among the statistics.
TEST_F(Menu, F1EnCadaVentanaDeListadosAbreSuSeccion)
{
    QDir(e.app().carpetaAplicacion()).mkpath("manual");
    const QString manual = QDir(e.app().carpetaAplicacion()).filePath("manual/manual.html");
    creaArchivo(manual);
    TeclaAyuda ayuda(e.app());
    const std::pair<const char*, const char*> ventanas[] = {
        {"Form_ResumenAnual", "estadisticas"}, {"Form_Esta", "estadisticas"},
        {"FormCRFolios", "listados"},          {"Frm_Planos", "planos"},
    };
    for (const auto& [ventana, seccion] : ventanas) {
        QWidget forma;
        forma.setObjectName(ventana);
        forma.show();
        e.procesos->direcciones.clear();
        QTest::keyClick(&forma, Qt::Key_F1);
        EXPECT_EQ(e.procesos->direcciones, QStringList{QUrl::fromLocalFile(manual).toString() + "#" + seccion})
            << ventana;
    }
}

// A section F1 names that the manual's text lacks would open the manual
// at its top, as if the form had no help.
TEST(ManualDelUsuario, TieneCadaSeccionQueAbreF1)
{
    QFile texto(QStringLiteral(MANUAL_MD));
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly)) << MANUAL_MD;
    const QString manual = QString::fromUtf8(texto.readAll());
    for (const QString& seccion : SeccionesDelManual()) {
        EXPECT_TRUE(manual.contains(QStringLiteral("<a id=\"%1\"></a>").arg(seccion))) << seccion.toStdString();
    }
}

TEST_F(Menu, SinManualLoDiceConLosLugaresDondeLoBusco)
{
    const QStringList lugares = LugaresDelManual(e.app().carpetaAplicacion());
    ASSERT_EQ(lugares.size(), 2);
    EXPECT_EQ(lugares[0], QDir(e.app().carpetaAplicacion()).filePath("manual/manual.html"));
    EXPECT_EQ(lugares[1], "/usr/share/doc/licencias/manual/manual.html");
    if (QFile::exists(lugares[1])) {
        GTEST_SKIP() << "el manual está instalado en este equipo";
    }
    e.mensajes->esperaCriticos();
    elige("ManualUsuario");
    EXPECT_TRUE(e.procesos->direcciones.isEmpty());
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_TRUE(e.mensajes->cajas[0].texto.contains(lugares[0])) << e.mensajes->cajas[0].texto.toStdString();
    EXPECT_TRUE(e.mensajes->cajas[0].texto.contains(lugares[1]));
}

TEST_F(Menu, UnNavegadorQueNoAbreSeDiceConElLugarDelManual)
{
    QDir(e.app().carpetaAplicacion()).mkpath("manual");
    creaArchivo(QDir(e.app().carpetaAplicacion()).filePath("manual/manual.html"));
    e.procesos->resultado = false;
    e.mensajes->esperaCriticos();
    elige("ManualUsuario");
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_TRUE(e.mensajes->cajas[0].texto.startsWith("No fue posible abrir el manual del usuario"));
}
