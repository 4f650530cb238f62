/*
 * Builds the monthly statistics sheet as a fixed page of Qt widgets placed in twips, fills its
 * counting boxes from a run's data, and prints it, saves it as a PDF or reads it back as CSV. Each
 * ConfiguracionHoja entry gives one sheet's block geometry, and the Bloques entries say what each
 * block holds. CajasHoja crosses the two with the petition, class and sex codes to name and place
 * every counting box. The constructor builds every widget at once through construye. Form_Load
 * later writes the month, the year and the counts into boxes found by name, and cajas and csv read
 * them back in the order CajasHoja gives.
 */
#include "listings/hoja_estadistica.h"

#include "shell/csv.h"
#include "platform/caja_mascara.h"
#include "platform/superficie_impresora.h"
#include "shell/aplicacion.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Picked by ConfiguracionDe: entry 0 for Otorgadas, entry 1 for any other type. Each entry's four
// GeometriaBloque pair by position with Bloques, so both arrays must keep one block order. A
// summary block lists one top; its other four slots stay zero and are never read, because
// partesFila gives a summary block a single row.
const ConfiguracionHoja Hojas[] = {
    {"Form_Esta",
     "Formulario de estadisticas mensuales",
     "Licencias otorgadas",
     TipoEstadistica::Otorgadas,
     {{{{2520, 2880, 3240, 3600, 3960}, 2070, 9090, 9765},
       {{5445}, 225, 7245, 7920},
       {{6945, 7260, 7620, 7980, 8340}, 2025, 7065, 7740},
       {{9810}, 225, 5310, 5940}}},
     8550,
     10440,
     10710},
    {"Form_Deniega",
     "Form1",
     "Licencias denegadas",
     TipoEstadistica::Denegadas,
     {{{{2640, 3000, 3360, 3720, 4080}, 2205, 9225, 9900},
       {{5565}, 360, 7380, 8055},
       {{7065, 7380, 7740, 8100, 8460}, 2160, 7200, 7875},
       {{9990}, 360, 5445, 6075}}},
     8685,
     10500,
     10770},
};

// The four blocks of both sheets, top to bottom.
struct DefinicionBloque {
    const char* titulo;
    // creaBloques draws petition captions only for blocks with this set, and CajasHoja makes every
    // box of a block without it bold.
    bool conPeticiones;  // a table of request rows and "T O T A L"; else a summary row
    // clasesDe keeps only the classes whose profesional flag equals this one, which sets the
    // block's class columns.
    bool profesional;
    // In twips; the caption width runs from here to 30 twips short of the block's first box.
    int leyenda;  // left edge of the row captions of a table
};
// Read by the same index b as ConfiguracionHoja::bloques in CajasHoja and creaBloques, so
// reordering one array without the other misplaces every block.
const DefinicionBloque Bloques[] = {
    {"T i p o s    d e    L i c e n c i a s", true, false, 270},
    {"E s p e c i f i c a c i ó n    p o r    C l a s e", false, false, 0},
    {"L i c e n c i a s   P r o f e s i o n a l e s", true, true, 270},
    {"L i c e n c i a s   P r o f e s i o n a l e s", false, true, 0},
};

// Twips of the sheet's box grid.
constexpr int AnchoCaja = 420;
constexpr int AltoCaja = 255;
// From a class's H box to its M box, which leaves 75 twips between two 420-wide boxes.
constexpr int PasoSexo = 495;
// From one class column's H box to the next one's. For example, with the granted sheet's first
// block at 2070, the second class's M box sits at 2070 + 990 + 495 = 3555.
constexpr int PasoClase = 990;
constexpr int Margen = 315;
// Above a block's first row: its title, the class headings, the H and M.
constexpr int SobreTitulo = 840;
constexpr int SobreClases = 530;
constexpr int SobreSexos = 280;
constexpr int AltoRenglon = 360;  // a header line, a text box, a block title
// The buttons, right of the summary row.
constexpr int AntesBotones = 450;
constexpr int AltoBoton = 390;

// The row part of a table's total row; CajasHoja compares row parts against it to make that row
// bold.
const QString FilaTotal = QStringLiteral("T");

