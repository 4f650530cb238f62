/*
 * Tests EscribePlano and CopiaPlano, which write and copy the plain files: the header line, lines
 * ended by CRLF, a file holding one blank line when there are no rows, the earlier file kept whole
 * when reading the rows throws, and the messages given when a path is a folder or a parent folder
 * is a file. lineasDePrueba turns each row into two lines. filas hands rows over through a
 * callback and can throw ErrorDatos after the last one, so each test controls exactly what
 * EscribePlano receives. The fixture works inside a QTemporaryDir and reads a missing file as "(no
 * existe)".
 */
#include "prueba.h"
#include "planos/archivo_plano.h"
#include "planos/generacion_planos.h"
#include "datos/error_datos.h"
#include "datos/fila.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Two lines per row, "R" plus the row's n and then a fixed "D", so the output shows both row order
// and line breaks.
QByteArrayList lineasDePrueba(const Fila& fila, LugaresColumnas&)
{
    return {"R" + fila.texto("n").toLatin1(), "D"};
}

// Hands over rows n = 1 to `cantidad`, then fails when `falla` says so.
RecorreFilas filas(int cantidad, bool falla = false)
{
    // cantidad and falla are captured by value, because the returned callable runs after filas has
    // returned.
    return [=](const std::function<void(const Fila&)>& porFila) {
        for (int n = 1; n <= cantidad; ++n) {
            porFila(Fila::de({{"n", n}}));
        }
        // The throw comes only after every row was handed over, so the failure arrives once all
        // rows are out.
        if (falla) {
            throw ErrorDatos("se cortó la conexión");
        }
    };
}

