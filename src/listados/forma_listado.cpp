/*
 * Gives a listing form a status line, made on first use, that says where a saved document went,
 * and makes a bare Escape close the form.
 */
#include "listados/forma_listado.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>

QLabel& FormaListado::lineaEstado()
{
    // The label is made once and parented to the form, so every call returns the same one.
    if (!estado_) {
        estado_ = new QLabel(this);
        estado_->setObjectName(QStringLiteral("Label_Estado"));
        estado_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long path never widens the form; the tooltip holds it whole.
        estado_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    return *estado_;
}

bool FormaListado::guardaDiciendo(const QString& archivo, const QString& titulo,
                                  const std::function<bool(QIODevice&)>& escribe)
{
    if (!guardaArchivo(archivo, titulo, escribe)) {
        return false;
    }
    const QString texto = QStringLiteral("Guardado en %1").arg(QDir::toNativeSeparators(archivo));
    lineaEstado().setText(texto);
    lineaEstado().setToolTip(texto);
    return true;
}

void FormaListado::keyPressEvent(QKeyEvent* evento)
{
    // Only Escape with no modifier closes the form; any other key goes on to Forma.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        evento->accept();
        close();
        return;
    }
    Forma::keyPressEvent(evento);
}
