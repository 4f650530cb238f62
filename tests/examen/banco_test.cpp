// The question bank: what a CSV file brings in, what it refuses and why,
// a second import that changes nothing, a changed question as a new
// version beside the old one, and retiring.

#include "entorno.h"
#include "linea_comandos.h"
#include "prueba.h"
#include "examen/banco_importacion.h"
#include "examen/banco_preguntas.h"
#include "examen/comando_preguntas.h"
#include "datos/recordset.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

// The ten columns the importer expects, in order; every file written here starts with it.
const QString Encabezado = QStringLiteral(
    "codigo,pregunta,alternativa_a,alternativa_b,alternativa_c,alternativa_d,correcta,clases,doble,imagen\n");

// Replaces the file with the bytes given; a failed open records a fatal failure and returns from
// this helper only.
void escribe(const QString& ruta, const QByteArray& contenido)
{
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
}

// A filled circle of the given colour on a 40 by 40 white PNG, so a new colour under the same name
// gives different bytes.
void dibujaSenal(const QString& ruta, Qt::GlobalColor color)
{
    QImage imagen(40, 40, QImage::Format_ARGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.setBrush(color);
    pintor.drawEllipse(2, 2, 36, 36);
    pintor.end();
    ASSERT_TRUE(imagen.save(ruta, "PNG"));
}

int cuenta(Conexion& c, const QString& sql)
{
    return c.consulta(sql).valor(QStringLiteral("n")).toInt();
}

// Each bank has its own environment and a "banco" folder inside it, made on construction, that
// holds the CSV file and the pictures it names.
struct Banco {
    Entorno e;
    QString carpeta = QDir(e.carpeta()).filePath(QStringLiteral("banco"));
    QString csv = QDir(carpeta).filePath(QStringLiteral("banco.csv"));

    Banco() { QDir().mkpath(carpeta); }
    ResumenBanco importa(const QString& filas, bool simular = false)
    {
        // Prefixes a UTF-8 byte order mark, so every import here also shows the mark is skipped
        // before the header.
        escribe(csv, "\xEF\xBB\xBF" + (Encabezado + filas).toUtf8());
        // Imports the whole folder as user "jefe"; with simular set nothing is stored, as
        // versiones() confirms in the second test.
        return ImportaBanco(e.conexion(), carpeta, QStringLiteral("jefe"), simular);
    }
    // Every stored version is one row, so this counts versions across all codes.
    int versiones() { return cuenta(e.conexion(), QStringLiteral("SELECT count(*) AS n FROM TPreguntasExamen")); }
    int anotaciones()
    {
        return cuenta(e.conexion(),
                      QStringLiteral("SELECT count(*) AS n FROM TBitacora WHERE Accion LIKE 'Pregunta%'"));
    }
};

// P001 has commas inside quotes, an empty fourth alternative and a picture. P002 spans two lines
// with a CRLF and doubled quotes inside quotes, answers d, lists its classes out of order and is
// double. P003 has an uppercase answer letter, "todas" and an empty double field.
const QString BuenasFilas = QStringLiteral(
    "P001,\"Ante un «PARE», ¿qué hace el conductor?\",Detiene el vehículo,\"Sigue, con cuidado\",Toca la "
    "bocina,,a,B-C,no,pare.png\n"
    "P002,\"Pregunta en\r\ndos líneas\",\"Dice \"\"sí\"\"\",No,Quizá,Nunca,d,a2-A1,si,\n"
    "P003,¿Qué indica la luz roja?,Detenerse,Avanzar,Acelerar,,A,todas,,\n");

}  // namespace

