/*
 * Shows a question to the applicant: its text on top, a picture scaled whole into its room, and up
 * to four large checkable buttons for the alternatives. VistaPregunta builds the four buttons once
 * and reuses them for every question. muestra fills the text and picture, and fills the buttons
 * through the display order. marca checks the chosen button, and ajustaA lowers the type one pixel
 * at a time until the whole layout fits a given size. A click emits elegida with the button's
 * shown position, not its index in the bank.
 */
#include "examen/ventana_examen_pregunta.h"

#include "examen/hoja_resultado.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The view always builds this many buttons; a question with fewer usable alternatives hides the
// rest.
constexpr int AlternativasPosibles = 4;
const QColor FondoAlternativa(0xe8, 0xef, 0xf7);
const QColor FondoElegida(0x1f, 0x5f, 0xa8);
const QColor BordeAlternativa(0x7a, 0x96, 0xb8);

}  // namespace

ImagenAjustada::ImagenAjustada(QWidget* padre) : QWidget(padre)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(80, 60);
}

bool ImagenAjustada::fijaImagen(const QByteArray& bytes)
{
    // Cleared first so a failed load leaves no picture from the previous question behind.
    imagen_ = QPixmap();
    // Empty bytes skip loadFromData, so the pixmap stays null and paintEvent draws nothing.
    const bool leida = !bytes.isEmpty() && imagen_.loadFromData(bytes);
    // sizeHint depends on the picture, so the layout must be told it changed.
    updateGeometry();
    update();
    return leida;
}

QRect ImagenAjustada::areaDibujada() const
{
    if (imagen_.isNull()) {
        return {};
    }
    QSize tamano = imagen_.size();
    // A small picture grows to its room too: a traffic sign must be seen
    // from the applicant's chair.
    tamano.scale(size(), Qt::KeepAspectRatio);
    // Centres the scaled size: a 100x50 picture in a 400x300 widget scales to 400x200 and is drawn
    // from (0, 50).
    return QRect(QPoint((width() - tamano.width()) / 2, (height() - tamano.height()) / 2), tamano);
}

QSize ImagenAjustada::sizeHint() const
{
    if (imagen_.isNull()) {
        return {0, 0};
    }
    // Asks for the picture fitted into 480x360, e.g. 1200x600 becomes 480x240; without a picture
    // it asks for no room.
    return imagen_.size().scaled(QSize(480, 360), Qt::KeepAspectRatio);
}

void ImagenAjustada::paintEvent(QPaintEvent*)
{
    if (imagen_.isNull()) {
        return;
    }
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    pintor.drawPixmap(areaDibujada(), imagen_);
}

BotonAlternativa::BotonAlternativa(const QString& letra, QWidget* padre)
    : QAbstractButton(padre), letra_(new QLabel(letra + QLatin1Char(')'), this)), texto_(new QLabel(this))
{
    setCheckable(true);
    // The buttons never take keyboard focus, so key presses are not taken by a button.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Minimum vertically: the button grows with its wrapped text but never gets shorter than its
    // layout needs.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    texto_->setWordWrap(true);
    texto_->setTextFormat(Qt::PlainText);
    for (QLabel* etiqueta : {letra_, texto_}) {
        // The labels pass mouse events through, so a click anywhere on the button reaches
        // QAbstractButton and toggles it.
        etiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    letra_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 10, 16, 10);
    fila->setSpacing(14);
    fila->addWidget(letra_, 0, Qt::AlignTop);
    fila->addWidget(texto_, 1);
    // The text colour follows the checked state: white on the dark fill, black on the light one.
    connect(this, &QAbstractButton::toggled, this, [this] { pintaEtiquetas(); });
    pintaEtiquetas();
}

void BotonAlternativa::fijaTexto(const QString& texto)
{
    texto_->setText(texto);
    // The accessible name is the letter label's text, a space, then the alternative's text.
    setAccessibleName(letra_->text() + QLatin1Char(' ') + texto);
}

QString BotonAlternativa::texto() const
{
    return texto_->text();
}

void BotonAlternativa::fijaLetra(const QFont& fuente)
{
    letra_->setFont(fuente);
    texto_->setFont(fuente);
}

void BotonAlternativa::pintaEtiquetas()
{
    const QString color = isChecked() ? QStringLiteral("white") : QStringLiteral("black");
    for (QLabel* etiqueta : {letra_, texto_}) {
        etiqueta->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    }
    update();
}

void BotonAlternativa::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath borde;
    // Inset by about half the 2-pixel pen so the antialiased border is not clipped at the widget's
    // edge.
    borde.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
    pintor.setPen(QPen(isChecked() ? FondoElegida : BordeAlternativa, 2));
    // The chosen button is filled dark, a pressed one in the border colour, and any other in the
    // light colour.
    pintor.fillPath(borde, isChecked() ? FondoElegida : (isDown() ? BordeAlternativa : FondoAlternativa));
    pintor.drawPath(borde);
}

