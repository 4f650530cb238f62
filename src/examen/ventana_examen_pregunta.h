#pragma once

#include "examen/examen.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

// A picture drawn as large as its room allows, whole and in its
// proportions: never cut, never stretched.
class ImagenAjustada : public QWidget {
    Q_OBJECT
public:
    explicit ImagenAjustada(QWidget* padre = nullptr);
    // False when the bytes are no picture Qt reads; the widget then shows none.
    bool fijaImagen(const QByteArray& bytes);
    bool vacia() const { return imagen_.isNull(); }
    // Where the picture is drawn in the widget, for the checks of its size.
    QRect areaDibujada() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QPixmap imagen_;
};

// One alternative as a big button: its letter and its text, which wraps
// over as many lines as it needs.
class BotonAlternativa : public QAbstractButton {
    Q_OBJECT
public:
    BotonAlternativa(const QString& letra, QWidget* padre = nullptr);
    void fijaTexto(const QString& texto);
    QString texto() const;
    void fijaLetra(const QFont& fuente);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    void pintaEtiquetas();

    QLabel* letra_;
    QLabel* texto_;
};

// A question as the applicant sees it: its text, its picture and its
// alternatives in the order they are shown, the chosen one marked. The
// exam room's window and the bank's preview show it alike.
class VistaPregunta : public QWidget {
    Q_OBJECT
public:
    explicit VistaPregunta(QWidget* padre = nullptr);

    // `orden`: shown alternative i is pregunta.alternativas[orden[i]];
    // empty shows them in the bank's order.
    void muestra(const PreguntaExamen& pregunta, const std::vector<int>& orden,
                 std::optional<int> elegida);
    void marca(std::optional<int> elegida);
    int alternativas() const { return visibles_; }
    // The type in pixels; the window sets it from the screen's height.
    void fijaTamanoLetra(int pixeles);
    // The largest type from `maximo` down to `minimo` pixels at which the
    // question, its picture and its alternatives fit `espacio` whole; a
    // long question is set smaller rather than cut. The type chosen.
    int ajustaA(const QSize& espacio, int maximo, int minimo);

    QSize minimumSizeHint() const override;

    BotonAlternativa& boton(int indice) { return *botones_[size_t(indice)]; }
    QLabel& texto() { return *texto_; }
    ImagenAjustada& imagen() { return *imagen_; }

signals:
    void elegida(int indice);

private:
    QLabel* texto_;
    ImagenAjustada* imagen_;
    std::vector<BotonAlternativa*> botones_;
    int visibles_ = 0;
};
