/*
 * Shows a paged document as pages stacked one under another, each Separacion pixels apart, and
 * draws each page into an image only when it comes into view, keeping those images by page number.
 * fijaDocumento takes the page layout, the page count and the drawing callback, then fits the
 * scale and goes to page 1. The scale, in screen pixels per point, is changed through fijaEscala.
 * Any real change of scale drops the cached images, resizes the scroll bars and scrolls back to
 * the page that was current. paintEvent finds the first visible page from the vertical scroll
 * value and gets each page's image from imagen().
 */
#include "listados/vista_informe.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int Separacion = 12;  // pixels around and between pages
// Each zoom step multiplies or divides the scale by this, so 1 becomes 1.25 and then 1.5625.
constexpr double PasoZoom = 1.25;
// Every scale is clamped into this range by fijaEscala, whether it comes from zooming or from a
// fit.
constexpr double EscalaMinima = 0.1;
constexpr double EscalaMaxima = 8;
// Pages kept drawn: those in sight and a few around them.
constexpr size_t PaginasGuardadas = 12;

}  // namespace

VistaInforme::VistaInforme(QWidget* padre) : QAbstractScrollArea(padre)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void VistaInforme::fijaDocumento(const QPageLayout& hoja, int paginas, PintaPagina pinta)
{
    hoja_ = hoja;
    paginas_ = std::max(0, paginas);
    pinta_ = std::move(pinta);
    // With no pages the current page stays 0, because setCurrentPage returns at once on an empty
    // document.
    paginaActual_ = paginas_ > 0 ? 1 : 0;
    // The cached images belong to the previous document.
    dibujadas_.clear();
    // The scale and the scroll ranges must be settled first, because setCurrentPage works out the
    // scroll value from altoPaso.
    aplicaAjuste();
    setCurrentPage(1);
    viewport()->update();
    emit previewChanged();
}

QSizeF VistaInforme::tamanoPagina() const
{
    // Letter paper (612 × 792 points) at scale 1.25 shows as 765 × 990 pixels.
    return hoja_.fullRect(QPageLayout::Point).size() * escala_;
}

double VistaInforme::altoPaso() const
{
    // The distance from one page's top to the next page's top. At 990 pixels high this is 990 + 12
    // = 1002.
    return std::round(tamanoPagina().height()) + Separacion;
}

int VistaInforme::paginaEnVista() const
{
    const QScrollBar& barra = *verticalScrollBar();
    // Once scrolled to the bottom the last page counts as current, even when its middle cannot
    // reach the centre of the view.
    if (barra.maximum() > 0 && barra.value() >= barra.maximum()) {
        return paginas_;
    }
    // This finds the page under the middle of the view. At scroll 1500 in a 600-pixel view, 1500 +
    // 300 − 12 = 1788, and 1788 / 1002 gives 1, so the page is 2.
    const double medio = barra.value() + viewport()->height() / 2.0 - Separacion;
    return std::clamp(int(medio / altoPaso()) + 1, 1, paginas_);
}

void VistaInforme::setCurrentPage(int pagina)
{
    if (paginas_ == 0) {
        return;
    }
    paginaActual_ = std::clamp(pagina, 1, paginas_);
    // setValue calls scrollContentsBy. Without this flag that call would replace the requested
    // page with the one in mid-view.
    moviendo_ = true;
    verticalScrollBar()->setValue(int(std::lround((paginaActual_ - 1) * altoPaso())));
    moviendo_ = false;
    emit previewChanged();
}

void VistaInforme::zoomIn()
{
    fijaEscala(escala_ * PasoZoom, Ajuste::Ninguno);
}

void VistaInforme::zoomOut()
{
    fijaEscala(escala_ / PasoZoom, Ajuste::Ninguno);
}

void VistaInforme::fitInView()
{
    ajuste_ = Ajuste::Pagina;
    aplicaAjuste();
}

void VistaInforme::fitToWidth()
{
    ajuste_ = Ajuste::Ancho;
    aplicaAjuste();
}

// The page in sight stays in sight whatever the new scale.
void VistaInforme::fijaEscala(double escala, Ajuste ajuste)
{
    // The page is taken before the scroll ranges change. Otherwise a clamped scroll value would go
    // through scrollContentsBy and change paginaActual_ first.
    const int pagina = paginaActual_;
    ajuste_ = ajuste;
    const double nueva = std::clamp(escala, EscalaMinima, EscalaMaxima);
    // A request clamped to the scale already in use keeps the cached images.
    if (nueva != escala_) {
        escala_ = nueva;
        dibujadas_.clear();
    }
    actualizaBarras();
    // A page of 0 means an empty document, which has nothing to scroll to.
    if (pagina > 0) {
        setCurrentPage(pagina);
    }
    viewport()->update();
}

void VistaInforme::aplicaAjuste()
{
    const QSizeF papel = hoja_.fullRect(QPageLayout::Point).size();
    // Before any document is set the layout has no size and there is nothing to fit.
    if (papel.isEmpty()) {
        return;
    }
    // Pixels per point that fit the width inside the two gaps, never based on less than one pixel.
    // An 800-pixel view gives 776 / 612 ≈ 1.27 for Letter.
    const double ancho = std::max(1, viewport()->width() - 2 * Separacion) / papel.width();
    const double alto = std::max(1, viewport()->height() - 2 * Separacion) / papel.height();
    switch (ajuste_) {
    case Ajuste::Pagina:
        fijaEscala(std::min(ancho, alto), Ajuste::Pagina);
        break;
    case Ajuste::Ancho:
        fijaEscala(ancho, Ajuste::Ancho);
        break;
    case Ajuste::Ninguno:
        // After a manual zoom a resize keeps the scale and only resizes the scroll bars.
        actualizaBarras();
        break;
    }
}

