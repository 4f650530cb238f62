/*
 * Registers each subsystem action with the application under a string name. Each action is a
 * lambda that receives the menu widget and opens its screen against it, most of them as a modal
 * form. Every lambda holds app by reference, so app must outlive what it registered. Nothing is
 * opened at install time; each screen is reached only when its action runs.
 */
#include "app/acciones_menu.h"

#include "examen/denegacion_examen.h"
#include "examen/form_banco_preguntas.h"
#include "examen/form_informe_examen.h"
#include "examen/form_reglas_examen.h"
#include "examen/ventana_examen_sala.h"
#include "listados/form_listados.h"
#include "listados/form_resumen_anual.h"
#include "impresion/form_calibra_impresion.h"
#include "registro/form_licencia.h"
#include "planos/frm_planos.h"
#include "shell/aplicacion.h"

void InstalaAcciones(Aplicacion& app)
{
    // Before each showing, the licence form is handed a callback that builds the denial for the
    // application it has loaded, using the application's database connection.
    app.registraAccion(QStringLiteral("Licencias"), [&app](QWidget* menu) {
        // A second failure of the theory exam proposes its denial to the clerk.
        app.forma<Form_Licencia>().proponeDenegacionCon(
            [&app](const Solicitud& cargada) { return DenegacionPorExamenTeorico(app.conexion(), cargada); });
        app.muestraModal<Form_Licencia>(menu);
    });
    app.registraAccion(QStringLiteral("CalibrarImpresion"),
                       [&app](QWidget* menu) { app.muestraPorUso<Form_CalibraImpresion>(menu); });
    app.registraAccion(QStringLiteral("PlanosLicencias"), [&app](QWidget* menu) {
        // The two registry-file entries share one panel and differ only in the option passed.
        MuestraPlanos(app, menu, OpcionPlanos::LicenciasDuplicados);
    });
    app.registraAccion(QStringLiteral("PlanosDenegaciones"), [&app](QWidget* menu) {
        MuestraPlanos(app, menu, OpcionPlanos::Denegaciones);
    });
    app.registraAccion(QStringLiteral("Listados"),
                       [&app](QWidget* menu) { app.muestraModal<Form_Listados>(menu); });
    app.registraAccion(QStringLiteral("ResumenAnual"),
                       [&app](QWidget* menu) { app.muestraModal<Form_ResumenAnual>(menu); });
    app.registraAccion(QStringLiteral("BancoPreguntas"),
                       [&app](QWidget* menu) { app.muestraModal<Form_BancoPreguntas>(menu); });
    app.registraAccion(QStringLiteral("ReglasExamen"),
                       [&app](QWidget* menu) { app.muestraModal<Form_ReglasExamen>(menu); });
    app.registraAccion(QStringLiteral("InformeExamen"),
                       [&app](QWidget* menu) { app.muestraModal<Form_InformeExamen>(menu); });
    app.registraAccion(QStringLiteral("SalaExamen"), [&app](QWidget* menu) { MuestraSalaExamen(app, menu); });
}
