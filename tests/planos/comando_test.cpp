/*
 * Tests the planos command from its arguments to the files it leaves. SetUp stores three June 2010
 * requests, the third denied, with the fields the denials file reads. planos runs ComandoPlanos in
 * this process with its two streams captured as strings, and junio fixes the June range. The cases
 * cover files written in the current folder and copied to the --planos folder, byte equality with
 * the panel, accepted date spellings, and exit codes 3 for no data, 1 for failures and 2 for a
 * rejected command line. They also cover the ".planos.lock" files that make runs sharing a folder
 * take turns, and two separate processes run together from one working folder.
 */
#include "app/esquema_sistema.h"
#include "entorno_planos.h"
#include "planos/comando_planos.h"
#include "planos/generacion_planos.h"
#include "shell/comando.h"

#include <QLockFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <iostream>
#include <thread>

namespace {

// Exit code and the captured standard output and error text of one run.
struct Corrida {
    int estado;
    QString salida;
    QString error;
};

class Comando : public EntornoPlanos {
protected:
    void SetUp() override
    {
        // Three requests: 1 June with an accented name to check text encoding, 30 June with a
        // restriction and school data, and 15 June denied, with padded D01 and d10 values and a
        // duration.
        SolicitudDePrueba("CA00000001")
            .con("FechaActual", "01-06-2010")
            .con("Nombres", "José Ñandú")
            .agregaEn(e);
        SolicitudDePrueba("CA00000002")
            .con("FechaActual", "30-06-2010")
            .con("RestriccionActual", "1-2")
            .con("EscuelaRut", "76.123.456-K")
            .con("EscuelaNombre", "Escuela Araucanía")
            .con("EscuelaFechaAprobacion", QDate(2010, 5, 3))
            .agregaEn(e);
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
        // The command receives "planos" as its first argument, the given source or the fixture's,
        // AbreBase to open it, and the two streams.
        ContextoComando contexto{QStringList{"planos"} + opciones, origen ? *origen : e.origen(),
                                 AbreBase, flujoSalida, flujoError};
        const int estado = ComandoPlanos(contexto);
        // QTextStream buffers its text, so both streams are flushed before the strings are
        // returned.
        flujoSalida.flush();
        flujoError.flush();
        return {estado, salida, error};
    }
    Corrida junio(const char* tipo, const QString& carpeta)
    {
        return planos({"--tipo", tipo, "--desde", "01-06-2010", "--hasta", "30-06-2010", "--planos",
                       carpeta});
    }
};

}  // namespace

TEST_F(Comando, EscribeYCopiaLosArchivosYDiceCadaMensaje)
{
    // The output subfolder "planos" does not exist before this run.
    const Corrida licencias = junio("licencias", en(salida, "planos"));
    EXPECT_EQ(licencias.estado, 0) << licencias.error.toStdString();
    // One success line per file: LPVN000 and RPVN000 for licencias.
    EXPECT_EQ(licencias.salida,
              "El archivo plano (LPVN000) fue generado exitosamente\n"
              "El archivo plano (RPVN000) fue generado exitosamente\n");
    EXPECT_EQ(licencias.error, "");

    const Corrida denegaciones = junio("denegaciones", en(salida, "planos"));
    EXPECT_EQ(denegaciones.estado, 0) << denegaciones.error.toStdString();
    EXPECT_EQ(denegaciones.salida, "El archivo plano (DPVN000) fue generado exitosamente\n");
    for (const char* nombre : {"LPVN000", "RPVN000", "DPVN000"}) {
        // Each copy in the output folder matches the file written in the working folder.
        EXPECT_EQ(lee(en(salida, QString("planos/") + nombre)), lee(en(trabajo, nombre))) << nombre;
    }
}

TEST_F(Comando, EscribeLosMismosBytesQueElPanel)
{
    generaEnPanel(MenuLicencias, QDate(2010, 6, 1), QDate(2010, 6, 30), en(salida, "panel"));
    generaEnPanel(MenuDenegaciones, QDate(2010, 6, 1), QDate(2010, 6, 30), en(salida, "panel"));
    QTemporaryDir otraCarpeta;
    // Changing the current folder shows where the command writes its working files: they appear in
    // otraCarpeta.
    QDir::setCurrent(otraCarpeta.path());
    ASSERT_EQ(junio("licencias", en(salida, "comando")).estado, 0);
    ASSERT_EQ(junio("denegaciones", en(salida, "comando")).estado, 0);

    for (const char* nombre : {"LPVN000", "RPVN000", "DPVN000"}) {
        const QByteArray delPanel = lee(en(salida, QString("panel/") + nombre));
        // More than three bytes rules out the " \r\n" file of an empty selection, so equal bytes
        // compare real content.
        EXPECT_GT(delPanel.size(), 3) << nombre;
        EXPECT_EQ(lee(en(otraCarpeta, nombre)), delPanel) << nombre;
        EXPECT_EQ(lee(en(salida, QString("comando/") + nombre)), delPanel) << nombre;
    }
}

