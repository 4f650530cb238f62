/*
 * Lays out the monthly statistics sheet of granted or denied licences and writes it for the
 * screen, paper, PDF or a spreadsheet. Composicion takes the sheet's configuration from Hojas,
 * kept in twips, and a ResultadoEstadistica, and turns them into a list of ElementoHoja in sheet
 * pixels: the header, each block's title, headings and captions, each counting box with its count,
 * and the signature. PintaHoja draws that list, and GuardaPdfHoja draws it on a Legal page whose
 * resolution makes a page unit one sheet pixel. Boxes come from CajasHoja in CasillasHoja order,
 * so the i-th box shows resultado.casillas[i]. HojaEnPlanilla writes the same counts row by row,
 * with fila_ advancing as it goes.
 */
#include "listados/pagina_estadistica.h"

#include "plataforma/medidas_impresion.h"
#include "plataforma/superficie_impresion.h"
#include "salidas/libro_xlsx.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

// Entry 0 is the granted sheet and entry 1 the denied one, as ConfiguracionDe picks them. Each
// entry gives its name, window title, header line and type. Then come one GeometriaBloque per
// block in BloquesHoja order (row tops, first H box, total H, total M), the signature's left edge,
// its top, and the top of the title line under it. The first and third blocks give five row tops
// and the others one, so the rest of their array is zero.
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

// Twips of the sheet's box grid.
constexpr int PasoSexo = 495;
// A class column holds its H and M boxes, so it is twice PasoSexo wide.
constexpr int PasoClase = 990;
constexpr int LeyendaIzquierda = 270;  // the row captions of a table
// Above a block's first row: its title, the class headings, the H and M.
constexpr int SobreTitulo = 840;
constexpr int SobreClases = 530;
constexpr int SobreSexos = 280;
constexpr int AltoRenglon = 360;  // a header line, a text box, a block title

// A screen pixel is as many twips as a form's image prints it.
constexpr double TwipsPorPixel = 1440 / PixelesPorPulgadaImagen;
// A point is 1/72 inch and a twip 1/1440 inch, so a point is 20 twips.
constexpr double TwipsPorPunto = 20;
// A count too wide for its box shrinks as far as it must: no digit is ever
// hidden.
constexpr double TamanoMinimoCaja = 1;  // points

// Each value is rounded on its own, so the right edge is the rounded left plus the rounded width,
// and boxes of one width keep one pixel width wherever they stand.
QRect lugar(int izquierda, int arriba, int ancho, int alto)
{
    return QRect(PixelesHoja(izquierda), PixelesHoja(arriba), PixelesHoja(ancho), PixelesHoja(alto));
}

// The printed width in points, turned into twips and rounded up, so a place sized with it is never
// narrower than its text because of rounding.
int anchoTexto(const QString& texto, LetraHoja letra)
{
    return int(std::ceil(AnchoImpreso(FuenteHoja(letra), texto) * TwipsPorPunto));
}

// Where a framed element's text goes in its place: inside the frame, a
// count two pixels from the right edge, a field's text three from the left.
QRect lugarDelTexto(const ElementoHoja& e, const QRect& lugar)
{
    switch (e.tipo) {
    case ElementoHoja::Tipo::Casilla:
        return lugar.adjusted(1, 1, -3, -1);
    case ElementoHoja::Tipo::Campo:
        return lugar.adjusted(3, 1, -3, -1);
    case ElementoHoja::Tipo::Texto:
    case ElementoHoja::Tipo::Linea:
        break;
    }
    return lugar;
}

// The sheet, element by element.
class Composicion {
public:
    Composicion(const ResultadoEstadistica& resultado, const QString& firma)
        : configuracion_(ConfiguracionDe(resultado.tipo)), resultado_(resultado), firma_(firma)
    {
    }

    // The calls run in drawing order: header, blocks, boxes, then the signature. The list is moved
    // out, so a Composicion serves one call, which is how ComponeHoja uses it.
    std::vector<ElementoHoja> compone()
    {
        encabezado();
        bloques();
        casillas();
        pieDeFirma();
        return std::move(elementos_);
    }

private:
    // A caption is left-aligned and vertically centred unless told otherwise, and has no name
    // unless one is given.
    void texto(const QString& texto, LetraHoja letra, const QRect& lugar,
               int alineacion = Qt::AlignLeft | Qt::AlignVCenter, const QString& nombre = {})
    {
        elementos_.push_back({ElementoHoja::Tipo::Texto, lugar, texto, letra, alineacion, nombre});
    }

