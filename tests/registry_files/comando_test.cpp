/*
 * Tests of the "planos" command that writes the flat files of licences (LPVN000, RPVN000) and of
 * denials (DPVN000) for a date range. The fixture stores three June 2010 requests, one of them
 * denied. It runs ComandoPlanos with captured output and error streams and returns the exit code
 * and both texts. The tests compare the files with those the panel writes and with their copies,
 * check the exit codes (0 done, 1 failure, 2 bad command line, 3 nothing selected), and check the
 * lock file that makes runs on one folder take turns.
 */
#include "app/esquema_sistema.h"
#include "entorno_planos.h"
#include "registry_files/comando_planos.h"
#include "registry_files/generacion_planos.h"
#include "shell/comando.h"

#include <QLockFile>
#include <QTextStream>
#include <QThread>
#include <thread>

namespace {

// The exit code and everything the command wrote to its output and error streams.
struct Corrida {
    int estado;
    QString salida;
    QString error;
};

class Comando : public EntornoPlanos {
protected:
    void SetUp() override
    {
        SolicitudDePrueba("CA00000001")
            .con("FechaActual", "01-06-2010")
            .con("Nombres", "José Ñandú")
            .agregaEn(e);
        // This request has a restriction and school data; it is the only one dated 30-06-2010,
        // which a later test selects alone.
        SolicitudDePrueba("CA00000002")
            .con("FechaActual", "30-06-2010")
            .con("RestriccionActual", "1-2")
            .con("EscuelaRut", "76.123.456-K")
            .con("EscuelaNombre", "Escuela Araucanía")
            .con("EscuelaFechaAprobacion", QDate(2010, 5, 3))
            .agregaEn(e);
        // Marked as denied, with class fields and a duration, to feed the denials file.
        SolicitudDePrueba("CA00000003")
            .con("FechaActual", "15-06-2010")
            .con("Denegada", "si")
            .con("D01", "A1                  ")
            .con("d10", "          B         ")
            .con("Duracion", "012")
            .agregaEn(e);
    }

    Corrida planos(const QStringList& opciones, const OrigenDatos* origen = nullptr)
    {
        QString salida;
        QString error;
        QTextStream flujoSalida(&salida);
        QTextStream flujoError(&error);
        // The command name "planos" is put before the options; without an explicit source the
        // environment's database is used.
        ContextoComando contexto{QStringList{"planos"} + opciones, origen ? *origen : e.origen(),
                                 AbreBase, flujoSalida, flujoError};
        const int estado = ComandoPlanos(contexto);
        // QTextStream buffers its text, so it is flushed before the strings are read.
        flujoSalida.flush();
        flujoError.flush();
        return {estado, salida, error};
    }
    Corrida junio(const char* tipo, const QString& carpeta)
    {
        // The fixed range covers all three stored requests.
        return planos({"--tipo", tipo, "--desde", "01-06-2010", "--hasta", "30-06-2010", "--planos",
                       carpeta});
    }
};

}  // namespace

TEST_F(Comando, EscribeYCopiaLosArchivosYDiceCadaMensaje)
{
    const Corrida licencias = junio("licencias", en(salida, "planos"));
    EXPECT_EQ(licencias.estado, 0) << licencias.error.toStdString();
    // Each file with data gets its own success line on the standard output, in the order shown.
    EXPECT_EQ(licencias.salida,
              "El archivo plano (LPVN000) fue generado exitosamente\n"
              "El archivo plano (RPVN000) fue generado exitosamente\n");
    EXPECT_EQ(licencias.error, "");

    const Corrida denegaciones = junio("denegaciones", en(salida, "planos"));
    EXPECT_EQ(denegaciones.estado, 0) << denegaciones.error.toStdString();
    EXPECT_EQ(denegaciones.salida, "El archivo plano (DPVN000) fue generado exitosamente\n");
    for (const char* nombre : {"LPVN000", "RPVN000", "DPVN000"}) {
        // The file in the chosen folder equals the one in the working folder, byte for byte.
        EXPECT_EQ(lee(en(salida, QString("planos/") + nombre)), lee(en(trabajo, nombre))) << nombre;
    }
}

