#pragma once

#include <QObject>
#include <QStringList>

class Aplicacion;

// The clerk's manual, an HTML page with its pictures: manual/manual.html
// beside the program (a build), else where the package installs it.
QStringList LugaresDelManual(const QString& carpetaAplicacion);

// Every section F1 opens the manual at.
QStringList SeccionesDelManual();

// Opens the manual in the desktop's browser, at the section about the form
// named `forma` (its object name; the beginning for any other), or says
// why it cannot.
void AbreManual(Aplicacion& app, const QString& forma);

// F1 in any window of the program opens the manual at the section about
// that window's form.
// The property of a window on which F1 opens nothing.
inline constexpr char SinAyuda[] = "sinAyuda";

class TeclaAyuda : public QObject {
public:
    explicit TeclaAyuda(Aplicacion& app);
    ~TeclaAyuda() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Aplicacion& app_;
};
