/*
 * Tests of the folio listings. They cover which rows and titles each listing mode picks, ordering,
 * empty ranges, page layout on PDF writers, printers and viewer images, wrapping of long values,
 * the viewer window's size, paging, zoom and tool bar, and saving to CSV, PDF and Excel. The
 * Informe fixture seeds nine requests. Its helpers lista and abreVisor drive the folio panel by
 * setting its two date boxes and clicking Cmd_AceptaFolio. The modal hook registered under
 * "FormCRFolios" receives the FormCRFolios viewer and inspects it in place of a blocking modal
 * loop. PaginacionFolios lays the report out, and the tests check either its composed TextoPagina
 * boxes or the texts LeePdf reads back from a written PDF.
 */
#include "planilla.h"
#include "destinos_prueba.h"
#include "fixtura.h"
#include "listados/form_crfolios.h"
#include "listados/informe_folios.h"
#include "listados/vista_informe.h"
#include "plataforma/caja_fecha.h"
#include "plataforma/medidas_impresion.h"
#include "plataforma/ventanas.h"
#include "capturas.h"
#include "texto_pdf.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <QAbstractButton>
#include <functional>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <cmath>
#include <map>
#include <set>

namespace {

// Fixture for the folio listings. Its SetUp stores nine requests whose dates and states make each
// listing mode pick a different subset between 1 and 4 March 2010. Folio 8 (28 February) and folio
// 9 (1 April) lie just outside that range, one on each side.
class Informe : public Listados {
protected:
    // Folio 2's state " Ok " carries spaces, yet it still counts as granted. Folio 7's lowercase
    // "no" differs from the "No" of folios 2 and 6, so the no-donor listing leaves folio 7 out.
    void SetUp() override
    {
        // Folios CA00000001 to CA00000009, in this order.
        agrega({solicitud("01-03-2010", {{"NumeroLicencia", "12.345.678-5"}}),
                solicitud("02-03-2010", {{"Estado", " Ok "}, {"NumeroLicencia", "09.507.357-7"},
                                         {"EsDonante", "No"}, {"CorrNoDonante", "000017"}}),
                solicitud("02-03-2010", {{"Estado", "Reprobado"}, {"NumeroLicencia", "15.000.000-1"}}),
                solicitud("03-03-2010", {{"Estado", "Anulado"}, {"NumeroLicencia", "11.111.111-1"}}),
                solicitud("03-03-2010", {{"Estado", "Eliminado"}, {"NumeroLicencia", "10.101.010-1"}}),
                solicitud("04-03-2010", {{"EsDonante", "No"}, {"NumeroLicencia", "08.000.000-5"},
                                         {"CorrNoDonante", "000018"}}),
                solicitud("04-03-2010", {{"EsDonante", "no"}}),
                solicitud("28-02-2010"), solicitud("01-04-2010")});
    }

    // What one request for a listing leaves behind: the viewer's report, whether the viewer said
    // it had one, and whether it was still visible after being shown and letting events run.
    struct Listado {
        InformeFolios informe;
        bool conInforme = false;
        bool quedaAbierto = false;  // shown, the viewer stays open for the clerk
    };

    // Asks for a listing on the folio panel; what its viewer held.
    Listado lista(const QString& modo, const QDate& desde, const QDate& hasta,
                  bool porRut = false)
    {
        Form_Listados& f = listados(modo);
        // Both ends of the range are inclusive, so a one-day range passes the same date twice, as
        // UnRangoDeUnDia does.
        f.control<CajaFecha>("DTP_FechaFolio").setDate(desde);
        f.control<CajaFecha>("DTP_FechaFolioFin").setDate(hasta);
        // Exactly one order button is checked: porRut selects the RUT order, otherwise the folio
        // order.
        f.control<QRadioButton>(porRut ? "Opt_OrdenadoPorRut" : "Opt_OrdenadoPorFolios").setChecked(true);
        Listado l;
        // The hook runs in place of the modal loop and copies the viewer's report and flags. The
        // caller reads l right after the click, so it relies on the viewer being opened while the
        // click is handled.
        e.ventanas->mientrasModal["FormCRFolios"] = [&](QWidget& w) {
            auto& visor = static_cast<FormCRFolios&>(w);
            l.informe = visor.CRFolios();
            l.conInforme = visor.conInforme();
            // Showing the viewer and processing events gives an empty viewer the chance to close
            // itself; quedaAbierto then reads false, as SinFilasLoDiceYNoDejaUnVisorVacio expects.
            visor.show();
            QCoreApplication::processEvents();
            l.quedaAbierto = visor.isVisible();
        };
        f.control<QPushButton>("Cmd_AceptaFolio").click();
        return l;
    }

    // Reads every row, from 0 to cantidad(), and takes the value at the field's index.
    // QStringList::value returns an empty string for index -1, so a field the listing lacks gives
    // one empty entry per row instead of failing.
    static QStringList columna(const InformeFolios& informe, const QString& campo)
    {
        QStringList valores;
        const int i = informe.campos.indexOf(campo);
        for (const QStringList& fila : informe.filas.lee(0, informe.filas.cantidad())) {
            valores << fila.value(i);
        }
        return valores;
    }

    // The folio column in the listing's row order, for example {"CA00000001", "CA00000002"}.
    static QStringList folios(const InformeFolios& informe) { return columna(informe, "FolioActual"); }

