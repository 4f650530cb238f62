#include "plataforma/superficie_impresora.h"

#include "plataforma/salidas_privadas.h"

#include <QFile>

#include "plataforma/medidas_impresion.h"

#include <QAction>
#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace {

constexpr double CentimetrosPorPulgada = 2.54;

// A new printer with the choices of `anterior`: where it prints, and the
// sheet and copies the print dialog sets.
std::unique_ptr<QPrinter> ImpresoraComo(const QPrinter& anterior)
{
    auto nueva = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (anterior.outputFormat() == QPrinter::PdfFormat) {
        nueva->setOutputFormat(QPrinter::PdfFormat);
        // An empty name would turn it back into the system's printer.
        if (!anterior.outputFileName().isEmpty()) {
            nueva->setOutputFileName(anterior.outputFileName());
        }
    } else {
        nueva->setPrinterName(anterior.printerName());
    }
    nueva->setPageLayout(anterior.pageLayout());
    nueva->setCopyCount(anterior.copyCount());
    nueva->setCollateCopies(anterior.collateCopies());
    nueva->setColorMode(anterior.colorMode());
    nueva->setDuplex(anterior.duplex());
    nueva->setPageOrder(anterior.pageOrder());
    return nueva;
}

// Triggers the action of `dialogo` shown as `texto`.
void pulsaAccion(QWidget& dialogo, const QString& texto)
{
    for (QAction* accion : dialogo.findChildren<QAction*>()) {
        if (accion->text() == texto) {
            accion->trigger();
            return;
        }
    }
}

}  // namespace

SuperficieImpresora::SuperficieImpresora()
    : propia_(std::make_unique<QPrinter>(QPrinter::HighResolution)), hoja_(propia_.get())
{
    fuente_.setWeight(QFont::Normal);
}

SuperficieImpresora::SuperficieImpresora(const QString& archivoPdf) : SuperficieImpresora()
{
    propia_->setOutputFormat(QPrinter::PdfFormat);
    propia_->setOutputFileName(archivoPdf);
}

SuperficieImpresora::SuperficieImpresora(QPaintDevice& hoja) : hoja_(&hoja)
{
    fuente_.setWeight(QFont::Normal);
}

SuperficieImpresora::~SuperficieImpresora()
{
    if (pintor_) {
        pintor_->end();
    }
}

QPrinter* SuperficieImpresora::impresora() const
{
    return dynamic_cast<QPrinter*>(hoja_);
}

QString SuperficieImpresora::destino() const
{
    const QPrinter* p = impresora();
    if (!p) {
        return QStringLiteral("la página");
    }
    const QString nombre =
        p->outputFormat() == QPrinter::PdfFormat ? p->outputFileName() : p->printerName();
    return nombre.isEmpty() ? QString() : QStringLiteral("«%1»").arg(nombre);
}

bool SuperficieImpresora::aPdf() const
{
    const QPrinter* p = impresora();
    return p && p->outputFormat() == QPrinter::PdfFormat;
}

// What the clerk can do about a print that failed depends on where it went:
// a file wants its folder, a printer its power, cable and paper.
QString SuperficieImpresora::queHacer() const
{
    return aPdf() ? QStringLiteral("Revise que su carpeta exista y admita escritura, y que quede "
                                   "espacio en el disco.")
                  : QStringLiteral("Revise que la impresora esté encendida y disponible.");
}

// Qt keeps a printer whose document could not begin "active" for good: it
// then ignores every later choice, those of the print dialog included, and
// every later document fails. Such a printer gives way to a new one with
// the same choices before it is used again.
void SuperficieImpresora::liberaImpresora()
{
    if (!propia_ || pintor_ || propia_->printerState() != QPrinter::Active) {
        return;
    }
    propia_ = ImpresoraComo(*propia_);
    hoja_ = propia_.get();
}

// A PDF of personal data is its owner's alone from its first byte, also
// one written over an earlier file.
bool SuperficieImpresora::comienza(QPainter& nuevo)
{
    bool comenzado = false;
    {
        const MascaraSalida mascara;
        comenzado = nuevo.begin(hoja_);
    }
    const QString archivo = aPdf() ? impresora()->outputFileName() : QString();
    if (comenzado && !archivo.isEmpty() && QFile::exists(archivo)) {
        QFile::setPermissions(archivo, PermisosArchivoSalida());
    }
    return comenzado;
}

QPainter& SuperficieImpresora::pintor()
{
    if (!pintor_) {
        liberaImpresora();
        auto nuevo = std::make_unique<QPainter>();
        if (!comienza(*nuevo)) {
            const QString donde = destino();
            throw ErrorImpresion(
                donde.isEmpty()
                    ? QStringLiteral("No fue posible iniciar la impresión: este equipo no tiene "
                                     "una impresora instalada o elegida. Elija una, o pida al "
                                     "personal de informática que instale una.")
                    : QStringLiteral("No fue posible iniciar la impresión en %1. %2")
                          .arg(donde, queHacer()));
        }
        pintor_ = std::move(nuevo);
    }
    return *pintor_;
}

void SuperficieImpresora::fijaOrigen(double izquierda, double arriba)
{
    origen_ = QPointF(izquierda, arriba);
}

void SuperficieImpresora::fijaUnidadCentimetros()
{
    // Every position of this surface is in centimetres already.
}

void SuperficieImpresora::fijaFuente(const QString& nombre)
{
    fuente_.setFamily(nombre);
}

