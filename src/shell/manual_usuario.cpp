/*
 * Opens the clerk's manual in the browser at the section for a given form, and watches for F1 in
 * every window of the program. The table maps a window's object name to a section. `AbreManual`
 * tries the places from `LugaresDelManual` in order and opens the first that exists, with that
 * section as the URL fragment. `TeclaAyuda` filters every key event of the application from
 * construction until destruction, so it needs the QApplication to exist first.
 */
#include "shell/manual_usuario.h"

#include "shell/aplicacion.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUrl>

namespace {

// The packaged copy, tried only after the one beside the program.
const QString ManualInstalado = QStringLiteral("/usr/share/doc/licencias/manual/manual.html");

// The manual's section about each form.
const struct {
    // The window's object name as it is compared; several forms share one section, and
    // "QMessageBox" stands for every message box.
    const char* forma;
    const char* seccion;
} Secciones[] = {
    {"Form_Usuario", "ingreso"},
    {"Form_MenuLicencia", "menu"},
    {"Form_Licencia", "registrar"},
    {"Form_Detalle", "detalle"},
    {"Form_Denegacion", "denegacion"},
    {"Form_CalibraImpresion", "calibrar"},
    {"Frm_Planos", "planos"},
    {"Form_Listados", "listados"},
    {"FormCRFolios", "listados"},
    {"Form_Esta", "estadisticas"},
    {"Form_ResumenAnual", "estadisticas"},
    {"Form_Deniega", "estadisticas"},
    {"Form_BancoPreguntas", "examinador"},
    {"Form_ReglasExamen", "examinador"},
    {"Form_InformeExamen", "examinador"},
    {"QMessageBox", "mensajes"},
};

// A name absent from the table gives a null QString; QUrl::setFragment with it sets no fragment,
// so the manual opens at its beginning.
QString seccionDe(const QString& forma)
{
    for (const auto& s : Secciones) {
        if (forma == QLatin1String(s.forma)) {
            return QString::fromLatin1(s.seccion);
        }
    }
    return QString();
}

}  // namespace

QStringList SeccionesDelManual()
{
    QStringList secciones;
    for (const auto& s : Secciones) {
        secciones << QString::fromLatin1(s.seccion);
    }
    // Forms sharing a section would list it several times; the first occurrence is kept, in the
    // table's order.
    secciones.removeDuplicates();
    return secciones;
}

QStringList LugaresDelManual(const QString& carpetaAplicacion)
{
    return {QDir(carpetaAplicacion).filePath(QStringLiteral("manual/manual.html")), ManualInstalado};
}

void AbreManual(Aplicacion& app, const QString& forma)
{
    const QStringList lugares = LugaresDelManual(app.carpetaAplicacion());
    for (const QString& lugar : lugares) {
        // A place that is missing, or that is a folder rather than a file, is passed over for the
        // next one.
        if (!QFileInfo(lugar).isFile()) {
            continue;
        }
        // Made absolute so that fromLocalFile gives a complete file URL.
        QUrl direccion = QUrl::fromLocalFile(QFileInfo(lugar).absoluteFilePath());
        direccion.setFragment(seccionDe(forma));
        if (!app.procesos().abreDireccion(direccion.toString())) {
            app.mensajes().muestra(
                QStringLiteral("No fue posible abrir el manual del usuario «%1» en el navegador de "
                               "internet. Puede abrirlo a mano desde esa carpeta.")
                    .arg(QDir::toNativeSeparators(lugar)),
                QStringLiteral("Manual del usuario"), Botones::Aceptar, Icono::Critico);
        }
        // The first manual found ends the search even when the browser failed to open, so the
        // second place is never tried after the first exists.
        return;
    }
    // Reached only when no place holds the manual. Joining with this separator writes both paths
    // as «first» y en «second».
    app.mensajes().muestra(QStringLiteral("No se encuentra el manual del usuario: se buscó en «%1»."
                                          " Avise al personal de informática.")
                               .arg(QDir::toNativeSeparators(lugares.join(QStringLiteral("» y en «")))),
                           QStringLiteral("Manual del usuario"), Botones::Aceptar, Icono::Critico);
}

TeclaAyuda::TeclaAyuda(Aplicacion& app) : app_(app)
{
    // On the application object, the filter sees each key press in every window before the widget
    // that has the focus does.
    qApp->installEventFilter(this);
}

TeclaAyuda::~TeclaAyuda()
{
    qApp->removeEventFilter(this);
}

bool TeclaAyuda::eventFilter(QObject* objeto, QEvent* evento)
{
    // Anything other than an F1 press on a widget passes on untouched.
    if (evento->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(evento)->key() != Qt::Key_F1 ||
        !objeto->isWidgetType()) {
        return false;
    }
    const QWidget* ventana = static_cast<QWidget*>(objeto)->window();
    // A window that must keep its user in it (the exam room) opens nothing.
    if (ventana->property(SinAyuda).toBool()) {
        // The F1 press is consumed without opening anything, so it also never reaches the widget
        // in that window.
        return true;
    }
    // A message box's object name is not a form's, so every message box maps to the "QMessageBox"
    // entry.
    AbreManual(app_, qobject_cast<const QMessageBox*>(ventana) ? QStringLiteral("QMessageBox")
                                                                : ventana->objectName());
    return true;
}