// A screen pixel is as many twips as a form's image prints it.
constexpr double TwipsPorPixel = 1440 / PixelesPorPulgadaImagen;

// Rounds to the nearest pixel. With the 15 twips a pixel that the class's header comment gives, a
// 420-twip box becomes 28 pixels.
int pixeles(int twips)
{
    return int(std::lround(twips / TwipsPorPixel));
}

// Turns measured text widths back into twips so they can be compared with the twip layout widths.
int twips(int pixeles)
{
    return int(std::lround(pixeles * TwipsPorPixel));
}

// Each edge and size is rounded separately, so the right edge can differ by a pixel from the
// rounded sum of left and width.
QRect lugar(int izquierda, int arriba, int ancho, int alto)
{
    return QRect(pixeles(izquierda), pixeles(arriba), pixeles(ancho), pixeles(alto));
}

// A table block gets one part per petition code, in CodigosPeticion order, followed by FilaTotal.
// A summary block gets one row with a single empty part.
QStringList partesFila(const DefinicionBloque& bloque)
{
    if (!bloque.conPeticiones) {
        return {QString()};
    }
    QStringList partes;
    for (const CodigoPeticion& p : CodigosPeticion) {
        partes << QLatin1String(p.codigo);
    }
    return partes << FilaTotal;
}

// Keeps CodigosClase's order and points into that static array.
std::vector<const CodigoClase*> clasesDe(const DefinicionBloque& bloque)
{
    std::vector<const CodigoClase*> clases;
    for (const CodigoClase& c : CodigosClase) {
        if (c.profesional == bloque.profesional) {
            clases.push_back(&c);
        }
    }
    return clases;
}

enum class Letra { Caja, CajaNegrita, Bloque, Titulo };

// Titulo is 18 pt bold and underlined, Bloque is 9.75 pt bold, Caja is 8.25 pt regular, and
// CajaNegrita is 8.25 pt bold.
QFont letra(Letra tipo)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(tipo == Letra::Titulo ? 18 : tipo == Letra::Bloque ? 9.75 : 8.25);
    f.setBold(tipo != Letra::Caja);
    f.setUnderline(tipo == Letra::Titulo);
    return f;
}

// The label is parented to hoja, which owns it. By default the text is left-aligned and vertically
// centred.
QLabel* etiqueta(QWidget* hoja, const QString& texto, Letra tipo, const QRect& lugar,
                 Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(texto, hoja);
    l->setFont(letra(tipo));
    l->setAlignment(alineacion);
    l->setGeometry(lugar);
    return l;
}

// The right edge of the first table, the widest block.
int bordeTablas(const ConfiguracionHoja& configuracion)
{
    // The right edge of the first table's M total box; for the granted sheet this is 9765 + 420 =
    // 10185 twips.
    return configuracion.bloques[0].totalM + AnchoCaja;
}

}  // namespace

const ConfiguracionHoja& ConfiguracionDe(TipoEstadistica tipo)
{
    return tipo == TipoEstadistica::Otorgadas ? Hojas[0] : Hojas[1];
}

