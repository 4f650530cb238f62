/*
 * Drives the registry-file panel end to end through its main-menu entries on the EntornoPlanos
 * fixture. Each test seeds applications into the test database, opens the panel as a modal whose
 * callback sets the date range and folder and clicks buttons, then checks the recorded message
 * boxes and the bytes left in the working and output folders. The messages object records every
 * box in order and returns canned answers, so a question's reply is set with responde before
 * generating. Tests that end in error boxes first call esperaCriticos with how many they will
 * meet. A few tests type real keys into a shown, active panel to cover date parsing, folder rules
 * and Escape.
 */
#include "entorno_planos.h"
#include "plataforma/mensajes.h"
#include "planos/carpeta_planos.h"

#include <QLockFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

namespace {

class Panel : public EntornoPlanos {
protected:
    // An application of June 2010 for each file: plain, restricted, denied.
    void agregaUnaDeCada()
    {
        // Plain application dated 1 June: it lands only in LPVN000, whose record starts
        // "L1CA0000000001" + "20100601".
        SolicitudDePrueba("CA00000001").con("FechaActual", "01-06-2010").agregaEn(e);
        // The "1-3" restriction sends this one to RPVN000, where it becomes the codes "0103"
        // padded with zeros to 16 characters.
        SolicitudDePrueba("CA00000002")
            .con("FechaActual", "30-06-2010")
            .con("RestriccionActual", "1-3")
            .agregaEn(e);
        // Denied with class B in the D02 field, so the DPVN000 record carries one reason block:
        // "02", Duracion "006", then that 20-character field.
        SolicitudDePrueba("CA00000003")
            .con("FechaActual", "15-06-2010")
            .con("Estado", "Reprobado")
            .con("Denegada", "si")
            .con("D02", "          B         ")
            .con("Duracion", "006")
            .agregaEn(e);
    }
    void generaJunio(const char* entrada, const QString& carpeta)
    {
        // Both ends are inclusive: the applications of 1 and 30 June both appear in the generated
        // files.
        generaEnPanel(entrada, QDate(2010, 6, 1), QDate(2010, 6, 30), carpeta);
    }
    // Box texts in the order they were shown.
    QStringList textos() const { return e.mensajes->textos(); }
};

// A message as the clerk reads it, without the invisible places where a long
// path may break.
QString sinCortes(QString texto)
{
    // Messages put U+200B, a zero-width space, after each path separator. Removing it gives text
    // that can be compared with a plain string.
    return texto.remove(QChar(0x200B));
}

// Success texts; a licence run shows them in the order L, then R.
const QString ExitoL = "El archivo plano (LPVN000) fue generado exitosamente";
const QString ExitoR = "El archivo plano (RPVN000) fue generado exitosamente";
const QString ExitoD = "El archivo plano (DPVN000) fue generado exitosamente";

// The lines of a file, each checked to end in CR LF.
QByteArrayList lineas(const QByteArray& archivo)
{
    // Every line must end in CR LF, the last one included.
    EXPECT_TRUE(archivo.endsWith("\r\n"));
    // Splitting "A\r\nB\r\n" gives ["A\r", "B\r", ""]. The empty tail after the final LF is
    // dropped next, and each CR is checked and chopped, giving ["A", "B"].
    QByteArrayList partes = archivo.split('\n');
    partes.removeLast();
    for (QByteArray& p : partes) {
        EXPECT_TRUE(p.endsWith('\r')) << p.toStdString();
        p.chop(1);
    }
    return partes;
}

}  // namespace

TEST_F(Panel, LasEntradasDelMenuLoAbrenConHoyYSuOpcion)
{
    for (const auto& [entrada, opcion] :
         {std::pair{MenuLicencias, "Opt_LicenciasDuplicadosSinAnotaciones"},
          {MenuDenegaciones, "Opt_DenegacionesLicencias"}}) {
        bool mostrado = false;
        // The `opcion = opcion` capture is needed because a C++17 lambda cannot capture a
        // structured binding.
        abrePanel(entrada, [&, opcion = opcion](Frm_Planos& panel) {
            mostrado = true;
            EXPECT_EQ(panel.windowTitle(), "Archivos Planos");
            EXPECT_EQ(panel.control<CajaFecha>("DTP_FechaFolio").date(), e.reloj->hoy());
            EXPECT_EQ(panel.control<CajaFecha>("DTP_FechaFolioFin").date(), e.reloj->hoy());
            EXPECT_TRUE(panel.control<QRadioButton>(opcion).isChecked()) << opcion;
            EXPECT_EQ(panel.control<QLineEdit>("Text_CarpetaPlanos").text(),
                      QDir::toNativeSeparators(QDir::home().filePath("planos")));
        });
        // The flag proves the callback ran, that is, that the entry really opened the panel.
        EXPECT_TRUE(mostrado) << entrada;
    }
    // Each menu entry opens the same panel class, recorded once per opening.
    EXPECT_EQ(e.ventanas->modales, QStringList({"Frm_Planos", "Frm_Planos"}));
}

