/*
 * Tests DibujaSolicitud and DibujaNumerosSolicitud against SuperficieGrabadora, a surface that
 * records each text drawn with its place, size and font, along with a log of operations. The table
 * SolicitudCompleta lists each item's number, place in centimetres, point size and text for the
 * application from solicitud_completa.h, in print order. numeroEn names a text by its position,
 * and datosImpresos regroups continuation lines under their item. textoDe and numerosImpresos read
 * items back by number. Each test copies solicitudCompleta, changes a few fields, prints it and
 * compares items by number.
 */
#include "plataforma/medidas_impresion.h"
#include "impresion/solicitud_impresa.h"
#include "prueba.h"
#include "solicitud_completa.h"
#include "superficie_grabadora.h"

#include <QRegularExpression>
#include <functional>

namespace {

// One row of the table. numero names the item across tests: digits, or M, T or P with a digit for
// the three exam rows. x and y give its place in cm, tamano its point size, and texto its UTF-8
// text.
struct Esperado {
    const char* numero;
    double x;
    double y;
    double tamano;
    const char* texto;
};

// One full application as the valued form shows it, in print order.
const Esperado SolicitudCompleta[] = {
    {"1", 12.0, 1.02, 12, "Pelvarin"},
    {"2", 14.7, 1.4, 8, "10-12-2026"},
    {"3", 8.5, 1.7, 8, "Folio Registrado:   CA04354520"},
    {"4", 3.9, 2.41, 8, "09.507.357-7"},
    {"5", 10.2, 2.41, 8, "15-03-1980"},
    {"6", 2.5, 2.85, 8, "JUAN ANDRÉS"},
    {"7", 4.9, 3.21, 8, "PÉREZ O'HIGGINS"},
    {"8", 2.3, 4.12, 8, "09.507.357-7"},
    {"9", 5.9, 4.1, 8, "B A2"},
    {"10", 9.7, 4.12, 8, "01-02-2000"},
    {"11", 14.7, 4.12, 8, "05-06-2020"},
    {"12", 17.9, 4.12, 8, "05-06-2032"},
    {"13", 3.3, 4.57, 8, "RENUEVA EN PLAZO"},
    {"14", 2.25, 5.4, 8, "ÑUÑOA"},
    {"15", 11.25, 5.4, 8, "AVENIDA LIBERTADOR BERNARDO O'HIGGINS 1234 DEPTO 5"},
    {"16", 18.1, 7.55, 8, "76.543.210-K"},
    {"17", 3.3, 7.9, 8, "ABC123"},
    {"18", 9.0, 7.9, 8, "20-11-2026"},
    {"19", 14.3, 7.9, 8, "TRANSPORTE DE PASAJEROS Y CARGA"},
    {"20", 10.9, 9.3, 8, "        REVISAR DOCUMENTOS"},
    {"21", 10.9, 9.6, 8, "  "},
    {"22", 6.8, 10.09, 8, " B A2"},
    {"23", 7.3, 10.52, 8, "09.507.357-7"},
    {"24", 14.0, 10.7, 8, "1-2"},
    {"25", 7.3, 10.94, 8, "PELVARIN"},
    {"26", 6.4, 11.39, 7, "JUAN ANDRÉS"},
    {"27", 6.7, 11.85, 7, "PÉREZ O'HIGGINS"},
    {"28", 6.7, 12.25, 6, "AVENIDA LIBERTADOR BERNARDO O'HIGGI"},
    {"29", 11.38, 12.4, 8, "MARÍA LÓPEZ              "},
    {"30", 7.9, 12.6, 8, "05-06-2020"},
    {"31", 7.9, 13.06, 8, "05-06-2032"},
    {"32", 6.7, 14.22, 12, "PELVARIN"},
    {"33", 14.9, 14.72, 8, "10-12-2026"},
    {"34", 8.5, 15.79, 8, "Folio Registrado:   CA04354520"},
    {"35", 2.4, 15.825, 8, "Usuario: jperez         "},
    {"36", 2.4, 16.48, 8, "JUAN ANDRÉS"},
    {"37", 5.0, 16.87, 8, "PÉREZ O'HIGGINS"},
    {"38", 3.1, 17.28, 8, "AVENIDA LIBERTADOR BERNARDO O'HIGGINS 1234 DEPTO 5"},
    {"39", 2.5, 17.71, 8, "ÑUÑOA"},
    {"40", 9.41, 17.69, 8, "09.507.357-7"},
    {"41", 12.2, 17.69, 8, "15-03-1980"},
    {"42", 4.0, 18.1, 8, "09.507.357-7"},
    {"43", 7.1, 18.1, 8, " B A1a"},
    {"44", 10.0, 18.1, 8, "CONCEPCIÓN"},
    {"45", 3.9, 18.52, 8, "05-06-2014"},
    {"46", 8.3, 18.52, 8, "05-06-2020"},
    {"47", 3.2, 19.01, 8, "1"},
    {"48", 3.4, 19.37, 8, "09.507.357-7"},
    {"49", 7.3, 19.37, 8, " B A2"},
    {"50", 4.47, 19.8, 8, "12345678901"},
    {"51", 7.3, 19.8, 8, "01-12-2026"},
    {"52", 3.8, 20.28, 8, "01-02-2000"},
    {"53", 8.2, 20.28, 8, "05-06-2020"},
    {"54", 13.9, 20.28, 8, "05-06-2032"},
    {"55", 3.0, 20.67, 8, "1-2"},
    {"56", 5.4, 21.48, 8, "ESCUELA DE CONDUCTORES DEL SUR"},
    {"57", 13.0, 21.48, 8, "76.543.210-K"},
    {"58", 3.3, 21.9, 8, "ABC123"},
    {"59", 8.9, 21.9, 8, "20-11-2026"},
    {"60", 13.0, 21.9, 8, "TRANSPORTE DE PASAJERO"},
    {"M1", 2.2, 22.8, 8, "Aprobado"},
    {"M2", 7.1, 22.8, 8, "09-12-2026"},
    {"M3", 12.9, 22.8, 8, "DRA. ANA MUÑOZ GONZÁLE"},
    {"T1", 2.2, 23.21, 8, "Reprobado"},
    {"T2", 7.1, 23.21, 8, "09-12-2026"},
    {"T3", 12.9, 23.21, 8, "PEDRO SOTO"},
    {"P1", 2.2, 23.61, 8, "Aprobado"},
    {"P2", 7.1, 23.61, 8, "10-12-2026"},
    {"P3", 12.9, 23.61, 8, "LUIS PAZ"},
    {"61", 2.9, 24.14, 8, "BUEN DESEMPEÑO"},
    {"62", 2.0, 26.01, 8, "MARÍA LÓPEZ              "},
};

// The number of the item printed at a text's position.
QString numeroEn(const SuperficieGrabadora::TextoImpreso& t)
{
    // Matches on the exact position, so a text gets a number only when it sits where a table row
    // does. The lower lines of a wrapped value match no row.
    for (const Esperado& e : SolicitudCompleta) {
        if (qFuzzyCompare(e.x, t.x) && qFuzzyCompare(e.y, t.y)) {
            return e.numero;
        }
    }
    // A "?" text becomes a continuation in datosImpresos when it sits under the previous item;
    // otherwise it stands as an unnamed item of its own.
    return "?";
}

// An item as printed: a value too long for its room goes on in lines
// below its first, at the same left edge.
struct DatoImpreso {
    QString numero;
    std::vector<SuperficieGrabadora::TextoImpreso> lineas;
    // Joins the lines with one blank, so a value wrapped at its blanks reads back as the whole
    // value.
    QString texto() const
    {
        QStringList partes;
        for (const auto& l : lineas) {
            partes << l.texto;
        }
        return partes.join(' ');
    }
};

std::vector<DatoImpreso> datosImpresos(const SuperficieGrabadora& s)
{
    std::vector<DatoImpreso> datos;
    for (const auto& t : s.textos) {
        const QString numero = numeroEn(t);
        // A text continues the previous item only if it has no number, an item exists before it,
        // it shares the left edge of that item's last line and lies lower. Anything else starts a
        // new item.
        if (numero == "?" && !datos.empty() && qFuzzyCompare(datos.back().lineas.back().x, t.x) &&
            t.y > datos.back().lineas.back().y) {
            datos.back().lineas.push_back(t);
        } else {
            datos.push_back({numero, {t}});
        }
    }
    return datos;
}

QStringList numerosImpresos(const SuperficieGrabadora& s)
{
    QStringList numeros;
    for (const DatoImpreso& d : datosImpresos(s)) {
        numeros << d.numero;
    }
    return numeros;
}

QStringList todosMenos(const QStringList& faltan)
{
    QStringList numeros;
    // Keeps the table's order, so comparing with numerosImpresos also checks the order in which
    // items print.
    for (const Esperado& e : SolicitudCompleta) {
        if (!faltan.contains(e.numero)) {
            numeros << e.numero;
        }
    }
    return numeros;
}

QStringList rango(const char* letra, int desde, int hasta)
{
    QStringList numeros;
    // For example, rango("T", 1, 3) gives T1, T2, T3; when desde is greater than hasta the list is
    // empty.
    for (int i = desde; i <= hasta; ++i) {
        numeros << QString("%1%2").arg(letra).arg(i);
    }
    return numeros;
}

// The text printed as item `numero`, its lines joined.
QString textoDe(const SuperficieGrabadora& s, const QString& numero)
{
    // Takes the first item with that number. "<no impreso>" is returned when nothing prints as
    // that item, so a missing item fails any comparison visibly.
    for (const DatoImpreso& d : datosImpresos(s)) {
        if (d.numero == numero) {
            return d.texto();
        }
    }
    return "<no impreso>";
}

SuperficieGrabadora imprime(const DatosSolicitud& d, const Desplazamiento& desplazamiento = {})
{
    // Uses a fresh surface on each call, so a test reads only its own texts. The default
    // displacement is the baseline that ElDesplazamientoMueveCadaDato compares against.
    SuperficieGrabadora s;
    DibujaSolicitud(s, d, desplazamiento);
    return s;
}

}  // namespace

