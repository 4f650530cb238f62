/*
 * Tests that the monthly statistics sheet, its printout, the listings form and the folio viewer
 * lay out and show what the clerk needs. Each test builds its screens on the Listados fixture,
 * loads them, shows them and processes events before measuring, because geometry and visible
 * regions are only settled after that. Layout checks compare widget rectangles against a 1366x698
 * screen area and against each other, and lugarDelTexto narrows unnamed labels to the area their
 * text occupies. The print test renders into an image and counts dark pixels under each control.
 * captura saves PNG copies only when LICENCIAS_CAPTURAS names a folder.
 */
#include "fixtura.h"
#include "listados/form_crfolios.h"
#include "listados/hoja_estadistica.h"
#include "plataforma/caja_fecha.h"
#include "plataforma/superficie_impresora.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyle>

namespace {

// Saves what the clerk sees when LICENCIAS_CAPTURAS names a folder.
void captura(QWidget& forma, const QString& nombre)
{
    // With the variable unset or empty nothing is written, so the tests behave the same without
    // it.
    const QString carpeta = qEnvironmentVariable("LICENCIAS_CAPTURAS");
    if (!carpeta.isEmpty()) {
        forma.grab().save(QDir(carpeta).filePath(nombre + ".png"));
    }
}

// Where a control's text is drawn: a label's text within its box, a box
// whole.
QRect lugarDelTexto(const QWidget& w)
{
    // Only labels without an object name are narrowed to the rectangle their text takes under
    // their alignment; named labels and other controls count whole. For example, a left-aligned
    // label 200 wide whose text needs 80 yields an 80-wide rectangle at its left edge.
    if (const auto* l = qobject_cast<const QLabel*>(&w); l && l->objectName().isEmpty()) {
        return QStyle::alignedRect(Qt::LeftToRight, l->alignment(), l->sizeHint(), l->geometry());
    }
    return w.geometry();
}

using Pantallas = Listados;

TEST_F(Pantallas, LasHojasCabenEnLaPantallaYNadaSeCortaNiSeMonta)
{
    // A long name gives the signature label a wide text that must still fit.
    e.app().FirmaJefe.asigna("PEDRO PABLO GONZÁLEZ SOTO");
    for (const TipoEstadistica tipo : {TipoEstadistica::Otorgadas, TipoEstadistica::Denegadas}) {
        // Three digits, the most a box shows.
        HojaEstadistica hoja(e.app(), ResultadoHoja(tipo, "Septiembre", "2010", [](const QString&) { return 888; }));
        hoja.Form_Load();
        SCOPED_TRACE(hoja.objectName().toStdString());
        // On a 1366x768 screen, less a title bar and a task bar, the window
        // opens within it and scrolls the page.
        const QSize pantalla(1366, 768 - 70);
        // boundedTo leaves the minimum size unchanged only when both its sides already fit within
        // 1366x698.
        EXPECT_TRUE(hoja.minimumSizeHint().boundedTo(pantalla) == hoja.minimumSizeHint());
        // The window is shrunk to the screen, never grown, so any excess height is left to the
        // page's scrolling.
        hoja.resize(hoja.size().boundedTo(pantalla));
        hoja.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(QRect(QPoint(), pantalla).contains(hoja.rect()));
        QWidget& pagina = hoja.hoja();
        // All of the window but its status line shows the page.
        const QSize ventana = hoja.size() - QSize(0, hoja.lineaEstado().height());
        // For a page 900 tall in a 698-tall window whose status line is 20, the visible height
        // must be 678.
        EXPECT_EQ(pagina.visibleRegion().boundingRect().size(), ventana.boundedTo(pagina.size()));
        // Both buttons are in sight as the window opens.
        for (const char* nombre : {"Cmd_Imprimir", "Cmd_Abortar"}) {
            const auto* boton = hoja.findChild<QPushButton*>(nombre);
            EXPECT_TRUE(boton->visibleRegion().boundingRect() == boton->rect()) << nombre;
        }

        std::vector<QWidget*> controles;
        // Only direct children of the page are checked, so a group box and its contents count as
        // one control.
        for (QWidget* w : pagina.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // QLabel derives from QFrame, so the second test keeps labels in while dropping plain
            // frames.
            if (qobject_cast<QFrame*>(w) && !qobject_cast<QLabel*>(w)) {
                continue;  // the signature line
            }
            controles.push_back(w);
            EXPECT_TRUE(pagina.rect().contains(w->geometry())) << w->objectName().toStdString();
            if (auto* l = qobject_cast<QLabel*>(w)) {
                const QSize texto = l->fontMetrics().size(0, l->text());
                // The text is measured without wrapping and must fit the width left after the
                // indent. Its height may exceed the label by up to 2 pixels.
                EXPECT_LE(texto.width(), l->contentsRect().width() - l->indent())
                    << l->text().toStdString();
                EXPECT_LE(texto.height(), l->height() + 2) << l->text().toStdString();
            }
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
            }
            if (auto* c = qobject_cast<QLineEdit*>(w)) {
                EXPECT_LE(c->minimumSizeHint().height(), c->height()) << c->objectName().toStdString();
            }
        }
        // Each unordered pair is compared once. Labels may share a box as long as the text they
        // draw does not meet.
        for (size_t i = 0; i < controles.size(); ++i) {
            for (size_t j = i + 1; j < controles.size(); ++j) {
                EXPECT_FALSE(lugarDelTexto(*controles[i]).intersects(lugarDelTexto(*controles[j])))
                    << controles[i]->objectName().toStdString() << " "
                    << controles[j]->objectName().toStdString() << " "
                    << (qobject_cast<QLabel*>(controles[i]) ? qobject_cast<QLabel*>(controles[i])->text().toStdString() : "")
                    << " / "
                    << (qobject_cast<QLabel*>(controles[j]) ? qobject_cast<QLabel*>(controles[j])->text().toStdString() : "");
            }
        }
        captura(pagina, hoja.objectName());
        captura(hoja, hoja.objectName() + "_ventana");
    }
}

