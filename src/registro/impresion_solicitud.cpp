// Printing the application on the valued form: what the print shows of the
// application the form holds, the preview of "Imprimir", and the direct print the
// register and modify questions start.
#include "plataforma/grilla.h"
#include "impresion/calibracion_impresion.h"
#include "impresion/solicitud_impresa.h"
#include "registro/form_licencia.h"
#include "registro/fuente_licencias.h"
#include "dominio/repositorio_solicitudes.h"
#include "shell/aplicacion.h"

DatosSolicitud Form_Licencia::DatosImpresion()
{
    return DatosDeSolicitud(solicitudDelFormulario(), app().UsuarioActual.texto(), app().FirmaJefe.texto());
}

// A numbered valued form is spent by every print: the clerk sees the page
// first and prints it from the preview, or closes it.
void Form_Licencia::Cmd_Imprimir_Click()
{
    if (!fechasLeidas()) {
        return;
    }
    const DatosSolicitud datos = DatosImpresion();
    const Desplazamiento desplazamiento = LeeDesplazamiento();
    bool impreso = true;
    imprimeOEligeOtra([&] {
        impreso = app().impresora().muestraVistaPrevia(
            this, [&](SuperficieImpresion& hoja) { DibujaSolicitud(hoja, datos, desplazamiento); });
    });
    if (!impreso) {
        app().mensajes().muestra(
            QStringLiteral("La solicitud no fue impresa: se cerró la vista previa sin imprimir"),
            QStringLiteral("Imprimir"), Botones::Aceptar, Icono::Informacion);
    }
}

void Form_Licencia::ImprimeSolicitud()
{
    imprimeOEligeOtra([this] { DibujaSolicitud(app().impresora(), DatosImpresion(), LeeDesplazamiento()); });
}

// A print that fails is offered another printer and runs again on it: a
// clerk without the flag of "Imprimir" has no other way to print the
// application just stored.
void Form_Licencia::imprimeOEligeOtra(const std::function<void()>& imprime)
{
    for (;;) {
        try {
            imprime();
            return;
        } catch (const ErrorImpresion& falla) {
            if (!ofreceImpresora(falla, QStringLiteral("¿Desea elegir otra impresora e imprimir de nuevo?"))) {
                return;
            }
        }
    }
}

bool Form_Licencia::CargaFolio(const QString& folio)
{
    auto encontrada = std::make_unique<FuenteLicencias>(repositorio().delFolio(folio));
    if (!encontrada->tieneFilas()) {
        return false;
    }
    grilla_->enlaza(std::move(encontrada));
    MSHF_Licencias_Click();
    return true;
}