void VistaInforme::actualizaBarras()
{
    const QSizeF papel = tamanoPagina();
    // Each step already holds the gap below its page, so only the top gap is added. Three pages of
    // 1002 give 3018.
    const int alto = int(std::lround(paginas_ * altoPaso())) + Separacion;
    const int ancho = int(std::lround(papel.width())) + 2 * Separacion;
    verticalScrollBar()->setRange(0, std::max(0, alto - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, ancho - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

const QImage& VistaInforme::imagen(int pagina)
{
    const auto hecha = dibujadas_.find(pagina);
    if (hecha != dibujadas_.end()) {
        return hecha->second;
    }
    // The map is ordered by page, so the candidates for removal are its lowest and highest
    // entries. With pages 0–11 kept and page 20 asked for, 20 − 0 > 11 − 20, so page 0 goes.
    while (dibujadas_.size() >= PaginasGuardadas) {
        // The drawn page farthest from this one goes first.
        const auto primera = dibujadas_.begin();
        const auto ultima = std::prev(dibujadas_.end());
        dibujadas_.erase(pagina - primera->first > ultima->first - pagina ? primera : ultima);
    }
    // As many pixels as the screen shows (a scaled display shows more), so
    // that the small print stays sharp.
    const qreal porPixel = devicePixelRatioF();
    // The image covers only the printable area. paintEvent places it at that area's offset inside
    // the white sheet.
    const QSizeF area = hoja_.paintRect(QPageLayout::Point).size() * escala_ * porPixel;
    QImage imagen(std::max(1, int(std::lround(area.width()))),
                  std::max(1, int(std::lround(area.height()))), QImage::Format_RGB32);
    imagen.setDevicePixelRatio(porPixel);
    // Points are 1/72 inch: the image's resolution makes the page's
    // millimetres and font sizes come out at this scale.
    const int puntosPorMetro = int(std::lround(escala_ * 72 / 0.0254));
    imagen.setDotsPerMeterX(puntosPorMetro);
    imagen.setDotsPerMeterY(puntosPorMetro);
    imagen.fill(Qt::white);
    {
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setRenderHint(QPainter::TextAntialiasing);
        if (pinta_) {
            pinta_(pintor, pagina);
        }
    }
    // The reference stays valid until the page is removed, and paintEvent uses it at once.
    return dibujadas_.emplace(pagina, std::move(imagen)).first->second;
}

void VistaInforme::paintEvent(QPaintEvent*)
{
    QPainter pintor(viewport());
    if (paginas_ == 0) {
        return;
    }
    const QSizeF papel = tamanoPagina();
    const QPointF margen = hoja_.paintRect(QPageLayout::Point).topLeft() * escala_;
    const int anchoPapel = int(std::lround(papel.width()));
    const int altoPapel = int(std::lround(papel.height()));
    // The page is centred when it and both gaps fit the width. Otherwise it starts at the gap,
    // shifted by the horizontal scroll.
    const int x = anchoPapel + 2 * Separacion <= viewport()->width()
                      ? (viewport()->width() - anchoPapel) / 2
                      : Separacion - horizontalScrollBar()->value();
    const int arriba = verticalScrollBar()->value();
    // At scroll 2500 with steps of 1002, (2500 − 12) / 1002 gives 2, so drawing starts at the
    // third page.
    const int primera = std::max(0, int((arriba - Separacion) / altoPaso()));
    for (int p = primera; p < paginas_; ++p) {
        const int y = Separacion + int(std::lround(p * altoPaso())) - arriba;
        // Pages are drawn downward only until one starts below the view.
        if (y > viewport()->height()) {
            break;
        }
        const QRect hoja(x, y, anchoPapel, altoPapel);
        pintor.fillRect(hoja.translated(3, 3), QColor(0, 0, 0, 60));
        pintor.fillRect(hoja, Qt::white);
        // Pages are numbered from 0 here, as PintaPagina takes them.
        pintor.drawImage(QPointF(x, y) + margen, imagen(p));
    }
}

void VistaInforme::resizeEvent(QResizeEvent* evento)
{
    QAbstractScrollArea::resizeEvent(evento);
    // A page or width fit is worked out again for the new size.
    aplicaAjuste();
}

void VistaInforme::wheelEvent(QWheelEvent* evento)
{
    // Only Ctrl turns the wheel into zoom. Each event makes one step, however large the turn.
    if (!(evento->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(evento);
        return;
    }
    evento->accept();
    const int giro = evento->angleDelta().y();
    if (giro > 0) {
        zoomIn();
    } else if (giro < 0) {
        zoomOut();
    }
}

void VistaInforme::scrollContentsBy(int, int)
{
    viewport()->update();
    // Only scrolling that setCurrentPage did not cause moves the current page along with the view.
    if (!moviendo_ && paginas_ > 0) {
        paginaActual_ = paginaEnVista();
        emit previewChanged();
    }
}
