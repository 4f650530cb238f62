// The chief's figures against a count made by hand: a bank of exactly the
// questions a sitting draws, so that every sitting draws them all, and
// answers chosen by question code.

#include "examen_prueba.h"
#include "prueba.h"
#include "linea_comandos.h"
#include "examen/comando_examen.h"
#include "examen/informe_examen.h"
#include "examen/servicio_examen.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// Answers each question right unless its code is in `erradas`, and ends.
void rinde(ServicioExamen& servicio, const QString& examinador, qint64 posicion, const QStringList& erradas)
{
    // Each call opens a new sitting for that applicant; the questions drawn set the loop's length.
    SesionExamen s = servicio.abre(examinador, posicion);
    for (int i = 0; i < int(s.preguntas.size()); ++i) {
        const PreguntaSorteada& p = s.preguntas[size_t(i)];
        // Errada and Correcta give, for the drawn question, a wrong or a right alternative.
        servicio.responde(s, i, erradas.contains(p.pregunta.codigo) ? Errada(p) : Correcta(p));
    }
    // Sittings ended this way are counted by the report; the one beto leaves open below is not.
    servicio.termina(s, EstadoSesion::Terminada);
}

}  // namespace

// With four single and two double questions, every sitting is worth 8 points (4 + 2 × 2).
TEST(InformeExamen, LasCifrasDelJefeSonLasContadasAMano)
{
    Entorno e;
    PreparaBanco(e.conexion(), 4, 2);  // S01..S04, D01, D02: every sitting draws all six
    FijaReglas(e.conexion(), ReglasDePrueba());
    AgregaExaminador(e, QStringLiteral("ana"), QStringLiteral("Ana Rojas"));
    AgregaExaminador(e, QStringLiteral("beto"), QStringLiteral("Beto Díaz"));
    const QDate hoy = e.reloj->hoy();
    QList<qint64> posiciones;
    for (int i = 1; i <= 5; ++i) {
        posiciones << RegistraPostulante(e.conexion(), QStringLiteral("EX0000010%1").arg(i),
                                         QStringLiteral("1.000.00%1-K").arg(i), hoy);
    }
    const auto deAna = ConexionDe(e, QStringLiteral("ana"));
    const auto deBeto = ConexionDe(e, QStringLiteral("beto"));
    // Two services at two stations, each on its examiner's own connection.
    ServicioExamen ana(*deAna, *e.reloj, EstacionUno, 1);
    ServicioExamen beto(*deBeto, *e.reloj, EstacionDos, 2);

    // The day before the range: not counted.
    e.reloj->momento = e.reloj->momento.addDays(-1);
    rinde(ana, QStringLiteral("ana"), posiciones[0], {});
    e.reloj->momento = e.reloj->momento.addDays(1);
    rinde(ana, QStringLiteral("ana"), posiciones[1], {});                                   // 8 points, passed
    rinde(ana, QStringLiteral("ana"), posiciones[2], {"S02", "S03", "S04", "D01", "D02"});  // 1 point, failed
    rinde(beto, QStringLiteral("beto"), posiciones[3], {"D01"});                            // 6 points, passed
    // Still open: not counted.
    beto.abre(QStringLiteral("beto"), posiciones[4]);

    // The range runs from today to 30 days on.
    const InformeExamen informe = LeeInformeExamen(e.conexion(), hoy, hoy.addDays(30));
    EXPECT_EQ(informe.total.sesiones, 3);
    EXPECT_EQ(informe.total.aprobadas, 2);
    // (8 + 1 + 6) / 3 = 5.0; the day-before sitting and the open one add nothing.
    EXPECT_DOUBLE_EQ(informe.total.promedioPuntos, 5.0);
    ASSERT_EQ(informe.porGrupo.size(), 1u);
    EXPECT_EQ(informe.porGrupo[0].sesiones, 3);
    ASSERT_EQ(informe.porExaminador.size(), 2u);
    EXPECT_EQ(informe.porExaminador[0].nombre, "ana");
    EXPECT_EQ(informe.porExaminador[0].sesiones, 2);
    EXPECT_EQ(informe.porExaminador[0].aprobadas, 1);
    // Ana's two sittings give (8 + 1) / 2 = 4.5, with one passed.
    EXPECT_DOUBLE_EQ(informe.porExaminador[0].promedioPuntos, 4.5);
    EXPECT_EQ(informe.porExaminador[1].nombre, "beto");
    EXPECT_DOUBLE_EQ(informe.porExaminador[1].porcentajeAprobadas(), 100.0);

    // Right answers in the three counted sittings: D01 only in the all-right one. D02 and S02–S04
    // are also right in Beto's, which missed only D01, and S01 is right in all three.
    const std::map<QString, int> correctas{{"D01", 1}, {"D02", 2}, {"S01", 3}, {"S02", 2}, {"S03", 2}, {"S04", 2}};
    ASSERT_EQ(informe.preguntas.size(), correctas.size());
    for (const PreguntaEnInforme& p : informe.preguntas) {
        EXPECT_EQ(p.sorteada, 3) << p.codigo.toStdString();
        EXPECT_EQ(p.correctas, correctas.at(p.codigo)) << p.codigo.toStdString();
        // The seeded text of each question carries its code.
        EXPECT_TRUE(p.texto.contains(p.codigo));
    }

    QString csv;
    QTextStream salida(&csv);
    EscribeCsvInforme(salida, informe);
    salida.flush();
    // The group row holds sittings, passed, percent passed to one decimal (2 of 3 = 66.7) and
    // average points.
    EXPECT_TRUE(csv.contains("Clases no profesionales,3,2,66.7,5.0\n")) << csv.toStdString();
    // A question row ends with times drawn, times right and percent right (1 of 3 = 33.3).
    EXPECT_TRUE(csv.contains("D01,1,¿Qué indica la señal D01?,3,1,33.3\n")) << csv.toStdString();
}

