/*
 * Checks the program's generated texts against its tables. TextoAyuda and PaginaManual must name
 * each command, option and exit status from ComandosPrograma, OpcionesPrograma and EstadosSalida,
 * and help lines must fit 88 columns. PiezasDeSinopsis and OpcionesDeSinopsis must split a
 * synopsis as expected. When man or bash is installed, it must read the generated manual page or
 * completion script as the user would.
 */
#include "app/ayuda_programa.h"
#include "app/comandos_programa.h"
#include "prueba.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// The help, the manual page and the shell completion are made from the
// program's one table of commands: none may leave out a command, an
// option or an exit status.

TEST(Ayuda, LaAyudaYLaPaginaDelManualNombranCadaComandoOpcionYEstado)
{
    const QString ayuda = TextoAyuda();
    // The version passed here must show in the page's .TH header, checked at the end of the test.
    const QString manual = PaginaManual("9.8.7");
    for (const ComandoLinea& c : ComandosPrograma()) {
        for (const UsoComando& u : c.usos) {
            const QStringList piezas = PiezasDeSinopsis(u.sinopsis);
            // The first two pieces of a synopsis, prefixed with the program name, are what the
            // help must show; "usuario agregar USUARIO ..." gives "licencias usuario agregar".
            const QString orden = "licencias " + piezas.mid(0, 2).join(' ');
            EXPECT_TRUE(ayuda.contains(orden)) << orden.toStdString();
            for (const QString& opcion : OpcionesDeSinopsis(u.sinopsis)) {
                EXPECT_TRUE(ayuda.contains(opcion)) << opcion.toStdString();
                // In troff an option is set in bold with each hyphen escaped, so "--db" must
                // appear as \fB\-\-db\fR.
                EXPECT_TRUE(manual.contains("\\fB" + QString(opcion).replace("-", "\\-") + "\\fR"))
                    << opcion.toStdString();
            }
            EXPECT_TRUE(manual.contains("\\fBlicencias\\fR \\fB" + c.nombre + "\\fR")) << c.nombre.toStdString();
        }
    }
    for (const OpcionPrograma& o : OpcionesPrograma()) {
        EXPECT_TRUE(ayuda.contains(o.nombres)) << o.nombres.toStdString();
    }
    for (const EstadoSalida& e : EstadosSalida()) {
        // An exit status appears in the help as an indented row, "\n  N  ", and in the manual as a
        // .TP entry whose tag is set in bold.
        EXPECT_TRUE(ayuda.contains(QString("\n  %1  ").arg(e.valor))) << e.valor;
        EXPECT_TRUE(manual.contains(QString(".TP\n.B %1\n").arg(e.valor))) << e.valor;
    }
    for (const QString& texto : {ayuda, manual}) {
        EXPECT_TRUE(texto.contains("LICENCIAS_DB")) << "el orden de la base";
        EXPECT_TRUE(texto.contains("/etc/licencias/licencias.conf"));
    }
    EXPECT_TRUE(manual.contains(".TH LICENCIAS 1 \"\" \"licencias 9.8.7\""));
}

TEST(Ayuda, LaAyudaCabeEnLaTerminal)
{
    for (const QString& linea : TextoAyuda().split('\n')) {
        // No help line may be wider than 88 characters.
        EXPECT_LE(linea.size(), 88) << linea.toStdString();
    }
}

TEST(Ayuda, LasPiezasDeUnaSinopsis)
{
    EXPECT_EQ(PiezasDeSinopsis("usuario agregar USUARIO --nombre \"NOMBRE COMPLETO\" [--db CONEXION]"),
              QStringList({"usuario", "agregar", "USUARIO", "--nombre", "\"NOMBRE COMPLETO\"",
                           "[--db CONEXION]"}));
    // Only option names are kept: brackets, values and the alternatives "licencias|denegaciones"
    // are dropped.
    EXPECT_EQ(OpcionesDeSinopsis("planos --tipo licencias|denegaciones [--planos DIR] [--db CONEXION]"),
              QStringList({"--tipo", "--planos", "--db"}));
}