TEST(SolicitudImpresa, CadaDatoEnSuLugarConSuTamanoYTexto)
{
    const SuperficieGrabadora s = imprime(solicitudCompleta());
    // The count must match before the loop indexes the table by the surface's texts.
    ASSERT_EQ(s.textos.size(), std::size(SolicitudCompleta));
    for (size_t i = 0; i < s.textos.size(); ++i) {
        const Esperado& e = SolicitudCompleta[i];
        const auto& t = s.textos[i];
        SCOPED_TRACE(e.numero);
        EXPECT_DOUBLE_EQ(t.x, e.x);
        EXPECT_DOUBLE_EQ(t.y, e.y);
        EXPECT_EQ(t.tamano, e.tamano);
        EXPECT_EQ(t.fuente, FamiliaImpresa());
        EXPECT_EQ(t.texto, QString::fromUtf8(e.texto));
        // Only item 3, the top folio line at 8.5, 1.7, records 65; every other text records 0.
        EXPECT_EQ(t.avance, QLatin1String(e.numero) == "3" ? 65 : 0);
    }
    // Settings first; the size changes only where the layout's size does.
    EXPECT_EQ(s.operaciones.mid(0, 6), QStringList({"origen 0 0", "unidad cm", "fuente " + FamiliaImpresa(),
                                                    "papel carta", "orientacion vertical", "tamano 12"}));
    // The sizes run 12 for item 1, 8 for items 2–25, 7 for 26–27, 6 for 28, 8 for 29–31, 12 for 32
    // and 8 for the rest. That gives seven changes, one wherever the size differs from the
    // previous text's.
    EXPECT_EQ(s.operaciones.filter(QRegularExpression("^tamano ")),
              QStringList({"tamano 12", "tamano 8", "tamano 7", "tamano 6", "tamano 8", "tamano 12",
                           "tamano 8"}));
    EXPECT_EQ(s.operaciones.last(), "fin documento");
    EXPECT_EQ(s.documentosTerminados, 1);
}

