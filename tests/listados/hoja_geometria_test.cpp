#include "capturas.h"
#include "fixtura.h"
#include "listados/hoja_estadistica.h"
#include "plataforma/medidas_impresion.h"
#include "plataforma/superficie_impresora.h"
#include "texto_pdf.h"

#include <QBuffer>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <map>

// The monthly sheets stand at the department's geometry in twips (1/1440
// inch), on screen (15 twips a pixel) and on the Legal page.
namespace {

constexpr double TwipsPorCm = 1440 / 2.54;
constexpr int TwipsPorPixel = 15;
constexpr int AnchoCaja = 420;
constexpr int AltoCaja = 255;

// One block of boxes as the department's sheet places it.
struct Bloque {
    std::vector<int> arriba;  // row tops; a summary block has one row
    int izquierda;            // H box of the first class column
    int totalH;
    int totalM;
};

struct Geometria {
    TipoEstadistica tipo;
    Bloque primera, resumen, profesional, resumenProfesional;
    int firmaIzquierda, firmaArriba, cargoArriba;
    QStringList leyendas;  // the request rows' captions, top to bottom
};

const Geometria Hojas[] = {
    {TipoEstadistica::Otorgadas,
     {{2520, 2880, 3240, 3600, 3960}, 2070, 9090, 9765},
     {{5445}, 225, 7245, 7920},
     {{6945, 7260, 7620, 7980, 8340}, 2025, 7065, 7740},
     {{9810}, 225, 5310, 5940},
     8550, 10440, 10710,
     {"Cambio de Clase", "1º vez (B,C,D,E,F)", "Ampliación de Clase", "Examen de Control"}},
    {TipoEstadistica::Denegadas,
     {{2640, 3000, 3360, 3720, 4080}, 2205, 9225, 9900},
     {{5565}, 360, 7380, 8055},
     {{7065, 7380, 7740, 8100, 8460}, 2160, 7200, 7875},
     {{9990}, 360, 5445, 6075},
     8685, 10500, 10770,
     {"Exámen Médico", "Examen Teórico", "Examen Práctico"}},
};

struct Lugar {
    int izquierda;
    int arriba;
    bool negrita;
};

// Every counting box by its name, where the sheet must have it.
std::map<QString, Lugar> lugaresDe(const Geometria& g)
{
    const QStringList primeras = {"A1a", "A2a", "B", "C", "D", "E", "F"};
    const QStringList profesionales = {"A1", "A2", "A3", "A4", "A5"};
    const QStringList filas = {"CC", "PV", "AC", "EC", "T"};
    std::map<QString, Lugar> lugares;
    const auto agrega = [&](const Bloque& b, const QStringList& clases, const QString& total,
                            bool conFilas) {
        for (size_t f = 0; f < b.arriba.size(); ++f) {
            const QString fila = conFilas ? filas[int(f)] : QString();
            const bool negrita = !conFilas || fila == "T";
            for (int s = 0; s < 2; ++s) {
                const QString sexo = s == 0 ? "H" : "M";
                for (int k = 0; k < clases.size(); ++k) {
                    lugares["NE_" + fila + clases[k] + sexo] = {b.izquierda + k * 990 + s * 495,
                                                                b.arriba[f], negrita};
                }
                lugares["NE_" + fila + total + sexo] = {s == 0 ? b.totalH : b.totalM, b.arriba[f],
                                                        true};
            }
        }
    };
    agrega(g.primera, primeras, "T", true);
    agrega(g.resumen, primeras, "T", false);
    agrega(g.profesional, profesionales, "TP", true);
    agrega(g.resumenProfesional, profesionales, "TP", false);
    return lugares;
}

// A sheet whose every box shows a number of its own, three digits wide.
std::unique_ptr<HojaEstadistica> hojaLlena(Aplicacion& app, const Geometria& g,
                                           std::map<QString, QString>* textos = nullptr)
{
    std::map<QString, int> valores;
    int n = 100;
    for (const auto& [nombre, lugar] : lugaresDe(g)) {
        valores[nombre] = n;
        if (textos) {
            (*textos)[QString::number(n)] = nombre;
        }
        ++n;
    }
    auto hoja = std::make_unique<HojaEstadistica>(
        app, ResultadoHoja(g.tipo, "Septiembre", "2010",
                                 [&valores](const QString& nombre) { return valores.at(nombre); }));
    hoja->Form_Load();
    return hoja;
}

QRect enPixeles(int izquierda, int arriba, int ancho, int alto)
{
    return QRect(izquierda / TwipsPorPixel, arriba / TwipsPorPixel, ancho / TwipsPorPixel,
                 alto / TwipsPorPixel);
}

QLabel* etiquetaCon(const QWidget& hoja, const QString& texto)
{
    for (QLabel* l : hoja.findChildren<QLabel*>()) {
        if (l->text() == texto) {
            return l;
        }
    }
    return nullptr;
}

using Geometrias = Listados;

TEST_F(Geometrias, EnPantallaCadaCajaLeyendaYFirmaEstaEnSuLugar)
{
    for (const Geometria& g : Hojas) {
        const auto hoja = hojaLlena(e.app(), g);
        SCOPED_TRACE(hoja->objectName().toStdString());
        const std::map<QString, Lugar> lugares = lugaresDe(g);
        ASSERT_EQ(lugares.size(), CajasHoja(ConfiguracionDe(g.tipo)).size());
        for (const auto& [nombre, lugar] : lugares) {
            const auto* caja = hoja->findChild<QLabel*>(nombre);
            ASSERT_TRUE(caja) << nombre.toStdString();
            EXPECT_EQ(caja->geometry(), enPixeles(lugar.izquierda, lugar.arriba, AnchoCaja, AltoCaja))
                << nombre.toStdString();
        }
        // The captions start 270 to 315 twips from the left edge, level with
        // their row.
        const std::vector<int> arribas[] = {g.primera.arriba, g.profesional.arriba};
        for (const std::vector<int>& filas : arribas) {
            for (int f = 0; f < g.leyendas.size(); ++f) {
                QList<QLabel*> enLaFila;
                for (QLabel* l : hoja->findChildren<QLabel*>()) {
                    if (l->text() == g.leyendas[f] && l->y() == filas[size_t(f)] / TwipsPorPixel) {
                        enLaFila << l;
                    }
                }
                ASSERT_EQ(enLaFila.size(), 1) << g.leyendas[f].toStdString();
                EXPECT_GE(enLaFila[0]->x(), 270 / TwipsPorPixel);
                EXPECT_LE(enLaFila[0]->x(), 315 / TwipsPorPixel);
            }
        }
        const QLabel* cargo = etiquetaCon(*hoja, "Director de Transito");
        const auto* nombre = hoja->findChild<QLabel*>("Label_Director");
        ASSERT_TRUE(cargo && nombre);
        EXPECT_EQ(cargo->pos(), QPoint(g.firmaIzquierda, g.cargoArriba) / TwipsPorPixel);
        EXPECT_EQ(nombre->pos(), QPoint(g.firmaIzquierda, g.firmaArriba) / TwipsPorPixel);
    }
}

// Where every box, the signature and the title stand on a printed page
// whose sheet starts at `origen` (twips from the paper's corner).
void compruebaPagina(const QByteArray& pdf, const QPointF& origen, const Geometria& g,
                     const std::map<QString, QString>& cajaDelTexto)
{
    const DocumentoPdf documento = LeePdf(pdf);
    ASSERT_EQ(documento.paginas, 1);
    EXPECT_NEAR(documento.hojaPuntos.width(), 8.5 * 72, 0.5);
    EXPECT_NEAR(documento.hojaPuntos.height(), 14 * 72, 0.5);

    // Where each number is printed against where its box stands: the same
    // offset for every box of one weight, within its box.
    const std::map<QString, Lugar> lugares = lugaresDe(g);
    std::map<bool, QPointF> desplazamiento;
    size_t halladas = 0;
    std::map<QString, QPointF> textos;  // twips from the sheet's corner
    for (const TextoPdf& t : documento.textos) {
        const QPointF enHoja = QPointF(t.x, t.y) * TwipsPorCm - origen;
        textos.emplace(t.texto, enHoja);
        const auto caja = cajaDelTexto.find(t.texto);
        if (caja == cajaDelTexto.end()) {
            continue;
        }
        ++halladas;
        const Lugar& lugar = lugares.at(caja->second);
        const QPointF enCaja = enHoja - QPointF(lugar.izquierda, lugar.arriba);
        SCOPED_TRACE(caja->second.toStdString());
        EXPECT_GT(enCaja.x(), 0);
        EXPECT_LT(enCaja.x(), AnchoCaja / 2);  // three digits, to the right
        EXPECT_GT(enCaja.y(), 0);
        EXPECT_LT(enCaja.y(), AltoCaja);
        EXPECT_NEAR(t.puntos, 8.25, 0.05);
        const auto primero = desplazamiento.emplace(lugar.negrita, enCaja).first->second;
        EXPECT_NEAR(enCaja.x(), primero.x(), 2);
        EXPECT_NEAR(enCaja.y(), primero.y(), 2);
    }
    EXPECT_EQ(halladas, lugares.size());

    ASSERT_TRUE(textos.count("Director de Transito"));
    const QPointF cargo = textos.at("Director de Transito");
    EXPECT_GE(cargo.x(), g.firmaIzquierda);
    EXPECT_GT(cargo.y(), g.cargoArriba);
    EXPECT_LT(cargo.y(), g.cargoArriba + AltoCaja);
    const auto titulo = std::find_if(documento.textos.begin(), documento.textos.end(),
                                     [](const TextoPdf& t) { return t.texto == "Estadistica Mensual"; });
    ASSERT_NE(titulo, documento.textos.end());
    EXPECT_NEAR(titulo->puntos, 18, 0.05);
}

TEST_F(Geometrias, EnLaPaginaOficioUnTwipEsUnMilCuatrocientosCuarentavoDePulgada)
{
    for (const Geometria& g : Hojas) {
        std::map<QString, QString> cajaDelTexto;
        const auto hoja = hojaLlena(e.app(), g, &cajaDelTexto);
        SCOPED_TRACE(hoja->objectName().toStdString());
        // The sheet's own PDF: the sheet's corner is the paper's.
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(GuardaPdfHoja(pdf, hoja->resultado(), e.app().FirmaJefe.recortado()));
        GuardaDocumentoCaptura(pdf.data(), hoja->objectName() + ".pdf");
        {
            SCOPED_TRACE("GuardaPdfHoja");
            compruebaPagina(pdf.data(), QPointF(), g, cajaDelTexto);
        }
        // "Imprimir Formulario" to a printer that writes a PDF file: the
        // sheet's corner is the corner of the printable area.
        const QString archivo = QDir(e.carpeta()).filePath("impresa.pdf");
        {
            SuperficieImpresora impresora(archivo);
            impresora.fijaPapel(Papel::Oficio);
            hoja->imprimeImagen(impresora);
        }
        QFile impresa(archivo);
        ASSERT_TRUE(impresa.open(QIODevice::ReadOnly));
        const QByteArray impreso = impresa.readAll();
        GuardaDocumentoCaptura(impreso, hoja->objectName() + "_impresa.pdf");
        QPrinter igual(QPrinter::HighResolution);
        igual.setOutputFormat(QPrinter::PdfFormat);
        igual.setPageSize(QPageSize(QPageSize::Legal));
        SCOPED_TRACE("imprimeImagen");
        compruebaPagina(impreso, igual.pageLayout().paintRectPoints().topLeft() * 20, g, cajaDelTexto);
    }
}

// A count of a thousand or more is drawn whole in its box, in a smaller type
// as far as it must, as a spreadsheet draws it; one that fits keeps its
// type. On screen and on paper alike.
TEST_F(Geometrias, UnaCuentaDeMilOMasSeVeEnteraEnSuCaja)
{
    const Geometria& g = Hojas[0];
    const std::map<QString, int> valores = {{"NE_TTH", 999}, {"NE_CCBH", 1234}, {"NE_TBH", 12345}, {"NE_BH", 1234567}};
    HojaEstadistica hoja(e.app(), ResultadoHoja(g.tipo, "Marzo", "2010", [&](const QString& nombre) {
                             return valores.count(nombre) ? valores.at(nombre) : 0;
                         }));
    hoja.Form_Load();
    GuardaCaptura(hoja, "Form_Esta_miles");
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(GuardaPdfHoja(pdf, hoja.resultado(), QString()));
    GuardaDocumentoCaptura(pdf.data(), "Form_Esta_miles.pdf");
    const DocumentoPdf documento = LeePdf(pdf.data());
    const std::map<QString, Lugar> lugares = lugaresDe(g);
    for (const auto& [nombre, valor] : valores) {
        SCOPED_TRACE(nombre.toStdString());
        const QString texto = QString::number(valor);
        const Lugar& caja = lugares.at(nombre);
        const auto impreso = std::find_if(documento.textos.begin(), documento.textos.end(),
                                          [&](const TextoPdf& t) { return t.texto == texto; });
        ASSERT_NE(impreso, documento.textos.end());
        // From the first digit to the last, inside the box's frame.
        const double izquierda = impreso->x * TwipsPorCm - caja.izquierda;
        const double ancho = AnchoImpreso(FuenteImpresa(impreso->puntos, caja.negrita), texto) * 20;
        EXPECT_GE(izquierda, TwipsPorPixel);
        EXPECT_LE(izquierda + ancho, AnchoCaja - TwipsPorPixel);
        EXPECT_EQ(impreso->puntos < 8.25, valor >= 1000) << impreso->puntos;

        // On screen: ink only inside the frame, clear of it at both ends.
        auto* etiqueta = hoja.findChild<QLabel*>(nombre);
        ASSERT_TRUE(etiqueta);
        EXPECT_EQ(etiqueta->text(), texto);
        const QImage imagen = etiqueta->grab().toImage();
        const int marco = int(std::ceil(imagen.devicePixelRatio()));  // the frame's pixels on this screen
        int primera = imagen.width();
        int ultima = -1;
        for (int y = marco + 1; y < imagen.height() - marco - 1; ++y) {
            for (int x = marco; x < imagen.width() - marco; ++x) {
                if (qGray(imagen.pixel(x, y)) < 160) {
                    primera = std::min(primera, x);
                    ultima = std::max(ultima, x);
                }
            }
        }
        EXPECT_GT(primera, marco);
        EXPECT_LT(ultima, imagen.width() - marco - 1);
    }
}

}  // namespace