TEST_F(Panel, GenerarLicenciasEscribeAmbosArchivosLosCopiaYAvisaEnOrden)
{
    agregaUnaDeCada();
    // Neither "nueva" nor "planos" exists yet; the run creates both levels.
    const QString carpeta = en(salida, "nueva/planos");  // missing: it is created
    generaJunio(MenuLicencias, carpeta);

    // Asserting the count first keeps the loops below in range. The joined texts show what was
    // shown instead.
    ASSERT_EQ(e.mensajes->cajas.size(), 2u) << textos().join(" | ").toStdString();
    EXPECT_EQ(textos(), QStringList({ExitoL, ExitoR}));
    for (const auto& caja : e.mensajes->cajas) {
        EXPECT_EQ(caja.titulo, "Archivo generado");
        EXPECT_EQ(caja.icono, Icono::Ninguno);
    }
    // Files are written in the working folder, which is the current folder, and then copied to the
    // chosen folder.
    const QByteArray l = lee(en(trabajo, "LPVN000"));
    const QByteArrayList lineasL = lineas(l);
    // A header line, one record, then the address line.
    ASSERT_EQ(lineasL.size(), 3);
    EXPECT_EQ(lineasL[0], "Pelvarin");
    // "L1" + folio prefix + 10 folio digits + date fill 22 characters. The class field starts
    // right after, with B marked in the default row.
    EXPECT_TRUE(lineasL[1].startsWith("L1CA000000000120100601B ")) << lineasL[1].toStdString();
    EXPECT_EQ(lineasL[1].size(), 208);
    // Windows-1252 bytes: Ñ is 0xD1 and É is 0xC9. "MUÑOZ" plus 25 blanks fills the 30-character
    // maternal surname, followed directly by the given names.
    EXPECT_TRUE(lineasL[1].contains("MU\xD1OZ" + QByteArray(25, ' ') + "JUAN ANDR\xC9S"));
    // The address line starts with "D" followed by the commune.
    EXPECT_TRUE(lineasL[2].startsWith("DTEMUCO "));
    EXPECT_EQ(lineasL[2].size(), 158);

    const QByteArrayList lineasR = lineas(lee(en(trabajo, "RPVN000")));
    ASSERT_EQ(lineasR.size(), 3);
    EXPECT_EQ(lineasR[0], "Pelvarin");
    EXPECT_TRUE(lineasR[1].startsWith("L1CA000000000220100630")) << lineasR[1].toStdString();
    // mid(159, 16) is positions 160 to 175, the restriction codes.
    EXPECT_EQ(lineasR[1].mid(159, 16), "0103000000000000");

    for (const char* nombre : {"LPVN000", "RPVN000"}) {
        EXPECT_EQ(lee(QDir(carpeta).filePath(nombre)), lee(en(trabajo, nombre))) << nombre;
    }
    // QDir::Hidden makes sure no lock file or temporary file is left in the chosen folder.
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden),
              QStringList({"LPVN000", "RPVN000"}));
}

TEST_F(Panel, GenerarDenegacionesEscribeDpvn000)
{
    agregaUnaDeCada();
    generaJunio(MenuDenegaciones, salida.path());
    EXPECT_EQ(textos(), QStringList({ExitoD}));
    const QByteArray d = lee(en(trabajo, "DPVN000"));
    // Date, one reason block of 25 characters, then the person: RUT 9, surnames 20 each, names 30.
    const QByteArray registro = QByteArray("20100615") + "02006" + "          B         " +
                                "095073577" + "SOTO" + QByteArray(16, ' ') + "MU\xD1OZ" +
                                QByteArray(15, ' ') + "JUAN ANDR\xC9S" + QByteArray(19, ' ');
    // Unlike LPVN000, the DPVN000 header is padded with blanks to 50 characters.
    EXPECT_EQ(d, "Pelvarin" + QByteArray(42, ' ') + "\r\n" + registro + "\r\n");
    EXPECT_EQ(lee(en(salida, "DPVN000")), d);
    // A denials run writes no licence file.
    EXPECT_FALSE(QFile::exists(en(trabajo, "LPVN000")));
}

