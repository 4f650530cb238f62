// The licence form's commands that store applications: register, modify,
// annul and delete, and the signature panel.

#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "registro/campos_licencia.h"
#include "dominio/columnas_licencia.h"
#include "registro/form_licencia.h"
#include "dominio/firma_jefe.h"
#include "dominio/registro_solicitudes.h"
#include "dominio/reglas_solicitud.h"
#include "registro/valores_entrega.h"
#include "shell/aplicacion.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

const QString TituloFolio = QStringLiteral("Error en Especie Valorada Número");
const QString FolioYaRegistrado =
    QStringLiteral("El número de folio actual ya se encuentra registrado  <Especie Valorada Número>");
const QString ModificadaEnOtraEstacion = QStringLiteral(
    "La solicitud fue modificada en otra estación; cárguela de nuevo antes de modificarla");
const QString FolioNoRegistrado =
    QStringLiteral("El número de folio actual no se encuentra registrado  <Especie Valorada Número>");

const QString NoHechoAlPerderConexion = QStringLiteral(
    "Se perdió la conexión con la base de datos %1 antes de que la operación quedara guardada: al "
    "volver a conectarse se comprobó que el folio quedó como estaba. Lo escrito sigue en pantalla: puede "
    "volver a intentarlo.\n\nDetalle: %2");

const int ColumnaCorrNoDonante = PosicionColumna(QStringLiteral("CorrNoDonante"));

}  // namespace

void Form_Licencia::Cmd_Registrar_Click()
{
    ejecutaSiEsValida(AlcanceRevision::Graba, [this] { RegistraLicencia(); });
}
void Form_Licencia::Cmd_Modificar_Click()
{
    ejecutaSiEsValida(AlcanceRevision::Graba, [this] { ModificaLicencia(); });
}
void Form_Licencia::Cmd_Anular_Click()
{
    ejecutaSiEsValida(AlcanceRevision::Marca, [this] { MarcaFolio(Estados::Anulado); });
}
void Form_Licencia::Cmd_Eliminar_Click()
{
    ejecutaSiEsValida(AlcanceRevision::Marca, [this] { MarcaFolio(Estados::Eliminado); });
}

// A storing command runs only on an application that passes the checks;
// afterwards the state label is undefined again, also when the command
// stopped with a message or failed, as a print after the store does.
void Form_Licencia::ejecutaSiEsValida(AlcanceRevision alcance, const std::function<void()>& comando)
{
    if (!ValidaLicencia(alcance)) {
        return;
    }
    const auto indefinido = [this] { labelAviso_->setText(QStringLiteral("Indefinido")); };
    try {
        comando();
    } catch (...) {
        indefinido();
        throw;
    }
    indefinido();
}

// After a register or a modify the page is read again; the stored
// application stays on screen, hand-over included, for its next command.
void Form_Licencia::RegistraLicencia()
{
    const ResultadoRegistro r = RegistroSolicitudes(app().conexion()).registra(solicitudParaGrabar());
    if (concluye(r)) {
        AbrePagina();
        impresion_->preguntaImprimir(QStringLiteral("Licencia ha sido registrada, desea imprimir ahora ?"));
    }
}

void Form_Licencia::ModificaLicencia()
{
    const ResultadoRegistro r =
        RegistroSolicitudes(app().conexion()).modifica(solicitudParaGrabar(), cargada_);
    if (concluye(r)) {
        AbrePagina();
        impresion_->preguntaImprimir(QStringLiteral("Licencia ha sido modificada, desea imprimir ahora ?"));
    }
}

void Form_Licencia::MarcaFolio(const QString& estado)
{
    const ResultadoRegistro r = RegistroSolicitudes(app().conexion())
                                    .marca(texto(QStringLiteral("Text_FolioActual")).text(), estado, cargada_);
    if (concluye(r)) {
        AbrePagina();
        Cmd_Limpiar_Click();
    }
}

