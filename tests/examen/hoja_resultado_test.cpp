/*
 * Checks the result sheet of a sitting. HojaDeSesion turns a session into rows whose letters
 * follow the bank's order of alternatives, not the order shown. ComponeHojaResultado places each
 * text on the page, and GuardaPdfHojaResultado writes the PDF that LeePdf reads back. The sessions
 * come from sesionDe, whose questions show their four alternatives in reverse, so shown and bank
 * letters differ.
 */
#include "capturas.h"
#include "prueba.h"
#include "texto_pdf.h"

#include "examen/hoja_resultado.h"
#include "plataforma/medidas_impresion.h"

#include <QBuffer>
#include <algorithm>

namespace {

// Builds a session of n questions coded SEN-0001 onward, with versions cycling 1, 2, 3. Each has
// correct alternative 3, the bank's d, is shown in order {3, 2, 1, 0} and has no answer yet.
SesionExamen sesionDe(int preguntas)
{
    SesionExamen sesion;
    sesion.nombreSolicitante = QStringLiteral("María José Peña");
    sesion.rut = QStringLiteral("12345678-5");
    sesion.folio = QStringLiteral("5501");
    sesion.nombreExaminador = QStringLiteral("Ana Examinadora");
    sesion.estado = EstadoSesion::TiempoAgotado;
    for (int i = 0; i < preguntas; ++i) {
        PreguntaExamen p;
        // Zero-padded to four digits, so question 35 is SEN-0035.
        p.codigo = QStringLiteral("SEN-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        p.version = 1 + i % 3;
        p.alternativas = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")};
        p.correcta = 3;
        sesion.preguntas.push_back({p, {3, 2, 1, 0}, std::nullopt});
    }
    return sesion;
}

TEST(HojaResultado, LasLetrasSonLasDelBancoYNoLasMostradas)
{
    SesionExamen sesion = sesionDe(3);
    sesion.preguntas[0].respuesta = 0;  // shown a is the bank's d: right
    sesion.preguntas[1].respuesta = 3;  // shown d is the bank's a
    // Only the rows and the examiner are checked here; both come from the session, not from the
    // result passed in.
    const HojaResultado hoja = HojaDeSesion(sesion, ResultadoExamen{false, 1, 3, 2, QDate(2026, 12, 14), {}});
    ASSERT_EQ(hoja.filas.size(), 3u);
    EXPECT_EQ(hoja.filas[0].respuesta, QStringLiteral("d"));
    EXPECT_TRUE(hoja.filas[0].bien);
    EXPECT_EQ(hoja.filas[1].respuesta, QStringLiteral("a"));
    EXPECT_EQ(hoja.filas[1].correcta, QStringLiteral("d"));
    EXPECT_FALSE(hoja.filas[1].bien);
    // An unanswered question gets no letter and is not counted right.
    EXPECT_TRUE(hoja.filas[2].respuesta.isEmpty());
    EXPECT_FALSE(hoja.filas[2].bien);
    EXPECT_EQ(hoja.examinador, QStringLiteral("Ana Examinadora"));
}

// However many questions the rules draw, every one is on the one page,
// inside its margins, and no two texts share a place.
TEST(HojaResultado, TodasLasPreguntasCabenEnLaHoja)
{
    // Sizes run from a single question up to 120, with 40 and 41 side by side.
    for (const int preguntas : {1, 35, 40, 41, 80, 120}) {
        const HojaResultado hoja = HojaDeSesion(sesionDe(preguntas), ResultadoExamen{});
        const auto textos = ComponeHojaResultado(hoja);
        for (int i = 0; i < preguntas; ++i) {
            const QString codigo = hoja.filas[size_t(i)].codigo;
            // Every row's code must appear as a text of its own.
            EXPECT_TRUE(std::any_of(textos.begin(), textos.end(), [&](const TextoHoja& t) { return t.texto == codigo; }))
                << preguntas << " " << codigo.toStdString();
        }
        std::vector<std::pair<double, double>> lugares;
        for (const TextoHoja& t : textos) {
            EXPECT_GE(t.y, 0);
            EXPECT_LE(t.y, AltoUtilHojaCm) << preguntas << " " << t.texto.toStdString();
            EXPECT_LT(t.x, AnchoUtilHojaCm);
            EXPECT_GE(t.puntos, 5) << preguntas;
            lugares.push_back({t.x, t.y});
        }
        // Sorting puts identical positions next to each other, so adjacent_find catches any two
        // texts starting at the same point.
        std::sort(lugares.begin(), lugares.end());
        EXPECT_EQ(std::adjacent_find(lugares.begin(), lugares.end()), lugares.end()) << preguntas;
        // Texts on one line end before the next one begins.
        for (const TextoHoja& t : textos) {
            // Converts the width in points to centimetres as points / 72 inches times 2.54. A text
            // 72 points wide ends 2.54 cm after its x.
            const double fin = t.x + AnchoImpreso(FuenteImpresa(t.puntos), t.texto) * 2.54 / 72;
            for (const TextoHoja& otro : textos) {
                // Only texts on exactly the same y are compared for overlap.
                if (otro.y == t.y && otro.x > t.x) {
                    EXPECT_LT(fin, otro.x) << preguntas << " " << t.texto.toStdString() << " / "
                                           << otro.texto.toStdString();
                }
            }
        }
    }
}

TEST(HojaResultado, ElPdfMuestraElPostulanteYCadaCodigo)
{
    SesionExamen sesion = sesionDe(35);
    sesion.preguntas[4].pregunta.codigo = QStringLiteral("SEÑALES-PREVENTIVAS-0042");
    // A 200-character code cannot fit its column even at the smallest type.
    sesion.preguntas[5].pregunta.codigo = QString(200, QLatin1Char('X'));
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    // From this result the sheet prints "APROBADO, 36 de 38 puntos".
    ASSERT_TRUE(GuardaPdfHojaResultado(pdf, HojaDeSesion(sesion, ResultadoExamen{true, 36, 38, 33, QDate(2026, 12, 14), {}})));
    GuardaDocumentoCaptura(pdf.data(), QStringLiteral("hoja_resultado.pdf"));
    const DocumentoPdf documento = LeePdf(pdf.data());
    EXPECT_EQ(documento.paginas, 1);
    QStringList textos;
    for (const TextoPdf& t : documento.textos) {
        textos << t.texto;
    }
    const QString todo = textos.join(QLatin1Char('\n'));
    EXPECT_TRUE(todo.contains(QStringLiteral("María José Peña"))) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QStringLiteral("APROBADO, 36 de 38 puntos")));
    EXPECT_TRUE(todo.contains(QStringLiteral("SEN-0035")));
    EXPECT_TRUE(todo.contains(QStringLiteral("SEÑALES-PREVENTIVAS-0042")));
    // Past the smallest type a code is cut, inside its column.
    const auto cortado = std::find_if(documento.textos.begin(), documento.textos.end(),
                                      [](const TextoPdf& t) { return t.texto.startsWith(QLatin1Char('X')); });
    ASSERT_NE(cortado, documento.textos.end());
    // The cut code ends with an ellipsis, U+2026.
    EXPECT_TRUE(cortado->texto.endsWith(QChar(0x2026)));
    EXPECT_LT(cortado->texto.size(), 200);
}

}  // namespace
