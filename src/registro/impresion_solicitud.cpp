// Printing the application on the valued form: what the print shows of the
// application the form holds, the preview of "Imprimir", and the direct print the
// register and modify questions start.
#include "registro/impresion_solicitud.h"

#include "impresion/calibracion_impresion.h"
#include "impresion/solicitud_impresa.h"
#include "dominio/reglas_solicitud.h"
#include "shell/aplicacion.h"

ImpresionSolicitud::ImpresionSolicitud(Aplicacion& app, QWidget& dueno, SolicitudMostrada solicitud,
                                     OfreceImpresora ofreceImpresora)
    : app_(app), dueno_(dueno), solicitud_(std::move(solicitud)), ofreceImpresora_(std::move(ofreceImpresora))
{
}

DatosSolicitud ImpresionSolicitud::datos() const
{
    return DatosDeSolicitud(solicitud_(), app_.UsuarioActual.texto(), app_.FirmaJefe.texto());
}

// A numbered valued form is spent by every print: the clerk sees the page
// first and prints it from the preview, or closes it.
void ImpresionSolicitud::conVistaPrevia()
{
    const DatosSolicitud datosImpresos = datos();
    const Desplazamiento desplazamiento = LeeDesplazamiento();
    bool impreso = true;
    imprimeOEligeOtra([&] {
        impreso = app_.impresora().muestraVistaPrevia(
            &dueno_, [&](SuperficieImpresion& hoja) { DibujaSolicitud(hoja, datosImpresos, desplazamiento); });
    });
    if (!impreso) {
        app_.mensajes().muestra(
            QStringLiteral("La solicitud no fue impresa: se cerró la vista previa sin imprimir"),
            QStringLiteral("Imprimir"), Botones::Aceptar, Icono::Informacion);
    }
}

void ImpresionSolicitud::imprime()
{
    imprimeOEligeOtra([this] { DibujaSolicitud(app_.impresora(), datos(), LeeDesplazamiento()); });
}

// Yes prints straight on the chosen printer, whatever the access flags of
// "Imprimir": the form still holds the application just stored.
void ImpresionSolicitud::preguntaImprimir(const QString& pregunta)
{
    if (app_.mensajes().muestra(pregunta, QStringLiteral("¿Desea imprimir?"), Botones::SiNo) == Respuesta::Si) {
        imprime();
    }
}

// A print that fails is offered another printer and runs again on it: a
// clerk without the flag of "Imprimir" has no other way to print the
// application just stored.
void ImpresionSolicitud::imprimeOEligeOtra(const std::function<void()>& imprime)
{
    for (;;) {
        try {
            imprime();
            return;
        } catch (const ErrorImpresion& falla) {
            if (!ofreceImpresora_(falla, QStringLiteral("¿Desea elegir otra impresora e imprimir de nuevo?"))) {
                return;
            }
        }
    }
}
