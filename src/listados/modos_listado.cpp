/*
 * Maps a listing mode's name to its form entry and supplies the month names. BuscaModoListado
 * trims the name and looks it up in a fixed table of seven modes. Any other name, blank ones
 * included, gets a single fallback entry for the monthly statistics of denied licences.
 */
#include "listados/modos_listado.h"

namespace {

// The modes known by name, compared exactly, case included, with the trimmed mode.
const ModoListadoForm Modos[] = {
    {"Folios", true, "Formulario de Listado de Folios Diarios Totales", "Folios Diarios Totales"},
    {"LicOtorgadas", true, "Formulario de Listado de Folios Diarios Otorgados",
     "Folios Diarios Otorgados"},
    {"LicDenegadas", true, "Formulario de Listado de Folios Diarios Denegados",
     "Folios Diarios Denegados"},
    {"LicAnuladasElim", true, "Formulario de Listado de Folios Diarios Anuladas y/o Eliminadas",
     "Folios Diarios Eliminados/Anulados"},
    {"LicNoDonantes", true, "Formulario de Listado de los No Donantes",
     "Listado de los No Donantes"},
    {"LicPorVencer", true, "Formulario de Listado de Licencias por Vencer",
     "Licencias por vencer", true},
    {"Estadistica", false, "Formulario de Listado de Estadistica Mensual-Licencias Otorgadas",
     "Estadistica mensual Otorgadas"},
};

// Its null mode matches no name; it is only ever returned as the fallback.
const ModoListadoForm OtroModo = {
    nullptr, false, "Formulario de Listado de Estadistica Mensual-Licencias Denegadas",
    "Estadistica mensual Denegadas"};

}  // namespace

const ModoListadoForm& BuscaModoListado(const QString& modo)
{
    // Blanks at either end are ignored, so " Folios " finds the first entry.
    const QString buscado = modo.trimmed();
    for (const ModoListadoForm& m : Modos) {
        if (buscado == QLatin1String(m.modo)) {
            return m;
        }
    }
    return OtroModo;
}

const QStringList& NombresMeses()
{
    // Built once, on the first call, in calendar order with Enero at index 0.
    static const QStringList meses = {
        QStringLiteral("Enero"),      QStringLiteral("Febrero"), QStringLiteral("Marzo"),
        QStringLiteral("Abril"),      QStringLiteral("Mayo"),    QStringLiteral("Junio"),
        QStringLiteral("Julio"),      QStringLiteral("Agosto"),  QStringLiteral("Septiembre"),
        QStringLiteral("Octubre"),    QStringLiteral("Noviembre"), QStringLiteral("Diciembre"),
    };
    return meses;
}
