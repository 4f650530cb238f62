#pragma once

#include "dominio/reglas_solicitud.h"
#include "dominio/revision_solicitud.h"
#include "shell/forma.h"

#include <QHash>
#include <QVariantList>
#include <memory>
#include <optional>

class CajaFecha;
class CajaLista;
class CajaMascara;
class LecturaLicencias;
class RepositorioSolicitudes;
struct ResultadoRegistro;
class Grilla;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
struct CampoLicencia;
struct DatosSolicitud;
struct MarcoCampos;

// The licence form: a browser over TLicencias on top, one control for each
// stored column below, and the commands that check, store, annul, delete,
// print and sign applications. Its parts live in form_licencia_*.cpp by
// concern: layout, browser, fields and validation.
class Form_Licencia : public Forma {
    Q_OBJECT
public:
    explicit Form_Licencia(Aplicacion& app);

    void Form_Load() override;

    // Browser.
    void AbrePagina();
    void LlenaGrilla();
    void Cmd_Todos_Click();
    void Cmd_Anterior_Click();
    void Cmd_Proximos_Click();
    void Cmd_BuscaTexto_Click();
    void Cmd_BuscaRut_Click();
    void MSHF_Licencias_Click();
    qint64 PosicionDesde() const { return posicionDesde_; }
    qint64 PosicionHasta() const { return posicionHasta_; }
    Grilla& MSHF_Licencias() { return *grilla_; }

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

    // Printing on the valued form (form_licencia_impresion.cpp): what the
    // print reads from the controls; "Imprimir", through the print preview;
    // the print straight to the chosen printer; loading the stored
    // application of a folio as a click on its grid row does (false when
    // none is stored).
    DatosSolicitud DatosImpresion();
    void Cmd_Imprimir_Click();
    void ImprimeSolicitud();
    bool CargaFolio(const QString& folio);

    // The twelve class boxes from the column of the first one on.
    ClasesLicencia clasesDesde(const QString& primeraColumna) const;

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
    QWidget* creaCampo(const CampoLicencia& campo);
    QWidget* creaBuscador();
    QWidget* creaMarcos();
    QGroupBox* creaMarco(const MarcoCampos& marco, QWidget* padre);
    QWidget* creaBotones();
    QWidget* creaFirma();
    void creaAyudaRestricciones(const QString& nombre);
    QPushButton* creaBoton(const QString& nombre, const QString& texto);
    // The browser's least height: the header and `filas` rows.
    void muestraFilas(int filas);

    // Browser.
    RepositorioSolicitudes repositorio();
    using BusquedaPorPrefijo = std::unique_ptr<LecturaLicencias> (RepositorioSolicitudes::*)(const QString&);
    void buscaTexto(BusquedaPorPrefijo busqueda, const QString& tituloVacio);
    void muestraEncontrados(std::unique_ptr<LecturaLicencias> lectura, const QString& noEncontrado,
                            const QString& titulo);

    // Fields.
    void cargaFila(int fila);
    void muestraSolicitud(const Solicitud& solicitud);
    void fijaCampo(const CampoLicencia& campo, const QString& valor);
    void actualizaMarcasExamen();
    void Chk_ExamenControl_Click();
    void NE_Edad_Calcula();
    void aplicaAccesos();

    bool fechasLeidas();
    void enfocaColumna(int posicion);

    // Printing.
    void imprimeOEligeOtra(const std::function<void()>& imprime);

    // Storing commands.
    void ejecutaSiEsValida(AlcanceRevision alcance, const std::function<void()>& comando);
    void MarcaFolio(const QString& estado);
    bool concluye(const ResultadoRegistro& resultado);
    void preguntaImprimir(const QString& pregunta);
    QString textoCampo(const CampoLicencia& campo) const;
    Solicitud solicitudDelFormulario() const;
    Solicitud solicitudParaGrabar();

    // The stored application the form holds, as it was read: a later
    // modify, annul or delete refuses to overwrite a change made meanwhile
    // at another workstation.
    std::optional<Solicitud> cargada_;
    Solicitud entrega_ = SolicitudEnBlanco();
    Grilla* grilla_ = nullptr;
    qint64 posicionDesde_ = 1;
    qint64 posicionHasta_ = 100;
    QLabel* labelAviso_ = nullptr;
};
