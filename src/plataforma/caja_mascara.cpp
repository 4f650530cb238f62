#include "plataforma/caja_mascara.h"

#include "plataforma/caja_texto.h"

#include <QKeyEvent>
#include <QValidator>
#include <algorithm>

namespace {

// The places of the RUT mask in its 12-character text: eight digits, then
// the check character.
constexpr int LugaresRut[] = {0, 1, 3, 4, 5, 7, 8, 9, 11};

// Qt masks have no "digit or K" place; this validator narrows the check place
// of a RUT mask.
class ValidadorDigitoVerificador : public QValidator {
public:
    ValidadorDigitoVerificador(int posicion, QChar relleno, QObject* padre)
        : QValidator(padre), posicion_(posicion), relleno_(relleno) {}
    State validate(QString& texto, int&) const override
    {
        if (texto.size() <= posicion_) {
            return Intermediate;
        }
        const QChar c = texto.at(posicion_);
        return c.isDigit() || c == QLatin1Char('K') || c == relleno_ || c == QLatin1Char(' ')
                   ? Acceptable
                   : Invalid;
    }

private:
    int posicion_;
    QChar relleno_;
};

}  // namespace

CajaMascara::CajaMascara(const QString& mascara, QChar relleno, QWidget* padre)
    : QLineEdit(padre), relleno_(relleno)
{
    setInputMask(mascara + QLatin1Char(';') + relleno);
    // Whatever the clerk changes (a paste too) is no longer zeros to replace.
    connect(this, &QLineEdit::textEdited, this, [this] { porReemplazar_ = false; });
}

CajaMascara* CajaMascara::rut(QChar relleno, QWidget* padre)
{
    auto* caja = new CajaMascara(QStringLiteral(">00.000.000-N"), relleno, padre);
    caja->esRut_ = true;
    caja->setValidator(new ValidadorDigitoVerificador(11, relleno, caja));
    return caja;
}

CajaMascara* CajaMascara::digitos(int cantidad, QChar relleno, QWidget* padre)
{
    return new CajaMascara(QString(cantidad, QLatin1Char('0')), relleno, padre);
}

QSize CajaMascara::sizeHint() const
{
    QString lleno = displayText();
    for (QChar& c : lleno) {
        if (c.isLetterOrNumber() || lugarVacio(c)) {
            c = QLatin1Char('0');
        }
    }
    if (esRut_) {
        lleno.back() = QLatin1Char('K');
    }
    return {AnchoParaMostrar(*this, lleno), QLineEdit::sizeHint().height()};
}

bool CajaMascara::lugarVacio(QChar c) const
{
    return c == relleno_ || c == QLatin1Char(' ');
}

int CajaMascara::primerLugarLibre() const
{
    if (porReemplazar_) {
        return 0;
    }
    const QString t = displayText();
    int libre = 0;
    for (int i = 0; i < t.size(); ++i) {
        if (t.at(i).isLetterOrNumber()) {
            libre = i + 1;
        }
    }
    while (libre < t.size() && t.at(libre) != relleno_) {
        ++libre;
    }
    return libre;
}

void CajaMascara::llevaAlPrimerLugarLibre()
{
    const int libre = primerLugarLibre();
    if (!hasSelectedText() && cursorPosition() > libre) {
        setCursorPosition(libre);
    }
}

void CajaMascara::mousePressEvent(QMouseEvent* evento)
{
    QLineEdit::mousePressEvent(evento);
    llevaAlPrimerLugarLibre();
}

void CajaMascara::mouseReleaseEvent(QMouseEvent* evento)
{
    QLineEdit::mouseReleaseEvent(evento);
    llevaAlPrimerLugarLibre();
}

// The first character typed over the zeros of a cleared box starts a new
// value at the first place, so none of those zeros stays among the typed
// digits.
void CajaMascara::keyPressEvent(QKeyEvent* evento)
{
    const bool escribe = !evento->text().isEmpty() && evento->text().at(0).isLetterOrNumber();
    if (escribe && (porReemplazar_ || soloLleva(QChar()))) {
        digitadoDesdeVacia_ = true;
        if (porReemplazar_) {
            porReemplazar_ = false;
            clear();
            setCursorPosition(0);
        }
    }
    QLineEdit::keyPressEvent(evento);
}

void CajaMascara::focusOutEvent(QFocusEvent* evento)
{
    if (esRut_ && digitadoDesdeVacia_) {
        completaRutCorto();
    }
    digitadoDesdeVacia_ = false;
    QLineEdit::focusOutEvent(evento);
}

// A RUT below ten million has 8 characters: typed without its leading zero
// it leaves the check place empty, or, when it ends in K (which only the
// check place takes), the last digit place. It moves one place right
// behind a zero, as "09.507.357-7".
void CajaMascara::completaRutCorto()
{
    const QString t = displayText();
    QString digitados;
    int vacio = -1;
    for (int lugar = 0; lugar < int(std::size(LugaresRut)); ++lugar) {
        const QChar c = t.at(LugaresRut[lugar]);
        if (!lugarVacio(c)) {
            digitados += c;
        } else if (vacio < 0) {
            vacio = lugar;
        }
    }
    if (digitados.size() != 8 || vacio < 7) {
        return;
    }
    const QString r = QLatin1Char('0') + digitados;
    fijaTexto(QStringLiteral("%1.%2.%3-%4").arg(r.mid(0, 2), r.mid(2, 3), r.mid(5, 3), r.mid(8, 1)));
}

QString CajaMascara::texto() const
{
    return displayText();
}

QString CajaMascara::textoDigitado() const
{
    return text().trimmed();
}

bool CajaMascara::soloLleva(QChar permitido) const
{
    const QString t = displayText();
    return std::none_of(t.begin(), t.end(),
                        [permitido](QChar c) { return c.isLetterOrNumber() && c != permitido; });
}

void CajaMascara::fijaTexto(const QString& texto)
{
    setText(texto);
    porReemplazar_ = soloLleva(QLatin1Char('0'));
    digitadoDesdeVacia_ = false;
}