TEST_F(Pantallas, LaHojaImpresaNoLlevaLosBotones)
{
    HojaEstadistica hoja(e.app(), ResultadoHoja(TipoEstadistica::Otorgadas, "Marzo", "2010"));
    hoja.Form_Load();
    // A Legal page at 100 dots per inch.
    QImage pagina(850, 1400, QImage::Format_RGB32);
    pagina.setDotsPerMeterX(int(100 / 0.0254));
    pagina.setDotsPerMeterY(int(100 / 0.0254));
    pagina.fill(Qt::white);
    {
        // The surface is closed at the end of the block, before any pixel is read.
        SuperficieImpresora superficie(pagina);
        hoja.imprimeImagen(superficie);
    }
    // Maps the sheet's widget coordinates onto the 100-dpi page, so each rectangle below is where
    // that control would print.
    const double escala = 100 / PixelesPorPulgadaImagen;
    const auto oscuros = [&](const QWidget& w) {
        const QRect lugar(QPoint(int(w.x() * escala), int(w.y() * escala)),
                          QSize(int(w.width() * escala), int(w.height() * escala)));
        int n = 0;
        for (int y = lugar.top(); y <= lugar.bottom(); ++y) {
            for (int x = lugar.left(); x <= lugar.right(); ++x) {
                // A pixel counts as ink when its gray level is under 200 on the 0 to 255 scale.
                n += qGray(pagina.pixel(x, y)) < 200 ? 1 : 0;
            }
        }
        return n;
    };
    for (const char* nombre : {"Cmd_Imprimir", "Cmd_Abortar"}) {
        const auto* boton = hoja.findChild<QPushButton*>(nombre);
        // The buttons stay shown on screen yet leave no ink, so the printout drops them without
        // hiding them.
        EXPECT_FALSE(boton->isHidden());
        EXPECT_EQ(oscuros(*boton), 0) << nombre;
    }
    // A data box does print ink, which shows that the scaled rectangles land on printed content.
    EXPECT_GT(oscuros(*hoja.findChild<QLabel*>("NE_CCBH")), 0);
    const QString carpeta = qEnvironmentVariable("LICENCIAS_CAPTURAS");
    if (!carpeta.isEmpty()) {
        pagina.save(QDir(carpeta).filePath("Form_Esta_impresa.png"));
    }
}