TEST_F(Panel, SinDatosCadaArchivoTieneUnaLineaEnBlancoYSuMensajeCritico)
{
    e.mensajes->esperaCriticos(3);
    agregaUnaDeCada();
    // January 2011 holds no application, so every file of both runs comes out empty.
    generaEnPanel(MenuLicencias, QDate(2011, 1, 1), QDate(2011, 1, 31), salida.path());
    generaEnPanel(MenuDenegaciones, QDate(2011, 1, 1), QDate(2011, 1, 31), salida.path());
    EXPECT_EQ(textos(),
              QStringList({"No hay información para la selección solicitada (LPVN000)",
                           "No hay información para la selección solicitada  (RPVN000)",
                           "No hay información para la selección solicitada (DPVN000)"}));
    for (const auto& caja : e.mensajes->cajas) {
        EXPECT_EQ(caja.titulo, "Error: Datos solicitados no existen");
        EXPECT_EQ(caja.icono, Icono::Critico);
    }
    for (const char* nombre : {"LPVN000", "RPVN000", "DPVN000"}) {
        // An empty file is a single blank line, and it is still copied to the output folder.
        EXPECT_EQ(lee(en(trabajo, nombre)), " \r\n") << nombre;
        EXPECT_EQ(lee(en(salida, nombre)), " \r\n") << nombre;
    }
}

// A restricted application never goes into LPVN000, so LPVN000 reports no data while RPVN000 still
// succeeds, in that order.
TEST_F(Panel, SoloHayRestriccionesElArchivoDeLicenciasVaSinDatos)
{
    e.mensajes->esperaCriticos(1);
    SolicitudDePrueba("CA00000002")
        .con("FechaActual", "30-06-2010")
        .con("RestriccionActual", "2")
        .agregaEn(e);
    generaJunio(MenuLicencias, salida.path());
    EXPECT_EQ(textos(),
              QStringList({"No hay información para la selección solicitada (LPVN000)", ExitoR}));
}

TEST_F(Panel, UnaCopiaFallidaDiceQueUnArchivoOcupaElLugarDeLaCarpeta)
{
    e.mensajes->esperaCriticos(2);
    agregaUnaDeCada();
    // A plain file named "archivo" stands where the folder path must pass, so creating
    // "archivo/planos" fails for both copies.
    escribe(en(salida, "archivo"), "x");
    const QString carpeta = en(salida, "archivo/planos");
    generaJunio(MenuLicencias, carpeta);

    ASSERT_EQ(e.mensajes->cajas.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& caja = e.mensajes->cajas[size_t(i)];
        EXPECT_EQ(caja.icono, Icono::Critico);
        EXPECT_EQ(caja.titulo, "Error al copiar el archivo plano");
        EXPECT_EQ(sinCortes(caja.texto),
                  QStringLiteral("No fue posible copiar el archivo plano %1 en la carpeta %2: «%3» "
                                 "es un archivo y no una carpeta: elija otra carpeta o quite ese "
                                 "archivo")
                      .arg(i == 0 ? "LPVN000" : "RPVN000", QDir::toNativeSeparators(carpeta),
                           QDir::toNativeSeparators(en(salida, "archivo"))));
        // A long path wraps at its separators.
        EXPECT_EQ(caja.texto.count(QDir::separator()),
                  caja.texto.count(QString(QDir::separator()) + QChar(0x200B)));
    }
    // A failed copy still leaves the full file in the working folder.
    EXPECT_EQ(lineas(lee(en(trabajo, "LPVN000"))).size(), 3);
}