// For each block, row, sex and class this pushes a box named by NombreCaja from the row part, the
// class code and the sex code, then a total box per sex. Boxes come out grouped by sex before
// class, so the sort afterwards interleaves them.
std::vector<CajaHoja> CajasHoja(const ConfiguracionHoja& configuracion)
{
    std::vector<CajaHoja> cajas;
    for (size_t b = 0; b < std::size(Bloques); ++b) {
        const DefinicionBloque& bloque = Bloques[b];
        const GeometriaBloque& g = configuracion.bloques[b];
        const QStringList filas = partesFila(bloque);
        const auto clases = clasesDe(bloque);
        for (int i = 0; i < filas.size(); ++i) {
            // A table block reads one top per row, so a block must never yield more than five
            // rows.
            const int arriba = g.arriba[size_t(i)];
            // Summary rows and the T row are bold; the total column is always bold.
            const bool negrita = !bloque.conPeticiones || filas[i] == FilaTotal;
            for (int s = 0; s < NumeroSexos; ++s) {
                const QString sexo = QLatin1String(CodigosSexo[size_t(s)].codigo);
                for (size_t k = 0; k < clases.size(); ++k) {
                    cajas.push_back({NombreCaja(filas[i], QLatin1String(clases[k]->codigo), sexo),
                                     g.izquierda + int(k) * PasoClase + s * PasoSexo, arriba,
                                     negrita});
                }
                // Sex 0 goes in the totalH column and every other sex in totalM.
                cajas.push_back({NombreCaja(filas[i], ParteTotal(bloque.profesional), sexo),
                                 s == 0 ? g.totalH : g.totalM, arriba, true});
            }
        }
    }
    // Left to right within each row.
    std::stable_sort(cajas.begin(), cajas.end(), [](const CajaHoja& a, const CajaHoja& b) {
        // The sort is stable, so boxes at equal positions keep their generation order. A row
        // generated as H1, H2, …, HT, M1, M2, … comes out as H1, M1, H2, M2, … by their left
        // edges.
        return a.arriba != b.arriba ? a.arriba < b.arriba : a.izquierda < b.izquierda;
    });
    return cajas;
}

// configuracion_ refers to an entry of the static Hojas table, not a copy. The data is kept here
// and written into the boxes only by Form_Load.
HojaEstadistica::HojaEstadistica(Aplicacion& app, TipoEstadistica tipo, DatosHoja datos)
    : Forma(app, QString::fromLatin1(ConfiguracionDe(tipo).nombre),
            QString::fromUtf8(ConfiguracionDe(tipo).tituloVentana)),
      configuracion_(ConfiguracionDe(tipo)),
      datos_(std::move(datos))
{
    // Builds every widget now, so that Form_Load, cajas and csv can find each box by name.
    construye();
}

// hoja_ is created without a parent; setWidget later hands it to the scroll area. All the crea
// steps must run before setFixedSize, because childrenRect measures what they placed. The height
// ends below the signer's title, the lowest item: for the granted sheet, 10710 + 255 + 315 = 11280
// twips.
void HojaEstadistica::construye()
{
    hoja_ = new QWidget;
    hoja_->setObjectName(QStringLiteral("Hoja"));
    // A white page with black text makes the image print like paper whatever the desktop palette
    // is; the viewport reuses the same palette.
    hoja_->setAutoFillBackground(true);
    QPalette paleta = hoja_->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    hoja_->setPalette(paleta);
    creaEncabezado();
    creaBloques();
    creaCajas();
    creaFirma();
    creaBotones();
    // A long signer's name or a wide button widens the page rather than
    // being cut.
    hoja_->setFixedSize(hoja_->childrenRect().right() + 1 + pixeles(Margen),
                        pixeles(configuracion_.cargoArriba + AltoCaja + Margen));

    // The window opens as large as the page and the room for a scroll bar,
    // which a screen lower than the page needs; the room shows as margin.
    auto* desplazable = new QScrollArea(this);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->viewport()->setAutoFillBackground(true);
    desplazable->viewport()->setPalette(paleta);
    desplazable->setWidget(hoja_);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(desplazable);
    // Only the width gains the scroll bar's extent; the height is the page's.
    resize(hoja_->width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent), hoja_->height());
}