TEST_F(Comando, EscribeLosMismosBytesQueElPanel)
{
    generaEnPanel(MenuLicencias, QDate(2010, 6, 1), QDate(2010, 6, 30), en(salida, "panel"));
    generaEnPanel(MenuDenegaciones, QDate(2010, 6, 1), QDate(2010, 6, 30), en(salida, "panel"));
    QTemporaryDir otraCarpeta;
    // After the current directory changes, the command's files also appear in that directory.
    QDir::setCurrent(otraCarpeta.path());
    ASSERT_EQ(junio("licencias", en(salida, "comando")).estado, 0);
    ASSERT_EQ(junio("denegaciones", en(salida, "comando")).estado, 0);

    for (const char* nombre : {"LPVN000", "RPVN000", "DPVN000"}) {
        const QByteArray delPanel = lee(en(salida, QString("panel/") + nombre));
        // More than the 3 bytes of the empty file " \r\n", so an empty selection cannot pass as
        // equal.
        EXPECT_GT(delPanel.size(), 3) << nombre;
        EXPECT_EQ(lee(en(otraCarpeta, nombre)), delPanel) << nombre;
        EXPECT_EQ(lee(en(salida, QString("comando/") + nombre)), delPanel) << nombre;
    }
}

TEST_F(Comando, LasFechasSeEscribenComoEnLasCajasDeFecha)
{
    ASSERT_EQ(junio("licencias", en(salida, "guiones")).estado, 0);
    // Dates with slashes or dots are read like those with dashes and give the same bytes.
    const Corrida r = planos({"--tipo", "licencias", "--desde", "01/06/2010", "--hasta", "30.06.2010",
                              "--planos", en(salida, "otras")});
    EXPECT_EQ(r.estado, 0) << r.error.toStdString();
    for (const char* nombre : {"LPVN000", "RPVN000"}) {
        EXPECT_EQ(lee(en(salida, QString("otras/") + nombre)), lee(en(salida, QString("guiones/") + nombre)))
            << nombre;
    }
}

TEST_F(Comando, SinSolicitudesEnElRangoTerminaConTresYLoDiceEnLaSalidaDeErrores)
{
    const Corrida r = planos({"--tipo", "licencias", "--desde", "01-07-2010", "--hasta",
                              "31-07-2010", "--planos", salida.path()});
    // July has no requests: exit code 3, nothing on the standard output, one line per file on the
    // error stream.
    EXPECT_EQ(r.estado, 3);
    EXPECT_EQ(r.salida, "");
    EXPECT_EQ(r.error,
              "licencias: No hay información para la selección solicitada (LPVN000)\n"
              "licencias: No hay información para la selección solicitada  (RPVN000)\n");
    // The files of an empty selection, as the panel writes them.
    EXPECT_EQ(lee(en(salida, "LPVN000")), " \r\n");
    EXPECT_EQ(lee(en(salida, "RPVN000")), " \r\n");
}

TEST_F(Comando, UnArchivoSinDatosYElOtroConDatosTerminaBien)
{
    // On 30-06-2010 only CA00000002 is selected: RPVN000 gets data, LPVN000 gets none, and the
    // exit code is still 0.
    const Corrida r = planos({"--tipo", "licencias", "--desde", "30-06-2010", "--hasta",
                              "30-06-2010", "--planos", salida.path()});
    EXPECT_EQ(r.estado, 0) << r.error.toStdString();
    EXPECT_EQ(r.salida, "El archivo plano (RPVN000) fue generado exitosamente\n");
    EXPECT_EQ(r.error, "licencias: No hay información para la selección solicitada (LPVN000)\n");
}

TEST_F(Comando, DosCorridasEnLaMismaCarpetaSeTurnan)
{
    // Another run holds the output folder.
    QLockFile otra(en(salida, ".planos.lock"));
    // A second lock on the same lock file stands for another run that holds the folder.
    ASSERT_TRUE(otra.lock());
    Corrida r{-1, {}, {}};
    std::thread corrida([&] { r = junio("licencias", salida.path()); });
    // After half a second the run must still be waiting, so no output file exists yet.
    QThread::msleep(500);
    EXPECT_FALSE(QFile::exists(en(salida, "LPVN000"))) << "no esperó su turno";
    otra.unlock();
    corrida.join();
    EXPECT_EQ(r.estado, 0) << r.error.toStdString();
    for (const char* nombre : {"LPVN000", "RPVN000"}) {
        EXPECT_TRUE(lee(en(salida, nombre)).startsWith("Pelvarin\r\n")) << nombre;
    }
    // The command removes its lock file once it finishes.
    EXPECT_FALSE(QFile::exists(en(salida, ".planos.lock")));
}