    void encabezado();
    void bloques();
    void casillas();
    void pieDeFirma();

    // configuracion_ refers to an entry of Hojas. resultado_ and firma_ refer to the caller's
    // values, which must outlive the Composicion.
    const ConfiguracionHoja& configuracion_;
    const ResultadoEstadistica& resultado_;
    const QString& firma_;
    std::vector<ElementoHoja> elementos_;
};

void Composicion::encabezado()
{
    // The titles are centred over the class columns of the first table.
    const int centro = configuracion_.bloques[0].izquierda;
    const int ancho = BordeTablas(configuracion_) - centro;
    const struct {
        const char* texto;
        int arriba;
        LetraHoja letra;
        bool centrada;
    } lineas[] = {
        {"Ilustre Municipalidad de Pelvarin", 100, LetraHoja::CajaNegrita, false},
        {"Departamento de Tránsito", 340, LetraHoja::CajaNegrita, false},
        {"Licencias de Conducir", 580, LetraHoja::CajaNegrita, false},
        {"Estadistica Mensual", 300, LetraHoja::Titulo, true},
        {configuracion_.encabezado, 900, LetraHoja::Bloque, true},
    };
    for (const auto& l : lineas) {
        // Heights per font: 480 twips for the sheet's title, 300 for the block line, 240 for the
        // three lines on the left.
        const int alto = l.letra == LetraHoja::Titulo ? 480 : l.letra == LetraHoja::Bloque ? 300 : 240;
        // Centred lines span from the first block's left edge to BordeTablas. The others stand at
        // MargenHoja, 3600 twips wide, so the title at 300 shares their height band but not their
        // place.
        texto(QString::fromUtf8(l.texto), l.letra,
              l.centrada ? lugar(centro, l.arriba, ancho, alto) : lugar(MargenHoja, l.arriba, 3600, alto),
              (l.centrada ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // "Mes ", the month, "Año" and the year, centred as one line.
    const int renglon = 1230;
    const int desdeAnio = 3350;
    const int anchoAnio = 800;
    // The whole line runs desdeAnio + anchoAnio = 4150 twips from "Mes " to the year box's right
    // edge, and is centred in the span. On the granted sheet centro is 2070 and ancho is 10185 -
    // 2070 = 8115, so mes = 2070 + 3965 / 2 = 4052. The month box then starts at 4752, "Año" at
    // 6952 and the year at 7402.
    const int mes = centro + (ancho - desdeAnio - anchoAnio) / 2;
    texto(QStringLiteral("Mes "), LetraHoja::Bloque, lugar(mes, renglon, 650, AltoRenglon));
    const int izquierda = Qt::AlignLeft | Qt::AlignVCenter;
    // The month and the year are Campo elements, framed with their text on the left, and carry the
    // names of their screen controls.
    elementos_.push_back({ElementoHoja::Tipo::Campo, lugar(mes + 700, renglon, 1800, AltoRenglon),
                          resultado_.mes, LetraHoja::Bloque, izquierda, QStringLiteral("Text_Mes")});
    texto(QStringLiteral("Año"), LetraHoja::Bloque, lugar(mes + 2900, renglon, 450, AltoRenglon));
    elementos_.push_back({ElementoHoja::Tipo::Campo, lugar(mes + desdeAnio, renglon, anchoAnio, AltoRenglon),
                          resultado_.anio, LetraHoja::Bloque, izquierda, QStringLiteral("MEd_Ano")});
}

void Composicion::bloques()
{
    const bool otorgadas = configuracion_.tipo == TipoEstadistica::Otorgadas;
    for (int b = 0; b < NumeroBloques; ++b) {
        const BloqueHoja& bloque = BloquesHoja[size_t(b)];
        const GeometriaBloque& g = configuracion_.bloques[size_t(b)];
        const int primera = g.arriba[0];
        const int derecha = g.totalM + AnchoCajaHoja;
        texto(QString::fromUtf8(bloque.titulo), LetraHoja::Bloque,
              lugar(g.izquierda, primera - SobreTitulo, derecha - g.izquierda, AltoRenglon), Qt::AlignCenter);
        // Column headings: each class over its H and M boxes, then "Total".
        QList<QPair<QString, int>> columnas;
        for (const CodigoClase& c : CodigosClase) {
            if (c.profesional == bloque.profesional) {
                // A class belongs to the block whose profesional flag it shares. Its heading
                // stands over the column given by how many of the block's classes came before it.
                columnas.append({QLatin1String(c.encabezado), g.izquierda + int(columnas.size()) * PasoClase});
            }
        }
        columnas.append({QStringLiteral("Total"), g.totalH});
        for (const auto& [titulo, izquierda] : columnas) {
            // A class's M box is PasoSexo to the right of its H box. The total's M box is totalM -
            // totalH to the right, 675 twips in the granted sheet's first block. The heading spans
            // from the H box's left edge to the M box's right edge.
            const int pasoM = titulo == QLatin1String("Total") ? g.totalM - g.totalH : PasoSexo;
            texto(titulo, LetraHoja::CajaNegrita,
                  lugar(izquierda, primera - SobreClases, pasoM + AnchoCajaHoja, AltoCajaHoja), Qt::AlignCenter);
            for (int s = 0; s < NumeroSexos; ++s) {
                texto(QLatin1String(CodigosSexo[size_t(s)].codigo), LetraHoja::CajaNegrita,
                      lugar(izquierda + s * pasoM, primera - SobreSexos, AnchoCajaHoja, AltoCajaHoja),
                      Qt::AlignCenter);
            }
        }
        // The summary blocks stop here, with no caption column.
        if (!bloque.conPeticiones) {
            continue;
        }
        // Captions run from LeyendaIzquierda to 30 twips before the first box: 2070 - 270 - 30 =
        // 1770 twips in the granted sheet's first block.
        const int anchoLeyenda = g.izquierda - LeyendaIzquierda - 30;
        // The heading may reach under the first class heading, which is
        // centred over its two boxes.
        const QString peticion = QStringLiteral("Petición de Licencia");
        texto(peticion, LetraHoja::CajaNegrita,
              lugar(LeyendaIzquierda, primera - SobreClases,
                    std::max(anchoLeyenda, anchoTexto(peticion, LetraHoja::CajaNegrita) + TwipsHoja(2)),
                    AltoCajaHoja));
        QStringList leyendas;
        for (const CodigoPeticion& p : CodigosPeticion) {
            // The granted and the denied sheet give the same rows different captions. An empty
            // caption still takes its row here.
            leyendas << QString::fromUtf8(otorgadas ? p.leyendaOtorgadas : p.leyendaDenegadas);
        }
        leyendas << QStringLiteral("T O T A L");
        for (int r = 0; r < leyendas.size(); ++r) {
            // Row r stands at the block's r-th row top. The last row, "T O T A L" at
            // NumeroPeticiones, is bold.
            texto(leyendas[r], r == NumeroPeticiones ? LetraHoja::CajaNegrita : LetraHoja::Caja,
                  lugar(LeyendaIzquierda, g.arriba[size_t(r)], anchoLeyenda, AltoCajaHoja));
        }
    }
}

void Composicion::casillas()
{
    // CajasHoja follows CasillasHoja's order, which is why the i-th box takes
    // resultado_.casillas[i]. An empty result leaves every box blank; a non-empty one must hold a
    // count for every box.
    const std::vector<CajaHoja> cajas = CajasHoja(configuracion_);
    for (size_t i = 0; i < cajas.size(); ++i) {
        const CajaHoja& c = cajas[i];
        ElementoHoja caja{ElementoHoja::Tipo::Casilla, lugar(c.izquierda, c.arriba, AnchoCajaHoja, AltoCajaHoja),
                          resultado_.casillas.empty() ? QString() : resultado_.texto(resultado_.casillas[i]),
                          c.negrita ? LetraHoja::CajaNegrita : LetraHoja::Caja,
                          Qt::AlignRight | Qt::AlignVCenter, c.nombre};
        // A count wider than its box is drawn smaller until it fits, as a
        // spreadsheet draws it, keeping a pixel clear of the frame.
        const double ancho = (lugarDelTexto(caja, caja.lugar).width() - 1) * 72 / PixelesPorPulgadaImagen;
        // The width is turned from sheet pixels into points at the image's pixels per inch, the
        // unit font sizes take. A positive puntos then overrides the font's size in
        // ElementoHoja::fuente.
        caja.puntos = TamanoQueCabe(FuenteHoja(caja.letra), caja.texto, ancho, TamanoMinimoCaja);
        elementos_.push_back(caja);
    }
}

void Composicion::pieDeFirma()
{
    const QString cargo = QStringLiteral("Director de Transito");
    const int izquierda = configuracion_.firmaIzquierda;
    // A long signer's name widens the block rather than being cut.
    const int ancho = std::max({BordeTablas(configuracion_) - izquierda,
                                anchoTexto(firma_, LetraHoja::CajaNegrita) + TwipsHoja(8),
                                anchoTexto(cargo, LetraHoja::CajaNegrita) + TwipsHoja(8)});
    // The rule stands 60 twips above the name and is 30 twips tall. Its width reaches at least to
    // BordeTablas, 10185 - 8550 = 1635 twips on the granted sheet, and grows when the name or the
    // title, plus 8 pixels, is wider.
    elementos_.push_back({ElementoHoja::Tipo::Linea, lugar(izquierda, configuracion_.firmaArriba - 60, ancho, 30),
                          QString(), LetraHoja::Caja, 0, QString()});
    // The title line under the name shares its width, so both are centred over the rule.
    texto(firma_, LetraHoja::CajaNegrita, lugar(izquierda, configuracion_.firmaArriba, ancho, AltoCajaHoja),
          Qt::AlignCenter, QStringLiteral("Label_Director"));
    texto(cargo, LetraHoja::CajaNegrita, lugar(izquierda, configuracion_.cargoArriba, ancho, AltoCajaHoja),
          Qt::AlignCenter);
}

}  // namespace

int BordeTablas(const ConfiguracionHoja& configuracion)
{
    // On the granted sheet this is 9765 + 420 = 10185 twips; on the denied sheet it is 9900 + 420
    // = 10320.
    return configuracion.bloques[0].totalM + AnchoCajaHoja;
}

const ConfiguracionHoja& ConfiguracionDe(TipoEstadistica tipo)
{
    // Any type other than Otorgadas gets the denied sheet.
    return tipo == TipoEstadistica::Otorgadas ? Hojas[0] : Hojas[1];
}

std::vector<CajaHoja> CajasHoja(const ConfiguracionHoja& configuracion)
{
    std::vector<CajaHoja> cajas;
    for (const CasillaHoja& c : CasillasHoja()) {
        const GeometriaBloque& g = configuracion.bloques[size_t(c.bloque)];
        // The position of the class among its block's classes.
        int columna = 0;
        // Counts the earlier classes that share the block's profesional flag. A class preceded by
        // two of its block's classes stands in column 2.
        for (int k = 0; k < c.clase; ++k) {
            columna += CodigosClase[size_t(k)].profesional == BloquesHoja[size_t(c.bloque)].profesional;
        }
        const bool total = c.clase == CasillaHoja::ColumnaTotal;
        // A total box takes totalH or totalM by sex. A class box stands at izquierda + column ×
        // 990 + sex × 495: column 2 and sex 1 in the granted sheet's first block give 2070 + 1980
        // + 495 = 4545 twips.
        const int izquierda = total ? (c.sexo == 0 ? g.totalH : g.totalM)
                                    : g.izquierda + columna * PasoClase + c.sexo * PasoSexo;
        // A summary box has no row, so it stands at its block's only row top.
        const int fila = c.fila == CasillaHoja::SinFila ? 0 : c.fila;
        // The total column, the summary rows and the total row are bold.
        cajas.push_back({c.nombre(), izquierda, g.arriba[size_t(fila)],
                         total || c.fila == CasillaHoja::SinFila || c.fila == CasillaHoja::FilaTotal});
    }
    return cajas;
}

QFont FuenteHoja(LetraHoja tipo)
{
    // 18 points for the title, 9.75 for a block line, 8.25 for boxes and captions. Every font but
    // Caja is bold, and only the title is underlined.
    QFont f = FuenteImpresa(tipo == LetraHoja::Titulo ? 18 : tipo == LetraHoja::Bloque ? 9.75 : 8.25,
                            tipo != LetraHoja::Caja);
    f.setUnderline(tipo == LetraHoja::Titulo);
    return f;
}

QFont ElementoHoja::fuente() const
{
    QFont f = FuenteHoja(letra);
    // puntos is set only for a box whose count shrank, so every other element keeps FuenteHoja's
    // size.
    if (puntos > 0) {
        f.setPointSizeF(puntos);
    }
    return f;
}

std::vector<ElementoHoja> ComponeHoja(const ResultadoEstadistica& resultado, const QString& firma)
{
    return Composicion(resultado, firma).compone();
}

void PintaElementoHoja(QPainter& pintor, const ElementoHoja& e, const QRect& lugar)
{
    using Tipo = ElementoHoja::Tipo;
    // A frame is the outermost pixel of its place, as a framed label draws
    // it: the line runs along the pixels' middle, so that no scale of the
    // screen leaves it outside the place.
    switch (e.tipo) {
    case Tipo::Linea:
        pintor.drawLine(lugar.left(), lugar.center().y(), lugar.right(), lugar.center().y());
        return;
    case Tipo::Casilla:
    case Tipo::Campo:
        pintor.drawRect(QRectF(lugar).adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case Tipo::Texto:
        break;
    }
    // The text is measured at the image's pixels per inch, so its points come out in sheet pixels
    // on every painter.
    DibujaTextoImpreso(pintor, PixelesPorPulgadaImagen, lugarDelTexto(e, lugar), e.alineacion, e.fuente(), e.texto);
}

void PintaHoja(QPainter& pintor, const std::vector<ElementoHoja>& hoja)
{
    // The painter is restored afterwards, leaving the caller's pen and brush as they were. With no
    // brush the frames stay hollow.
    pintor.save();
    pintor.setPen(QPen(Qt::black, 1));
    pintor.setBrush(Qt::NoBrush);
    for (const ElementoHoja& e : hoja) {
        PintaElementoHoja(pintor, e, e.lugar);
    }
    pintor.restore();
}

bool GuardaPdfHoja(QIODevice& destino, const ResultadoEstadistica& resultado, const QString& firma)
{
    QPdfWriter pdf(&destino);
    pdf.setTitle(QString::fromUtf8(ConfiguracionDe(resultado.tipo).tituloVentana));
    // A unit of the page is a pixel of the sheet.
    pdf.setResolution(int(PixelesPorPulgadaImagen));
    // No margins, so the sheet's corner is the page's corner.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Legal), QPageLayout::Portrait, QMarginsF()));
    QPainter pintor;
    // Returns false when the painter cannot start on the writer; otherwise end() tells whether the
    // page was finished.
    if (!pintor.begin(&pdf)) {
        return false;
    }
    PintaHoja(pintor, ComponeHoja(resultado, firma));
    return pintor.end();
}

int PixelesHoja(int twips)
{
    // Rounds to the nearest pixel, with halves rounded away from zero. TwipsHoja rounds back, so a
    // round trip can land a few twips off.
    return int(std::lround(twips / TwipsPorPixel));
}

int TwipsHoja(int pixeles)
{
    return int(std::lround(pixeles * TwipsPorPixel));
}

namespace {

// The sheet as a spreadsheet lays it out: its title, month and year, then
// each block under its title, a class's H and M under the class, the
// "Total" columns last, the rows under their captions.
class HojaEnPlanilla {
public:
    explicit HojaEnPlanilla(const ResultadoEstadistica& resultado)
        : resultado_(resultado), otorgadas_(resultado.tipo == TipoEstadistica::Otorgadas),
          planilla_(QString::fromUtf8(ConfiguracionDe(resultado.tipo).encabezado))
    {
    }

    bool guarda(QIODevice& destino)
    {
        const EstiloCelda titulo{true, false, 1};
        // Row 0 holds the title. Row 1 holds the month from column 1, "Año" at column 5 and the
        // trimmed year at column 6.
        planilla_.texto(0, 0, QStringLiteral("Estadistica Mensual: ") +
                                  QString::fromUtf8(ConfiguracionDe(resultado_.tipo).encabezado),
                        titulo);
        planilla_.texto(1, 0, QStringLiteral("Mes"), titulo);
        planilla_.texto(1, 1, resultado_.mes, {false, false, 4});
        planilla_.texto(1, 5, QStringLiteral("Año"), titulo);
        planilla_.texto(1, 6, resultado_.anio.trimmed(), {false, false, 2});
        for (int b = 0; b < NumeroBloques; ++b) {
            bloque(b);
        }
        // Column 0 holds the captions. The next 2 × (NumeroClases + 1) columns cover every class's
        // H and M plus the total pair, the most a block can take.
        planilla_.anchoColumna(0, 22);
        for (int c = 1; c <= 2 * (NumeroClases + 1); ++c) {
            planilla_.anchoColumna(c, 6);
        }
        return planilla_.termina(destino);
    }

private:
    // The columns of a block: its classes and then its total (ColumnaTotal).
    static std::vector<int> clases(const BloqueHoja& bloque)
    {
        std::vector<int> columnas;
        for (int k = 0; k < NumeroClases; ++k) {
            if (CodigosClase[size_t(k)].profesional == bloque.profesional) {
                columnas.push_back(k);
            }
        }
        columnas.push_back(CasillaHoja::ColumnaTotal);
        return columnas;
    }

    void bloque(int b)
    {
        const BloqueHoja& bloque = BloquesHoja[size_t(b)];
        const std::vector<int> columnas = clases(bloque);
        const int ancho = 2 * int(columnas.size());
        // Each block starts two rows down, leaving one blank row, so from fila_ 1 the first title
        // lands on row 3.
        fila_ += 2;
        planilla_.texto(fila_, 1, QString::fromUtf8(bloque.titulo).simplified(), {true, true, ancho});
        ++fila_;
        if (bloque.conPeticiones) {
            planilla_.texto(fila_, 0, QStringLiteral("Petición de Licencia"), {true});
        }
        for (size_t c = 0; c < columnas.size(); ++c) {
            const int clase = columnas[c];
            // Column pairs start at 1: the c-th pair has its H in column 1 + 2c and its M in
            // column 2 + 2c.
            planilla_.texto(fila_, 1 + 2 * int(c),
                            clase == CasillaHoja::ColumnaTotal ? QStringLiteral("Total")
                                                               : QLatin1String(CodigosClase[size_t(clase)].encabezado),
                            {true, true, 2});
        }
        ++fila_;
        for (size_t c = 0; c < 2 * columnas.size(); ++c) {
            planilla_.texto(fila_, 1 + int(c), QLatin1String(CodigosSexo[c % 2].codigo), {true, true});
        }
        if (!bloque.conPeticiones) {
            // A summary block has one bold row of counts and no caption.
            cuentas(b, CasillaHoja::SinFila, QString(), true);
            return;
        }
        for (int r = 0; r < NumeroPeticiones; ++r) {
            const CodigoPeticion& p = CodigosPeticion[size_t(r)];
            const QString leyenda = QString::fromUtf8(otorgadas_ ? p.leyendaOtorgadas : p.leyendaDenegadas);
            // A row without a caption counts nothing on this sheet.
            if (!leyenda.isEmpty()) {
                cuentas(b, r, leyenda, false);
            }
        }
        cuentas(b, CasillaHoja::FilaTotal, QStringLiteral("T O T A L"), true);
    }

    // One row of counts, as the sheet's boxes of that row show them.
    void cuentas(int b, int fila, const QString& leyenda, bool totales)
    {
        ++fila_;
        planilla_.texto(fila_, 0, leyenda, {totales});
        const std::vector<int> columnas = clases(BloquesHoja[size_t(b)]);
        const std::vector<CasillaHoja>& todas = CasillasHoja();
        // Walks the sheet's boxes up to the end of the result and keeps those of this block and
        // row. An empty result writes only the caption.
        for (size_t i = 0; i < todas.size() && i < resultado_.casillas.size(); ++i) {
            const CasillaHoja& c = todas[i];
            if (c.bloque != b || c.fila != fila) {
                continue;
            }
            // The box's class, or ColumnaTotal, gives its pair. With three classes the total is at
            // position 3, so its H goes in column 7 and its M in column 8.
            const auto columna = std::find(columnas.begin(), columnas.end(), c.clase) - columnas.begin();
            const bool total = totales || c.clase == CasillaHoja::ColumnaTotal;
            // A cell is bold across the whole total row or in the total column, as on the sheet.
            planilla_.numero(fila_, 1 + 2 * int(columna) + c.sexo, resultado_.texto(resultado_.casillas[i]), {total});
        }
    }

    const ResultadoEstadistica& resultado_;
    const bool otorgadas_;
    HojaXlsx planilla_;
    int fila_ = 1;
};

}  // namespace

bool GuardaXlsxHoja(QIODevice& destino, const ResultadoEstadistica& resultado)
{
    return HojaEnPlanilla(resultado).guarda(destino);
}
