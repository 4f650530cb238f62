#pragma once

#include <QString>
#include <functional>

class Aplicacion;
class ErrorImpresion;
class QWidget;
struct DatosSolicitud;
struct Solicitud;

// The print of the licence form's application on the valued form: through
// the print preview of "Imprimir", or straight to the chosen printer when
// the clerk asks for it after a register or a modify.
class ImpresionSolicitud {
public:
    // The application the form shows, read when a print starts.
    using SolicitudMostrada = std::function<Solicitud()>;
    // A failed print said to the clerk with the choice of another printer
    // (`pregunta` asks for it): true when one was chosen.
    using OfreceImpresora = std::function<bool(const ErrorImpresion& falla, const QString& pregunta)>;

    // The preview opens over `dueno`.
    ImpresionSolicitud(Aplicacion& app, QWidget& dueno, SolicitudMostrada solicitud, OfreceImpresora ofreceImpresora);

    // What the print shows: the application with the session's user and signer.
    DatosSolicitud datos() const;
    // "Imprimir": the clerk sees the page first and prints it from the
    // preview, or closes it.
    void conVistaPrevia();
    // The print straight to the chosen printer.
    void imprime();
    // Yes to `pregunta` prints straight on the chosen printer.
    void preguntaImprimir(const QString& pregunta);

private:
    void imprimeOEligeOtra(const std::function<void()>& imprime);

    Aplicacion& app_;
    QWidget& dueno_;
    SolicitudMostrada solicitud_;
    OfreceImpresora ofreceImpresora_;
};