TEST_F(Comando, UnaCarpetaQueOtraCorridaNoSueltaSeInformaSinEscribirNada)
{
    QLockFile otra(en(salida, ".planos.lock"));
    ASSERT_TRUE(otra.lock());
    std::vector<AvisoPlano> avisos;
    // The working and output folders come from the fixture; the third value is passed as it
    // stands.
    const CarpetasPlanos carpetas{trabajo.path(), salida.path(), 200};
    const auto filas = GeneraPlanoDenegaciones(
        e.conexion(), {QDate(2010, 6, 1), QDate(2010, 6, 30)}, carpetas,
        [&](const AvisoPlano& a) { avisos.push_back(a); });
    // With the folder locked, generation returns no rows and reports a single failure notice. The
    // notice names the holding process, here this same process.
    EXPECT_FALSE(filas);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_TRUE(avisos[0].falla);
    EXPECT_TRUE(avisos[0].texto.startsWith(
        QStringLiteral("Otra generación de archivos planos (proceso %1 del equipo ")
            .arg(QCoreApplication::applicationPid())))
        << avisos[0].texto.toStdString();
    // Neither folder is written to while the lock is held by someone else.
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
    EXPECT_EQ(QDir(salida.path()).entryList(QDir::Files), QStringList());
}

TEST_F(Comando, UnaCopiaFallidaTerminaConErrorYSinExito)
{
    // A plain file named "archivo" stands where the output folder's parent should be, so the copy
    // cannot be made.
    escribe(en(salida, "archivo"), "x");
    const Corrida r = junio("denegaciones", en(salida, "archivo/planos"));
    // Exit code 1 with no success line, even though the file itself was generated.
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(r.salida, "");
    EXPECT_TRUE(r.error.startsWith("licencias: No fue posible copiar el archivo plano DPVN000"))
        << r.error.toStdString();
}

TEST_F(Comando, UnaBaseQueNoAbreTerminaConError)
{
    // The SQLite file lies in a folder that does not exist, so the database cannot be opened.
    const OrigenDatos sinCarpeta = OrigenDatos::sqlite(en(trabajo, "no/existe/base.sqlite"));
    const Corrida r = planos({"--tipo", "licencias", "--desde", "01-06-2010", "--hasta",
                              "30-06-2010", "--planos", salida.path()},
                             &sinCarpeta);
    EXPECT_EQ(r.estado, 1);
    EXPECT_TRUE(r.error.startsWith("licencias: No existe la carpeta")) << r.error.toStdString();
    // Nothing is written when the database fails to open.
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
}

TEST_F(Comando, UnaLineaMalaSeRechazaSinEscribirNada)
{
    const QStringList completa = {"--tipo",  "licencias",  "--desde",  "01-06-2010",
                                  "--hasta", "30-06-2010", "--planos", salida.path()};
    // Copies the complete command line and replaces one value by its index: 1 is the type, 3 the
    // start date, 5 the end date and 7 the folder.
    const auto cambia = [&](int indice, const QString& valor) {
        QStringList o = completa;
        o[indice] = valor;
        return o;
    };
    const struct {
        QStringList opciones;
        const char* error;
    } casos[] = {
        {completa.mid(2), "licencias: Falta la opción --tipo"},
        {completa.mid(0, 4), "licencias: Falta la opción --hasta"},
        {cambia(1, "restricciones"),
         "licencias: --tipo debe ser licencias o denegaciones, no «restricciones»"},
        {cambia(3, "31-02-2010"),
         "licencias: La fecha de --desde no es una fecha válida (DD-MM-AAAA): «31-02-2010»"},
        {cambia(5, "2010-06-30"),
         "licencias: La fecha de --hasta no es una fecha válida (DD-MM-AAAA): «2010-06-30»"},
        {cambia(5, ""), "licencias: La fecha de --hasta no es una fecha válida (DD-MM-AAAA): «»"},
        {cambia(3, "01-07-2010"),
         "licencias: --desde (01-07-2010) es posterior a --hasta (30-06-2010): el rango no tiene "
         "días"},
        {cambia(7, " "), "licencias: Falta la carpeta de --planos"},
        {completa + QStringList{"de_mas"}, "licencias: Argumento no reconocido: de_mas"},
        {completa + QStringList{"--mes", "6"}, "licencias: Opción desconocida: mes"},
    };
    for (const auto& c : casos) {
        const Corrida r = planos(c.opciones);
        // Every rejected command line ends with code 2 and writes nothing to the standard output.
        EXPECT_EQ(r.estado, 2) << c.error;
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.error))) << r.error.toStdString();
        EXPECT_EQ(r.salida, "");
    }
    // No case leaves any file in either folder.
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
    EXPECT_TRUE(QDir(salida.path()).isEmpty());
}
