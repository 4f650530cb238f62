/*
 * Checks how commands read their command lines. FechaDeOpcion parses a date option by the rules of
 * the date boxes and reports a bad date on the context's error stream. Every command in
 * ComandosPrograma, run through EjecutaComando by corre, must agree on list values given in any
 * case, options given twice, missing options and reversed date ranges. The commands run against
 * the test database of an Entorno, from a temporary working folder.
 */
#include "app/comandos_programa.h"
#include "entorno.h"
#include "linea_comandos.h"
#include "prueba.h"
#include "shell/comando.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace {

// The date of --desde as every command reads it: what the clerk may type in
// a date box, and nothing else.
TEST(Comando, LaFechaDeUnaOpcionSeLeeComoEnLasCajasDeFecha)
{
    const struct {
        const char* texto;
        QDate fecha;  // null: refused
    } casos[] = {
        {"01-06-2010", QDate(2010, 6, 1)},
        {"01/06/2010", QDate(2010, 6, 1)},
        {"01.06.2010", QDate(2010, 6, 1)},
        {"01062010", QDate(2010, 6, 1)},
        {" 1-6-2010 ", QDate(2010, 6, 1)},
        {"01-01-1900", QDate(1900, 1, 1)},
        {"31-02-2010", {}},
        {"2010-06-01", {}},
        {"01-06-10", {}},
        {"01-06-2010x", {}},
        {"31-12-1899", {}},
        {"", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QString salida;
        QString error;
        QTextStream flujoSalida(&salida);
        QTextStream flujoError(&error);
        // The context gets the default data origin and string-backed streams, so both output and
        // errors can be inspected.
        const ContextoComando contexto{{}, OrigenDatos::porDefecto(), {}, flujoSalida, flujoError};
        QCommandLineParser parser;
        parser.addOption(QCommandLineOption(QStringLiteral("desde"), QString(), QStringLiteral("FECHA")));
        ASSERT_TRUE(parser.parse({"licencias", "--desde", QString::fromUtf8(c.texto)}));
        const std::optional<QDate> leida = FechaDeOpcion(parser, "desde", contexto);
        // QTextStream buffers, so the error stream is flushed before its text is compared.
        flujoError.flush();
        if (c.fecha.isValid()) {
            EXPECT_EQ(leida, c.fecha);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(leida.has_value());
            // The message quotes the text trimmed of its surrounding spaces.
            EXPECT_EQ(error, QStringLiteral("licencias: La fecha de --desde no es una fecha válida "
                                            "(DD-MM-AAAA): «%1»\n")
                                 .arg(QString::fromUtf8(c.texto).trimmed()));
        }
        EXPECT_EQ(salida, "");
    }
}

// Runs the program's command `nombre` on the test's database, from a
// working folder of its own.
ResultadoComando corre(const Entorno& e, const QStringList& palabras)
{
    // Finds the command by its first word; an unknown word records a failure and returns a default
    // ResultadoComando.
    for (const ComandoLinea& comando : ComandosPrograma()) {
        if (comando.nombre == palabras.first()) {
            return EjecutaComando(comando.ejecuta, palabras, e.origen());
        }
    }
    ADD_FAILURE() << "no hay comando " << palabras.first().toStdString();
    return {};
}

// Every command reads its line the same way: a value of a list in any case,
// an option given twice refused (never the last one taken), a missing
// option named, and a start date after the end date a mistake of the line.
TEST(Comando, LasLineasDeTodosLosComandosConcuerdan)
{
    Entorno e;
    QTemporaryDir trabajo;
    const QString anterior = QDir::currentPath();
    // Commands that write files, such as a CSV listing, write them into this temporary folder; the
    // previous folder is restored at the end.
    QDir::setCurrent(trabajo.path());
    const QString planos = QDir(trabajo.path()).filePath("planos");
    const QStringList junio = {"--desde", "01-06-2010", "--hasta", "30-06-2010"};
    const QStringList alReves = {"--desde", "30-06-2010", "--hasta", "01-06-2010"};
    const struct {
        QStringList palabras;
        int estado;
        const char* error;  // how standard error starts; empty: anything
    } casos[] = {
        // Any case.
        {QStringList{"planos", "--tipo", "Licencias", "--planos", planos} + junio, Salida::SinDatos, ""},
        {QStringList{"listado", "--tipo", "folios", "--orden", "RUT", "--formato", "CSV"} + junio, Salida::Exito, ""},
        {{"estadistica", "--tipo", "OTORGADAS", "--mes", "6", "--anio", "2010"}, Salida::Exito, ""},
        {{"bitacora", "--formato", "Csv"}, Salida::Exito, ""},
        // Twice.
        {QStringList{"planos", "--tipo", "licencias", "--tipo", "denegaciones", "--planos", planos} + junio,
         Salida::Uso, "licencias: La opción --tipo se indicó más de una vez"},
        {QStringList{"listado", "--tipo", "Folios", "--formato", "csv", "--formato", "pdf"} + junio, Salida::Uso,
         "licencias: La opción --formato se indicó más de una vez"},
        {{"bitacora", "--desde", "01-06-2010", "--desde=02-06-2010"}, Salida::Uso,
         "licencias: La opción --desde se indicó más de una vez"},
        {{"importar", "--origen", trabajo.path(), "--simular", "--simular"}, Salida::Uso,
         "licencias: La opción --simular se indicó más de una vez"},
        {{"imprimir", "--folio", "CA1", "--folio", "CA2"}, Salida::Uso,
         "licencias: La opción --folio se indicó más de una vez"},
        // Missing.
        {{"planos", "--tipo", "licencias", "--desde", "01-06-2010", "--planos", planos}, Salida::Uso,
         "licencias: Falta la opción --hasta"},
        {{"listado", "--tipo", "Folios", "--desde", "01-06-2010"}, Salida::Uso, "licencias: Falta la opción --hasta"},
        {{"vencimientos", "--desde", "01-06-2010"}, Salida::Uso, "licencias: Falta la opción --hasta"},
        {{"resumen", "--desde", "06-2010"}, Salida::Uso, "licencias: Falta la opción --hasta"},
        {{"listado", "--desde", "01-06-2010", "--hasta", "30-06-2010"}, Salida::Uso, "licencias: Falta la opción --tipo"},
        {{"estadistica", "--mes", "6", "--anio", "2010"}, Salida::Uso, "licencias: Falta la opción --tipo"},
        // Reversed.
        {QStringList{"planos", "--tipo", "licencias", "--planos", planos} + alReves, Salida::Uso,
         "licencias: --desde (30-06-2010) es posterior a --hasta (01-06-2010)"},
        {QStringList{"listado", "--tipo", "Folios"} + alReves, Salida::Uso,
         "licencias: --desde (30-06-2010) es posterior a --hasta (01-06-2010)"},
        {QStringList{"vencimientos"} + alReves, Salida::Uso,
         "licencias: --desde (30-06-2010) es posterior a --hasta (01-06-2010)"},
        {QStringList{"bitacora"} + alReves, Salida::Uso,
         "licencias: --desde (30-06-2010) es posterior a --hasta (01-06-2010)"},
        {{"resumen", "--desde", "06-2010", "--hasta", "05-2010"}, Salida::Uso, "licencias: "},
        // Not of the list, in any case.
        {QStringList{"planos", "--tipo", "restricciones", "--planos", planos} + junio, Salida::Uso,
         "licencias: --tipo debe ser licencias o denegaciones, no «restricciones»"},
        {{"bitacora", "--formato", "pdf"}, Salida::Uso, "licencias: --formato debe ser csv o xlsx, no «pdf»"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.palabras.join(' ').toStdString());
        const ResultadoComando r = corre(e, c.palabras);
        EXPECT_EQ(r.estado, c.estado) << r.error.toStdString();
        // *c.error == 0 is true only for the empty prefix, which accepts any error text.
        EXPECT_TRUE(*c.error == 0 || r.error.startsWith(QString::fromUtf8(c.error))) << r.error.toStdString();
        // A usage error writes nothing on standard output.
        if (c.estado == Salida::Uso) {
            EXPECT_EQ(r.salida, "");
        }
    }
    QDir::setCurrent(anterior);
}

}  // namespace