TEST_F(Comando, LasFechasSeEscribenComoEnLasCajasDeFecha)
{
    ASSERT_EQ(junio("licencias", en(salida, "guiones")).estado, 0);
    // Slashes and dots as separators must give the same bytes as the dashed run.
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
    // Exit 3 when neither file has data. The RPVN000 message carries two spaces before its
    // parenthesis, as the test expects.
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
    const Corrida r = planos({"--tipo", "licencias", "--desde", "30-06-2010", "--hasta",
                              "30-06-2010", "--planos", salida.path()});
    // On 30 June there is data for RPVN000 but none for LPVN000, and one file with data is enough
    // for exit 0.
    EXPECT_EQ(r.estado, 0) << r.error.toStdString();
    EXPECT_EQ(r.salida, "El archivo plano (RPVN000) fue generado exitosamente\n");
    EXPECT_EQ(r.error, "licencias: No hay información para la selección solicitada (LPVN000)\n");
}

TEST_F(Comando, DosCorridasEnLaMismaCarpetaSeTurnan)
{
    // Another run holds the output folder.
    QLockFile otra(en(salida, ".planos.lock"));
    // This test holds the output folder's ".planos.lock", as another run would.
    ASSERT_TRUE(otra.lock());
    Corrida r{-1, {}, {}};
    std::thread corrida([&] { r = junio("licencias", salida.path()); });
    // During half a second with the lock held, the run must not have written LPVN000.
    QThread::msleep(500);
    EXPECT_FALSE(QFile::exists(en(salida, "LPVN000"))) << "no esperó su turno";
    otra.unlock();
    corrida.join();
    EXPECT_EQ(r.estado, 0) << r.error.toStdString();
    for (const char* nombre : {"LPVN000", "RPVN000"}) {
        EXPECT_TRUE(lee(en(salida, nombre)).startsWith("Pelvarin\r\n")) << nombre;
    }
    // The run removes its lock once it finishes.
    EXPECT_FALSE(QFile::exists(en(salida, ".planos.lock")));
}

TEST_F(Comando, UnaCarpetaQueOtraCorridaNoSueltaSeInformaSinEscribirNada)
{
    QLockFile otra(en(salida, ".planos.lock"));
    ASSERT_TRUE(otra.lock());
    std::vector<AvisoPlano> avisos;
    const CarpetasPlanos carpetas{trabajo.path(), salida.path(), 200};
    // Called directly to collect the notices. With the output folder locked, it returns no row
    // count and gives one failing notice that names the holder as this test's own process.
    const auto filas = GeneraPlanoDenegaciones(
        e.conexion(), {QDate(2010, 6, 1), QDate(2010, 6, 30)}, carpetas,
        [&](const AvisoPlano& a) { avisos.push_back(a); });
    EXPECT_FALSE(filas);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_TRUE(avisos[0].falla);
    EXPECT_TRUE(avisos[0].texto.startsWith(
        QStringLiteral("Otra generación de archivos planos (proceso %1 del equipo ")
            .arg(QCoreApplication::applicationPid())))
        << avisos[0].texto.toStdString();
    // Nothing is written in either folder.
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
    EXPECT_EQ(QDir(salida.path()).entryList(QDir::Files), QStringList());
}

TEST_F(Comando, UnaCopiaFallidaTerminaConErrorYSinExito)
{
    // A file named "archivo" stands where the output folder's parent should be, so copying fails:
    // exit 1 and no success lines.
    escribe(en(salida, "archivo"), "x");
    const Corrida r = junio("denegaciones", en(salida, "archivo/planos"));
    EXPECT_EQ(r.estado, 1);
    EXPECT_EQ(r.salida, "");
    EXPECT_TRUE(r.error.startsWith("licencias: No fue posible copiar el archivo plano DPVN000"))
        << r.error.toStdString();
}

TEST_F(Comando, UnaBaseQueNoAbreTerminaConError)
{
    // The database path lies inside a folder that does not exist.
    const OrigenDatos sinCarpeta = OrigenDatos::sqlite(en(trabajo, "no/existe/base.sqlite"));
    const Corrida r = planos({"--tipo", "licencias", "--desde", "01-06-2010", "--hasta",
                              "30-06-2010", "--planos", salida.path()},
                             &sinCarpeta);
    EXPECT_EQ(r.estado, 1);
    EXPECT_TRUE(r.error.startsWith("licencias: No existe la carpeta")) << r.error.toStdString();
    // The failure comes before any working file is written.
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
}

TEST_F(Comando, UnaLineaMalaSeRechazaSinEscribirNada)
{
    const QStringList completa = {"--tipo",  "licencias",  "--desde",  "01-06-2010",
                                  "--hasta", "30-06-2010", "--planos", salida.path()};
    // The indices used below are 1 for the --tipo value, 3 for --desde, 5 for --hasta and 7 for
    // --planos.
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
        // Each rejected line exits with 2 and prints nothing on standard output.
        EXPECT_EQ(r.estado, 2) << c.error;
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.error))) << r.error.toStdString();
        EXPECT_EQ(r.salida, "");
    }
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
    EXPECT_TRUE(QDir(salida.path()).isEmpty());
}