    // Opens the viewer of a March listing of many rows, shown at `tamano`
    // (invalid: the size it opens at), and runs `paso` on it while it is
    // open.
    void abreVisor(const QSize& tamano, const std::function<void(FormCRFolios&)>& paso)
    {
        // Sixty more requests on 10 March, added to SetUp's seven March rows, give 67 rows, enough
        // for a viewer of several pages. Each call adds another sixty.
        QList<Campos> muchas;
        for (int i = 0; i < 60; ++i) {
            muchas << solicitud("10-03-2010");
        }
        agrega(muchas);
        Form_Listados& f = listados("Folios");
        f.control<CajaFecha>("DTP_FechaFolio").setDate(marzo1);
        // The whole of March, so folio 8 (28 February) and folio 9 (1 April) stay out.
        f.control<CajaFecha>("DTP_FechaFolioFin").setDate(QDate(2010, 3, 31));
        bool abierto = false;
        // paso runs inside the hook, while the viewer is shown and before the modal call returns,
        // so it always sees an open viewer.
        e.ventanas->mientrasModal["FormCRFolios"] = [&](QWidget& w) {
            auto& visor = static_cast<FormCRFolios&>(w);
            abierto = true;
            visor.show();
            // An invalid size leaves the viewer at its opening size, which
            // ElVisorAbreConTodaLaBarra relies on.
            if (tamano.isValid()) {
                visor.resize(tamano);
            }
            // Events run after show and resize, so the layout and the page size are settled before
            // paso measures them.
            QCoreApplication::processEvents();
            paso(visor);
        };
        f.control<QPushButton>("Cmd_AceptaFolio").click();
        // abierto is set only inside the hook, so this fails if the viewer was never shown
        // modally.
        EXPECT_TRUE(abierto);
    }