// Whether the command was done: then the form holds the application as
// stored; else the clerk is told why not.
bool Form_Licencia::concluye(const ResultadoRegistro& resultado)
{
    static const struct {
        DesenlaceRegistro desenlace;
        QString texto;
        QString titulo;
    } avisos[] = {
        {DesenlaceRegistro::FolioYaRegistrado, FolioYaRegistrado, TituloFolio},
        {DesenlaceRegistro::FolioNoRegistrado, FolioNoRegistrado, TituloFolio},
        {DesenlaceRegistro::ModificadaEnOtraEstacion, ModificadaEnOtraEstacion,
         QStringLiteral("Solicitud modificada")},
    };
    if (resultado.desenlace == DesenlaceRegistro::NoHechoAlPerderConexion) {
        app().mensajes().muestra(NoHechoAlPerderConexion.arg(app().origen().nombreVisible(), resultado.detalle),
                                 QStringLiteral("Error en la base de datos"), Botones::Aceptar, Icono::Critico);
        return false;
    }
    for (const auto& aviso : avisos) {
        if (aviso.desenlace == resultado.desenlace) {
            app().mensajes().muestra(aviso.texto, aviso.titulo);
            return false;
        }
    }
    cargada_ = resultado.grabada;
    return true;
}

QString Form_Licencia::textoCampo(const CampoLicencia& campo) const
{
    const QString nombre = QLatin1String(campo.control);
    switch (campo.tipo) {
    case TipoCampo::Texto:
        return texto(nombre).text();
    case TipoCampo::Lista:
        return lista(nombre).texto();
    case TipoCampo::Rut:
    case TipoCampo::RutEscuela:
    case TipoCampo::Certificado:
        return mascara(nombre).texto();
    case TipoCampo::Numero:
        return QString::number(numero(nombre).value());
    case TipoCampo::Fecha:
        return fecha(nombre).texto();
    case TipoCampo::Casilla:
        return SiNo(casilla(nombre).isChecked());
    }
    return {};
}

// The application the form shows: the hand-over, with what the fields
// hold over it. What the fields leave alone keeps the hand-over value, so a
// change stores it as it was: a psychotechnical test with no option, a
// blank non-donor number.
Solicitud Form_Licencia::solicitudDelFormulario() const
{
    Solicitud s = solicitudEntregada();
    for (const CampoLicencia& campo : CamposLicencia) {
        const QString valor = textoCampo(campo);
        if (campo.posicion != ColumnaCorrNoDonante || !valor.trimmed().isEmpty()) {
            FijaTextoColumna(s, campo.posicion, valor);
        }
    }
    const auto prueba = [&s](int columna) { return s.pruebas[size_t(columna - ColumnaPrimerExamen)]; };
    for (const ValorPsicotecnico& v : ValoresPsicotecnicos(prueba)) {
        s.pruebas[size_t(v.columna - ColumnaPrimerExamen)] = v.codigo;
    }
    return s;
}

// What a register or a modify stores; a blank non-donor number then shows ".".
Solicitud Form_Licencia::solicitudParaGrabar()
{
    const Solicitud s = SolicitudParaGrabar(solicitudDelFormulario());
    QLineEdit& noDonante = texto(QStringLiteral("Text_CorrNoDonante"));
    if (noDonante.text().trimmed().isEmpty()) {
        noDonante.setText(QStringLiteral("."));
    }
    return s;
}

// ---------------------------------------------------------------- signature

void Form_Licencia::Cmd_Firma_Click()
{
    if (app().FirmaJefe.enBlanco()) {
        app().FirmaJefe.asigna(QStringLiteral("."));
    }
    QLineEdit& firma = texto(QStringLiteral("TextFirma"));
    firma.setText(app().FirmaJefe.texto());
    control(QStringLiteral("FrmFirma")).show();
    firma.setFocus();
}

void Form_Licencia::Cmd_FrmAceptar_Click()
{
    QLineEdit& firma = texto(QStringLiteral("TextFirma"));
    if (firma.text().trimmed().isEmpty()) {
        firma.setText(QStringLiteral("."));
    }
    TextoFijo nueva(app().FirmaJefe.texto().size());
    nueva.asigna(firma.text());
    GrabaFirmaJefe(app().conexion(), nueva.texto());
    app().FirmaJefe.asigna(nueva.texto());
    control(QStringLiteral("FrmFirma")).hide();
}

void Form_Licencia::Cmd_FrmSalir_Click()
{
    control(QStringLiteral("FrmFirma")).hide();
}
