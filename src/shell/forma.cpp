#include "shell/forma.h"

#include "shell/aplicacion.h"
#include "salidas/archivo_salida.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>

Forma::Forma(Aplicacion& app, const QString& nombre, const QString& titulo) : app_(app)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void Forma::alPulsar(QAbstractButton* boton, std::function<void()> procedimiento)
{
    alSenal(boton, &QAbstractButton::clicked, std::move(procedimiento));
}

// A failing print is offered another printer; the clerk then prints again
// with the form's own button.
void Forma::protege(const std::function<void()>& reaccion)
{
    app_.protegido([this, &reaccion] {
        try {
            reaccion();
        } catch (const ErrorImpresion& falla) {
            ofreceImpresora(falla, QStringLiteral("¿Desea elegir otra impresora?"));
        }
    });
}

bool Forma::ofreceImpresora(const ErrorImpresion& falla, const QString& pregunta)
{
    const Respuesta respuesta = app_.mensajes().muestra(falla.texto() + QStringLiteral("\n\n") + pregunta,
                                                        QStringLiteral("Error de impresión"), Botones::SiNo,
                                                        Icono::Critico);
    return respuesta == Respuesta::Si && app_.impresora().eligeImpresora(this);
}

bool Forma::guardaArchivo(const QString& archivo, const QString& titulo,
                          const std::function<bool(QIODevice&)>& escribe)
{
    ArchivoSalida destino(archivo, ArchivosDeLaBase(app_.conexion()));
    QString motivo;
    if (!destino.abre()) {
        motivo = destino.motivo();
    } else if (!escribe(destino.dispositivo())) {
        // The document itself could not be made (a spreadsheet has no
        // room in the temporary folder, say): nothing is renamed over the
        // earlier file.
        motivo = QStringLiteral("no fue posible preparar el documento");
    } else if (!destino.termina()) {
        motivo = destino.motivo();
    } else {
        return true;
    }
    app_.mensajes().muestra(
        QStringLiteral("No fue posible guardar el archivo %1: %2").arg(QDir::toNativeSeparators(archivo), motivo), titulo,
        Botones::Aceptar, Icono::Critico);
    return false;
}

void Forma::eligeYGuarda(const QString& titulo, const QString& filtro, const QString& sugerido,
                         const std::function<bool(const QString& archivo)>& guarda)
{
    const QString archivo = QFileDialog::getSaveFileName(this, titulo, QDir::home().filePath(sugerido), filtro);
    if (!archivo.isEmpty()) {
        guarda(archivo);
    }
}

void Forma::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    // A button that keeps Enter from pressing it when it only has the focus
    // (so that Enter in a field presses none) still takes Enter once it
    // has the focus, as it takes Space.
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    auto* boton = qobject_cast<QPushButton*>(focusWidget());
    if (enter && (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && boton && boton->isEnabled()) {
        evento->accept();
        boton->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}
