#pragma once

#include <QLayout>
#include <vector>

// Lays its parts side by side while the width holds them all at their
// least widths, sharing what is left among them; on a narrower form the
// parts that do not fit go to the next row, each row as wide as the
// layout. So a form shows on a small or scaled screen whole, taller, never
// cut at its right edge.
class CapaPlegable : public QLayout {
public:
    explicit CapaPlegable(QWidget* padre = nullptr);
    ~CapaPlegable() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int indice) const override;
    QLayoutItem* takeAt(int indice) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the parts out in `zona`, or only measures when `coloca` is false;
    // returns the height used.
    int acomoda(const QRect& zona, bool coloca) const;

    std::vector<QLayoutItem*> partes_;
};