    // 1 to 4 March 2010, inclusive, covers folios 1 to 7 of SetUp.
    const QDate marzo1{2010, 3, 1};
    const QDate marzo4{2010, 3, 4};
};

// The widest class list the form allows. Tests join the wrapped pieces of text to find it whole,
// since it breaks at its hyphens.
const QString ListaMasLarga = "A1-A2-A3-A4-A5-B-C-D-E-F-A1ant-A2ant";

QString folio(int n)
{
    // Ten characters: "CA" and the number zero-padded to eight decimal digits; folio(7) gives
    // "CA00000007".
    return QString("CA%1").arg(n, 8, 10, QLatin1Char('0'));
}

// Folio names in the given order; foliosDe({6, 2}) gives {"CA00000006", "CA00000002"}.
QStringList foliosDe(std::initializer_list<int> numeros)
{
    QStringList f;
    for (int n : numeros) {
        f << folio(n);
    }
    return f;
}

TEST_F(Informe, CadaListadoEligeSusFilasConTituloYSubtitulo)
{
    // Expected subsets of SetUp's requests for 1 to 4 March. Folios takes 1 to 7 whatever their
    // state. LicOtorgadas drops the rejected, cancelled and deleted ones (3, 4, 5). LicDenegadas
    // keeps only 3, LicAnuladasElim only 4, and LicNoDonantes only the "No" rows 2 and 6. Some
    // subtitles name only the start date.
    const struct {
        const char* modo;
        QStringList folios;
        const char* titulo;
        const char* subtitulo;
        const char* clases;
    } casos[] = {
        {"Folios", foliosDe({1, 2, 3, 4, 5, 6, 7}), "Listado  Total  de  Folios  Utilizados",
         "Informe solicitado a la fecha: 01-03-2010", "Clases"},
        {"LicOtorgadas", foliosDe({1, 2, 6, 7}), "Listado  de Licencias Emitidas",
         "Informe solicitado fechas: 01-03-2010 a 04-03-2010", "Clases Obtenidas"},
        {"LicDenegadas", foliosDe({3}), "Listado  de  Licencias  Denegadas",
         "Informe solicitado a la fecha: 01-03-2010", "Clases Denegadas"},
        {"LicAnuladasElim", foliosDe({4}), "Listado  de  Folios  Inutilizados",
         "Informe solicitado fechas: 01-03-2010 a 04-03-2010", "Clases"},
        {"LicNoDonantes", foliosDe({2, 6}), "Listado  de  No  Donantes",
         "Informe solicitado fechas: 01-03-2010 a 04-03-2010", "Clases"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        const Listado l = lista(c.modo, marzo1, marzo4);
        EXPECT_TRUE(l.conInforme);
        EXPECT_TRUE(l.quedaAbierto);
        EXPECT_EQ(folios(l.informe), c.folios);
        EXPECT_EQ(l.informe.titulo, c.titulo);
        EXPECT_EQ(l.informe.subtitulo, c.subtitulo);
        // encabezadoClases is called through a non-const reference, as the Listado here is const.
        EXPECT_EQ(const_cast<InformeFolios&>(l.informe).encabezadoClases().encabezado, c.clases);
    }
    // A listing that finds rows shows no message box at all.
    EXPECT_TRUE(e.mensajes->cajas.empty());
}

TEST_F(Informe, LasColumnasDelNoDonanteSeMuestranSoloEnSuListado)
{
    // Each heading reports two flags, heading hidden and field hidden, listed as classes, second
    // heading, then no-donor.
    const auto columnas = [](InformeFolios& i) {
        return QList<bool>{i.encabezadoClases().encabezadoOculto, i.encabezadoClases().campoOculto,
                           i.segundoEncabezado().encabezadoOculto, i.segundoEncabezado().campoOculto,
                           i.encabezadoNoDonante().encabezadoOculto, i.encabezadoNoDonante().campoOculto};
    };
    Listado l = lista("LicNoDonantes", marzo1, marzo4);
    // Only the no-donor column shows here, holding the correlatives of folios 2 and 6 in folio
    // order.
    EXPECT_EQ(columnas(l.informe), QList<bool>({true, true, true, true, false, false}));
    EXPECT_EQ(columna(l.informe, "CorrNoDonante"), QStringList({"000017", "000018"}));
    l = lista("LicOtorgadas", marzo1, marzo4);
    EXPECT_EQ(columnas(l.informe), QList<bool>({false, false, false, false, true, true}));
    // Outside its own listing the field is not among the listing's fields, so columna would give
    // only empty strings.
    EXPECT_FALSE(l.informe.campos.contains("CorrNoDonante"));
}

TEST_F(Informe, OrdenPorRutConElCeroInicial)
{
    // The leading zero is kept, and the order follows it: "08..." and "09..." come before "10..."
    // and "12...", so the folios read 6, 2, 7, 1. Folio 7 sets no NumeroLicencia and shows
    // "10.000.000-8", as a request without one does throughout this file.
    const Listado l = lista("LicOtorgadas", marzo1, marzo4, true);
    EXPECT_EQ(columna(l.informe, "NumeroLicencia"),
              QStringList({"08.000.000-5", "09.507.357-7", "10.000.000-8", "12.345.678-5"}));
    EXPECT_EQ(folios(l.informe), foliosDe({6, 2, 7, 1}));
}

TEST_F(Informe, UnRangoDeUnDia)
{
    // A start equal to the end includes that day: 2 March holds folios 2 and 3, and 28 February
    // only folio 8.
    EXPECT_EQ(folios(lista("Folios", QDate(2010, 3, 2), QDate(2010, 3, 2)).informe), foliosDe({2, 3}));
    EXPECT_EQ(folios(lista("Folios", QDate(2010, 2, 28), QDate(2010, 2, 28)).informe), foliosDe({8}));
}

TEST_F(Informe, SinFilasLoDiceYNoDejaUnVisorVacio)
{
    // No denied licence falls on 3 or 4 March, since folio 3 is dated 2 March. A start after the
    // end finds nothing instead of swapping the dates, which would have found folios 1 to 7.
    const struct {
        const char* modo;
        QDate desde;
        QDate hasta;
    } casos[] = {
        {"LicDenegadas", QDate(2010, 3, 3), QDate(2010, 3, 4)},
        {"Folios", marzo4, marzo1},  // a start after the end
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        // Cleared before each case, so each case's single box is counted on its own.
        e.mensajes->cajas.clear();
        const Listado l = lista(c.modo, c.desde, c.hasta);
        EXPECT_FALSE(l.quedaAbierto);
        ASSERT_EQ(e.mensajes->cajas.size(), 1u);
        EXPECT_EQ(e.mensajes->cajas[0].texto, "No se han encontrado registros en esta fecha");
        EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en seleccion de fecha");
        EXPECT_EQ(e.mensajes->cajas[0].botones, Botones::Aceptar);
        EXPECT_EQ(e.mensajes->cajas[0].icono, Icono::Ninguno);
    }
    // Shown modally on the screen, the empty viewer returns at once.
    FormCRFolios vacio(e.app(), PeticionFolios{"LicDenegadas", marzo4, marzo4});
    vacio.Form_Load();
    bool cerradoPorLaPrueba = false;
    QTimer::singleShot(3000, &vacio, [&] {
        cerradoPorLaPrueba = true;
        vacio.reject();
    });
    // A shown owner window for the modal viewer to sit on.
    QWidget dueno;
    dueno.show();
    VentanasQt().muestraModal(vacio, &dueno);
    EXPECT_FALSE(cerradoPorLaPrueba);
    EXPECT_FALSE(vacio.isVisible());
}

TEST_F(Informe, UnListadoDeVariasPaginasRepiteElEncabezadoYNumeraLasPaginas)
{
    // 140 long names plus SetUp's seven March rows make the 147 rows asserted below.
    QList<Campos> muchas;
    for (int i = 0; i < 140; ++i) {
        muchas << solicitud("10-03-2010", {{"Nombres", QString("NOMBRE %1 CON UN TEXTO LARGO QUE NO CABE EN SU COLUMNA").arg(i)}});
    }
    agrega(muchas);
    const InformeFolios informe = lista("Folios", marzo1, QDate(2010, 3, 31)).informe;
    ASSERT_EQ(informe.filas.cantidad(), 147);

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    // The pagination is computed for this PDF device and page layout; the same device is printed
    // on at the end.
    QPdfWriter dispositivo(&pdf);
    dispositivo.setPageLayout(PaginaInforme());
    const PaginacionFolios paginacion(informe, dispositivo);
    ASSERT_GE(paginacion.paginas(), 3);
    QStringList foliosImpresos;
    QStringList datos;  // every line of every cell, in order
    for (int p = 0; p < paginacion.paginas(); ++p) {
        SCOPED_TRACE(p);
        const ComposicionPagina c = paginacion.compone(p);
        QStringList textos;
        for (const TextoPagina& t : c.textos) {
            textos << t.texto;
            // Nothing leaves the printable width (within a device unit),
            // nothing runs past its box.
            EXPECT_GE(t.caja.left(), 0);
            EXPECT_LE(t.caja.right(), dispositivo.width() + 1);
            EXPECT_LE(t.caja.bottom(), dispositivo.height() + 1);
            if (t.estilo == TextoPagina::Estilo::Dato) {
                datos << t.texto;
                // A data line's width in its printed font, scaled to device units, must fit its
                // box within half a unit, so a long name is wrapped and does not overflow.
                EXPECT_LE(AnchoImpreso(paginacion.letra(t.estilo), t.texto) * paginacion.escala(), t.caja.width() + 0.5)
                    << t.texto.toStdString();
            }
            // Any text shaped like a folio counts as printed. Together they must equal the
            // listing's folios, once each and in row order, so no row is lost or repeated across
            // page breaks.
            if (QRegularExpression("^CA\\d{8}$").match(t.texto).hasMatch()) {
                foliosImpresos << t.texto;
            }
        }
        // The title, subtitle and column headings are repeated on every page, not just the first.
        for (const char* encabezado : {"Listado  Total  de  Folios  Utilizados",
                                       "Informe solicitado a la fecha: 01-03-2010", "Folio", "R.U.T.",
                                       "Clases"}) {
            EXPECT_TRUE(textos.contains(encabezado)) << encabezado;
        }
        EXPECT_TRUE(textos.contains(QString("Página %1 de %2").arg(p + 1).arg(paginacion.paginas())));
        // The record count appears on the last page only.
        EXPECT_EQ(textos.contains("Total de registros: 147"), p == paginacion.paginas() - 1);
    }
    EXPECT_EQ(foliosImpresos, folios(informe));
    // A name too long for its column wraps in it, whole.
    for (int i = 0; i < 140; ++i) {
        // The wrapped pieces are joined with spaces, which restores each name when it breaks only
        // at its spaces.
        EXPECT_TRUE(datos.join(' ').contains(QString("NOMBRE %1 CON UN TEXTO LARGO QUE NO CABE EN SU COLUMNA").arg(i))) << i;
    }
    // Printing the whole report on the same device succeeds.
    EXPECT_TRUE(ImprimeInforme(dispositivo, informe));
}

// The widths measured as the rows were read decide which rows are read
// again to be wrapped: the pages break where they break when every row is
// read and measured.
TEST_F(Informe, LosAnchosMedidosAlLeerCortanLasPaginasComoLeerCadaFila)
{
    QList<Campos> muchas;
    for (int i = 0; i < 120; ++i) {
        // Every seventh row (i % 7 == 3, rows 3, 10, 17 and on) has a name that must wrap, and the
        // states alternate, so the wrapped rows fall unevenly across the pages.
        const bool larga = i % 7 == 3;
        muchas << solicitud("10-03-2010", {{"Nombres", larga ? QString("NOMBRE %1 CON UN TEXTO LARGO QUE NO CABE EN SU COLUMNA").arg(i)
                                                                : QString("ANA %1").arg(i)},
                                           {"Estado", i % 2 ? "Reprobado" : "Ok"}});
    }
    agrega(muchas);
    const InformeFolios medido = lista("Folios", marzo1, QDate(2010, 3, 31)).informe;
    // The rows the listing read carry the widths measured while reading them.
    ASSERT_NE(medido.filas.anchos(), nullptr);
    // A copy whose rows come from a reader with no stored widths, so its pagination must read and
    // measure each row itself. The lambda captures medido's rows by value.
    InformeFolios leido = medido;
    leido.filas = FilasInforme(medido.filas.cantidad(),
                               [filas = medido.filas](const std::vector<qint64>& cuales) { return filas.lee(cuales); });
    ASSERT_EQ(leido.filas.anchos(), nullptr);

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter dispositivo(&pdf);
    dispositivo.setPageLayout(PaginaInforme());
    const PaginacionFolios porAnchos(medido, dispositivo);
    const PaginacionFolios porFilas(leido, dispositivo);
    ASSERT_GE(porAnchos.paginas(), 3);
    // The same page count and, page by page, the same texts in the same order.
    ASSERT_EQ(porAnchos.paginas(), porFilas.paginas());
    for (int p = 0; p < porAnchos.paginas(); ++p) {
        QStringList a;
        QStringList b;
        for (const TextoPagina& t : porAnchos.compone(p).textos) {
            a << t.texto;
        }
        for (const TextoPagina& t : porFilas.compone(p).textos) {
            b << t.texto;
        }
        EXPECT_EQ(a, b) << "página " << p + 1;
    }
}

// Rows whose folio, RUT and state are as wide as those columns hold, the
// longest class list (wider than its column: it wraps at its hyphens), and
// values that carry line breaks.
class InformeAncho : public Informe {
protected:
    void SetUp() override
    {
        // Three rows on 5 May 2011. They hold the widest folio, RUT and state, a state with a
        // trailing space, and names holding "\n" and "\r\n". A folio of another series,
        // "CA00000003", sorts before the others.
        agrega({solicitud("05-05-2011", {{"FolioActual", "CB00000001"},
                                         {"NumeroLicencia", "14.000.000-K"},
                                         {"Estado", "Reprobado "},
                                         {"LicActual", "A1-A2-A3-A4-A5-B-C-D-E-F-A1ant-A2ant"},
                                         {"Nombres", "JUAN\nPABLO"},
                                         {"ApPaterno", "PÉREZ\r\nSOTO"}}),
                solicitud("05-05-2011", {{"FolioActual", "WW88888888"},
                                         {"NumeroLicencia", "88.888.888-8"},
                                         {"Estado", "Eliminado"},
                                         {"LicActual", "Eliminado"}}),
                solicitud("05-05-2011", {{"FolioActual", "CA00000003"}})});
        // Read once in SetUp; every test of this fixture works on this listing.
        informe = lista("Folios", QDate(2011, 5, 5), QDate(2011, 5, 5)).informe;
        ASSERT_EQ(informe.filas.cantidad(), 3);
    }

    // Every value as the listing shows it: whole, on one line.
    const QStringList enteros = {"CB00000001", "14.000.000-K", "Reprobado", "JUAN PABLO",
                                 "PÉREZ SOTO", "WW88888888", "88.888.888-8", "Eliminado",
                                 "CA00000003"};
    // The listing of the three wide rows, filled by SetUp.
    InformeFolios informe;
};

TEST_F(InformeAncho, EnElVisorCadaValorSeVeEnteroYCabeEnSuCelda)
{
    // The viewer draws its pages on images of the zoom's resolution.
    for (const double escala : {0.6, 1.0, 1.37, 2.5}) {
        SCOPED_TRACE(escala);
        // The image matches the page's printable area in points times the zoom, at 72 dpi times
        // the zoom, so one point is escala pixels. At 2.5 that is 72 × 2.5 / 0.0254 ≈ 7086.6 dots
        // per metre, rounded to 7087.
        const QSizeF area = PaginaInforme().paintRect(QPageLayout::Point).size() * escala;
        QImage pagina(area.toSize(), QImage::Format_RGB32);
        const int puntosPorMetro = int(std::lround(escala * 72 / 0.0254));
        pagina.setDotsPerMeterX(puntosPorMetro);
        pagina.setDotsPerMeterY(puntosPorMetro);
        // A QImage carries no page layout, so the report's layout is passed beside it.
        const PaginacionFolios paginacion(informe, pagina, PaginaInforme());
        const ComposicionPagina c = paginacion.compone(0);
        QStringList datos;
        for (const TextoPagina& t : c.textos) {
            if (t.estilo != TextoPagina::Estilo::Dato) {
                continue;
            }
            datos << t.texto;
            // Drawn in the printed typeface at the reference resolution and
            // scaled: as wide at every zoom.
            EXPECT_LE(AnchoImpreso(paginacion.letra(t.estilo), t.texto) * paginacion.escala(),
                      t.caja.width() + HolguraImpresa * paginacion.escala())
                << t.texto.toStdString();
        }
        // Each cleaned value must be a single data text, whole. Only the class list may be split,
        // and joined without separators it reads whole again.
        for (const QString& valor : enteros) {
            EXPECT_TRUE(datos.contains(valor)) << valor.toStdString();
        }
        EXPECT_TRUE(datos.join("").contains(ListaMasLarga));
    }
    // The same listing then goes through the panel and the viewer, and a screenshot is saved;
    // nothing is asserted on it.
    Form_Listados& f = listados("Folios");
    f.control<CajaFecha>("DTP_FechaFolio").setDate(QDate(2011, 5, 5));
    f.control<CajaFecha>("DTP_FechaFolioFin").setDate(QDate(2011, 5, 5));
    e.ventanas->mientrasModal["FormCRFolios"] = [](QWidget& visor) {
        visor.show();
        QCoreApplication::processEvents();
        GuardaCaptura(visor, "FormCRFolios_ancho");
    };
    f.control<QPushButton>("Cmd_AceptaFolio").click();
}

TEST_F(InformeAncho, EnLaImpresionYEnLosPdfCadaValorSaleEnteroEnUnaLinea)
{
    QBuffer guardado;
    guardado.open(QIODevice::WriteOnly);
    // The saved PDF comes from the PDF writer; the printer below is set to 300 dpi.
    ASSERT_TRUE(GuardaPdfInforme(guardado, informe));
    // A printer of coarser resolution than the PDF writer's.
    const QString archivo = QDir(e.carpeta()).filePath("impreso.pdf");
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    // A HighResolution printer writing a PDF file, lowered to 300 dpi and given the report's page
    // layout.
    impresora.setOutputFileName(archivo);
    impresora.setResolution(300);
    impresora.setPageLayout(PaginaInforme());
    ASSERT_TRUE(ImprimeInforme(impresora, informe));
    QFile impreso(archivo);
    ASSERT_TRUE(impreso.open(QIODevice::ReadOnly));
    GuardaDocumentoCaptura(guardado.data(), "listado_ancho.pdf");

    // Both documents must pass the same checks.
    for (const QByteArray& pdf : {guardado.data(), impreso.readAll()}) {
        const DocumentoPdf documento = LeePdf(pdf);
        ASSERT_EQ(documento.paginas, 1);
        QStringList textos;
        // The baselines of the rows, by folio.
        std::map<double, QStringList> renglones;
        for (const TextoPdf& t : documento.textos) {
            textos << t.texto;
            // U+2026 is the ellipsis character; its absence shows that no value was elided.
            EXPECT_FALSE(t.texto.contains(QChar(0x2026))) << t.texto.toStdString();
            // Baselines are keyed by y rounded to two decimals, so texts of one line share a key
            // despite small rounding differences.
            renglones[std::round(t.y * 100) / 100] << t.texto;
        }
        for (const QString& valor : enteros) {
            EXPECT_TRUE(textos.contains(valor)) << valor.toStdString();
        }
        EXPECT_TRUE(textos.join("").contains(ListaMasLarga));
        // Each row's values on one baseline, the rows one below the other.
        double anterior = 0;
        // Each row is found by its folio's baseline, and the rows must descend in folio order,
        // each baseline greater than the one before.
        for (const QString& folio : {"CA00000003", "CB00000001", "WW88888888"}) {  // in folio order
            const auto renglon = std::find_if(renglones.begin(), renglones.end(), [&](const auto& r) {
                return r.second.contains(folio);
            });
            ASSERT_NE(renglon, renglones.end()) << folio.toStdString();
            EXPECT_GT(renglon->first, anterior);
            anterior = renglon->first;
            if (folio == QLatin1String("CB00000001")) {
                for (const char* valor : {"JUAN PABLO", "PÉREZ SOTO", "14.000.000-K", "Reprobado"}) {
                    EXPECT_TRUE(renglon->second.contains(valor)) << valor;
                }
            }
            // A value split into two pieces on one line, or a value missing, would change this
            // count of eight; a wrapped class list's later pieces sit on other baselines.
            EXPECT_EQ(renglon->second.size(), 8) << renglon->second.join(" | ").toStdString();
        }
    }
}

// The longest values the form takes: none is cut in a folio listing or in
// the due list, printed or saved; each wraps inside its cell and its row
// grows.
TEST_F(Informe, LosValoresMasLargosSeEnvuelvenEnSuCeldaSinCortarse)
{
    // A 30-character name, two 20-character surnames, a 50-character address, the widest class
    // list, and a folio of ten W.
    const QStringList valores = {QString::fromUtf8("MARÍA DE LOS ÁNGELES SOLEDAD X"),
                                 QString::fromUtf8("SANTIBÁÑEZ MALDONADO"), "VILLAVICENCIO ORELLA",
                                 QString::fromUtf8("AV. PEDRO DE VALDIVIA 1057 DEPTO 1204 BLOCK B ÑUÑO"),
                                 "A1-A2-A3-A4-A5-B-C-D-E-F-A1ant-A2ant", "WWWWWWWWWW"};
    // FechaProximoControl places the row in the due list for 7 May 2017.
    agrega(solicitud("07-05-2011", {{"FolioActual", valores[5]}, {"Nombres", valores[0]}, {"ApPaterno", valores[1]},
                                    {"ApMaterno", valores[2]},
                                    {"Domicilio", valores[3]}, {"ComunaDomicilio", "SAN PEDRO DE LA PAZ"},
                                    {"LicActual", valores[4]}, {"FechaProximoControl", "07-05-2017"}}));
    // The folio listing shows the names, surnames, classes and folio but not the address; the due
    // list shows all six values.
    const struct {
        const char* modo;
        QDate dia;
        QStringList valores;
    } casos[] = {
        {"Folios", QDate(2011, 5, 7), {valores[0], valores[1], valores[2], valores[4], valores[5]}},
        {"LicPorVencer", QDate(2017, 5, 7), valores},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        const InformeFolios informe = lista(c.modo, c.dia, c.dia).informe;
        ASSERT_EQ(informe.filas.cantidad(), 1);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(GuardaPdfInforme(pdf, informe));
        GuardaDocumentoCaptura(pdf.data(), QString("listado_largo_%1.pdf").arg(c.modo));
        const DocumentoPdf documento = LeePdf(pdf.data());
        QStringList textos;
        std::set<double> renglones;
        for (const TextoPdf& t : documento.textos) {
            textos << t.texto;
            EXPECT_FALSE(t.texto.contains(QChar(0x2026))) << t.texto.toStdString();
            // The set of rounded baselines counts the distinct lines on the page.
            renglones.insert(std::round(t.y * 100) / 100);
        }
        // Spaces are stripped from the joined texts and from the value alike, since a break at a
        // space leaves the pieces without it.
        for (const QString& valor : c.valores) {
            // Every character in its order, wherever a line broke.
            EXPECT_TRUE(textos.join("").remove(' ').contains(QString(valor).remove(' ')))
                << valor.toStdString() << " en " << textos.join(" | ").toStdString();
        }
        // Title, subtitle, headings, the row's lines, the count, the page.
        EXPECT_GE(renglones.size(), 7u);
    }
}

// The class column takes the room of the longest class list the listing
// holds, so that the names keep the rest of the line.
TEST_F(Informe, LaColumnaDeClasesMideLaListaMasLargaDelListado)
{
    const QString nombres = QString::fromUtf8("MARÍA DE LOS ÁNGELES SOLEDAD X");
    // One row with a short class list beside the long name.
    agrega({solicitud("06-05-2011", {{"LicActual", "A2-B"}, {"Nombres", nombres}})});
    const InformeFolios informe = lista("Folios", QDate(2011, 5, 6), QDate(2011, 5, 6)).informe;
    QPdfWriter pdf(QDir(e.carpeta()).filePath("clases.pdf"));
    pdf.setPageLayout(PaginaInforme());
    const PaginacionFolios paginacion(informe, pdf);
    const ComposicionPagina c = paginacion.compone(0);
    QStringList datos;
    for (const TextoPagina& t : c.textos) {
        if (t.estilo == TextoPagina::Estilo::Dato) {
            datos << t.texto;
        }
        // The "A2-B" box must be narrower than the widest possible list in this font on this
        // device, which shows the column is sized by this listing's lists and not by the form's
        // maximum.
        if (t.texto == "A2-B") {
            const QFontMetricsF medidas(paginacion.letra(t.estilo), &pdf);
            EXPECT_LT(t.caja.width(), medidas.horizontalAdvance("A1-A2-A3-A4-A5-B-C-D-E-F-A1ant-A2ant"));
        }
    }
    EXPECT_TRUE(datos.contains("A2-B"));
    // The name is one data text, not wrapped, as the narrow class column leaves it room.
    EXPECT_TRUE(datos.contains(nombres)) << datos.join(" | ").toStdString();
}

TEST_F(Informe, ElVisorPaginaYLlenaLaVentana)
{
    abreVisor(QSize(900, 560), [](FormCRFolios& v) {
        EXPECT_EQ(v.windowTitle(), "Formulario de Roles emitidos");
        const int paginas = v.vista().pageCount();
        EXPECT_GE(paginas, 2);
        // The report view fills the whole window, and the resize to 900 × 560 holds.
        EXPECT_EQ(v.CRViewer1().geometry(), v.rect());
        EXPECT_EQ(v.size(), QSize(900, 560));
        // Cmd_Ultima jumps to the last page. Pages count from 1, so currentPage equals pageCount.
        v.findChild<QAction*>("Cmd_Ultima")->trigger();
        EXPECT_EQ(v.vista().currentPage(), paginas);
    });
}

TEST_F(Informe, ElVisorAbreAlAnchoDePaginaYSeCierraConSalirOConEscape)
{
    // Two ways out: the Salir button, and Escape pressed on the view. Each runs through its own
    // abreVisor call, which adds another sixty rows.
    const std::function<void(FormCRFolios&)> cierres[] = {
        [](FormCRFolios& v) { v.control<QPushButton>("Cmd_Salir").click(); },
        [](FormCRFolios& v) { QTest::keyClick(&v.vista(), Qt::Key_Escape); },
    };
    for (const auto& cierra : cierres) {
        abreVisor(QSize(1100, 700), [&](FormCRFolios& v) {
            EXPECT_EQ(v.control<QPushButton>("Cmd_Salir").text(), "Salir");
            // The page as wide as the view, less its margins, and no wider.
            const int vista = v.vista().viewport()->width();
            // At opening, the 1100-wide window shows the page at the viewport's width less 24,
            // within one pixel.
            EXPECT_NEAR(v.vista().tamanoPagina().width(), vista - 24, 1);
            cierra(v);
            EXPECT_FALSE(v.isVisible());
        });
    }
}

// The keys and the wheel of a document viewer: Home and End go to the first
// and last page, Ctrl with plus or minus (or "=", plus without Shift) and
// Ctrl with the wheel zoom, wherever the focus is.
TEST_F(Informe, ElVisorPaginaConInicioYFinYAcercaConCtrlYLaRueda)
{
    abreVisor(QSize(1100, 700), [](FormCRFolios& v) {
        VistaInforme& vista = v.vista();
        const int paginas = vista.pageCount();
        ASSERT_GE(paginas, 2);
        QTest::keyClick(&vista, Qt::Key_End);
        EXPECT_EQ(vista.currentPage(), paginas);
        EXPECT_EQ(v.control<QLabel>("Label_Pagina").text(), QString("Página %1 de %1").arg(paginas));
        // Home is sent to the Salir button instead of the view, and it still returns to page 1.
        QTest::keyClick(&v.control<QPushButton>("Cmd_Salir"), Qt::Key_Home);
        EXPECT_EQ(vista.currentPage(), 1);
        // The page's drawn width measures the zoom: wider means zoomed in.
        const auto ancho = [&] { return vista.tamanoPagina().width(); };
        const struct {
            Qt::Key tecla;
            Qt::KeyboardModifiers modificadores;
            bool acerca;
        } teclas[] = {
            {Qt::Key_Plus, Qt::ControlModifier, true},
            {Qt::Key_Minus, Qt::ControlModifier, false},
            {Qt::Key_Equal, Qt::ControlModifier, true},
            {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, true},
            {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, false},
        };
        // Each key must change the width in its expected direction. The second check catches a key
        // that does nothing, which would still pass the first check when acerca is false.
        for (const auto& t : teclas) {
            const double antes = ancho();
            QTest::keyClick(&vista, t.tecla, t.modificadores);
            EXPECT_EQ(ancho() > antes, t.acerca) << t.tecla;
            EXPECT_NE(ancho(), antes) << t.tecla;
        }
        for (const int giro : {120, -120}) {
            const double antes = ancho();
            const QPoint centro = vista.viewport()->rect().center();
            // One wheel notch (an angle delta of 120, in eighths of a degree) up or down, with
            // Ctrl held, at the viewport's centre, sent straight to the viewport.
            QWheelEvent rueda(centro, vista.viewport()->mapToGlobal(centro), QPoint(), QPoint(0, giro), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(vista.viewport(), &rueda);
            EXPECT_EQ(ancho() > antes, giro > 0) << giro;
        }
    });
}

// Every page command is in sight at the size the viewer opens at, none
// behind the tool bar's arrow.
TEST_F(Informe, ElVisorAbreConTodaLaBarraALaVista)
{
    abreVisor(QSize(), [](FormCRFolios& v) {
        const auto* barra = v.findChild<QToolBar*>("BarraInforme");
        ASSERT_TRUE(barra);
        // An action pushed behind the tool bar's extension arrow has no visible widget, or one
        // outside the bar's rect. Both are checked for every action except separators.
        for (QAction* accion : barra->actions()) {
            if (accion->isSeparator()) {
                continue;
            }
            const QWidget* boton = barra->widgetForAction(accion);
            ASSERT_TRUE(boton) << accion->objectName().toStdString();
            EXPECT_TRUE(boton->isVisible()) << accion->objectName().toStdString();
            EXPECT_TRUE(barra->rect().contains(boton->geometry())) << accion->objectName().toStdString();
        }
        GuardaCaptura(v, "FormCRFolios_abierto");
    });
}

TEST_F(Informe, ImprimirYGuardarNuncaQuedanTrasLaFlechaDeLaBarra)
{
    abreVisor(QSize(1100, 700), [&](FormCRFolios& v) {
        // Shrunk to the smallest size the window allows, then events are run so the layout
        // settles.
        v.resize(v.minimumSize());
        QCoreApplication::processEvents();
        for (const char* nombre : {"Cmd_Imprimir", "Cmd_GuardarPdf", "Cmd_GuardarCsv", "Cmd_GuardarExcel", "Cmd_Salir"}) {
            const auto* boton = v.findChild<QAbstractButton*>(nombre);
            ASSERT_TRUE(boton) << nombre;
            EXPECT_TRUE(boton->isVisible()) << nombre;
            // No button is squeezed below its preferred width, and each lies wholly inside the
            // window.
            EXPECT_GE(boton->width(), boton->sizeHint().width()) << nombre;
            EXPECT_TRUE(v.rect().contains(QRect(boton->mapTo(&v, QPoint()), boton->size()))) << nombre;
        }
        GuardaCaptura(v, "FormCRFolios_minimo");
    });
}

TEST_F(Informe, GuardarCsvPdfYExcel)
{
    // A name with a pair of double quotes and a comma, to exercise CSV quoting.
    agrega(solicitud("03-03-2010", {{"Nombres", "MARÍA \"JOSÉ\", DE LA O"}}));
    // On 3 March only this new row, folio 10, is granted; folios 4 and 5 of that day are cancelled
    // and deleted.
    Form_Listados& f = listados("LicOtorgadas");
    f.control<CajaFecha>("DTP_FechaFolio").setDate(QDate(2010, 3, 3));
    f.control<CajaFecha>("DTP_FechaFolioFin").setDate(QDate(2010, 3, 3));
    const QString csv = QDir(e.carpeta()).filePath("listado.csv");
    const QString pdf = QDir(e.carpeta()).filePath("listado.pdf");
    const QString xlsx = QDir(e.carpeta()).filePath("listado.xlsx");
    QStringList estados;
    e.ventanas->mientrasModal["FormCRFolios"] = [&](QWidget& w) {
        auto& v = static_cast<FormCRFolios&>(w);
        // Each save says where it went, on the viewer's status line.
        EXPECT_TRUE(v.guardaCsv(csv));
        // The status label is read after each save, since the next save replaces its text.
        estados << v.control<QLabel>("Label_Estado").text();
        EXPECT_TRUE(v.guardaPdf(pdf));
        estados << v.control<QLabel>("Label_Estado").text();
        EXPECT_TRUE(v.guardaExcel(xlsx));
        estados << v.control<QLabel>("Label_Estado").text();
        // Each of the three failing saves below must raise one critical box: Excel to a folder,
        // CSV to a folder that does not exist, PDF to the database's file or to a folder.
        e.mensajes->esperaCriticos(3);
        EXPECT_FALSE(v.guardaExcel(e.carpeta()));
        EXPECT_FALSE(v.guardaCsv(QDir(e.carpeta()).filePath("no/existe/listado.csv")));
        // The database's own file is never a listing's destination.
        if (e.origen().motor == OrigenDatos::Motor::SQLite) {
            EXPECT_FALSE(v.guardaPdf(e.origen().ruta + "-wal"));
        } else {
            EXPECT_FALSE(v.guardaPdf(e.carpeta()));
        }
    };
    f.control<QPushButton>("Cmd_AceptaFolio").click();
    // Marked as UTF-8, as the office's spreadsheet program reads it right.
    QFile archivo(csv);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The expected file: a UTF-8 byte order mark, the header of field names, then the row, with
    // the field holding a comma quoted and its quotes doubled.
    EXPECT_EQ(archivo.readAll(),
              "\xEF\xBB\xBF" +
                  QString("NumeroLicencia,Nombres,ApPaterno,ApMaterno,LicActual,FechaActual,FolioActual,Estado\n"
                          "10.000.000-8,\"MARÍA \"\"JOSÉ\"\", DE LA O\",PÉREZ,SOTO,B,03-03-2010,CA00000010,Ok\n")
                      .toUtf8());
    EXPECT_EQ(estados, QStringList({"Guardado en " + QDir::toNativeSeparators(csv),
                                    "Guardado en " + QDir::toNativeSeparators(pdf),
                                    "Guardado en " + QDir::toNativeSeparators(xlsx)}));
    QFile documento(pdf);
    ASSERT_TRUE(documento.open(QIODevice::ReadOnly));
    EXPECT_TRUE(documento.readAll().startsWith("%PDF-"));
    const PlanillaLeida planilla = LeePlanilla(xlsx);
    ASSERT_TRUE(planilla.error.isEmpty()) << planilla.error.toStdString();
    // Row 1 follows the header row 0. Text cells read with a "t:" prefix and the date cell with
    // "f:".
    EXPECT_EQ(planilla.filas.value(1), QStringList({"t:10.000.000-8", "t:MARÍA \"JOSÉ\", DE LA O", "t:PÉREZ",
                                                   "t:SOTO", "t:B", "f:03-03-2010", "t:CA00000010", "t:Ok"}));
    // The boxes come in the order of the failures, Excel then CSV; the third, the PDF's, is only
    // counted.
    ASSERT_EQ(e.mensajes->cajas.size(), 3u);
    EXPECT_EQ(e.mensajes->cajas[0].titulo, "Guardar Excel");
    EXPECT_EQ(e.mensajes->cajas[1].titulo, "Guardar CSV");
    EXPECT_EQ(e.mensajes->cajas[1].icono, Icono::Critico);
}

}  // namespace

// A spreadsheet is first made whole in the temporary folder. When that
// folder is full, the clerk is told so and the earlier file stays.
TEST_F(Informe, UnaPlanillaSinLugarEnLaCarpetaTemporalLoDiceYDejaLaAnterior)
{
    DiscoLleno disco(4096);
    if (!disco.montado()) {
        GTEST_SKIP() << "llenar un disco de prueba requiere montar un tmpfs (root)";
    }
    agrega(solicitud("03-03-2010"));
    Form_Listados& f = listados("LicOtorgadas");
    f.control<CajaFecha>("DTP_FechaFolio").setDate(QDate(2010, 3, 3));
    f.control<CajaFecha>("DTP_FechaFolioFin").setDate(QDate(2010, 3, 3));
    const QString xlsx = QDir(e.carpeta()).filePath("listado.xlsx");
    // A previous spreadsheet at the destination, whose bytes must survive the failed save.
    const QByteArray anterior = "la planilla de ayer";
    {
        QFile archivo(xlsx);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly) && archivo.write(anterior) == anterior.size());
    }
    e.ventanas->mientrasModal["FormCRFolios"] = [&](QWidget& w) {
        // TMPDIR points at the full disk only for this save and is restored after it, so the
        // failure comes from preparing the file in the temporary folder. One critical box is
        // expected.
        e.mensajes->esperaCriticos(1);
        const QByteArray temporal = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(disco.ruta(".")));
        EXPECT_FALSE(static_cast<FormCRFolios&>(w).guardaExcel(xlsx));
        qputenv("TMPDIR", temporal);
    };
    f.control<QPushButton>("Cmd_AceptaFolio").click();
    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    // The message names the destination with native separators.
    EXPECT_EQ(e.mensajes->cajas[0].texto,
              QStringLiteral("No fue posible guardar el archivo %1: no fue posible preparar el documento")
                  .arg(QDir::toNativeSeparators(xlsx)));
    QFile archivo(xlsx);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The earlier file is unchanged, byte for byte.
    EXPECT_EQ(archivo.readAll(), anterior);
}