// centro is the first table's left edge, and ancho runs from there to the tables' right edge. For
// the granted sheet that is 10185 − 2070 = 8115 twips.
void HojaEstadistica::creaEncabezado()
{
    // The titles are centred over the class columns of the first table.
    const int centro = configuracion_.bloques[0].izquierda;
    const int ancho = bordeTablas(configuracion_) - centro;
    const struct {
        const char* texto;
        int arriba;
        Letra tipo;
        bool centrada;
    } lineas[] = {
        {"Ilustre Municipalidad de Pelvarin", 100, Letra::CajaNegrita, false},
        {"Departamento de Tránsito", 340, Letra::CajaNegrita, false},
        {"Licencias de Conducir", 580, Letra::CajaNegrita, false},
        {"Estadistica Mensual", 300, Letra::Titulo, true},
        {configuracion_.encabezado, 900, Letra::Bloque, true},
    };
    for (const auto& l : lineas) {
        // Row heights by style: 480 twips for the title, 300 for block text and 240 for the
        // others.
        const int alto = l.tipo == Letra::Titulo ? 480 : l.tipo == Letra::Bloque ? 300 : 240;
        etiqueta(hoja_, QString::fromUtf8(l.texto), l.tipo,
                 l.centrada ? lugar(centro, l.arriba, ancho, alto) : lugar(Margen, l.arriba, 3600, alto),
                 (l.centrada ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // "Mes ", the month, "Año" and the year, centred as one line.
    const int renglon = 1230;
    const int desdeAnio = 3350;
    const int anchoAnio = 800;
    // The month-to-year line is desdeAnio + anchoAnio = 4150 twips wide. For the granted sheet,
    // 2070 + (8115 − 4150) / 2 = 4052 twips centres it.
    const int mes = centro + (ancho - desdeAnio - anchoAnio) / 2;
    etiqueta(hoja_, QStringLiteral("Mes "), Letra::Bloque, lugar(mes, renglon, 650, AltoRenglon));
    Text_Mes = new QLineEdit(hoja_);
    Text_Mes->setObjectName(QStringLiteral("Text_Mes"));
    Text_Mes->setGeometry(lugar(mes + 700, renglon, 1800, AltoRenglon));
    etiqueta(hoja_, QStringLiteral("Año"), Letra::Bloque, lugar(mes + 2900, renglon, 450, AltoRenglon));
    MEd_Ano = CajaMascara::digitos(4, QLatin1Char(' '), hoja_);
    MEd_Ano->setObjectName(QStringLiteral("MEd_Ano"));
    MEd_Ano->setGeometry(lugar(mes + desdeAnio, renglon, anchoAnio, AltoRenglon));
    // The cast gives the braced list one element type, so both boxes get the block font.
    for (QLineEdit* caja : {static_cast<QLineEdit*>(Text_Mes), static_cast<QLineEdit*>(MEd_Ano)}) {
        caja->setFont(letra(Letra::Bloque));
    }
}

// For each block this draws a title 840 twips above its first row, class headings 530 above, and H
// and M 280 above. For table blocks it also draws the petition heading and one caption per row.
void HojaEstadistica::creaBloques()
{
    const bool otorgadas = configuracion_.tipo == TipoEstadistica::Otorgadas;
    for (size_t b = 0; b < std::size(Bloques); ++b) {
        const DefinicionBloque& bloque = Bloques[b];
        const GeometriaBloque& g = configuracion_.bloques[b];
        const int primera = g.arriba[0];
        const int derecha = g.totalM + AnchoCaja;
        etiqueta(hoja_, QString::fromUtf8(bloque.titulo), Letra::Bloque,
                 lugar(g.izquierda, primera - SobreTitulo, derecha - g.izquierda, AltoRenglon),
                 Qt::AlignCenter);
        // Column headings: each class over its H and M boxes, then "Total".
        const auto clases = clasesDe(bloque);
        QList<QPair<QString, int>> columnas;
        for (size_t k = 0; k < clases.size(); ++k) {
            columnas.append({QLatin1String(clases[k]->encabezado), g.izquierda + int(k) * PasoClase});
        }
        columnas.append({QStringLiteral("Total"), g.totalH});
        for (const auto& [titulo, izquierda] : columnas) {
            // The Total column's M box stands totalM − totalH to the right rather than PasoSexo,
            // so the H and M headings land over the boxes CajasHoja places.
            const int pasoM = titulo == QLatin1String("Total") ? g.totalM - g.totalH : PasoSexo;
            etiqueta(hoja_, titulo, Letra::CajaNegrita,
                     lugar(izquierda, primera - SobreClases, pasoM + AnchoCaja, AltoCaja),
                     Qt::AlignCenter);
            for (int s = 0; s < NumeroSexos; ++s) {
                etiqueta(hoja_, QLatin1String(CodigosSexo[size_t(s)].codigo), Letra::CajaNegrita,
                         lugar(izquierda + s * pasoM, primera - SobreSexos, AnchoCaja, AltoCaja),
                         Qt::AlignCenter);
            }
        }
        // Summary blocks have no row captions, only their headings.
        if (!bloque.conPeticiones) {
            continue;
        }
        // For the granted sheet's first table, 2070 − 270 − 30 = 1770 twips.
        const int anchoLeyenda = g.izquierda - bloque.leyenda - 30;
        // The heading may reach under the first class heading, which is
        // centred over its two boxes.
        const QString peticion = QStringLiteral("Petición de Licencia");
        // The width is at least the heading's measured width plus 2 pixels, so the text is never
        // clipped.
        etiqueta(hoja_, peticion, Letra::CajaNegrita,
                 lugar(bloque.leyenda, primera - SobreClases,
                       std::max(anchoLeyenda, twips(QFontMetrics(letra(Letra::CajaNegrita))
                                                        .horizontalAdvance(peticion) + 2)),
                       AltoCaja));
        QStringList leyendas;
        for (const CodigoPeticion& p : CodigosPeticion) {
            // The same petition codes are captioned differently on the granted and denied sheets.
            leyendas << QString::fromUtf8(otorgadas ? p.leyendaOtorgadas : p.leyendaDenegadas);
        }
        leyendas << QStringLiteral("T O T A L");
        for (int r = 0; r < leyendas.size(); ++r) {
            // Index NumeroPeticiones is the T O T A L row that ends leyendas, and it is bold.
            etiqueta(hoja_, leyendas[r], r == NumeroPeticiones ? Letra::CajaNegrita : Letra::Caja,
                     lugar(bloque.leyenda, g.arriba[size_t(r)], anchoLeyenda, AltoCaja));
        }
    }
}

// Each box is a framed, right-aligned label named after its box, which Form_Load and cajas look up
// by that name. It stays empty until Form_Load.
void HojaEstadistica::creaCajas()
{
    for (const CajaHoja& c : CajasHoja(configuracion_)) {
        auto* caja = new QLabel(hoja_);
        caja->setObjectName(c.nombre);
        caja->setFont(letra(c.negrita ? Letra::CajaNegrita : Letra::Caja));
        caja->setFrameStyle(QFrame::Box | QFrame::Plain);
        caja->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caja->setIndent(2);
        caja->setGeometry(lugar(c.izquierda, c.arriba, AnchoCaja, AltoCaja));
    }
}

// The width is the largest of: reaching the tables' right edge, the signer's name plus 8 pixels,
// and the title plus 8 pixels. The line sits 60 twips above the name, and the name label is named
// Label_Director.
void HojaEstadistica::creaFirma()
{
    const QString nombre = app().FirmaJefe.recortado();
    const QString cargo = QStringLiteral("Director de Transito");
    const QFontMetrics medidas(letra(Letra::CajaNegrita));
    const int izquierda = configuracion_.firmaIzquierda;
    const int ancho = std::max({bordeTablas(configuracion_) - izquierda,
                                twips(medidas.horizontalAdvance(nombre) + 8),
                                twips(medidas.horizontalAdvance(cargo) + 8)});
    auto* linea = new QFrame(hoja_);
    linea->setFrameStyle(QFrame::HLine | QFrame::Plain);
    linea->setGeometry(lugar(izquierda, configuracion_.firmaArriba - 60, ancho, 30));
    etiqueta(hoja_, nombre, Letra::CajaNegrita,
             lugar(izquierda, configuracion_.firmaArriba, ancho, AltoCaja), Qt::AlignCenter)
        ->setObjectName(QStringLiteral("Label_Director"));
    etiqueta(hoja_, cargo, Letra::CajaNegrita,
             lugar(izquierda, configuracion_.cargoArriba, ancho, AltoCaja), Qt::AlignCenter);
}

// The buttons stand right of the first summary row after an AntesBotones gap, one above that row's
// top and one below. For the granted sheet: left edge 7245 + 420 + 450 = 8115, Imprimir top 4995,
// Abortar top 5505.
void HojaEstadistica::creaBotones()
{
    const GeometriaBloque& resumen = configuracion_.bloques[1];
    const int izquierda = resumen.totalM + AnchoCaja + AntesBotones;
    const struct {
        QPushButton** boton;
        const char* nombre;
        const char* texto;
        int arriba;
    } botones[] = {
        {&Cmd_Imprimir, "Cmd_Imprimir", "Imprimir Formulario", resumen.arriba[0] - AltoBoton - 60},
        {&Cmd_Abortar, "Cmd_Abortar", "Abortar Impresión", resumen.arriba[0] + 60},
    };
    int ancho = bordeTablas(configuracion_) - izquierda;
    // The first pass creates both buttons and takes the widest size hint; only then does the
    // second pass size them, so both share one width.
    for (const auto& b : botones) {
        *b.boton = new QPushButton(QString::fromUtf8(b.texto), hoja_);
        (*b.boton)->setObjectName(QLatin1String(b.nombre));
        ancho = std::max(ancho, twips((*b.boton)->sizeHint().width()));
    }
    for (const auto& b : botones) {
        (*b.boton)->setGeometry(lugar(izquierda, b.arriba, ancho, AltoBoton));
    }
    alPulsar(Cmd_Imprimir, [this] { Cmd_Imprimir_Click(); });
    alPulsar(Cmd_Abortar, [this] { Cmd_Abortar_Click(); });
}

// The month and year are always written. Without valores the counting boxes stay blank; otherwise
// each key names the box that shows its value.
void HojaEstadistica::Form_Load()
{
    Text_Mes->setText(datos_.mes);
    MEd_Ano->fijaTexto(datos_.anio);
    if (!datos_.valores) {
        return;
    }
    for (auto it = datos_.valores->cbegin(); it != datos_.valores->cend(); ++it) {
        control<QLabel>(it.key()).setText(QString::number(it.value()));
    }
}

void HojaEstadistica::Cmd_Imprimir_Click()
{
    // Prints on the application's own printing surface.
    imprime(app().impresora());
}

void HojaEstadistica::Cmd_Abortar_Click()
{
    close();
}

// Nothing is touched until the print dialog is accepted. The paper is set before the image is
// taken, as imprimeImagen expects.
void HojaEstadistica::imprime(SuperficieImpresion& superficie)
{
    // A cancelled dialog prints nothing: the clerk said no.
    if (!superficie.eligeImpresora(this)) {
        return;
    }
    superficie.fijaPapel(Papel::Oficio);
    imprimeImagen(superficie);
}

void HojaEstadistica::imprimeImagen(SuperficieImpresion& superficie)
{
    // Its destructor shows both buttons again when the function leaves, on normal return or while
    // an exception unwinds, so the form never stays without its buttons.
    struct Muestra {
        QPushButton* a;
        QPushButton* b;
        ~Muestra()
        {
            a->show();
            b->show();
        }
    } muestra{Cmd_Imprimir, Cmd_Abortar};
    Cmd_Imprimir->hide();
    Cmd_Abortar->hide();
    superficie.imprimeImagen(*hoja_);
}

// Legal portrait with zero margins, so the page's corner is the sheet's corner. Only an
// ErrorImpresion is turned into false; any other exception passes to the caller.
bool HojaEstadistica::guardaPdf(QIODevice& destino)
{
    QPdfWriter pdf(&destino);
    pdf.setTitle(windowTitle());
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF()));
    try {
        SuperficieImpresora superficie(pdf);
        imprimeImagen(superficie);
        return true;
    } catch (const ErrorImpresion&) {
        return false;
    }
}

// Reads what the widgets show: the month and year first, then the counting boxes in CajasHoja
// order. Before Form_Load the counts are empty texts.
QList<QPair<QString, QString>> HojaEstadistica::cajas() const
{
    QList<QPair<QString, QString>> lista = {{Text_Mes->objectName(), Text_Mes->text()},
                                            {MEd_Ano->objectName(), MEd_Ano->texto()}};
    for (const CajaHoja& c : CajasHoja(configuracion_)) {
        lista.append({c.nombre, control<QLabel>(c.nombre).text()});
    }
    return lista;
}

QString HojaEstadistica::csv() const
{
    QString texto;
    for (const auto& [nombre, valor] : cajas()) {
        // One line per box: its name, then its text.
        texto += LineaCsv({nombre, valor});
    }
    return texto;
}
