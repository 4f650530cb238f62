// Printing the application on the valued form: what the print reads from
// the form's controls, the preview of "Imprimir", and the direct print the
// register and modify questions start.
#include "platform/caja_fecha.h"
#include "platform/caja_lista.h"
#include "platform/caja_mascara.h"
#include "platform/grilla.h"
#include "printing/calibracion_impresion.h"
#include "printing/solicitud_impresa.h"
#include "register/campos_licencia.h"
#include "dominio/columnas_licencia.h"
#include "register/form_licencia.h"
#include "register/fuente_licencias.h"
#include "dominio/repositorio_solicitudes.h"
#include "shell/aplicacion.h"

#include <QCheckBox>
#include <QLineEdit>

// Reads every printed field straight from the form's controls rather than from the stored row, so
// the print shows what is on screen, saved or not. The user and the signature come from the
// application's current state.
DatosSolicitud Form_Licencia::DatosImpresion()
{
    // Short readers that take a control name and read a text box, a masked box, a date box or a
    // check box.
    const auto t = [this](const char* control) { return texto(QLatin1String(control)).text(); };
    const auto m = [this](const char* control) { return mascara(QLatin1String(control)).texto(); };
    const auto f = [this](const char* control) { return fecha(QLatin1String(control)).date(); };
    const auto c = [this](const char* control) { return casilla(QLatin1String(control)).isChecked(); };
    DatosSolicitud d;
    d.folio = t("Text_FolioActual");
    d.fechaActual = f("DTP_FechaOtorgaActual");
    d.rut = m("MEd_NLicencia");
    d.fechaNacimiento = f("DTP_FechaNacimiento");
    d.nombres = t("Text_Nombres");
    d.apPaterno = t("Text_ApPaterno");
    d.apMaterno = t("Text_ApMaterno");
    d.domicilio = t("Text_Domicilio");
    d.comunaDomicilio = t("Text_ComunaDomicilio");
    d.clases = clasesDesde(QStringLiteral("ClaseA1"));
    d.primeraVez = c("Chk_PrimeraVez");
    d.examenControl = c("Chk_ExamenControl");
    d.fechaOtorgaInicial = f("DTP_FechaOtorgaInicial");
    d.fechaUltimoControl = f("DTP_FechaUltimoControl");
    d.fechaProximoControl = f("DTP_FechaProximoControl");
    d.observaciones = t("Text_ObservaLicenciaActual");
    d.restriccionActual = t("Text_RestriccionActual");
    d.certifAntecedentes = m("MEd_CertifAntecedentes");
    d.fechaCertificado = f("DTP_FechaCertificado");
    d.obs1 = t("Text_Obs1");
    d.obs2 = t("Text_Obs2");

    d.rutEscuela = m("MEd_RutEscuela");
    d.certificadoEscuela = t("Text_CertificadoEscuela");
    d.fechaAprobacion = f("DTP_FechaAprobacion");
    d.especialidad = t("Text_Especialidad");
    d.escuelaNombre = t("Text_EscuelaNombre");

    d.comunaAnterior = t("Text_ComunaAnterior");
    d.clasesAnteriores = clasesDesde(QStringLiteral("ClaseA1Ant"));
    d.fechaOtorgaAnterior = f("DTP_FechaOtorgaAnterior");
    d.fechaVenceAnterior = f("DTP_FechaVenceAnterior");
    d.restriccionAnterior = t("Text_RestriccionAnterior");

    // Each exam is passed as three values: whether it is ticked, its date and its professional.
    // For the medical exam the professional comes from a list.
    d.medico = {c("Chk_Medico"), f("DTP_Medico"), lista(QStringLiteral("Cbo_ProfesionalMedico")).texto()};
    d.teorico = {c("Chk_Teorico"), f("DTP_Teorico"), t("Text_ProfesionalTeorico")};
    d.practico = {c("Chk_Practico"), f("DTP_Practico"), t("Text_ProfesionalPractico")};
    d.observaExamenes = t("Text_ObservaExamenes");

    d.usuario = app().UsuarioActual.texto();
    d.firma = app().FirmaJefe.texto();
    return d;
}

// A numbered valued form is spent by every print: the clerk sees the page
// first and prints it from the preview, or closes it.
void Form_Licencia::Cmd_Imprimir_Click()
{
    // Printing stops when fechasLeidas returns false.
    if (!fechasLeidas()) {
        return;
    }
    // The data and the offset are read once, before the preview opens, and the drawing callback
    // draws from these copies.
    const DatosSolicitud datos = DatosImpresion();
    const Desplazamiento desplazamiento = LeeDesplazamiento();
    const bool impreso = app().impresora().muestraVistaPrevia(
        this, [&](SuperficieImpresion& hoja) { DibujaSolicitud(hoja, datos, desplazamiento); });
    // Closing the preview without printing only tells the clerk; nothing else changes.
    if (!impreso) {
        app().mensajes().muestra(
            QStringLiteral("La solicitud no fue impresa: se cerró la vista previa sin imprimir"),
            QStringLiteral("Imprimir"), Botones::Aceptar, Icono::Informacion);
    }
}

void Form_Licencia::ImprimeSolicitud()
{
    // Draws straight on the application's printer with no preview, using the controls and the
    // calibration offset as they are at that moment.
    DibujaSolicitud(app().impresora(), DatosImpresion(), LeeDesplazamiento());
}

bool Form_Licencia::CargaFolio(const QString& folio)
{
    auto encontrada = std::make_unique<FuenteLicencias>(repositorio().delFolio(folio));
    // When the folio has no rows, the grid is left as it was.
    if (!encontrada->tieneFilas()) {
        return false;
    }
    // The grid takes the source first, so the click handler that follows loads the row the grid
    // now shows.
    grilla_->enlaza(std::move(encontrada));
    MSHF_Licencias_Click();
    return true;
}
