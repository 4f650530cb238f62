#pragma once

#include "dominio/reglas_solicitud.h"
#include "dominio/revision_solicitud.h"
#include "registro/buscador_licencias.h"
#include "registro/examenes_licencia.h"
#include "registro/impresion_solicitud.h"
#include "shell/forma.h"

#include <QHash>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class CajaFecha;
class CajaLista;
class CajaMascara;
struct ResultadoRegistro;
class Grilla;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
struct CampoLicencia;

// A denial the program proposes for the application a clerk loads: the
// reason to offer marked (1 to 10) and why, in the clerk's words.
struct DenegacionPropuesta {
    int razon;
    QString motivo;
};
using ProponeDenegacion = std::function<std::optional<DenegacionPropuesta>(const Solicitud& cargada)>;

// The licence form: a browser over TLicencias on top, one control for each
// stored column below, and the commands that check, store, annul, delete,
// print and sign applications. The browser, the exam results and the print
// are parts of their own that the form holds, and the fields are built and
// framed in marcos_licencia; the form's own code lives in form_licencia*.cpp
// by concern: layout, fields, storing commands and validation.
class Form_Licencia : public Forma {
    Q_OBJECT
public:
    explicit Form_Licencia(Aplicacion& app);

    void Form_Load() override;

    // Browser (BuscadorLicencias).
    void AbrePagina() { buscador_->abrePagina(); }
    void Cmd_Todos_Click() { buscador_->todos(); }
    void Cmd_Anterior_Click() { buscador_->anteriores(); }
    void Cmd_Proximos_Click() { buscador_->proximos(); }
    void Cmd_BuscaTexto_Click() { buscador_->buscaTexto(); }
    void Cmd_BuscaRut_Click() { buscador_->buscaRut(); }
    void MSHF_Licencias_Click();
    qint64 PosicionDesde() const { return buscador_->posicionDesde(); }
    qint64 PosicionHasta() const { return buscador_->posicionHasta(); }
    Grilla& MSHF_Licencias() { return buscador_->grilla(); }

    // Fields.
    void CargaListas();
    void Cmd_Limpiar_Click();
    void Cmd_Salir_Click();

    // The application on screen as "Detalle" and "Denegación" receive it:
    // the chosen grid row as shown, or after "Limpiar Campos" a blank new
    // application. Each gives its part back whole; what they change belongs
    // to the application on screen until it is stored or another row is
    // chosen. The grid only shows the stored rows.
    const Solicitud& solicitudEntregada() const { return entrega_; }
    // The denial "Denegación" shows: the application's own, or the one
    // proposed for it while the clerk looks at the proposal.
    const Denegacion& denegacionMostrada() const { return propuesta_ ? *propuesta_ : entrega_.denegacion; }
    // Who proposes a denial for a loaded application (the theory exam, after
    // a second failure). Loading such an application asks the clerk whether
    // to open "Denegación" with the reason marked; it is the clerk's
    // "Regresar" there, then "Modificar", that keeps it.
    void proponeDenegacionCon(ProponeDenegacion propone) { propone_ = std::move(propone); }
    // The tests, with the medical result they decide (and the state it gives).
    void devuelvePruebas(const Pruebas& pruebas, bool medicoAprobado);
    void devuelveDenegacion(const Denegacion& denegacion);

    // Validation: true when a command that stores the application, or
    // only marks its folio, may go on.
    bool ValidaLicencia(AlcanceRevision alcance);

    // Storing commands (form_licencia_comandos.cpp).
    void Cmd_Registrar_Click();
    void Cmd_Modificar_Click();
    void Cmd_Anular_Click();
    void Cmd_Eliminar_Click();
    void RegistraLicencia();
    void ModificaLicencia();
    void Cmd_Firma_Click();
    void Cmd_FrmAceptar_Click();
    void Cmd_FrmSalir_Click();

    // Printing on the valued form (ImpresionSolicitud): "Imprimir", through
    // the print preview; the print straight to the chosen printer; loading
    // the stored application of a folio as a click on its grid row does
    // (false when none is stored).
    void Cmd_Imprimir_Click();
    void ImprimeSolicitud() { impresion_->imprime(); }
    bool CargaFolio(const QString& folio);

    // A field control by its name.
    QLineEdit& texto(const QString& control) const;
    CajaLista& lista(const QString& control) const;
    QCheckBox& casilla(const QString& control) const;
    CajaFecha& fecha(const QString& control) const;
    CajaMascara& mascara(const QString& control) const;
    QSpinBox& numero(const QString& control) const;
    QLabel& Label_Aviso() const { return *labelAviso_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    // Layout.
    QWidget* creaBotones();
    QWidget* creaFirma();
    void conectaBotones();
    // The browser's least height: the header and `filas` rows.
    void muestraFilas(int filas);

    // Fields.
    void cargaFila(int fila);
    void muestraSolicitud(const Solicitud& solicitud);
    void fijaCampo(const CampoLicencia& campo, const QString& valor);
    void NE_Edad_Calcula();
    void aplicaAccesos();

    bool fechasLeidas();
    void enfocaColumna(int posicion);

    // Storing commands.
    void ejecutaSiEsValida(AlcanceRevision alcance, const std::function<void()>& comando);
    void MarcaFolio(const QString& estado);
    bool concluye(const ResultadoRegistro& resultado);
    QString textoCampo(const CampoLicencia& campo) const;
    Solicitud solicitudDelFormulario() const;
    Solicitud solicitudParaGrabar();

    // The stored application the form holds, as it was read: a later
    // modify, annul or delete refuses to overwrite a change made meanwhile
    // at another workstation.
    std::optional<Solicitud> cargada_;
    Solicitud entrega_ = SolicitudEnBlanco();
    ProponeDenegacion propone_;
    std::optional<Denegacion> propuesta_;
    void ofreceDenegacion();
    QLabel* labelAviso_ = nullptr;
    std::unique_ptr<BuscadorLicencias> buscador_;
    std::unique_ptr<ExamenesLicencia> examenes_;
    std::unique_ptr<ImpresionSolicitud> impresion_;
};
