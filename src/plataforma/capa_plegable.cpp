#include "plataforma/capa_plegable.h"

#include <QWidget>
#include <algorithm>

namespace {

int altoPara(QLayoutItem& parte, int ancho)
{
    return parte.hasHeightForWidth() ? parte.heightForWidth(ancho) : parte.sizeHint().height();
}

}  // namespace

CapaPlegable::CapaPlegable(QWidget* padre) : QLayout(padre)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(6);
}

CapaPlegable::~CapaPlegable()
{
    for (QLayoutItem* parte : partes_) {
        delete parte;
    }
}

void CapaPlegable::addItem(QLayoutItem* item)
{
    partes_.push_back(item);
}

int CapaPlegable::count() const
{
    return int(partes_.size());
}

QLayoutItem* CapaPlegable::itemAt(int indice) const
{
    return indice >= 0 && indice < count() ? partes_[size_t(indice)] : nullptr;
}

QLayoutItem* CapaPlegable::takeAt(int indice)
{
    if (indice < 0 || indice >= count()) {
        return nullptr;
    }
    QLayoutItem* parte = partes_[size_t(indice)];
    partes_.erase(partes_.begin() + indice);
    return parte;
}

Qt::Orientations CapaPlegable::expandingDirections() const
{
    Qt::Orientations direcciones;
    for (const QLayoutItem* parte : partes_) {
        direcciones |= parte->expandingDirections();
    }
    return direcciones;
}

int CapaPlegable::heightForWidth(int ancho) const
{
    return acomoda(QRect(0, 0, ancho, 0), false);
}

// As narrow as its widest part. Its height follows its width (see
// heightForWidth): what holds it asks for that, and a minimum as tall as
// every part a row would keep a scroll area that holds it from ever
// fitting its parts side by side.
QSize CapaPlegable::minimumSize() const
{
    QSize menor;
    for (const QLayoutItem* parte : partes_) {
        if (!parte->isEmpty()) {
            menor = menor.expandedTo(parte->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return menor + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Every part side by side at its preferred width.
QSize CapaPlegable::sizeHint() const
{
    int ancho = 0;
    int alto = 0;
    for (const QLayoutItem* parte : partes_) {
        if (!parte->isEmpty()) {
            ancho += (ancho > 0 ? spacing() : 0) + parte->sizeHint().width();
            alto = std::max(alto, parte->sizeHint().height());
        }
    }
    const QMargins m = contentsMargins();
    return {ancho + m.left() + m.right(), alto + m.top() + m.bottom()};
}

void CapaPlegable::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    acomoda(rect, true);
}

int CapaPlegable::acomoda(const QRect& zona, bool coloca) const
{
    const QRect util = zona.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem*> visibles;
    std::copy_if(partes_.begin(), partes_.end(), std::back_inserter(visibles),
                 [](QLayoutItem* parte) { return !parte->isEmpty(); });
    int y = util.top();
    for (size_t desde = 0; desde < visibles.size();) {
        // The row takes parts while their least widths fit.
        size_t hasta = desde + 1;
        int minimo = visibles[desde]->minimumSize().width();
        while (hasta < visibles.size() &&
               minimo + spacing() + visibles[hasta]->minimumSize().width() <= util.width()) {
            minimo += spacing() + visibles[hasta]->minimumSize().width();
            ++hasta;
        }
        // What is left first brings the fixed parts to their preferred
        // widths, then goes in equal shares to the parts that may grow.
        int sobra = std::max(0, util.width() - minimo);
        std::vector<std::pair<QLayoutItem*, int>> anchos;
        int crecen = 0;
        for (size_t i = desde; i < hasta; ++i) {
            QLayoutItem* parte = visibles[i];
            int ancho = parte->minimumSize().width();
            if (parte->expandingDirections() & Qt::Horizontal) {
                ++crecen;
            } else {
                const int extra = std::min(sobra, std::max(0, parte->sizeHint().width() - ancho));
                ancho += extra;
                sobra -= extra;
            }
            anchos.emplace_back(parte, ancho);
        }
        int x = util.left();
        int altoFila = 0;
        for (auto& [parte, ancho] : anchos) {
            if (parte->expandingDirections() & Qt::Horizontal) {
                ancho += sobra / crecen;
            }
            altoFila = std::max(altoFila, altoPara(*parte, ancho));
        }
        for (const auto& [parte, ancho] : anchos) {
            if (coloca) {
                parte->setGeometry(QRect(x, y, ancho, altoFila));
            }
            x += ancho + spacing();
        }
        y += altoFila + spacing();
        desde = hasta;
    }
    return y - (visibles.empty() ? 0 : spacing()) - util.top() + contentsMargins().top() +
           contentsMargins().bottom();
}
