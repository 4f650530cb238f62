// The browser of the licence form: windows of 100 positions, searches.
#include "registro/buscador_licencias.h"

#include "plataforma/caja_mascara.h"
#include "plataforma/caja_texto.h"
#include "plataforma/capa_plegable.h"
#include "plataforma/grilla.h"
#include "dominio/columnas_licencia.h"
#include "registro/controles_licencia.h"
#include "registro/fuente_licencias.h"
#include "dominio/repositorio_solicitudes.h"
#include "dominio/reglas_solicitud.h"
#include "datos/conexion.h"
#include "shell/aplicacion.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Size of each window of positions; the paging buttons' labels show the same figure.
constexpr qint64 TamanoVentana = 100;

}  // namespace

BuscadorLicencias::BuscadorLicencias(Aplicacion& app, QWidget& forma)
    : app_(app), forma_(forma), grilla_(new Grilla(&forma))
{
    grilla_->setObjectName(QStringLiteral("MSHF_Licencias"));
    // Every read the grid makes as the clerk scrolls goes through app.protegido.
    grilla_->fijaEjecutor([&app](const std::function<void()>& lectura) { return app.protegido(lectura); });
}

QWidget* BuscadorLicencias::creaBarra()
{
    auto* caja = new QGroupBox(QStringLiteral("Búsqueda"), &forma_);
    nombre_ = new QRadioButton(QStringLiteral("Nombres"), caja);
    nombre_->setObjectName(QStringLiteral("Opt_Nombre"));
    apellido_ = new QRadioButton(QStringLiteral("Apellido"), caja);
    apellido_->setObjectName(QStringLiteral("Opt_Apellido"));
    texto_ = new QLineEdit(caja);
    texto_->setObjectName(QStringLiteral("Text_NomApe"));
    // The search text is held to 22 characters, and the box is sized for the same 22.
    AcotaCaja(*texto_, 22);
    AnchoPara(texto_, 22);
    // The RUT mask is filled with spaces.
    rut_ = CajaMascara::rut(QLatin1Char(' '), caja);
    rut_->setObjectName(QStringLiteral("MEd_BuscaRut"));
    // Searching and paging, side by side when the form is wide enough.
    auto* busqueda = new QWidget(caja);
    auto* filaBusqueda = new QHBoxLayout(busqueda);
    filaBusqueda->setContentsMargins(0, 0, 0, 0);
    filaBusqueda->addWidget(nombre_);
    filaBusqueda->addWidget(apellido_);
    filaBusqueda->addWidget(new QLabel(QStringLiteral("Texto a buscar"), caja));
    filaBusqueda->addWidget(texto_);
    filaBusqueda->addWidget(CreaBoton(QStringLiteral("Cmd_BuscaTexto"), QStringLiteral("Busca"), &forma_));
    filaBusqueda->addSpacing(16);
    filaBusqueda->addWidget(new QLabel(QStringLiteral("Nº de Licencia"), caja));
    filaBusqueda->addWidget(rut_);
    filaBusqueda->addWidget(CreaBoton(QStringLiteral("Cmd_BuscaRut"), QStringLiteral("Busca"), &forma_));
    filaBusqueda->addStretch();
    auto* paginas = new QWidget(caja);
    auto* filaPaginas = new QHBoxLayout(paginas);
    filaPaginas->setContentsMargins(0, 0, 0, 0);
    filaPaginas->addWidget(CreaBoton(QStringLiteral("Cmd_Todos"), QStringLiteral("Todos"), &forma_));
    filaPaginas->addWidget(
        CreaBoton(QStringLiteral("Cmd_Anterior"), QStringLiteral("100 registros anteriores"), &forma_));
    filaPaginas->addWidget(
        CreaBoton(QStringLiteral("Cmd_Proximos"), QStringLiteral("100 registros proximos"), &forma_));
    auto* barra = new CapaPlegable(caja);
    barra->setContentsMargins(6, 2, 6, 2);
    barra->addWidget(busqueda);
    barra->addWidget(paginas);
    return caja;
}

RepositorioSolicitudes BuscadorLicencias::repositorio()
{
    return RepositorioSolicitudes(app_.conexion());
}

// Resets to the name search and to the first window, positions 1 to 100.
void BuscadorLicencias::abre()
{
    nombre_->setChecked(true);
    posicionDesde_ = 1;
    posicionHasta_ = TamanoVentana;
    abrePagina();
    llenaGrilla();
}