// Two runs started together from one working folder, each for its own month
// into its own output folder: each folder gets its own month's files, every
// round, and neither run calls the other's files its own.
TEST_F(Comando, DosProcesosDesdeLaMismaCarpetaDeTrabajoEntreganCadaUnoSuMes)
{
    // Sixty more requests, even i in June and odd i in July, with each third one restricted (i =
    // 0, 3, 6…), so both months have rows.
    for (int i = 0; i < 60; ++i) {
        SolicitudDePrueba(QString("CB%1").arg(i, 8, 10, QChar('0')))
            .con("FechaActual", i % 2 ? "12-07-2010" : "12-06-2010")
            .con("Nombres", i % 2 ? "JULIO" : "JUNIO")
            .con("RestriccionActual", i % 3 ? "" : "1-2")
            .agregaEn(e);
    }
    // The child processes get the database through --db: the SQLite file with a "sqlite:" prefix,
    // or for other engines the value of LICENCIAS_PRUEBA_DB.
    const QString base = e.origen().motor == OrigenDatos::Motor::SQLite ? "sqlite:" + e.origen().ruta
                                                                        : qEnvironmentVariable("LICENCIAS_PRUEBA_DB");
    const struct {
        const char* desde;
        const char* hasta;
        QString carpeta;
    } meses[] = {{"01-06-2010", "30-06-2010", en(salida, "junio")}, {"01-07-2010", "31-07-2010", en(salida, "julio")}};
    // Each month's files as a run alone writes them.
    QMap<QString, QByteArray> propios;
    // Reference bytes for each month, from in-process runs made one month at a time.
    for (const auto& mes : meses) {
        ASSERT_EQ(planos({"--tipo", "licencias", "--desde", mes.desde, "--hasta", mes.hasta, "--planos", mes.carpeta})
                      .estado,
                  0);
        for (const char* nombre : {"LPVN000", "RPVN000"}) {
            propios[QDir(mes.carpeta).filePath(nombre)] = lee(QDir(mes.carpeta).filePath(nombre));
        }
    }
    // Compares the first and last references in key order, so identical reference bytes stop the
    // test before the rounds.
    ASSERT_NE(propios.first(), propios.last());

    constexpr int Rondas = 20;
    int ajenos = 0;
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        SCOPED_TRACE(ronda);
        for (const auto& mes : meses) {
            // Output folders are removed each round, so the files read afterwards come from that
            // round alone.
            QDir(mes.carpeta).removeRecursively();
        }
        QProcess corridas[2];
        for (int i = 0; i < 2; ++i) {
            // Both processes share the working folder, which is what the rounds put under
            // contention.
            corridas[i].setWorkingDirectory(trabajo.path());
            corridas[i].start(PROGRAMA_LICENCIAS, {"--db", base, "planos", "--tipo", "licencias", "--desde",
                                                   meses[i].desde, "--hasta", meses[i].hasta, "--planos",
                                                   meses[i].carpeta});
        }
        for (QProcess& corrida : corridas) {
            // Waits up to 120 seconds for each process.
            ASSERT_TRUE(corrida.waitForFinished(120000));
            EXPECT_EQ(corrida.exitCode(), 0) << corrida.readAllStandardError().toStdString();
        }
        for (auto i = propios.cbegin(); i != propios.cend(); ++i) {
            // Counts each file whose bytes differ from its own month's reference.
            ajenos += lee(i.key()) == i.value() ? 0 : 1;
        }
    }
    EXPECT_EQ(ajenos, 0);
    std::cout << "[cifras] planos desde una carpeta de trabajo: " << Rondas << " rondas de dos procesos, " << ajenos
              << " archivos con el mes de la otra corrida\n";
}

// The lock of a folder is its owner's alone, and each folder of the run has
// one: a run holds the working folder while it waits for an output folder
// another run uses.
TEST_F(Comando, LaCorridaTomaLaCarpetaDeTrabajoYSuCerrojoEsSoloDeSuDueno)
{
    // Named after the working folder, the output folder comes second in
    // every run's order.
    const QString carpeta = en(trabajo, "zz-salida");
    // The output folder exists and is locked before the run starts.
    QDir().mkpath(carpeta);
    QLockFile otra(QDir(carpeta).filePath(".planos.lock"));
    ASSERT_TRUE(otra.lock());
    Corrida r{-1, {}, {}};
    std::thread corrida([&] { r = junio("licencias", carpeta); });
    const QString cerrojo = en(trabajo, ".planos.lock");
    // Polls up to 100 times, 20 ms apart, for the working folder's lock to appear, showing that
    // the run took it while waiting for the output folder.
    for (int i = 0; i < 100 && !QFile::exists(cerrojo); ++i) {
        QThread::msleep(20);
    }
    // The lock file is readable and writable by its owner and no one else.
    EXPECT_EQ(QFile::permissions(cerrojo), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser);
    otra.unlock();
    corrida.join();
    EXPECT_EQ(r.estado, 0) << r.error.toStdString();
    // The run releases the working folder's lock when it finishes.
    EXPECT_FALSE(QFile::exists(cerrojo));
}
