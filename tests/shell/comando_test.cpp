#include "prueba.h"
#include "shell/comando.h"

#include <QCommandLineParser>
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
        const ContextoComando contexto{{}, OrigenDatos::porDefecto(), {}, flujoSalida, flujoError};
        QCommandLineParser parser;
        const QCommandLineOption desde(QStringLiteral("desde"), QString(), QStringLiteral("FECHA"));
        parser.addOption(desde);
        ASSERT_TRUE(parser.parse({"licencias", "--desde", QString::fromUtf8(c.texto)}));
        const std::optional<QDate> leida = FechaDeOpcion(parser, desde, contexto);
        flujoError.flush();
        if (c.fecha.isValid()) {
            EXPECT_EQ(leida, c.fecha);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(leida.has_value());
            EXPECT_EQ(error, QStringLiteral("licencias: La fecha de --desde no es una fecha válida "
                                            "(DD-MM-AAAA): «%1»\n")
                                 .arg(QString::fromUtf8(c.texto).trimmed()));
        }
        EXPECT_EQ(salida, "");
    }
}

}  // namespace