// man reads the page as the package installs it, without a warning.
TEST(Ayuda, ManLeeLaPaginaSinAvisos)
{
    if (QStandardPaths::findExecutable("man").isEmpty()) {
        GTEST_SKIP() << "sin man en este equipo";
    }
    QTemporaryDir carpeta;
    QFile pagina(carpeta.filePath("licencias.1"));
    ASSERT_TRUE(pagina.open(QIODevice::WriteOnly));
    pagina.write(PaginaManual("1.0").toUtf8());
    pagina.close();
    QProcess man;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // MANPAGER=cat avoids an interactive pager, MANWIDTH fixes the width so the synopsis line
    // below is not wrapped, and a UTF-8 locale keeps the accented headings readable.
    entorno.insert("MANPAGER", "cat");
    entorno.insert("MANWIDTH", "80");
    entorno.insert("LC_ALL", "C.UTF-8");
    man.setProcessEnvironment(entorno);
    // --warnings=all has man report formatting problems on standard error, which must stay empty;
    // -l reads the local file instead of searching the manual path.
    man.start("man", {"--warnings=all", "-l", pagina.fileName()});
    ASSERT_TRUE(man.waitForFinished(30000));
    const QString salida = QString::fromUtf8(man.readAllStandardOutput());
    EXPECT_EQ(man.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(man.readAllStandardError()), "");
    EXPECT_TRUE(salida.contains("ESTADO DE SALIDA"));
    EXPECT_TRUE(salida.contains("licencias usuario listar [--db CONEXION]")) << salida.toStdString();
}

// bash completes what the user has typed so far from the generated script.
TEST(Ayuda, ElCompletadoDeBashOfreceLoQueCadaComandoToma)
{
    if (QStandardPaths::findExecutable("bash").isEmpty()) {
        GTEST_SKIP() << "sin bash en este equipo";
    }
    QTemporaryDir carpeta;
    QFile guion(carpeta.filePath("licencias"));
    ASSERT_TRUE(guion.open(QIODevice::WriteOnly));
    guion.write(CompletadoBash().toUtf8());
    guion.close();
    // Each word is quoted into COMP_WORDS, and COMP_CWORD is the index of the last word. A
    // trailing space leaves an empty last word: "licencias usuario " gives three words and
    // COMP_CWORD=2, completing an empty word.
    const auto completa = [&](const QString& escrito) {
        QStringList palabras = escrito.split(' ');
        QProcess bash;
        bash.start("bash", {"-c",
                            QString("source '%1' && COMP_WORDS=(%2) && COMP_CWORD=%3 && _licencias && "
                                    "printf '%s\\n' \"${COMPREPLY[@]}\"")
                                .arg(guion.fileName(), "\"" + palabras.join("\" \"") + "\"")
                                .arg(palabras.size() - 1)});
        bash.waitForFinished(10000);
        QStringList ofrecidas =
            QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ofrecidas.sort();
        return ofrecidas;
    };
    EXPECT_EQ(completa("licencias us"), QStringList({"usuario"}));
    EXPECT_EQ(completa("licencias --"), QStringList({"--db", "--demo", "--help", "--version"}));
    EXPECT_EQ(completa("licencias usuario "),
              QStringList({"accesos", "agregar", "clave", "listar", "quitar"}));
    EXPECT_EQ(completa("licencias usuario agregar ana --"), QStringList({"--accesos", "--db", "--nombre"}));
    // A global --db with its value before the command must not confuse which command is being
    // completed.
    EXPECT_EQ(completa("licencias --db sqlite:/x.sqlite planos --tipo "),
              QStringList({"denegaciones", "licencias"}));
    EXPECT_EQ(completa("licencias planos --desde 01-06-2010 --"),
              QStringList({"--db", "--desde", "--hasta", "--planos", "--tipo"}));
    EXPECT_EQ(completa("licencias listado --tipo Lic"),
              QStringList({"LicAnuladasElim", "LicDenegadas", "LicNoDonantes", "LicOtorgadas"}));
    EXPECT_EQ(completa("licencias estadistica --formato "), QStringList({"csv", "pdf", "xlsx"}));
    // A date value has no fixed choices, so nothing is offered.
    EXPECT_EQ(completa("licencias bitacora --desde "), QStringList());
    // A --db value starting with "post" completes to the scheme of a PostgreSQL connection.
    EXPECT_EQ(completa("licencias respaldo --db post"), QStringList({"postgresql://"}));
}
