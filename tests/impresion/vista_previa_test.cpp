// The dialogs of the real print surface (the print preview, the print
// dialog), driven while they are open.
#include "plataforma/superficie_impresora.h"
#include "impresion/solicitud_impresa.h"
#include "prueba.h"
#include "solicitud_completa.h"
#include "texto_pdf.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace {

class VistaPrevia : public ::testing::Test {
protected:
    // Runs `paso` on the preview once it is open, then returns what the
    // preview returned.
    bool muestra(SuperficieImpresora& s, std::function<void(QPrintPreviewDialog&)> paso)
    {
        QTimer::singleShot(0, [paso] {
            auto* dialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialogo) {
                ADD_FAILURE() << "sin vista previa";
                return;
            }
            paso(*dialogo);
        });
        return s.muestraVistaPrevia(nullptr, [this](SuperficieImpresion& hoja) {
            ++dibujos;
            DibujaSolicitud(hoja, solicitudCompleta());
        });
    }

    static QPrintPreviewWidget& pagina(QPrintPreviewDialog& dialogo)
    {
        return *dialogo.findChild<QPrintPreviewWidget*>();
    }

    QString ruta(const char* nombre) const { return QDir(carpeta.path()).filePath(nombre); }

    // The texts of the PDF at `archivo`.
    QStringList textosDe(const char* archivo) const
    {
        QFile pdf(ruta(archivo));
        if (!pdf.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringList textos;
        for (const TextoPdf& t : LeePdf(pdf.readAll()).textos) {
            textos << t.texto;
        }
        return textos;
    }

    // As the clerk does in the next print dialog that opens: chooses the
    // printer's last entry, printing to a file, names `archivo` and accepts.
    void eligeArchivoEnElDialogo(const char* archivo)
    {
        QTimer::singleShot(0, [destino = ruta(archivo)] {
            auto* dialogo = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialogo) {
                ADD_FAILURE() << "sin diálogo de impresión";
                return;
            }
            auto* impresoras = dialogo->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* nombre = dialogo->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!impresoras || !nombre) {
                ADD_FAILURE() << "el diálogo de impresión no ofrece imprimir a un archivo";
                dialogo->reject();
                return;
            }
            impresoras->setCurrentIndex(impresoras->count() - 1);
            nombre->setText(destino);
            dialogo->accept();
        });
    }

    // The print button of the preview's own tool bar.
    static void pulsaImprimir(QPrintPreviewDialog& dialogo)
    {
        const QString imprimir = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* accion : dialogo.findChildren<QAction*>()) {
            if (accion->text() == imprimir) {
                accion->trigger();
                return;
            }
        }
        ADD_FAILURE() << "la vista previa no tiene el botón de imprimir";
    }

    QTemporaryDir carpeta;
    int dibujos = 0;
};

// A workstation with no printer chosen yet: a PDF printer without a file.
std::unique_ptr<SuperficieImpresora> sinImpresora()
{
    return std::make_unique<SuperficieImpresora>(QString());
}

}  // namespace

TEST_F(VistaPrevia, MuestraUnaPaginaYCerrarlaNoImprime)
{
    SuperficieImpresora s(ruta("previa.pdf"));
    int paginas = 0;
    auto zoom = QPrintPreviewWidget::CustomZoom;
    bool arriba = false;
    const bool impreso = muestra(s, [&](QPrintPreviewDialog& dialogo) {
        QTest::qWait(20);
        paginas = pagina(dialogo).pageCount();
        zoom = pagina(dialogo).zoomMode();
        const QScrollBar* barra = dialogo.findChild<QGraphicsView*>()->verticalScrollBar();
        arriba = barra->maximum() > 0 && barra->value() == barra->minimum();
        // What the clerk sees, when asked for (LICENCIAS_CAPTURAS=folder).
        const QString capturas = qEnvironmentVariable("LICENCIAS_CAPTURAS");
        if (!capturas.isEmpty()) {
            dialogo.resize(1366, 768);
            QTest::qWait(50);
            dialogo.grab().save(QDir(capturas).filePath("vista_previa.png"));
        }
        dialogo.reject();
    });
    EXPECT_FALSE(impreso);
    EXPECT_EQ(paginas, 1);
    // The sheet opens as wide as the preview, where its small print reads,
    // with its top in view.
    EXPECT_EQ(zoom, QPrintPreviewWidget::FitToWidth);
    EXPECT_TRUE(arriba);
    EXPECT_GE(dibujos, 1);
    EXPECT_FALSE(QFile::exists(ruta("previa.pdf")));
}

// Printing from the preview draws the same page again on the printer.
TEST_F(VistaPrevia, ImprimirDesdeLaVistaPreviaEntregaLaMismaPagina)
{
    SuperficieImpresora s(ruta("impresa.pdf"));
    const bool impreso = muestra(s, [](QPrintPreviewDialog& dialogo) {
        pagina(dialogo).print();
        dialogo.accept();
    });
    EXPECT_TRUE(impreso);
    QFile archivo(ruta("impresa.pdf"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const DocumentoPdf pdf = LeePdf(archivo.readAll());
    EXPECT_EQ(pdf.paginas, 1);
    EXPECT_EQ(pdf.hojaPuntos, QSizeF(612, 792));
    QStringList textos;
    for (const TextoPdf& t : pdf.textos) {
        textos << t.texto;
    }
    EXPECT_TRUE(textos.contains("Folio Registrado:   CA04354520")) << textos.join(" | ").toStdString();
    EXPECT_TRUE(textos.contains("PÉREZ O'HIGGINS"));
}

TEST_F(VistaPrevia, UnaImpresoraQueFallaSeInformaAlCerrar)
{
    SuperficieImpresora s("/carpeta/que/no/existe/solicitud.pdf");
    try {
        muestra(s, [](QPrintPreviewDialog& dialogo) {
            pagina(dialogo).print();
            dialogo.accept();
        });
        ADD_FAILURE() << "sin error";
    } catch (const ErrorImpresion& e) {
        EXPECT_TRUE(e.texto().contains("/carpeta/que/no/existe/solicitud.pdf")) << e.what();
    }
}

// A print that could not start leaves the printer free: the printer the
// clerk then chooses in "Seleccionar Impresora" takes the next print.
TEST_F(VistaPrevia, TrasUnaFallaImprimeEnLaImpresoraElegida)
{
    const auto s = sinImpresora();
    EXPECT_THROW(DibujaSolicitud(*s, solicitudCompleta()), ErrorImpresion);
    eligeArchivoEnElDialogo("elegida.pdf");
    ASSERT_TRUE(s->eligeImpresora(nullptr));
    ASSERT_NO_THROW(DibujaSolicitud(*s, solicitudCompleta()));
    EXPECT_TRUE(textosDe("elegida.pdf").contains("Folio Registrado:   CA04354520"));
}

// The same through the preview's own print dialog, after a direct print
// (the register and modify questions) that failed.
TEST_F(VistaPrevia, TrasUnaFallaElDialogoDeLaVistaPreviaEligeLaImpresora)
{
    const auto s = sinImpresora();
    EXPECT_THROW(DibujaSolicitud(*s, solicitudCompleta()), ErrorImpresion);
    bool impreso = false;
    ASSERT_NO_THROW(impreso = muestra(*s, [this](QPrintPreviewDialog& dialogo) {
        eligeArchivoEnElDialogo("desde_previa.pdf");
        pulsaImprimir(dialogo);
    }));
    EXPECT_TRUE(impreso);
    EXPECT_TRUE(textosDe("desde_previa.pdf").contains("Folio Registrado:   CA04354520"));
}