void SuperficieImpresora::fijaTamanoFuente(double puntos)
{
    fuente_.setPointSizeF(puntos);
}

void SuperficieImpresora::fijaPapel(Papel papel)
{
    // A page that is not a sheet (a picture) has no paper to set.
    if (auto* hoja = dynamic_cast<QPagedPaintDevice*>(hoja_)) {
        hoja->setPageSize(QPageSize(papel == Papel::Carta ? QPageSize::Letter : QPageSize::Legal));
    }
}

void SuperficieImpresora::fijaOrientacion(Orientacion)
{
    if (auto* hoja = dynamic_cast<QPagedPaintDevice*>(hoja_)) {
        hoja->setPageOrientation(QPageLayout::Portrait);
    }
}

void SuperficieImpresora::fijaPosicion(double x, double y)
{
    posicion_ = QPointF(x, y);
}

void SuperficieImpresora::imprimeLinea(const QString& texto, int avanceColumnas)
{
    QPainter& p = pintor();
    const LineaUbicada linea = UbicaLinea(fuente_, posicion_, avanceColumnas);
    const double pixelesPorCentimetro = hoja_->logicalDpiX() / CentimetrosPorPulgada;
    const QPointF base = origen_ + linea.texto + QPointF(0, AscensoCm(fuente_));
    DibujaLineaImpresa(p, hoja_->logicalDpiX(), base * pixelesPorCentimetro, fuente_, texto);
    posicion_ = linea.siguiente;
}

void SuperficieImpresora::terminaDocumento()
{
    if (!pintor_) {
        return;
    }
    const bool entregado = pintor_->end();
    pintor_.reset();
    if (!entregado) {
        const QString donde = destino().isEmpty() ? QStringLiteral("elegida") : destino();
        throw ErrorImpresion(
            aPdf() ? QStringLiteral("El archivo %1 no quedó escrito. %2").arg(donde, queHacer())
                   : QStringLiteral("La impresora %1 no recibió el documento. Revise que esté "
                                    "encendida, conectada y con papel, y vuelva a imprimir.")
                         .arg(donde));
    }
}

void SuperficieImpresora::cancelaDocumento()
{
    if (!pintor_) {
        return;
    }
    if (QPrinter* p = impresora()) {
        p->abort();
    }
    pintor_->end();
    pintor_.reset();
}

bool SuperficieImpresora::eligeImpresora(QWidget* dueno)
{
    liberaImpresora();
    QPrinter* p = impresora();
    if (!p) {
        return false;
    }
    QPrintDialog dialogo(p, dueno);
    dialogo.setWindowTitle(QStringLiteral("Seleccionar Impresora"));
    return dialogo.exec() == QDialog::Accepted;
}

void SuperficieImpresora::imprimeImagen(QWidget& forma)
{
    // The image is a page of its own, apart from any text document. The
    // form is recorded as drawing, not as pixels (a widget rendered straight
    // onto a printer comes out as one bitmap), so that its texts print sharp
    // and its lengths hold on paper.
    terminaDocumento();
    QPicture dibujo;
    forma.render(&dibujo, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    // The picture plays back at its own resolution; a pixel of the form
    // prints as one PixelesPorPulgadaImagen-th of an inch whatever it is.
    QPainter& p = pintor();
    const double escala = dibujo.logicalDpiX() / PixelesPorPulgadaImagen;
    p.save();
    p.scale(escala, escala);
    p.drawPicture(0, 0, dibujo);
    p.restore();
    terminaDocumento();
}

bool SuperficieImpresora::muestraVistaPrevia(QWidget* dueno, const Dibujo& dibujo)
{
    // The preview repaints the page on the printer it hands over, once for
    // the screen and again when the clerk prints: each time the same drawing
    // on a surface of its own, so no failure leaves for the dialog's events;
    // the last painting (the print, when there is one) tells the outcome. A
    // document left open on this printer is dropped first.
    cancelaDocumento();
    liberaImpresora();
    std::unique_ptr<QPrinter> sinImpresora;
    QPrinter* p = impresora();
    if (!p) {
        sinImpresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p = sinImpresora.get();
    }
    QPrintPreviewDialog dialogo(p, dueno);
    dialogo.setObjectName(QStringLiteral("VistaPrevia"));
    dialogo.setWindowTitle(QStringLiteral("Vista previa de impresión"));
    // As large as the screen allows, the sheet as wide as the window: its
    // small print reads without zooming. Through the tool bar's own button,
    // so that the button shows what the sheet does.
    if (const QScreen* pantalla = dueno ? dueno->screen() : QGuiApplication::primaryScreen()) {
        dialogo.resize(pantalla->availableGeometry().size() * 0.9);
    }
    pulsaAccion(dialogo, QCoreApplication::translate("QPrintPreviewDialog", "Fit width"));
    std::optional<QString> falla;
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                     [&dibujo, &falla](QPrinter* pagina) {
                         SuperficieImpresora hoja(*pagina);
                         falla.reset();
                         try {
                             dibujo(hoja);
                         } catch (const ErrorImpresion& e) {
                             hoja.cancelaDocumento();
                             falla = e.texto();
                         } catch (const std::exception& e) {
                             hoja.cancelaDocumento();
                             falla = QString::fromUtf8(e.what());
                         }
                     });
    const bool impreso = dialogo.exec() == QDialog::Accepted;
    if (falla) {
        throw ErrorImpresion(*falla);
    }
    return impreso;
}
