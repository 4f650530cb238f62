/*
 * Finds the folder the registry files are copied into. A value saved in the per-user QSettings
 * under planos/carpeta comes first, then the workstation configuration's folder, then a default
 * for the platform.
 */
#include "planos/carpeta_planos.h"

#include "shell/configuracion_estacion.h"

#include <QDir>
#include <QSettings>

namespace {

const QString Clave = QStringLiteral("planos/carpeta");

QSettings ajustes()
{
    return QSettings(QStringLiteral("licencias"), QStringLiteral("licencias"));
}

}  // namespace

QString CarpetaPlanosPredeterminada()
{
    if (const QString configurada = ConfiguracionEstacion::actual().carpetaPlanos(); !configurada.isEmpty()) {
        return configurada;
    }
#ifdef Q_OS_WIN
    return QStringLiteral("C:/planos");
#else
    return QDir::home().filePath(QStringLiteral("planos"));
#endif
}

QString CarpetaPlanosEstacion()
{
    const QString elegida = ajustes().value(Clave).toString();
    // A saved value of only blanks counts as unset, but a value with text is returned untrimmed.
    return elegida.trimmed().isEmpty() ? CarpetaPlanosPredeterminada() : elegida;
}

void GuardaCarpetaPlanos(const QString& carpeta)
{
    ajustes().setValue(Clave, carpeta);
}