// The grid is bound to the window's rows at once; they are read block by
// block as the clerk scrolls.
void BuscadorLicencias::abrePagina()
{
    // A new source replaces the grid's previous rows.
    grilla_->enlaza(std::make_unique<FuenteLicencias>(repositorio().pagina(posicionDesde_, posicionHasta_)));
}

void BuscadorLicencias::llenaGrilla()
{
    // Row 0 takes the captions. Only columns with a caption get one, and only columns with a
    // positive width get a width.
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

// Reopens the window already in use, not the first one.
void BuscadorLicencias::todos()
{
    abrePagina();
    llenaGrilla();
    grilla_->setFocus();
}

// For example, 101–200 moves to 201–300; if that window has no rows, 101–200 is restored and
// reopened, so paging past the end keeps the last rows in view.
void BuscadorLicencias::proximos()
{
    const qint64 desde = posicionDesde_;
    const qint64 hasta = posicionHasta_;
    posicionDesde_ = hasta + 1;
    posicionHasta_ = hasta + TamanoVentana;
    abrePagina();
    if (grilla_->vacia()) {
        posicionDesde_ = desde;
        posicionHasta_ = hasta;
        abrePagina();
    }
    llenaGrilla();
}

void BuscadorLicencias::anteriores()
{
    // For example, 51–150 would start below 1, so it snaps to 1–100; 201–300 simply moves back to
    // 101–200.
    if (posicionDesde_ - TamanoVentana < 1) {
        posicionDesde_ = 1;
        posicionHasta_ = TamanoVentana;
    } else {
        posicionDesde_ -= TamanoVentana;
        posicionHasta_ -= TamanoVentana;
    }
    abrePagina();
    llenaGrilla();
}

void BuscadorLicencias::buscaTexto()
{
    // With neither option checked, the button does nothing.
    if (nombre_->isChecked()) {
        buscaPrefijo(&RepositorioSolicitudes::porNombres, QStringLiteral("Error en busca de nombre"));
    } else if (apellido_->isChecked()) {
        buscaPrefijo(&RepositorioSolicitudes::porApPaterno, QStringLiteral("Error en busca de apellido"));
    }
}

void BuscadorLicencias::buscaPrefijo(BusquedaPorPrefijo busqueda, const QString& tituloVacio)
{
    const QString buscado = texto_->text().trimmed();
    if (buscado.isEmpty()) {
        app_.mensajes().muestra(QStringLiteral("Debe ingresar un texto para buscar"), tituloVacio);
        return;
    }
    RepositorioSolicitudes registro = repositorio();
    // The search is a pointer to a repository member, called on a fresh repository.
    muestraEncontrados((registro.*busqueda)(buscado),
                       QStringLiteral("No existe información para el Nombre/Apellido solicitado"),
                       QStringLiteral("Verifique datos del Nombre/Apellido"));
}

void BuscadorLicencias::buscaRut()
{
    const QString rut = rut_->texto();
    // The same nine-digit test the form applies to the licence RUT.
    if (DigitosRut(rut).trimmed().size() < 9) {
        app_.mensajes().muestra(QStringLiteral("RUT no tiene información digitada"),
                                QStringLiteral("Error en RUT"));
        return;
    }
    muestraEncontrados(repositorio().delRut(rut),
                       QStringLiteral("No existe información para el RUT solicitado"),
                       QStringLiteral("Verifique número de RUT"));
}

// A search result replaces the grid's rows, without the captions and widths
// of the windows; finding nothing says so and shows the window again.
void BuscadorLicencias::muestraEncontrados(std::unique_ptr<LecturaLicencias> lectura,
                                           const QString& noEncontrado, const QString& titulo)
{
    // The result is checked for rows before it is bound, so an empty search never empties the
    // grid.
    auto encontrados = std::make_unique<FuenteLicencias>(std::move(lectura));
    if (encontrados->tieneFilas()) {
        grilla_->enlaza(std::move(encontrados));
        return;
    }
    app_.mensajes().muestra(noEncontrado, titulo, Botones::Aceptar, Icono::Informacion);
    // After the message, the current window comes back with its captions and widths.
    todos();
}

// Returns false and leaves the grid as it was when no row has that folio.
bool BuscadorLicencias::muestraFolio(const QString& folio)
{
    auto encontrada = std::make_unique<FuenteLicencias>(repositorio().delFolio(folio));
    if (!encontrada->tieneFilas()) {
        return false;
    }
    grilla_->enlaza(std::move(encontrada));
    return true;
}