TEST_F(Panel, UnArchivoQueNoSePuedeEscribirSeInformaYElOtroSigue)
{
    e.mensajes->esperaCriticos(1);
    agregaUnaDeCada();
    // A folder named LPVN000 blocks writing that file. The error box comes first, then RPVN000 is
    // still written and copied.
    ASSERT_TRUE(QDir(trabajo.path()).mkdir("LPVN000"));
    generaJunio(MenuLicencias, salida.path());

    ASSERT_EQ(e.mensajes->cajas.size(), 2u);
    const auto& falla = e.mensajes->cajas[0];
    EXPECT_EQ(falla.titulo, "Error al generar el archivo plano");
    EXPECT_EQ(falla.icono, Icono::Critico);
    EXPECT_EQ(sinCortes(falla.texto),
              QStringLiteral("No fue posible escribir el archivo plano LPVN000 en %1: «%1» es una "
                             "carpeta, no un archivo")
                  .arg(QDir::toNativeSeparators(en(trabajo, "LPVN000"))));
    EXPECT_EQ(e.mensajes->cajas[1].texto, ExitoR);
    EXPECT_FALSE(QFile::exists(en(salida, "LPVN000")));
    EXPECT_TRUE(QFile::exists(en(salida, "RPVN000")));
}

TEST_F(Panel, UnaFallaDeLaBaseDejaLosArchivosAnterioresEnteros)
{
    e.mensajes->esperaCriticos(1);
    agregaUnaDeCada();
    escribe(en(trabajo, "LPVN000"), "Pelvarin\r\nanterior\r\n");
    // Dropping the table makes the query fail before any file is touched.
    BorraTabla(e.conexion(), "TLicencias");
    generaJunio(MenuLicencias, salida.path());

    ASSERT_EQ(e.mensajes->cajas.size(), 1u);
    EXPECT_EQ(e.mensajes->cajas[0].titulo, "Error en la base de datos");
    EXPECT_EQ(lee(en(trabajo, "LPVN000")), "Pelvarin\r\nanterior\r\n");
    // The earlier file keeps its bytes, and no other file, hidden ones included, is left beside
    // it.
    EXPECT_EQ(QDir(trabajo.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"LPVN000"});
    EXPECT_TRUE(QDir(salida.path()).isEmpty());
}

TEST_F(Panel, LaCarpetaElegidaQuedaParaLaProximaVez)
{
    // The run finds no data, yet the folder is still remembered. The fixture keeps these settings
    // in its own temporary folder.
    e.mensajes->esperaCriticos(1);
    const QString carpeta = en(salida, "elegida");
    generaJunio(MenuDenegaciones, carpeta);
    abrePanel(MenuLicencias, [&](Frm_Planos& panel) {
        EXPECT_EQ(panel.control<QLineEdit>("Text_CarpetaPlanos").text(),
                  QDir::toNativeSeparators(carpeta));
    });
}

TEST_F(Panel, SinCarpetaLaPideYNoGenera)
{
    agregaUnaDeCada();
    // A folder made only of blanks counts as none, so nothing is written.
    generaJunio(MenuLicencias, "   ");
    EXPECT_EQ(textos(), QStringList({"Indique la carpeta donde se copian los archivos planos"}));
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
}

TEST_F(Panel, CopiarNoHaceNadaYSalirLoCierra)
{
    agregaUnaDeCada();
    abrePanel(MenuLicencias, [&](Frm_Planos& panel) {
        // The panel is shown explicitly so that isVisible can reveal that Salir closed it.
        panel.show();
        panel.control<QPushButton>("Cmd_Copiar").click();
        EXPECT_TRUE(panel.isVisible());
        EXPECT_EQ(panel.control<QPushButton>("Cmd_Copiar").text(), "Copiar");
        panel.control<QPushButton>("Cmd_AbortaFolio").click();
        EXPECT_FALSE(panel.isVisible());
        EXPECT_EQ(panel.control<QPushButton>("Cmd_AbortaFolio").text(), "Salir");
    });
    // Copiar shows no box and writes nothing.
    EXPECT_TRUE(e.mensajes->cajas.empty());
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
}