TEST(SolicitudImpresa, BloquesQueSeImprimenSoloAVeces)
{
    // Items 16–19 and 56–60 form the school block in both halves of the sheet.
    const QStringList escuela = QStringList{"16", "17", "18", "19", "56", "57", "58", "59", "60"};
    const QStringList examenesCursados = rango("T", 1, 3) + rango("P", 1, 3);
    // Each case changes a copy of the full application and lists the items that must then be
    // missing. A two-character certificate drops the school block, while three characters keep it,
    // even "  X", so blanks count toward the length. Clearing the previous commune drops items
    // 42–47 although the previous classes remain.
    const struct {
        const char* caso;
        std::function<void(DatosSolicitud&)> cambia;
        QStringList faltan;
    } casos[] = {
        {"certificado de 2 caracteres", [](DatosSolicitud& d) { d.certificadoEscuela = "AB"; }, escuela},
        {"certificado de 3 caracteres", [](DatosSolicitud& d) { d.certificadoEscuela = "ABC"; }, {}},
        {"certificado de 2 blancos y una letra", [](DatosSolicitud& d) { d.certificadoEscuela = "  X"; }, {}},
        {"sin comuna anterior, con clases anteriores",
         [](DatosSolicitud& d) { d.comunaAnterior.clear(); },
         {"42", "43", "44", "45", "46", "47"}},
        {"control con solo B",
         [](DatosSolicitud& d) {
             // With examenControl, rows T1 to P3 are dropped when the current classes are only B
             // or none. They stay with B plus A2Ant or with A3. The last case shows that without
             // examenControl, only B still prints them.
             d.examenControl = true;
             d.clases = clasesCon({B});
         },
         examenesCursados},
        {"control con B y A2 Ant",
         [](DatosSolicitud& d) {
             d.examenControl = true;
             d.clases = clasesCon({B, A2Ant});
         },
         {}},
        {"control con A3", [](DatosSolicitud& d) {
             d.examenControl = true;
             d.clases = clasesCon({A3});
         }, {}},
        {"control sin clases",
         [](DatosSolicitud& d) {
             d.examenControl = true;
             d.clases = {};
         },
         examenesCursados},
        {"sin control, solo B", [](DatosSolicitud& d) { d.clases = clasesCon({B}); }, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        DatosSolicitud d = solicitudCompleta();
        caso.cambia(d);
        // Compares the whole ordered list, so an extra item fails as well as a missing one.
        EXPECT_EQ(numerosImpresos(imprime(d)), todosMenos(caso.faltan));
    }
}

TEST(SolicitudImpresa, ListasDeClases)
{
    // Classes print in enum order, not list order: {A1Ant, F, A1} gives "A1 F A1". Items 22 and 49
    // add a leading blank. Item 43, the previous classes, prints A1Ant and A2Ant as A1a and A2a.
    // An empty set prints an empty text, not "<no impreso>".
    const struct {
        ClasesImpresas actuales;
        ClasesImpresas anteriores;
        const char* recortada;  // item 9
        const char* lista;      // items 22 and 49
        const char* anterior;   // item 43
    } casos[] = {
        {{}, clasesCon({B}), "", "", " B"},
        {clasesCon({B, A2Ant}), {}, "B A2", " B A2", ""},
        {clasesCon({A1Ant, F, A1}), clasesCon({A2Ant, C, A1Ant}), "A1 F A1", " A1 F A1", " C A1a A2a"},
        {clasesCon({A1, A2, A3, A4, A5, B, C, D, E, F, A1Ant, A2Ant}),
         clasesCon({A1, A2, A3, A4, A5, B, C, D, E, F, A1Ant, A2Ant}), "A1 A2 A3 A4 A5 B C D E F A1 A2",
         " A1 A2 A3 A4 A5 B C D E F A1 A2", " A1 A2 A3 A4 A5 B C D E F A1a A2a"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.lista);
        DatosSolicitud d = solicitudCompleta();
        d.clases = caso.actuales;
        d.clasesAnteriores = caso.anteriores;
        const SuperficieGrabadora s = imprime(d);
        EXPECT_EQ(textoDe(s, "9"), caso.recortada);
        EXPECT_EQ(textoDe(s, "22"), caso.lista);
        EXPECT_EQ(textoDe(s, "49"), caso.lista);
        EXPECT_EQ(textoDe(s, "43"), caso.anterior);
    }
}

// The longest values the form takes: a value that would reach the next item
// on its line, or the sheet's edge, prints smaller, down to 5 points, and
// goes on below only when even that is too wide. Nothing is cut.
TEST(SolicitudImpresa, UnValorLargoSeAchicaSinAlcanzarAlSiguienteDato)
{
    // AnchoImpreso's widths are divided by this, about 28.35, to be added to xTexto in cm.
    constexpr double PuntosPorCm = 72 / 2.54;
    const QString escuela100 = QString::fromUtf8(
        "ESCUELA DE CONDUCTORES PROFESIONALES Y DE OPERADORES DE MAQUINARIA PESADA DEL BIOBÍO Y ÑUBLE LTDA");
    const QString domicilio50 = QString::fromUtf8("AV. PEDRO DE VALDIVIA 1057 DEPTO 1204 BLOCK B ÑUÑO");
    const QString especialidad43 = "TRANSPORTE DE PASAJEROS Y CARGA PELIGROSA A";
    const struct {
        const char* caso;
        std::function<void(DatosSolicitud&)> cambia;
        const char* numero;  // the item the case is about
        QString valor;       // as it prints, whole
        bool enUnaLinea;
    } casos[] = {
        {"la escuela del folio CA04354544 de la demo",
         [](DatosSolicitud& d) {
             // Item 56 must hold this name on one line, at whatever size it shrinks to.
             d.escuelaNombre = QString::fromUtf8("ESCUELA DE CONDUCTORES PROFESIONALES DEL BIOBÍO LTDA.");
             d.rutEscuela = "76.123.456-0";
         },
         "56", QString::fromUtf8("ESCUELA DE CONDUCTORES PROFESIONALES DEL BIOBÍO LTDA."), true},
        {"una escuela de 100 caracteres", [&](DatosSolicitud& d) { d.escuelaNombre = escuela100; }, "56",
         escuela100, false},
        {"todas las clases", [](DatosSolicitud& d) { d.clases = clasesCon({A1, A2, A3, A4, A5, B, C, D, E, F, A1Ant, A2Ant}); },
         "9", "A1 A2 A3 A4 A5 B C D E F A1 A2", true},
        {"un domicilio de 50 caracteres", [&](DatosSolicitud& d) { d.domicilio = domicilio50; }, "28",
         domicilio50.left(35), true},
        {"una especialidad de 43 caracteres", [&](DatosSolicitud& d) { d.especialidad = especialidad43; }, "19",
         especialidad43, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        DatosSolicitud d = solicitudCompleta();
        caso.cambia(d);
        // The item under test is found by number among the regrouped items, so a wrapped value is
        // checked whole.
        const std::vector<DatoImpreso> datos = datosImpresos(imprime(d));
        const auto dato = std::find_if(datos.begin(), datos.end(), [&](const DatoImpreso& i) { return i.numero == caso.numero; });
        ASSERT_NE(dato, datos.end());
        EXPECT_EQ(dato->texto(), caso.valor);
        // Only the 100-character school name is expected to wrap; every other case stays on one
        // line.
        EXPECT_EQ(dato->lineas.size() == 1, caso.enUnaLinea);
        // A line's right end in cm is its xTexto plus the width of its text without trailing
        // blanks, at its own size. The padding of the signature does not count.
        const auto fin = [](const SuperficieGrabadora::TextoImpreso& t) {
            return t.xTexto + AnchoImpreso(FuenteImpresa(t.tamano), QString(t.texto).remove(QRegularExpression(" +$"))) /
                                  PuntosPorCm;
        };
        for (const DatoImpreso& a : datos) {
            for (const auto& linea : a.lineas) {
                SCOPED_TRACE(a.numero.toStdString());
                // Every line of every item, not only the one the case changes, must be at least 5
                // points and end within 20.3 cm.
                EXPECT_GE(linea.tamano, 5);
                EXPECT_LE(fin(linea), 20.3);
                for (const DatoImpreso& b : datos) {
                    const auto& siguiente = b.lineas.front();
                    // An item counts as next on the line when its first line is within 0.25 cm of
                    // this item's first line, starts further right and is not blank. Item 21's "
                    // " takes no room. Wrapped lines are checked against items beside the value's
                    // first line.
                    if (std::abs(siguiente.yTexto - a.lineas.front().yTexto) < 0.25 &&
                        siguiente.xTexto > linea.xTexto && !siguiente.texto.trimmed().isEmpty()) {
                        EXPECT_LT(fin(linea), siguiente.xTexto) << b.numero.toStdString();
                    }
                }
            }
        }
    }
}

// Observations are centred in 35 columns with the half rounded to even. Twenty characters leave
// 15, so 7.5 rounds to 8. The table's "REVISAR DOCUMENTOS" has 18 characters, which gives 8.5 and
// so 8 blanks. A blank or empty observation prints unchanged.
TEST(SolicitudImpresa, ObservacionesCentradasConMitadesAlPar)
{
    const struct {
        QString observacion;
        int blancos;  // before the trimmed text; -1: printed unchanged
    } casos[] = {
        {QString(20, 'A'), 8},  // 7.5
        {QString(22, 'B'), 6},  // 6.5
        {QString(33, 'C'), 1},
        {QString(35, 'D'), 0},
        {QString(32, 'E'), 2},  // 1.5
        {QString(34, 'F'), 0},  // 0.5
        {"  CON BLANCOS ", 12},
        {"   ", -1},
        {"", -1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.observacion.toStdString());
        DatosSolicitud d = solicitudCompleta();
        d.obs1 = caso.observacion;
        d.obs2 = caso.observacion;
        // The text is trimmed before centring: "  CON BLANCOS " has 11 characters, so it gets 12
        // blanks.
        const QString esperado = caso.blancos < 0
                                     ? caso.observacion
                                     : QString(caso.blancos, ' ') + caso.observacion.trimmed();
        const SuperficieGrabadora s = imprime(d);
        EXPECT_EQ(textoDe(s, "20"), esperado);
        EXPECT_EQ(textoDe(s, "21"), esperado);
    }
}

TEST(SolicitudImpresa, PrimeraVezEnLugarDelUltimoControl)
{
    DatosSolicitud d = solicitudCompleta();
    // The last-control date prints in three places, items 11, 30 and 53, and each shows "Primera
    // vez". The next control, item 12, keeps its date.
    d.primeraVez = true;
    const SuperficieGrabadora s = imprime(d);
    for (const char* numero : {"11", "30", "53"}) {
        EXPECT_EQ(textoDe(s, numero), "Primera vez") << numero;
    }
    EXPECT_EQ(textoDe(s, "12"), "05-06-2032");
}

TEST(SolicitudImpresa, ExamenMedicoReprobado)
{
    DatosSolicitud d = solicitudCompleta();
    // Only M1 changes; the date and the name, cut to 22 characters, still print.
    d.medico.aprobado = false;
    const SuperficieGrabadora s = imprime(d);
    EXPECT_EQ(textoDe(s, "M1"), "Reprobado");
    EXPECT_EQ(textoDe(s, "M2"), "09-12-2026");
    EXPECT_EQ(textoDe(s, "M3"), "DRA. ANA MUÑOZ GONZÁLE");
}

TEST(SolicitudImpresa, ElDesplazamientoMueveCadaDato)
{
    const SuperficieGrabadora sin = imprime(solicitudCompleta());
    const struct {
        Desplazamiento mm;
    } casos[] = {{{2.5, -1.5}}, {{-20, 20}}, {{0, 7}}};
    for (const auto& caso : casos) {
        // The displacement is in millimetres and each text moves by a tenth of it in cm. Texts and
        // their order are unchanged, including with negative and large moves, so the table's index
        // still names each text.
        const SuperficieGrabadora con = imprime(solicitudCompleta(), caso.mm);
        ASSERT_EQ(con.textos.size(), sin.textos.size());
        for (size_t i = 0; i < con.textos.size(); ++i) {
            SCOPED_TRACE(SolicitudCompleta[i].numero);
            EXPECT_EQ(con.textos[i].texto, sin.textos[i].texto);
            EXPECT_NEAR(con.textos[i].x, sin.textos[i].x + caso.mm.horizontalMm / 10, 1e-9);
            EXPECT_NEAR(con.textos[i].y, sin.textos[i].y + caso.mm.verticalMm / 10, 1e-9);
        }
    }
}

TEST(SolicitudImpresa, HojaDeCalibracionConElNumeroDeCadaDatoEnSuLugar)
{
    SuperficieGrabadora s;
    // The calibration sheet prints each item's number at its table place, moved by 1 and -2 mm,
    // that is +0.1 and -0.2 cm. It goes on letter paper as one finished document.
    DibujaNumerosSolicitud(s, {1, -2});
    ASSERT_EQ(s.textos.size(), std::size(SolicitudCompleta));
    for (size_t i = 0; i < s.textos.size(); ++i) {
        const Esperado& e = SolicitudCompleta[i];
        EXPECT_EQ(s.textos[i].texto, e.numero);
        EXPECT_NEAR(s.textos[i].x, e.x + 0.1, 1e-9) << e.numero;
        EXPECT_NEAR(s.textos[i].y, e.y - 0.2, 1e-9) << e.numero;
    }
    EXPECT_TRUE(s.operaciones.contains("papel carta"));
    EXPECT_EQ(s.documentosTerminados, 1);
}

// A printer that fails halfway leaves no document open: the next print is
// a whole page of its own.
TEST(SolicitudImpresa, UnaFallaDeLaImpresoraDescartaElDocumento)
{
    SuperficieGrabadora s;
    // The surface records four texts in its first document, then DibujaSolicitud throws
    // ErrorImpresion. That document is cancelled, and the next print fills a second document with
    // every text.
    s.fallaEnLinea = 5;
    EXPECT_THROW(DibujaSolicitud(s, solicitudCompleta()), ErrorImpresion);
    EXPECT_EQ(s.documentosCancelados, 1);
    EXPECT_EQ(s.documentosTerminados, 0);
    DibujaSolicitud(s, solicitudCompleta());
    EXPECT_EQ(s.textosDe(0).size(), 4u);
    EXPECT_EQ(s.textosDe(1).size(), std::size(SolicitudCompleta));
    EXPECT_EQ(s.documentosTerminados, 1);
}