TEST(BancoExamen, ImportaLasFilasBuenasYRechazaCadaMalaConSuLineaYSuMotivo)
{
    Banco b;
    // pare.png is P001's picture, falsa.png holds bytes that are not an image, and afuera.png sits
    // one folder up to test names that carry a path.
    dibujaSenal(QDir(b.carpeta).filePath("pare.png"), Qt::red);
    escribe(QDir(b.carpeta).filePath("falsa.png"), "no soy una imagen");
    dibujaSenal(QDir(b.e.carpeta()).filePath("afuera.png"), Qt::blue);
    const struct {
        const char* fila;
        const char* motivo;
    } malas[] = {
        {"M01,Sin la c,a,b,,,a,B,no,", "falta la alternativa c"},
        {",Sin código,a,b,c,,a,B,no,", "falta el código"},
        {"M 03,Código con espacio,a,b,c,,a,B,no,", "caracteres que no se aceptan"},
        {"M04,,a,b,c,,a,B,no,", "falta la pregunta"},
        {"M05,Correcta vacía,a,b,c,,d,B,no,", "la respuesta correcta es la d, que está vacía"},
        {"M06,Correcta rara,a,b,c,,x,B,no,", "la respuesta correcta «x» no es a, b, c ni d"},
        {"M07,Clase que no hay,a,b,c,,a,B-Z,no,", "la clase «Z» no existe"},
        {"M08,Sin clases,a,b,c,,a,,no,", "faltan las clases"},
        {"M09,Doble raro,a,b,c,,a,B,quizá,", "doble es «si» o «no»"},
        {"M10,Alternativas repetidas,Sí,No,sí,,a,B,no,", "las alternativas a y c son iguales"},
        {"M11,Imagen que falta,a,b,c,,a,B,no,nada.png", "no se encuentra la imagen «nada.png»"},
        {"M12,Imagen que no es,a,b,c,,a,B,no,falsa.png", "no es una imagen PNG o JPEG"},
        {"M13,Imagen de otra carpeta,a,b,c,,a,B,no,../afuera.png", "nombrado sin carpeta"},
        {"M14,Campos de menos,a,b,c,a,B,no", "la fila tiene 8 campos y el encabezado 10"},
        {"P001,Código repetido,a,b,c,,a,B,no,", "el código P001 ya viene en la línea 2"},
    };
    // First the good rows, then one bad row per table entry in order, then a question over the
    // length limit.
    QString filas = BuenasFilas;
    for (const auto& m : malas) {
        filas += QString::fromUtf8(m.fila) + QLatin1Char('\n');
    }
    // 1001 characters, one past the limit of 1000.
    filas += QStringLiteral("M15,%1,a,b,c,,a,B,no,\n").arg(QString(1001, QLatin1Char('x')));

    const ResumenBanco r = b.importa(filas);

    // Only the good rows come in; each bad row is refused on its own without stopping the import.
    EXPECT_EQ(r.nuevas, 3);
    ASSERT_EQ(r.rechazos.size(), std::size(malas) + 1);
    // The second good row spans two lines: the bad ones begin on line 6.
    for (size_t i = 0; i < std::size(malas); ++i) {
        // Refusals keep file order, one per bad row, each naming the file it came from.
        EXPECT_EQ(r.rechazos[i].linea, qint64(6 + i)) << malas[i].fila;
        EXPECT_TRUE(r.rechazos[i].motivo.contains(QString::fromUtf8(malas[i].motivo)))
            << malas[i].fila << " → " << r.rechazos[i].motivo.toStdString();
        EXPECT_EQ(r.rechazos[i].archivo, "banco.csv");
    }
    // The overlong question is refused last, after the table's rows.
    EXPECT_TRUE(r.rechazos.back().motivo.contains("más de 1000 caracteres"));

    // A new code starts at version 1.
    const auto pare = LeePregunta(b.e.conexion(), "P001", 1);
    ASSERT_TRUE(pare);
    EXPECT_EQ(pare->texto, "Ante un «PARE», ¿qué hace el conductor?");
    // The empty fourth alternative is dropped, leaving three.
    EXPECT_EQ(pare->alternativas, QStringList({"Detiene el vehículo", "Sigue, con cuidado", "Toca la bocina"}));
    EXPECT_EQ(pare->clases, QStringList({"B", "C"}));
    EXPECT_FALSE(QImage::fromData(pare->imagen).isNull());
    EXPECT_EQ(pare->nombreImagen, "pare.png");
    const auto doble = LeePregunta(b.e.conexion(), "P002", 1);
    ASSERT_TRUE(doble);
    // The CRLF inside quotes is stored as a single newline.
    EXPECT_EQ(doble->texto, "Pregunta en\ndos líneas");
    EXPECT_EQ(doble->alternativas.value(0), "Dice \"sí\"");
    // The answer letter "d" is stored as 3, so letters count from 0.
    EXPECT_EQ(doble->correcta, 3);
    // Classes "a2-A1" come back uppercased and sorted.
    EXPECT_EQ(doble->clases, QStringList({"A1", "A2"}));
    EXPECT_TRUE(doble->doble);
    EXPECT_TRUE(doble->imagen.isEmpty());
    const auto todas = LeePregunta(b.e.conexion(), "P003", 1);
    ASSERT_TRUE(todas);
    // "todas" is stored as an empty class list.
    EXPECT_TRUE(todas->clases.isEmpty());
    EXPECT_EQ(todas->alternativas.size(), 3);
    // One log entry for each imported question.
    EXPECT_EQ(b.anotaciones(), 3);
}