namespace {

// Shows the panel, with the focus it opened with, as the clerk sees it.
void muestraActivo(Frm_Planos& panel)
{
    panel.show();
    // The panel is activated so focus lands where the panel puts it. The wait makes sure key
    // events reach it.
    QApplication::setActiveWindow(&panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
}

// Clicks into a date box and types into it.
void escribeFecha(Frm_Planos& panel, const char* caja, const char* teclas)
{
    auto& fecha = panel.control<CajaFecha>(caja);
    // The click lands 10 pixels in from the left, halfway down. The keys then go to whichever
    // widget took the focus, which can be the editor inside the date box.
    QTest::mouseClick(&fecha, Qt::LeftButton, {}, QPoint(10, fecha.height() / 2));
    QTest::keyClicks(QApplication::focusWidget(), teclas);
}

}  // namespace

TEST_F(Panel, LasFechasEscritasConSusSeparadoresSonLasDelRango)
{
    agregaUnaDeCada();
    // Dashes, slashes, dots and no separator at all are all accepted for the same dates.
    for (const auto& [desde, hasta] : {std::pair{"01-06-2010", "30/06/2010"},
                                       {"01.06.2010", "30062010"}}) {
        // Boxes are cleared so that each round is checked on its own.
        e.mensajes->cajas.clear();
        abrePanel(MenuDenegaciones, [&, desde = desde, hasta = hasta](Frm_Planos& panel) {
            muestraActivo(panel);
            escribeFecha(panel, "DTP_FechaFolio", desde);
            escribeFecha(panel, "DTP_FechaFolioFin", hasta);
            panel.control<QLineEdit>("Text_CarpetaPlanos").setText(salida.path());
            panel.control<QPushButton>("Cmd_Generar").click();
            panel.close();
        });
        EXPECT_EQ(textos(), QStringList({ExitoD})) << desde << " " << hasta;
    }
}

TEST_F(Panel, UnaFechaQueNoEsFechaSeDiceYNoSeGeneraNada)
{
    agregaUnaDeCada();
    abrePanel(MenuLicencias, [&](Frm_Planos& panel) {
        muestraActivo(panel);
        // 31 June does not exist. Focus goes back to the end-date box, the typed text is kept, and
        // no file is written.
        escribeFecha(panel, "DTP_FechaFolioFin", "31-06-2010");
        panel.control<QLineEdit>("Text_CarpetaPlanos").setText(salida.path());
        panel.control<QPushButton>("Cmd_Generar").click();
        EXPECT_EQ(QApplication::focusWidget(), &panel.control<CajaFecha>("DTP_FechaFolioFin"));
        EXPECT_EQ(panel.control<CajaFecha>("DTP_FechaFolioFin").text(), "31-06-2010");
        panel.close();
    });
    EXPECT_EQ(textos(), QStringList({"Fecha de Solicitud Término: «31-06-2010» no es una fecha: "
                                     "escríbala como DD-MM-AAAA, por ejemplo 15-05-2011."}));
    EXPECT_EQ(e.mensajes->cajas.at(0).titulo, "Archivos Planos");
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
    EXPECT_TRUE(QDir(salida.path()).isEmpty());
}

TEST_F(Panel, UnRangoInvertidoSeAdviertePrimeroYSoloConSiSeGeneraVacio)
{
    agregaUnaDeCada();
    escribe(en(salida, "DPVN000"), "anterior\r\n");
    const QString pregunta =
        "La fecha de inicio (30-06-2010) es posterior a la de término (01-06-2010): ninguna "
        "solicitud cabe en ese rango y DPVN000 quedará sin datos. ¿Desea generarlo de todos modos?";
    // Answering No to the reversed-range question leaves the earlier output file and the working
    // folder untouched.
    e.mensajes->responde(Respuesta::No);
    generaEnPanel(MenuDenegaciones, QDate(2010, 6, 30), QDate(2010, 6, 1), salida.path());
    EXPECT_EQ(textos(), QStringList({pregunta}));
    // No is the default button, so the question does not overwrite by default.
    EXPECT_EQ(e.mensajes->cajas.at(0).botones, Botones::SiNoPorOmisionNo);
    EXPECT_EQ(lee(en(salida, "DPVN000")), "anterior\r\n");
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());

    e.mensajes->cajas.clear();
    e.mensajes->responde(Respuesta::Si);
    e.mensajes->esperaCriticos(1);
    // Answering Yes generates the empty file over the earlier one and then reports no data.
    generaEnPanel(MenuDenegaciones, QDate(2010, 6, 30), QDate(2010, 6, 1), salida.path());
    EXPECT_EQ(textos(), QStringList({pregunta, "No hay información para la selección solicitada (DPVN000)"}));
    EXPECT_EQ(lee(en(salida, "DPVN000")), " \r\n");
}

