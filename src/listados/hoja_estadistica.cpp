/*
 * Builds the statistics sheet on screen from the elements ComponeHoja lays out for the result and
 * the trimmed signer, placing each as a label, rule or field at its place, and adds three buttons
 * beside the second block. The page sits in a scroll area above the status line. Saving and
 * printing both go through comoSeVe, so they take the month and year as edited in their boxes.
 * Printing composes the elements again into a LaminaHoja painted by PintaHoja.
 */
#include "listados/hoja_estadistica.h"

#include "plataforma/caja_mascara.h"
#include "plataforma/superficie_impresora.h"
#include "shell/aplicacion.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Twips of the buttons, right of the first summary row.
constexpr int AntesBotones = 450;
constexpr int AltoBoton = 390;

// The sheet as it prints: the page drawn by the routine of its PDF.
class LaminaHoja : public QWidget {
public:
    LaminaHoja(std::vector<ElementoHoja> elementos, const QSize& tamano)
        : elementos_(std::move(elementos))
    {
        setObjectName(QStringLiteral("Hoja"));
        resize(tamano);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter pintor(this);
        // Only the composed elements are painted, so the buttons, which are not among them, never
        // print.
        PintaHoja(pintor, elementos_);
    }

private:
    std::vector<ElementoHoja> elementos_;
};

// A caption or a counting box on screen, drawn as the sheet prints it; its
// text is the one it shows.
class EtiquetaHoja : public QLabel {
public:
    EtiquetaHoja(const ElementoHoja& elemento, QWidget* padre) : QLabel(elemento.texto, padre), elemento_(elemento)
    {
        setAlignment(Qt::Alignment(elemento.alineacion));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter pintor(this);
        // One screen pixel whatever the display's scale, as a frame is.
        pintor.setPen(QPen(palette().color(QPalette::WindowText), 0));
        // QLabel's own painting is replaced: the element is drawn over the label's whole rectangle
        // by the same routine the sheet prints with.
        PintaElementoHoja(pintor, elemento_, rect());
    }

private:
    ElementoHoja elemento_;
};

// Each of the four twip values is converted to pixels on its own.
QRect lugar(int izquierda, int arriba, int ancho, int alto)
{
    return QRect(PixelesHoja(izquierda), PixelesHoja(arriba), PixelesHoja(ancho), PixelesHoja(alto));
}

}  // namespace

HojaEstadistica::HojaEstadistica(Aplicacion& app, ResultadoEstadistica resultado)
    : FormaListado(app, QString::fromLatin1(ConfiguracionDe(resultado.tipo).nombre),
            QString::fromUtf8(ConfiguracionDe(resultado.tipo).tituloVentana)),
      configuracion_(ConfiguracionDe(resultado.tipo)),
      resultado_(std::move(resultado))
{
    construye();
}

void HojaEstadistica::construye()
{
    hoja_ = new QWidget;
    hoja_->setObjectName(QStringLiteral("Hoja"));
    // White paper and black text whatever the desktop's colours; the scroll viewport gets the same
    // palette, so the margin around the page looks like paper.
    hoja_->setAutoFillBackground(true);
    QPalette paleta = hoja_->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    paleta.setColor(QPalette::WindowText, Qt::black);
    hoja_->setPalette(paleta);
    // The elements and buttons must exist before the fixed size is set, since it is read from
    // childrenRect.
    creaElementos();
    creaBotones();
    // A long signer's name or a wide button widens the page rather than
    // being cut.
    hoja_->setFixedSize(hoja_->childrenRect().right() + 1 + PixelesHoja(MargenHoja),
                        PixelesHoja(configuracion_.cargoArriba + AltoCajaHoja + MargenHoja));

    // The window opens as large as the page and the room for a scroll bar,
    // which a screen lower than the page needs; the room shows as margin.
    auto* desplazable = new QScrollArea(this);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->viewport()->setAutoFillBackground(true);
    desplazable->viewport()->setPalette(paleta);
    desplazable->setWidget(hoja_);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(desplazable);
    // The status line sits outside the scrolled page, so it is never part of the sheet.
    capa->addWidget(&lineaEstado());
    lineaEstado().setContentsMargins(6, 2, 6, 2);
    resize(hoja_->width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
           hoja_->height() + lineaEstado().sizeHint().height());
}