TEST(BancoExamen, UnaSegundaImportacionIgualNoEscribeYUnaPreguntaCambiadaEsUnaVersionNueva)
{
    Banco b;
    dibujaSenal(QDir(b.carpeta).filePath("pare.png"), Qt::red);
    ASSERT_EQ(b.importa(BuenasFilas).nuevas, 3);

    // The same file again counts three equal rows and writes neither versions nor log entries.
    const ResumenBanco igual = b.importa(BuenasFilas);
    EXPECT_EQ(igual.iguales, 3);
    EXPECT_EQ(igual.nuevas + igual.cambiadas, 0);
    EXPECT_EQ(b.versiones(), 3);
    EXPECT_EQ(b.anotaciones(), 3);

    // The picture redrawn under the same name is a change too.
    dibujaSenal(QDir(b.carpeta).filePath("pare.png"), Qt::darkRed);
    QString cambiadas = BuenasFilas;
    cambiadas.replace("¿Qué indica la luz roja?", "¿Qué indica la luz roja encendida?");
    // The simulation counts the two changes, P001's picture and P003's text, but stores no
    // version.
    const ResumenBanco simulado = b.importa(cambiadas, true);
    EXPECT_EQ(simulado.cambiadas, 2);
    EXPECT_EQ(b.versiones(), 3);

    const ResumenBanco cambio = b.importa(cambiadas);
    EXPECT_EQ(cambio.cambiadas, 2);
    EXPECT_EQ(cambio.iguales, 1);
    EXPECT_EQ(cambio.codigosCambiados, QStringList({"P001", "P003"}));
    EXPECT_EQ(b.versiones(), 5);
    EXPECT_EQ(b.anotaciones(), 5);
    // The old version stays readable beside the new one.
    EXPECT_EQ(LeePregunta(b.e.conexion(), "P003", 1)->texto, "¿Qué indica la luz roja?");
    EXPECT_EQ(LeePregunta(b.e.conexion(), "P003", 2)->texto, "¿Qué indica la luz roja encendida?");
    EXPECT_NE(LeePregunta(b.e.conexion(), "P001", 1)->imagen, LeePregunta(b.e.conexion(), "P001", 2)->imagen);
    // Only the newest version of each code is drawn, and P002, of classes A1 and A2, is outside
    // this group.
    const auto activas = PreguntasActivas(b.e.conexion(), GrupoExamen::NoProfesional);
    ASSERT_EQ(activas.size(), 2u);
    EXPECT_EQ(activas[0].version, 2);
    EXPECT_EQ(activas[1].texto, "¿Qué indica la luz roja encendida?");
    // The changed file imported again finds all three rows equal to their latest versions.
    EXPECT_EQ(b.importa(cambiadas).iguales, 3);
}

TEST(BancoExamen, CadaGrupoSorteaLasPreguntasDeSusClasesYNoLasRetiradas)
{
    Banco b;
    // Classes are picked so each group gets a different set: B1 non-professional, P1 (A3)
    // professional, E1 (D, F) special, T1 all groups, and M1 (C, A2) the first two.
    b.importa(
        QStringLiteral("B1,Solo B,a,b,c,,a,B,no,\n"
                       "P1,Profesional,a,b,c,,a,A3,no,\n"
                       "E1,Especial,a,b,c,,a,D-F,no,\n"
                       "T1,Todas,a,b,c,,a,todas,no,\n"
                       "M1,Mixta,a,b,c,,a,C-A2,no,\n"));
    // The active codes of a group, in code order.
    const auto codigos = [&](GrupoExamen grupo) {
        QStringList lista;
        for (const PreguntaExamen& p : PreguntasActivas(b.e.conexion(), grupo)) {
            lista << p.codigo;
        }
        return lista;
    };
    EXPECT_EQ(codigos(GrupoExamen::NoProfesional), QStringList({"B1", "M1", "T1"}));
    EXPECT_EQ(codigos(GrupoExamen::Profesional), QStringList({"M1", "P1", "T1"}));
    EXPECT_EQ(codigos(GrupoExamen::Especial), QStringList({"E1", "T1"}));

    // Returns how many were retired, so a second call finds none left.
    EXPECT_EQ(RetiraPregunta(b.e.conexion(), "T1", "jefe"), 1);
    EXPECT_EQ(RetiraPregunta(b.e.conexion(), "T1", "jefe"), 0);
    EXPECT_EQ(codigos(GrupoExamen::Especial), QStringList({"E1"}));
    EXPECT_EQ(cuenta(b.e.conexion(), "SELECT count(*) AS n FROM TBitacora WHERE Accion = 'Retirar pregunta'"), 1);
    // Importing it again as it was leaves it retired.
    EXPECT_EQ(b.importa(QStringLiteral("T1,Todas,a,b,c,,a,todas,no,\n")).iguales, 1);
    EXPECT_EQ(codigos(GrupoExamen::Especial), QStringList({"E1"}));
    // By default retired questions are left out, four of five; with the third field true, T1 is
    // listed too. "a2" and "mix" narrow the list to M1 alone.
    EXPECT_EQ(ListaPreguntas(b.e.conexion(), {}).size(), 4u);
    EXPECT_EQ(ListaPreguntas(b.e.conexion(), {"", "", true}).size(), 5u);
    EXPECT_EQ(ListaPreguntas(b.e.conexion(), {"a2", "mix", false}).size(), 1u);
    // A corrected version of it is drawn again; the retired one stays out.
    EXPECT_EQ(b.importa(QStringLiteral("T1,Todas corregida,a,b,c,,a,todas,no,\n")).cambiadas, 1);
    EXPECT_EQ(codigos(GrupoExamen::Especial), QStringList({"E1", "T1"}));
    // The retired version keeps its flag.
    EXPECT_TRUE(LeePregunta(b.e.conexion(), "T1", 1)->retirada);
}

