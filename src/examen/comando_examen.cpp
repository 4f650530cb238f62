/*
 * Runs "examen informe". It registers four valued options, requires the second word to be
 * "informe" with nothing after it, and then reads the date range and the output format. The
 * writing goes to `EscribeDocumento` through a callback. That callback reads the report over the
 * connection it is given and saves it as PDF, XLSX or CSV into the destination.
 */
#include "examen/comando_examen.h"

#include "datos/conexion.h"
#include "examen/informe_examen.h"
#include "salidas/archivo_salida.h"
#include "shell/comando.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

const QString Uso = QStringLiteral("licencias examen informe --desde DD-MM-AAAA --hasta DD-MM-AAAA "
                                   "[--formato csv|xlsx|pdf] [--salida ARCHIVO]");

}  // namespace

int ComandoExamenInforme(ContextoComando& contexto)
{
    QCommandLineParser parser;
    for (const char* opcion : {"desde", "hasta", "formato", "salida"}) {
        parser.addOption(QCommandLineOption(QLatin1String(opcion), QString(), QStringLiteral("valor")));
    }
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    const QStringList palabras = parser.positionalArguments();
    // `value(1)` gives an empty string when the word is absent, so a bare command also gets the
    // usage text.
    if (palabras.value(1) != QLatin1String("informe")) {
        return FallaComando(contexto, QStringLiteral("Uso: %1").arg(Uso), Salida::Uso);
    }
    if (palabras.size() > 2) {
        return FallaComando(contexto, QStringLiteral("Sobran argumentos: %1").arg(palabras.mid(2).join(QLatin1Char(' '))),
                            Salida::Uso);
    }
    const auto rango = RangoDeOpciones(parser, contexto);
    // The format is only read when the range succeeded. A failed range leaves `formato` empty, so
    // the single check below returns the usage code for both, without writing a message here.
    const auto formato = rango ? ValorDeLista(parser, QStringLiteral("formato"),
                                              {QStringLiteral("csv"), QStringLiteral("xlsx"), QStringLiteral("pdf")},
                                              contexto, QStringLiteral("csv"))
                               : std::nullopt;
    if (!formato) {
        return Salida::Uso;
    }
    return EscribeDocumento(contexto, parser.value(QStringLiteral("salida")),
                            [&](Conexion& conexion, QIODevice& destino) -> std::optional<bool> {
        const InformeExamen informe = LeeInformeExamen(conexion, rango->desde, rango->hasta);
        if (*formato == QLatin1String("pdf")) {
            return GuardaPdfInformeExamen(destino, informe);
        }
        if (*formato == QLatin1String("xlsx")) {
            return GuardaXlsxInforme(destino, informe);
        }
        // Anything other than pdf or xlsx reaching here is csv, the list's default.
        return EscribeTextoUtf8(destino, [&](QTextStream& t) { EscribeCsvInforme(t, informe); });
    });
}
