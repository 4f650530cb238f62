/*
 * Keeps this workstation's print offsets in its own per-user settings, under fixed keys.
 * LeeDesplazamiento reads them, and GuardaDesplazamiento writes them, both held within
 * ±DesplazamientoMaximoMm.
 */
#include "impresion/calibracion_impresion.h"

#include "shell/configuracion_estacion.h"

#include <QSettings>

namespace {

const QString ClaveHorizontal = QStringLiteral("impresion/desplazamientoHorizontalMm");
const QString ClaveVertical = QStringLiteral("impresion/desplazamientoVerticalMm");

QSettings ajustesEstacion()
{
    return QSettings(QStringLiteral("licencias"), QStringLiteral("licencias"));
}

double enRango(double mm)
{
    // For example, 25 becomes 20 and -30 becomes -20.
    return qBound(-DesplazamientoMaximoMm, mm, DesplazamientoMaximoMm);
}

// Without the user's own value, the workstation's configured one.
double leeMm(const QSettings& ajustes, const QString& clave, std::optional<double> configurado)
{
    bool esNumero = false;
    // The settings value wins over the workstation's configured value, which wins over 0. Text
    // that does not parse, or an infinite or NaN value, gives 0 rather than the configured value.
    const double mm = ajustes.value(clave, configurado.value_or(0)).toDouble(&esNumero);
    return esNumero && qIsFinite(mm) ? enRango(mm) : 0;
}

}  // namespace

Desplazamiento LeeDesplazamiento()
{
    const QSettings ajustes = ajustesEstacion();
    const ConfiguracionEstacion& estacion = ConfiguracionEstacion::actual();
    return {leeMm(ajustes, ClaveHorizontal, estacion.desplazamientoHorizontalMm()),
            leeMm(ajustes, ClaveVertical, estacion.desplazamientoVerticalMm())};
}

bool GuardaDesplazamiento(const Desplazamiento& desplazamiento)
{
    QSettings ajustes = ajustesEstacion();
    ajustes.setValue(ClaveHorizontal, enRango(desplazamiento.horizontalMm));
    ajustes.setValue(ClaveVertical, enRango(desplazamiento.verticalMm));
    // Flushing before reading status() is what lets a failed write show as false here.
    ajustes.sync();
    return ajustes.status() == QSettings::NoError;
}