VistaPregunta::VistaPregunta(QWidget* padre)
    : QWidget(padre), texto_(new QLabel(this)), imagen_(new ImagenAjustada(this))
{
    setObjectName(QStringLiteral("VistaPregunta"));
    texto_->setObjectName(QStringLiteral("Lbl_Pregunta"));
    texto_->setWordWrap(true);
    texto_->setTextFormat(Qt::PlainText);
    texto_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    imagen_->setObjectName(QStringLiteral("Img_Pregunta"));
    auto* columna = new QVBoxLayout;
    columna->setSpacing(12);
    // Each button emits its shown position i; mapping it back to the bank's index is left to
    // whoever set the order.
    for (int i = 0; i < AlternativasPosibles; ++i) {
        auto* boton = new BotonAlternativa(LetraAlternativa(i), this);
        boton->setObjectName(QStringLiteral("Opt_Alternativa%1").arg(i));
        connect(boton, &QAbstractButton::clicked, this, [this, i] { emit elegida(i); });
        botones_.push_back(boton);
        columna->addWidget(boton);
    }
    columna->addStretch(1);
    auto* cuerpo = new QHBoxLayout;
    cuerpo->setSpacing(24);
    cuerpo->addWidget(imagen_, 2);
    cuerpo->addLayout(columna, 3);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(20);
    todo->addWidget(texto_);
    todo->addLayout(cuerpo, 1);
    // No size constraint, so the layout sets no minimum size on the view, as minimumSizeHint also
    // waives it.
    todo->setSizeConstraint(QLayout::SetNoConstraint);
}

// A wrapped text's own minimum is its height at a narrow width, far taller
// than at the width it gets: the question's height comes from its width
// alone (heightForWidth), so it is measured as it is shown.
QSize VistaPregunta::minimumSizeHint() const
{
    return {0, 0};
}

void VistaPregunta::muestra(const PreguntaExamen& pregunta, const std::vector<int>& orden,
                            std::optional<int> elegida)
{
    texto_->setText(pregunta.texto);
    // The picture is hidden when its bytes don't load, leaving the room to the text and the
    // alternatives.
    imagen_->setVisible(imagen_->fijaImagen(pregunta.imagen));
    visibles_ = 0;
    for (int i = 0; i < AlternativasPosibles; ++i) {
        // Maps shown position to bank index: an empty order is the identity, and an order shorter
        // than four gives -1 for the rest. With orden {2,0,1} the buttons show bank alternatives
        // 2, 0 and 1, and the fourth is hidden.
        const int enBanco = orden.empty() ? i : (size_t(i) < orden.size() ? orden[size_t(i)] : -1);
        // An alternative is shown only if its index is in range and its text is not blank after
        // trimming.
        const bool existe = enBanco >= 0 && enBanco < pregunta.alternativas.size() &&
                            !pregunta.alternativas[enBanco].trimmed().isEmpty();
        botones_[size_t(i)]->setVisible(existe);
        if (existe) {
            botones_[size_t(i)]->fijaTexto(pregunta.alternativas[enBanco]);
            // visibles_ is one past the last shown position, not a count: if position 1 is blank
            // and position 2 is shown, it is 3.
            visibles_ = i + 1;
        }
    }
    // elegida is a shown position; when it is empty or out of range, every button ends unchecked.
    marca(elegida);
}

void VistaPregunta::marca(std::optional<int> elegida)
{
    for (int i = 0; i < AlternativasPosibles; ++i) {
        botones_[size_t(i)]->setChecked(elegida && *elegida == i);
    }
}

void VistaPregunta::fijaTamanoLetra(int pixeles)
{
    QFont pregunta = font();
    // The question's text is a fifth larger and bold: 20 pixels gives 24.
    pregunta.setPixelSize(pixeles * 6 / 5);
    pregunta.setBold(true);
    texto_->setFont(pregunta);
    QFont alternativa = font();
    alternativa.setPixelSize(pixeles);
    for (BotonAlternativa* boton : botones_) {
        boton->fijaLetra(alternativa);
    }
}

int VistaPregunta::ajustaA(const QSize& espacio, int maximo, int minimo)
{
    // With maximo 30 and minimo 18, if 26 is the first size that fits, the loop stops there. If no
    // size above minimo fits, it ends at minimo without testing it.
    int pixeles = maximo;
    for (; pixeles > minimo; --pixeles) {
        fijaTamanoLetra(pixeles);
        // The type's change reaches the alternatives' own layouts first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The height the whole layout needs at this width, wrapped text included, compared with
        // the height available.
        if (layout()->totalHeightForWidth(espacio.width()) <= espacio.height()) {
            break;
        }
    }
    // Set again because when the loop runs out, minimo was never applied. When maximo is not above
    // minimo, maximo is set and returned.
    fijaTamanoLetra(pixeles);
    return pixeles;
}