class Archivo : public ::testing::Test {
protected:
    QString en(const QString& nombre) const { return QDir(carpeta.path()).filePath(nombre); }
    QByteArray lee(const QString& nombre) const
    {
        QFile f(en(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
    }
    void escribe(const QString& nombre, const QByteArray& bytes) const
    {
        QFile f(en(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Lists folders and hidden entries too, so a leftover temporary or lock file would show up.
    QStringList archivos() const
    {
        return QDir(carpeta.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir carpeta;
};

}  // namespace

TEST_F(Archivo, EncabezadoYLineasConCrLf)
{
    // Two rows give the header plus two lines per row, each ended by CRLF: header, R1, D, R2, D.
    const ResultadoPlano r = EscribePlano(en("LPVN000"), "Pelvarin", lineasDePrueba, filas(2));
    EXPECT_TRUE(r.escrito);
    EXPECT_EQ(r.filas, 2);
    EXPECT_EQ(lee("LPVN000"), "Pelvarin\r\nR1\r\nD\r\nR2\r\nD\r\n");
}

TEST_F(Archivo, SinFilasUnaLineaConUnBlancoYSinEncabezado)
{
    escribe("RPVN000", "contenido anterior");
    // With zero rows, the earlier contents are replaced by a single blank and CRLF, with no
    // header.
    const ResultadoPlano r = EscribePlano(en("RPVN000"), "Pelvarin", lineasDePrueba, filas(0));
    EXPECT_TRUE(r.escrito);
    EXPECT_EQ(r.filas, 0);
    EXPECT_EQ(lee("RPVN000"), " \r\n");
}

TEST_F(Archivo, UnaCorridaInterrumpidaDejaEnteroElArchivoAnterior)
{
    escribe("LPVN000", "Pelvarin\r\nanterior\r\n");
    // Three rows are fed before the throw, and the exception passes out of EscribePlano.
    EXPECT_THROW(EscribePlano(en("LPVN000"), "Pelvarin", lineasDePrueba, filas(3, true)),
                 ErrorDatos);
    EXPECT_EQ(lee("LPVN000"), "Pelvarin\r\nanterior\r\n");
    // Only the original file remains, with no temporary file beside it.
    EXPECT_EQ(archivos(), QStringList{"LPVN000"});
}

TEST_F(Archivo, NoPoderCrearElArchivoSeInformaConSuMotivo)
{
    // A folder where the file should be, and a file where its folder should be.
    ASSERT_TRUE(QDir(carpeta.path()).mkdir("DPVN000"));
    // A plain file standing where the parent folder of the second case must be.
    escribe("no_es_carpeta", "x");
    const struct {
        QString ruta;
        QString motivo;
    } casos[] = {
        {en("DPVN000"), "«" + en("DPVN000") + "» es una carpeta, no un archivo"},
        {en("no_es_carpeta/LPVN000"),
         "«" + en("no_es_carpeta") + "» es un archivo y no una carpeta: elija otra carpeta o "
                                     "quite ese archivo"},
    };
    for (const auto& c : casos) {
        const ResultadoPlano r = EscribePlano(c.ruta, "Pelvarin", lineasDePrueba, filas(1));
        EXPECT_FALSE(r.escrito) << c.ruta.toStdString();
        EXPECT_EQ(r.motivo, c.motivo);
    }
    // Neither failed write created or removed an entry.
    EXPECT_EQ(archivos(), QStringList({"DPVN000", "no_es_carpeta"}));
}

TEST_F(Archivo, LaCopiaCreaLaCarpetaYReemplazaLaAnterior)
{
    escribe("LPVN000", "nuevo\r\n");
    const QString destino = en("salida/planos");
    QString motivo;
    // The target "salida/planos" does not exist yet, and CopiaPlano creates both levels of it.
    ASSERT_TRUE(CopiaPlano(en("LPVN000"), destino, &motivo)) << motivo.toStdString();
    EXPECT_EQ(lee("salida/planos/LPVN000"), "nuevo\r\n");

    escribe("LPVN000", "otra vez\r\n");
    // A second copy replaces the first and leaves no other file, hidden ones included, in the
    // folder.
    ASSERT_TRUE(CopiaPlano(en("LPVN000"), destino, &motivo)) << motivo.toStdString();
    EXPECT_EQ(lee("salida/planos/LPVN000"), "otra vez\r\n");
    EXPECT_EQ(QDir(destino).entryList(QDir::Files | QDir::Hidden), QStringList{"LPVN000"});

    // Copying a file onto itself leaves it as it is.
    ASSERT_TRUE(CopiaPlano(en("LPVN000"), carpeta.path(), &motivo)) << motivo.toStdString();
    EXPECT_EQ(lee("LPVN000"), "otra vez\r\n");
}

TEST_F(Archivo, UnaCopiaFallidaDiceSuCausaVerdadera)
{
    escribe("LPVN000", "nuevo\r\n");
    escribe("ocupado", "x");
    ASSERT_TRUE(QDir(carpeta.path()).mkpath("salida/LPVN000"));
    ASSERT_TRUE(QDir(carpeta.path()).mkpath("bloqueada"));
    // Read and execute for the owner only, so a non-root user cannot create a subfolder there.
    QFile(en("bloqueada")).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const struct {
        QString carpeta;
        QString motivo;
    } casos[] = {
        {en("ocupado/planos"), "«" + en("ocupado") + "» es un archivo y no una carpeta: elija "
                                                      "otra carpeta o quite ese archivo"},
        {en("ocupado/planos/2026/12"), "«" + en("ocupado") + "» es un archivo y no una carpeta: "
                                                              "elija otra carpeta o quite ese archivo"},
        {en("salida"), "«" + en("salida/LPVN000") + "» es una carpeta, no un archivo"},
        {en("bloqueada/planos"), "no tiene permiso para crear carpetas en «" + en("bloqueada") + "»"},
    };
    for (const auto& c : casos) {
        // When the user can write there anyway, the permission case cannot fail, so it is skipped.
        if (c.carpeta.contains("bloqueada") && QFileInfo(en("bloqueada")).isWritable()) {
            continue;  // root writes anywhere
        }
        QString motivo;
        EXPECT_FALSE(CopiaPlano(en("LPVN000"), c.carpeta, &motivo)) << c.carpeta.toStdString();
        EXPECT_EQ(motivo, c.motivo);
    }
}