TEST(BancoExamen, ElComandoDiceLoQueHizoYTerminaConSuEstado)
{
    Banco b;
    escribe(b.csv, (Encabezado + "C1,Una,a,b,c,,a,B,no,\nC2,Mala,a,b,c,,z,B,no,\n").toUtf8());
    const QString rechazos = QDir(b.e.carpeta()).filePath("rechazos.csv");
    // Runs "preguntas" with the given words against the environment's data source and returns its
    // exit state and texts.
    const auto corre = [&](const QStringList& palabras) {
        return EjecutaComando(ComandoPreguntas, QStringList{"preguntas"} + palabras, b.e.origen());
    };

    // A simulation stores nothing and ends with SinDatos.
    const ResultadoComando simulado = corre({"importar", "--origen", b.csv, "--simular"});
    EXPECT_EQ(simulado.estado, Salida::SinDatos);
    EXPECT_TRUE(simulado.salida.contains("Simulación: no se escribió nada")) << simulado.salida.toStdString();
    EXPECT_EQ(b.versiones(), 0);

    // The source may be the folder or the CSV file; refusals are written to a CSV that starts with
    // file, line and code.
    const ResultadoComando importado = corre({"importar", "--origen", b.carpeta, "--rechazos", rechazos});
    // Even with one row refused, the import ends with SinDatos.
    EXPECT_EQ(importado.estado, Salida::SinDatos) << importado.error.toStdString();
    EXPECT_TRUE(importado.salida.contains("banco.csv, línea 3 (C2): la respuesta correcta «z»"))
        << importado.salida.toStdString();
    QFile archivo(rechazos);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(archivo.readAll()).contains("banco.csv,3,C2,"));
    EXPECT_EQ(b.versiones(), 1);

    // Writing the refusals over the file being read ends in Fallo.
    EXPECT_EQ(corre({"importar", "--origen", b.csv, "--rechazos", b.csv}).estado, Salida::Fallo);
    EXPECT_EQ(corre({"listar", "--clase", "B"}).salida.count("C1"), 1);
    EXPECT_EQ(corre({"retirar", "C1"}).estado, Salida::Exito);
    // Retiring a code that does not exist ends in Fallo.
    EXPECT_EQ(corre({"retirar", "NO-HAY"}).estado, Salida::Fallo);

    // A file the bank cannot read is refused whole.
    escribe(b.csv, "codigo,pregunta\nX,Y\n");
    const ResultadoComando sinColumnas = corre({"importar", "--origen", b.csv});
    EXPECT_EQ(sinColumnas.estado, Salida::Fallo);
    // A header without alternativa_a fails the whole file, and the error names the column.
    EXPECT_TRUE(sinColumnas.error.contains("falta o se repite: alternativa_a")) << sinColumnas.error.toStdString();
    escribe(b.csv, (Encabezado + "C9,\"sin cerrar,a,b,c,,a,B,no,\n").toUtf8());
    EXPECT_TRUE(corre({"importar", "--origen", b.csv}).error.contains("abre comillas que no se cierran"));
    // A byte that is not valid UTF-8 refuses the whole file.
    escribe(b.csv, Encabezado.toUtf8() +
                       "C9,Ca\xF1"
                       "a,a,b,c,,a,B,no,\n");
    EXPECT_TRUE(corre({"importar", "--origen", b.csv}).error.contains("no está en UTF-8"));
    // None of the three refused files wrote a version.
    EXPECT_EQ(b.versiones(), 1);

    // A missing source, an option the verb does not take, a missing code, an unknown verb and an
    // unknown class each end with Uso.
    for (const QStringList& mala :
         {QStringList{"importar"}, QStringList{"listar", "--origen", "x"}, QStringList{"retirar"},
          QStringList{"borrar"}, QStringList{"listar", "--clase", "Z"}}) {
        EXPECT_EQ(corre(mala).estado, Salida::Uso) << mala.join(' ').toStdString();
    }
}