TEST_F(Pantallas, CadaHojaLlevaSusLeyendas)
{
    const struct {
        TipoEstadistica tipo;
        const char* ventana;
        QStringList leyendas;
    } casos[] = {
        {TipoEstadistica::Otorgadas,
         "Formulario de estadisticas mensuales",
         {"Licencias otorgadas", "Cambio de Clase", "1º vez (B,C,D,E,F)", "Ampliación de Clase",
          "Examen de Control"}},
        {TipoEstadistica::Denegadas,
         "Form1",
         {"Licencias denegadas", "Exámen Médico", "Examen Teórico", "Examen Práctico"}},
    };
    for (const auto& c : casos) {
        // Empty month and year, since the titles and legends checked here do not depend on them.
        HojaEstadistica hoja(e.app(), ResultadoHoja(c.tipo, {}, {}));
        EXPECT_EQ(hoja.windowTitle(), c.ventana);
        QStringList textos;
        for (QLabel* l : hoja.findChildren<QLabel*>()) {
            textos << l->text();
        }
        for (const QString& leyenda :
             c.leyendas + QStringList{"Estadistica Mensual", "Petición de Licencia", "T O T A L",
                                      "T i p o s    d e    L i c e n c i a s",
                                      "E s p e c i f i c a c i ó n    p o r    C l a s e",
                                      "L i c e n c i a s   P r o f e s i o n a l e s",
                                      "Director de Transito", "Mes ", "Año"}) {
            // Matches are exact, so the trailing space in "Mes " must be present.
            EXPECT_TRUE(textos.contains(leyenda)) << leyenda.toStdString();
        }
        // The total legend appears exactly twice on each sheet.
        EXPECT_EQ(textos.count("T O T A L"), 2);
    }
}

TEST_F(Pantallas, FormularioDeListadosYVisor)
{
    for (const char* modo : {"LicAnuladasElim", "Estadistica"}) {
        Form_Listados& f = listados(modo);
        f.show();
        QCoreApplication::processEvents();
        for (QWidget* w : f.findChildren<QWidget*>()) {
            // Only visible labels and buttons must be at least as wide as their size hint.
            if (w->isVisibleTo(&f) && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))) {
                EXPECT_LE(w->sizeHint().width(), w->width()) << w->objectName().toStdString();
            }
        }
        captura(f, QString("Form_Listados_") + modo);
    }
    QList<Campos> muchas;
    // Eighty applications, all dated 10 March 2010 with numbered names, fall inside the March
    // range chosen below.
    for (int i = 0; i < 80; ++i) {
        muchas << solicitud("10-03-2010", {{"Nombres", QString("NOMBRE %1").arg(i)}});
    }
    agrega(muchas);
    Form_Listados& f = listados("LicOtorgadas");
    f.control<CajaFecha>("DTP_FechaFolio").setDate(QDate(2010, 3, 1));
    f.control<CajaFecha>("DTP_FechaFolioFin").setDate(QDate(2010, 3, 31));
    // The callback stored under FormCRFolios receives the viewer while it is modal. It sizes the
    // viewer to the same 1366x698 area and saves a capture.
    e.ventanas->mientrasModal["FormCRFolios"] = [&](QWidget& visor) {
        visor.show();
        visor.resize(1366, 768 - 70);
        QCoreApplication::processEvents();
        captura(visor, "FormCRFolios");
    };
    // Accepting the folio range opens the viewer, which is where the callback above runs.
    f.control<QPushButton>("Cmd_AceptaFolio").click();
}

}  // namespace