TEST(InformeExamen, ElComandoEscribeCadaFormatoYRechazaUnaLineaMala)
{
    Entorno e;
    PreparaBanco(e.conexion(), 4, 2);
    FijaReglas(e.conexion(), ReglasDePrueba());
    AgregaExaminador(e, QStringLiteral("ana"), QStringLiteral("Ana Rojas"));
    const qint64 posicion = RegistraPostulante(e.conexion(), "EX00000201", "1.000.201-K", e.reloj->hoy());
    const auto deAna = ConexionDe(e, QStringLiteral("ana"));
    ServicioExamen ana(*deAna, *e.reloj, EstacionUno, 1);
    rinde(ana, QStringLiteral("ana"), posicion, {});
    const QString rango = e.reloj->hoy().toString("dd-MM-yyyy");
    const QStringList informe{"examen", "informe", "--desde", rango, "--hasta", rango};

    // Without --formato the command writes CSV to its output: one sitting, passed, 100 %, 8
    // points.
    const ResultadoComando csv = EjecutaComando(ComandoExamenInforme, informe, e.origen());
    EXPECT_EQ(csv.estado, Salida::Exito) << csv.error.toStdString();
    EXPECT_TRUE(csv.salida.contains("ana,1,1,100.0,8.0")) << csv.salida.toStdString();
    struct Formato {
        const char* nombre;
        QByteArray comienzo;
    };
    // Each file must start with its format's signature: PK for the ZIP container of xlsx, %PDF for
    // PDF.
    for (const Formato& f : {Formato{"xlsx", "PK"}, Formato{"pdf", "%PDF"}}) {
        const QString archivo = QDir(e.carpeta()).filePath(QStringLiteral("informe.") + f.nombre);
        const ResultadoComando r =
            EjecutaComando(ComandoExamenInforme, informe + QStringList{"--formato", f.nombre, "--salida", archivo}, e.origen());
        EXPECT_EQ(r.estado, Salida::Exito) << f.nombre << r.error.toStdString();
        QFile escrito(archivo);
        ASSERT_TRUE(escrito.open(QIODevice::ReadOnly)) << f.nombre;
        EXPECT_TRUE(escrito.readAll().startsWith(f.comienzo)) << f.nombre;
    }
    // A missing subcommand, an impossible day, an unknown format and an extra word each end in
    // Salida::Uso.
    for (const QStringList& mala : {QStringList{"examen", "--desde", rango, "--hasta", rango},
                                    QStringList{"examen", "informe", "--desde", "31-02-2026", "--hasta", rango},
                                    informe + QStringList{"--formato", "doc"}, informe + QStringList{"sobra"}}) {
        EXPECT_EQ(EjecutaComando(ComandoExamenInforme, mala, e.origen()).estado, Salida::Uso) << mala.join(' ').toStdString();
    }
}