// While the clerk reads "Archivo generado", no folder of the run is held:
// a scheduled run into the same folders goes on at once.
TEST_F(Panel, LosMensajesSeMuestranConLasCarpetasLibres)
{
    agregaUnaDeCada();
    int libres = 0;
    // Runs while each box is shown. A zero-timeout lock on ".planos.lock" succeeds only if the run
    // has already released that folder.
    e.mensajes->alMostrar = [&](const MensajesFalsos::Caja&) {
        for (const QTemporaryDir* carpeta : {&trabajo, &salida}) {
            QLockFile otra(en(*carpeta, ".planos.lock"));
            libres += otra.tryLock(0) ? 1 : 0;
        }
    };
    generaJunio(MenuLicencias, salida.path());
    EXPECT_EQ(textos(), QStringList({ExitoL, ExitoR}));
    // Two boxes times two folders gives 4 free locks.
    EXPECT_EQ(libres, 4);
}

// Enter alone never answers Yes to writing empty files over good ones.
TEST_F(Panel, EnterEnLaPreguntaDelRangoInvertidoRespondeNo)
{
    MensajesQt mensajes;
    // The zero-delay timer fires once the message box's modal loop is running, and presses Return
    // on it.
    QTimer::singleShot(0, [] {
        QWidget* caja = QApplication::activeModalWidget();
        ASSERT_TRUE(caja);
        QTest::keyClick(caja, Qt::Key_Return);
    });
    // MensajesQt shows a real box, so Return takes the default button, No.
    EXPECT_EQ(mensajes.muestra("¿Desea generarlo de todos modos?", "Archivos Planos", Botones::SiNoPorOmisionNo,
                               Icono::Ninguno),
              Respuesta::No);
}

// The folder box takes a full path, or one from the clerk's home ("~"); a
// folder relative to the program's working folder is refused, never made
// there nor remembered.
TEST_F(Panel, LaCarpetaSeIndicaCompletaOAPartirDeLaCarpetaPersonal)
{
    agregaUnaDeCada();
    QTemporaryDir casa;
    const QByteArray casaAnterior = qgetenv("HOME");
    // HOME points at a temporary folder so that "~" resolves inside it. It is restored at the end.
    qputenv("HOME", QFile::encodeName(casa.path()));
    const struct {
        const char* escrita;
        QString carpeta;  // empty: refused
    } casos[] = {
        {"~", casa.path()},
        {"~/planos del mes", QDir(casa.path()).filePath("planos del mes")},
        {"planos", {}},
        {"~otro/planos", {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.escrita);
        e.mensajes->cajas.clear();
        abrePanel(MenuDenegaciones, [&](Frm_Planos& panel) {
            panel.control<CajaFecha>("DTP_FechaFolio").setDate(QDate(2010, 6, 1));
            panel.control<CajaFecha>("DTP_FechaFolioFin").setDate(QDate(2010, 6, 30));
            panel.control<QLineEdit>("Text_CarpetaPlanos").setText(caso.escrita);
            panel.control<QPushButton>("Cmd_Generar").click();
        });
        if (caso.carpeta.isEmpty()) {
            EXPECT_EQ(textos(), QStringList{QStringLiteral("Indique la carpeta con su ruta completa (%1) o a partir de "
                                                           "su carpeta personal (~/planos), no «%2»")
                                                .arg(QDir::toNativeSeparators(QDir(casa.path()).filePath("planos")),
                                                     QString::fromUtf8(caso.escrita))});
            // A refused text is never stored as the station's folder.
            EXPECT_NE(CarpetaPlanosEstacion(), QString::fromUtf8(caso.escrita));
        } else {
            EXPECT_EQ(textos(), QStringList{ExitoD});
            EXPECT_EQ(lee(QDir(caso.carpeta).filePath("DPVN000")), lee(en(trabajo, "DPVN000")));
            // An accepted folder is stored expanded, not as typed with "~".
            EXPECT_EQ(CarpetaPlanosEstacion(), caso.carpeta);
        }
    }
    // The relative "planos" was never created as a folder in the working folder.
    EXPECT_EQ(QDir(trabajo.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    qputenv("HOME", casaAnterior);
}

TEST_F(Panel, EscapeCierraElPanel)
{
    abrePanel(MenuLicencias, [&](Frm_Planos& panel) {
        muestraActivo(panel);
        panel.control<QLineEdit>("Text_CarpetaPlanos").setFocus();
        // Escape pressed in the folder box closes the panel without generating anything.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(panel.isVisible());
    });
    EXPECT_TRUE(QDir(trabajo.path()).isEmpty());
}
