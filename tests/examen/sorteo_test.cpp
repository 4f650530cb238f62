// The plain rules of a sitting: the draw, the score, the time left and the
// group an application sits.

#include "prueba.h"
#include "examen/sesion_examen.h"

#include <set>

namespace {

// Odd n gets three alternatives and even n four, with the right one at n modulo their count: n = 5
// gives index 2 of three, n = 6 index 2 of four.
PreguntaExamen pregunta(int n, bool doble)
{
    PreguntaExamen p;
    p.codigo = QStringLiteral("P%1").arg(n, 4, 10, QLatin1Char('0'));
    p.texto = QStringLiteral("¿Pregunta %1?").arg(n);
    p.alternativas = n % 2 ? QStringList{"uno", "dos", "tres"} : QStringList{"uno", "dos", "tres", "cuatro"};
    p.correcta = n % int(p.alternativas.size());
    p.doble = doble;
    return p;
}

// `simples` single and `dobles` double questions, and a retired one of each.
std::vector<PreguntaExamen> banco(int simples, int dobles)
{
    std::vector<PreguntaExamen> b;
    for (int i = 0; i < simples + dobles + 2; ++i) {
        // Indices from simples through simples + dobles are doubles, one more than asked: for
        // banco(40, 5), 0 to 39 are single and 40 to 45 double.
        b.push_back(pregunta(i, i >= simples && i < simples + dobles + 1));
    }
    // Retiring index simples + dobles leaves exactly dobles active doubles; the last, index 46 in
    // that example, is retired and single.
    b[size_t(simples + dobles)].retirada = true;
    b.back().retirada = true;
    b.back().doble = false;
    return b;
}

// puntosAprobar defaults to one point.
ReglasExamen reglas(int preguntas, int dobles, int aprobar = 1)
{
    ReglasExamen r;
    r.preguntas = preguntas;
    r.dobles = dobles;
    r.puntosAprobar = aprobar;
    return r;
}

}  // namespace

TEST(SorteoExamen, NuncaRepiteYSacaLasDoblesQueDicenLasReglas)
{
    const auto b = banco(40, 5);
    // Fifty seeds: each draw of 35 from 40 active singles and 5 active doubles must hold 35
    // distinct codes, no retired question and exactly 3 doubles.
    for (quint64 semilla = 1; semilla <= 50; ++semilla) {
        std::mt19937_64 azar(semilla);
        const auto sorteadas = SorteaPreguntas(b, reglas(35, 3), azar);
        ASSERT_EQ(sorteadas.size(), 35u);
        std::set<QString> codigos;
        int dobles = 0;
        for (const PreguntaSorteada& s : sorteadas) {
            EXPECT_FALSE(s.pregunta.retirada);
            codigos.insert(s.pregunta.codigo);
            dobles += s.pregunta.doble ? 1 : 0;
            std::vector<int> orden = s.orden;
            // Sorted, the order must read 0 to n - 1, so it is a permutation of the question's
            // alternatives.
            std::sort(orden.begin(), orden.end());
            ASSERT_EQ(int(orden.size()), int(s.pregunta.alternativas.size()));
            for (int i = 0; i < int(orden.size()); ++i) {
                EXPECT_EQ(orden[size_t(i)], i);
            }
            // A fresh draw holds no answer.
            EXPECT_FALSE(s.respuesta);
        }
        EXPECT_EQ(codigos.size(), 35u) << "semilla " << semilla;
        EXPECT_EQ(dobles, 3) << "semilla " << semilla;
    }
}

TEST(SorteoExamen, BarajaLasAlternativasYElOrdenDeLasPreguntas)
{
    const auto b = banco(40, 5);
    std::mt19937_64 azar(7);
    const auto primera = SorteaPreguntas(b, reglas(35, 3), azar);
    // The generator is not reseeded, so the second draw continues its sequence and its question
    // order must differ somewhere.
    const auto segunda = SorteaPreguntas(b, reglas(35, 3), azar);
    bool otroOrden = false;
    bool alternativasMovidas = false;
    for (size_t i = 0; i < primera.size(); ++i) {
        otroOrden |= primera[i].pregunta.codigo != segunda[i].pregunta.codigo;
        // Only four-alternative questions are checked for a shuffled order, since the identity is
        // written for four.
        alternativasMovidas |= primera[i].orden != std::vector<int>{0, 1, 2, 3} && primera[i].orden.size() == 4;
    }
    EXPECT_TRUE(otroOrden);
    EXPECT_TRUE(alternativasMovidas);
}

