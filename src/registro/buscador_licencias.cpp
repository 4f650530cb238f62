// The browser of the licence form: windows of 100 positions, searches.
#include "plataforma/caja_mascara.h"
#include "plataforma/grilla.h"
#include "dominio/columnas_licencia.h"
#include "registro/form_licencia.h"
#include "registro/fuente_licencias.h"
#include "dominio/repositorio_solicitudes.h"
#include "dominio/reglas_solicitud.h"
#include "datos/conexion.h"
#include "shell/aplicacion.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

constexpr qint64 TamanoVentana = 100;

}  // namespace

RepositorioSolicitudes Form_Licencia::repositorio()
{
    return RepositorioSolicitudes(app().conexion());
}

// The grid is bound to the window's rows at once; they are read block by
// block as the clerk scrolls.
void Form_Licencia::AbrePagina()
{
    grilla_->enlaza(std::make_unique<FuenteLicencias>(repositorio().pagina(posicionDesde_, posicionHasta_)));
}

void Form_Licencia::LlenaGrilla()
{
    grilla_->fijaAnchoColumna(0, 100);
    for (int columna = 1; columna <= NumeroColumnasLicencia; ++columna) {
        const ColumnaLicencia& c = ColumnaEn(columna);
        if (c.titulo) {
            grilla_->fijaTexto(0, columna, QString::fromUtf8(c.titulo));
        }
        if (c.ancho > 0) {
            grilla_->fijaAnchoColumna(columna, c.ancho);
        }
    }
}

void Form_Licencia::Cmd_Todos_Click()
{
    AbrePagina();
    LlenaGrilla();
    grilla_->setFocus();
}

void Form_Licencia::Cmd_Proximos_Click()
{
    const qint64 desde = posicionDesde_;
    const qint64 hasta = posicionHasta_;
    posicionDesde_ = hasta + 1;
    posicionHasta_ = hasta + TamanoVentana;
    AbrePagina();
    if (grilla_->vacia()) {
        posicionDesde_ = desde;
        posicionHasta_ = hasta;
        AbrePagina();
    }
    LlenaGrilla();
}

void Form_Licencia::Cmd_Anterior_Click()
{
    if (posicionDesde_ - TamanoVentana < 1) {
        posicionDesde_ = 1;
        posicionHasta_ = TamanoVentana;
    } else {
        posicionDesde_ -= TamanoVentana;
        posicionHasta_ -= TamanoVentana;
    }
    AbrePagina();
    LlenaGrilla();
}

void Form_Licencia::Cmd_BuscaTexto_Click()
{
    if (control<QRadioButton>(QStringLiteral("Opt_Nombre")).isChecked()) {
        buscaTexto(&RepositorioSolicitudes::porNombres, QStringLiteral("Error en busca de nombre"));
    } else if (control<QRadioButton>(QStringLiteral("Opt_Apellido")).isChecked()) {
        buscaTexto(&RepositorioSolicitudes::porApPaterno, QStringLiteral("Error en busca de apellido"));
    }
}

void Form_Licencia::buscaTexto(BusquedaPorPrefijo busqueda, const QString& tituloVacio)
{
    const QString buscado = texto(QStringLiteral("Text_NomApe")).text().trimmed();
    if (buscado.isEmpty()) {
        app().mensajes().muestra(QStringLiteral("Debe ingresar un texto para buscar"), tituloVacio);
        return;
    }
    RepositorioSolicitudes registro = repositorio();
    muestraEncontrados((registro.*busqueda)(buscado),
                       QStringLiteral("No existe información para el Nombre/Apellido solicitado"),
                       QStringLiteral("Verifique datos del Nombre/Apellido"));
}

void Form_Licencia::Cmd_BuscaRut_Click()
{
    const QString rut = mascara(QStringLiteral("MEd_BuscaRut")).texto();
    if (DigitosRut(rut).trimmed().size() < 9) {
        app().mensajes().muestra(QStringLiteral("RUT no tiene información digitada"),
                                 QStringLiteral("Error en RUT"));
        return;
    }
    muestraEncontrados(repositorio().delRut(rut),
                       QStringLiteral("No existe información para el RUT solicitado"),
                       QStringLiteral("Verifique número de RUT"));
}

// A search result replaces the grid's rows, without the captions and widths
// of the windows; finding nothing says so and shows the window again.
void Form_Licencia::muestraEncontrados(std::unique_ptr<LecturaLicencias> lectura,
                                       const QString& noEncontrado, const QString& titulo)
{
    auto encontrados = std::make_unique<FuenteLicencias>(std::move(lectura));
    if (encontrados->tieneFilas()) {
        grilla_->enlaza(std::move(encontrados));
        return;
    }
    app().mensajes().muestra(noEncontrado, titulo, Botones::Aceptar, Icono::Informacion);
    Cmd_Todos_Click();
}