void HojaEstadistica::creaElementos()
{
    using Tipo = ElementoHoja::Tipo;
    for (const ElementoHoja& e : ComponeHoja(resultado_, app().FirmaJefe.recortado())) {
        QWidget* control = nullptr;
        switch (e.tipo) {
        case Tipo::Texto:
        case Tipo::Casilla:
            control = new EtiquetaHoja(e, hoja_);
            break;
        case Tipo::Campo:
            // Only the field named MEd_Ano becomes the four-digit year box; any other field
            // becomes Text_Mes, the month box comoSeVe reads.
            if (e.nombre == QLatin1String("MEd_Ano")) {
                MEd_Ano = CajaMascara::digitos(4, QLatin1Char(' '), hoja_);
                MEd_Ano->fijaTexto(e.texto);
                control = MEd_Ano;
            } else {
                Text_Mes = new QLineEdit(e.texto, hoja_);
                control = Text_Mes;
            }
            break;
        case Tipo::Linea: {
            auto* linea = new QFrame(hoja_);
            linea->setFrameStyle(QFrame::HLine | QFrame::Plain);
            control = linea;
            break;
        }
        }
        // The element's place is already in pixels, so it is used as given.
        control->setObjectName(e.nombre);
        control->setFont(e.fuente());
        control->setGeometry(e.lugar);
    }
}

void HojaEstadistica::creaBotones()
{
    // The buttons stand right of this block's total column, AntesBotones twips past its box.
    const GeometriaBloque& resumen = configuracion_.bloques[1];
    const int izquierda = resumen.totalM + AnchoCajaHoja + AntesBotones;
    // Tops in twips from the first summary row r: r-450, r+60 and r+570, so with AltoBoton 390
    // each pair of buttons has 120 twips between them.
    const struct {
        QPushButton** boton;
        const char* nombre;
        const char* texto;
        int arriba;
    } botones[] = {
        {&Cmd_Imprimir, "Cmd_Imprimir", "Imprimir Formulario", resumen.arriba[0] - AltoBoton - 60},
        {&Cmd_Abortar, "Cmd_Abortar", "Abortar Impresión", resumen.arriba[0] + 60},
        {&Cmd_GuardarExcel, "Cmd_GuardarExcel", "Guardar Excel", resumen.arriba[0] + AltoBoton + 180},
    };
    // All three buttons share one width: the room up to the tables' edge, or the widest button's
    // hint in twips if that is wider.
    int ancho = BordeTablas(configuracion_) - izquierda;
    for (const auto& b : botones) {
        *b.boton = new QPushButton(QString::fromUtf8(b.texto), hoja_);
        (*b.boton)->setObjectName(QLatin1String(b.nombre));
        ancho = std::max(ancho, TwipsHoja((*b.boton)->sizeHint().width()));
    }
    for (const auto& b : botones) {
        (*b.boton)->setGeometry(lugar(izquierda, b.arriba, ancho, AltoBoton));
    }
    alPulsar(Cmd_Imprimir, [this] { Cmd_Imprimir_Click(); });
    alPulsar(Cmd_Abortar, [this] { Cmd_Abortar_Click(); });
    alPulsar(Cmd_GuardarExcel, [this] {
        // The suggested name takes the month and year from the run, not from the boxes; only the
        // year is trimmed.
        const QString sugerido = QStringLiteral("Estadistica_%1_%2_%3.xlsx")
                                     .arg(configuracion_.tipo == TipoEstadistica::Otorgadas ? "otorgadas" : "denegadas",
                                          resultado_.mes, resultado_.anio.trimmed());
        eligeYGuarda(QStringLiteral("Guardar Excel"), QStringLiteral("Planilla Excel (*.xlsx)"), sugerido,
                     [this](const QString& archivo) { return guardaExcel(archivo); });
    });
}

bool HojaEstadistica::guardaExcel(const QString& archivo)
{
    // The spreadsheet holds the boxes as they show now; the status line reports the file only when
    // it was written.
    return guardaDiciendo(archivo, QStringLiteral("Guardar Excel"),
                          [this](QIODevice& destino) { return GuardaXlsxHoja(destino, comoSeVe()); });
}

void HojaEstadistica::Cmd_Imprimir_Click()
{
    imprime(app().impresora());
}

void HojaEstadistica::Cmd_Abortar_Click()
{
    close();
}

void HojaEstadistica::imprime(SuperficieImpresion& superficie)
{
    // A cancelled dialog prints nothing: the clerk said no.
    if (!superficie.eligeImpresora(this)) {
        return;
    }
    // The paper is set before drawing, as imprimeImagen expects.
    superficie.fijaPapel(Papel::Oficio);
    imprimeImagen(superficie);
}

ResultadoEstadistica HojaEstadistica::comoSeVe() const
{
    // Only the month and year are replaced; every count stays as the run gave it.
    ResultadoEstadistica resultado = resultado_;
    resultado.mes = Text_Mes->text();
    resultado.anio = MEd_Ano->texto();
    return resultado;
}

void HojaEstadistica::imprimeImagen(SuperficieImpresion& superficie)
{
    // The sheet is composed again rather than taken from hoja_, so the buttons stay out and the
    // edited month and year go in.
    LaminaHoja lamina(ComponeHoja(comoSeVe(), app().FirmaJefe.recortado()), hoja_->size());
    superficie.imprimeImagen(lamina);
}