TEST(SorteoExamen, UnBancoCortoSeRechazaDiciendoQueFalta)
{
    std::mt19937_64 azar(1);
    // Four active doubles and 40 singles (the retired ones do not count).
    const auto b = banco(40, 4);
    try {
        // Asking for five doubles when four exist is refused, and the message names how many there
        // are.
        SorteaPreguntas(b, reglas(35, 5), azar);
        FAIL() << "se sorteó con menos dobles que las pedidas";
    } catch (const RechazoExamen& r) {
        EXPECT_TRUE(r.motivo().contains("4 preguntas dobles")) << r.motivo().toStdString();
    }
    // 46 questions exceed the 44 active ones, while 44 with all four doubles is accepted.
    EXPECT_THROW(SorteaPreguntas(b, reglas(46, 3), azar), RechazoExamen);
    EXPECT_EQ(SorteaPreguntas(b, reglas(44, 4), azar).size(), 44u);
}

TEST(SorteoExamen, LaDobleValeDosYSeApruebaConLosPuntosDeLasReglas)
{
    std::vector<PreguntaSorteada> s;
    for (int i = 0; i < 4; ++i) {
        // Two doubles then two singles, all shown in order {2, 0, 1} with correct bank index 0,
        // which is shown at position 1.
        s.push_back({pregunta(i, i < 2), {2, 0, 1}, std::nullopt});
        s.back().pregunta.alternativas = {"x", "y", "z"};
        s.back().pregunta.correcta = 0;
    }
    s[0].respuesta = 1;  // doble, right
    s[1].respuesta = 0;  // doble, wrong
    s[2].respuesta = 1;  // simple, right
    // s[3] not answered: wrong
    const QDate hoy(2026, 12, 14);
    // Points: 2 for the right double plus 1 for the right single make 3 of 2 + 2 + 1 + 1 = 6, so
    // three passes and four does not.
    const ResultadoExamen r = Puntua(s, reglas(4, 2, 3), hoy);
    EXPECT_EQ(r.puntos, 3);
    EXPECT_EQ(r.puntosPosibles, 6);
    EXPECT_TRUE(r.aprobado);
    EXPECT_EQ(r.fecha, hoy);
    ASSERT_EQ(r.erradas.size(), 2u);
    // The missed double comes first in erradas, before the unanswered single.
    EXPECT_EQ(r.erradas[0].pregunta.codigo, s[1].pregunta.codigo);
    EXPECT_FALSE(Puntua(s, reglas(4, 2, 4), hoy).aprobado);
}

TEST(SorteoExamen, ElTiempoRestanteNoBajaDeCeroNiCreceConUnRelojAtrasado)
{
    const QDateTime desde(QDate(2026, 12, 14), QTime(10, 0));
    // 90 of 600 seconds gone leaves 510; 900 gone stops at 0; a clock 300 seconds before the start
    // still gives 600, not 900.
    EXPECT_EQ(SegundosRestantes(600, desde, desde.addSecs(90)), 510);
    EXPECT_EQ(SegundosRestantes(600, desde, desde.addSecs(900)), 0);
    EXPECT_EQ(SegundosRestantes(600, desde, desde.addSecs(-300)), 600);
}

TEST(SorteoExamen, LasClasesPedidasDecidenElGrupo)
{
    struct Caso {
        QStringList clases;
        GrupoExamen grupo;
    };
    const Caso casos[] = {
        {{"B"}, GrupoExamen::NoProfesional},
        {{"C"}, GrupoExamen::NoProfesional},
        {{"B", "A2"}, GrupoExamen::Profesional},
        {{"D"}, GrupoExamen::Especial},
        {{"F", "A4"}, GrupoExamen::Profesional},
        {{"B", "E"}, GrupoExamen::Especial},
        {{}, GrupoExamen::NoProfesional},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(GrupoDeClases(c.clases), c.grupo) << c.clases.join('-').toStdString();
    }
    ClasesLicencia pedidas{};
    // Index 10 is left out of ClasesPedidas, which gives only A2 and B.
    pedidas[1] = pedidas[5] = pedidas[10] = true;  // A2, B and the former-scheme A1
    EXPECT_EQ(ClasesPedidas(pedidas), (QStringList{"A2", "B"}));
}

TEST(SorteoExamen, ElOrdenDeLasAlternativasSeGuardaYSeLeeIgual)
{
    // Each index becomes the letter at that distance from a: 2, 0, 3, 1 read c, a, d, b.
    EXPECT_EQ(TextoOrden({2, 0, 3, 1}), "cadb");
    EXPECT_EQ(OrdenDeTexto("cadb", 4), (std::vector<int>{2, 0, 3, 1}));
    // For three alternatives: too long with d out of range, a repeated a, letters out of range,
    // empty, and too short each give an empty order.
    for (const char* malo : {"cabd", "aab", "xyz", "", "ab"}) {
        EXPECT_TRUE(OrdenDeTexto(QString::fromLatin1(malo), 3).empty()) << malo;
    }
}
