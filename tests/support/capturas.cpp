#include "capturas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

void GuardaCaptura(QWidget& ventana, const QString& nombre)
{
    const QString carpeta = qEnvironmentVariable("LICENCIAS_CAPTURAS");
    if (carpeta.isEmpty()) {
        return;
    }
    QCoreApplication::processEvents();
    ventana.grab().save(QDir(carpeta).filePath(nombre + QStringLiteral(".png")));
}

void GuardaDocumentoCaptura(const QByteArray& contenido, const QString& nombre)
{
    const QString carpeta = qEnvironmentVariable("LICENCIAS_CAPTURAS");
    QFile archivo(QDir(carpeta).filePath(nombre));
    if (!carpeta.isEmpty() && archivo.open(QIODevice::WriteOnly)) {
        archivo.write(contenido);
    }
}
