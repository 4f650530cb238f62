#pragma once

#include <QLineEdit>

// A masked entry box whose text always carries the mask's literals and the
// prompt character in unfilled places, so a RUT box always gives 12
// characters.
class CajaMascara : public QLineEdit {
    Q_OBJECT
public:
    // RUT: two digits, ".", three digits, ".", three digits, "-", then a digit
    // or "K".
    static CajaMascara* rut(QChar relleno, QWidget* padre = nullptr);
    // A fixed number of digit places.
    static CajaMascara* digitos(int cantidad, QChar relleno, QWidget* padre = nullptr);

    // The text with literals and prompt characters, as the system reads it.
    QString texto() const;
    // The typed characters only: empty for an untouched box.
    QString textoDigitado() const;
    // Puts a stored text into the box, place by place. A text of zeros only
    // (a cleared RUT, "00.000.000-0") stands for nothing typed: the first
    // character the clerk types replaces it whole.
    void fijaTexto(const QString& texto);
    QChar relleno() const { return relleno_; }

    // Room for the whole mask filled in, however narrow the form.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // A click past what was typed puts the cursor on the first unfilled
    // place, so no typed digit falls off the end of the mask.
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    // Leaving a RUT box completes a RUT of 8 characters typed into it empty.
    void focusOutEvent(QFocusEvent* evento) override;

private:
    CajaMascara(const QString& mascara, QChar relleno, QWidget* padre);
    int primerLugarLibre() const;
    void llevaAlPrimerLugarLibre();
    bool lugarVacio(QChar c) const;
    // No letter or digit in the box other than `permitido`.
    bool soloLleva(QChar permitido) const;
    void completaRutCorto();

    QChar relleno_;
    bool esRut_ = false;
    // The box holds zeros the program put there, not a typed value.
    bool porReemplazar_ = false;
    // What the clerk is typing started in an empty or cleared box.
    bool digitadoDesdeVacia_ = false;
};
