/*
 * Runs the import command: it checks its options, opens the origin, opens the destination
 * database, runs ImportaBase with a progress line on a terminal, prints a summary per table, and
 * can write the refused rows as CSV. Usage mistakes return before anything is opened. The rejects
 * file is checked against every file the origin reads before the destination opens. Data errors
 * that ImportaBase throws become one failure message. A run with refused rows exits SinDatos; a
 * full one exits Exito.
 */
#include "importacion/comando_importar.h"

#include "importacion/importacion.h"
#include "importacion/origen_importacion.h"
#include "salidas/archivo_salida.h"
#include "shell/comando.h"
#include "salidas/csv.h"
#include "datos/conexion.h"
#include "cuentas/usuarios.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>

namespace {

// The name is compared without case or surrounding spaces, and only these four spellings are
// known; any other name gives nothing, which the caller reports as a usage error.
std::optional<Codificacion> codificacionDe(const QString& nombre)
{
    const QString n = nombre.trimmed().toLower();
    if (n == QLatin1String("utf-8") || n == QLatin1String("utf8")) {
        return Codificacion::Utf8;
    }
    if (n == QLatin1String("windows-1252") || n == QLatin1String("cp1252")) {
        return Codificacion::Windows1252;
    }
    return std::nullopt;
}

// The rows read so far, their pace and the time left, over itself on a
// terminal.
class Avance {
public:
    explicit Avance(QTextStream& error) : error_(error) { reloj_.start(); }
    void muestra(qint64 leidas, std::optional<double> parte)
    {
        // The elapsed time is at least one millisecond, so the rate below never divides by zero.
        const double segundos = std::max(reloj_.elapsed(), qint64(1)) / 1000.0;
        QString falta;
        if (parte && *parte > 0) {
            // The time so far is scaled by the part still unread: 30 s with parte 0.25 gives 30 ×
            // 0.75 / 0.25 = 90 s, shown as "faltan 1:30".
            const qint64 quedan = qint64(segundos * (1 - *parte) / *parte);
            falta = QStringLiteral(", faltan %1:%2").arg(quedan / 60).arg(quedan % 60, 2, 10, QLatin1Char('0'));
        }
        // The leading carriage return rewrites the same terminal line on each call, and the
        // trailing spaces cover what is left of a longer earlier line.
        error_ << QStringLiteral("\rTLicencias: %1 filas leídas, %2 filas/s%3   ")
                      .arg(leidas)
                      .arg(qint64(leidas / segundos))
                      .arg(falta);
        error_.flush();
        mostrado_ = true;
    }
    void termina()
    {
        // The line is ended only when a progress line was shown, so a run without progress prints
        // no blank line.
        if (mostrado_) {
            error_ << "\n";
            error_.flush();
        }
    }

private:
    QTextStream& error_;
    QElapsedTimer reloj_;
    bool mostrado_ = false;
};

void escribeResumen(QTextStream& salida, const ResumenImportacion& resumen, bool simular)
{
    for (const CuentaImportacion& c : resumen.tablas) {
        // A table the origin lacks gets one line and no counts.
        if (!c.presente) {
            salida << c.tabla << ": no está en el origen\n";
            continue;
        }
        salida << c.linea() << '\n';
        for (auto motivo = c.rechazadasPorMotivo.cbegin(); motivo != c.rechazadasPorMotivo.cend(); ++motivo) {
            salida << QStringLiteral("  rechazadas por %1: %2\n").arg(motivo.key()).arg(motivo.value());
        }
        if (!c.columnasOmitidas.isEmpty()) {
            salida << QStringLiteral("  columnas que el destino no tiene, omitidas: %1\n")
                          .arg(c.columnasOmitidas.join(QStringLiteral(", ")));
        }
    }
    if (simular) {
        salida << "Simulación: no se escribió nada en el destino.\n";
    }
    salida.flush();
}

void escribeRechazos(QTextStream& texto, const ResumenImportacion& resumen)
{
    // The header is written first, so the file has one even when nothing was refused.
    texto << LineaCsv({QStringLiteral("Tabla"), QStringLiteral("Fila"), QStringLiteral("Clave"),
                       QStringLiteral("Folio"), QStringLiteral("Motivo")});
    for (const RechazoImportacion& r : resumen.rechazos) {
        texto << LineaCsv({r.tabla, QString::number(r.fila), r.clave, r.folio, r.motivo});
    }
}

}  // namespace

int ComandoImportar(ContextoComando& contexto)
{
    QCommandLineParser parser;
    const QCommandLineOption origen(QStringLiteral("origen"), QString(), QStringLiteral("ORIGEN"));
    const QCommandLineOption simular(QStringLiteral("simular"));
    const QCommandLineOption rechazos(QStringLiteral("rechazos"), QString(), QStringLiteral("ARCHIVO"));
    const QCommandLineOption codificacion(QStringLiteral("codificacion"), QString(), QStringLiteral("NOMBRE"));
    parser.addOptions({origen, simular, rechazos, codificacion});
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    if (!SinArgumentosDeMas(parser, contexto)) {
        return Salida::Uso;
    }
    if (parser.value(origen).trimmed().isEmpty()) {
        return FallaComando(contexto, QStringLiteral("Falta la opción --origen"), Salida::Uso);
    }
    // Without --codificacion the origin is read as UTF-8.
    const auto cifrado = parser.isSet(codificacion) ? codificacionDe(parser.value(codificacion))
                                                    : std::optional(Codificacion::Utf8);
    if (!cifrado) {
        return FallaComando(contexto,
                            QStringLiteral("--codificacion debe ser 'utf-8' o 'windows-1252', no «%1»")
                                .arg(parser.value(codificacion).trimmed()),
                            Salida::Uso);
    }
    try {
        QString problema;
        const auto fuente = AbreOrigen(parser.value(origen).trimmed(), *cifrado, &problema);
        if (!fuente) {
            return FallaComando(contexto, problema);
        }
        // The rejects of a run must never take the place of what it reads.
        for (const QString& leido : fuente->archivos()) {
            // Each file the origin reads is compared with the rejects path, so writing the rejects
            // cannot overwrite the data being imported.
            if (parser.isSet(rechazos) && MismoArchivo(parser.value(rechazos), leido)) {
                return FallaArchivo(contexto, parser.value(rechazos),
                                    QStringLiteral("«%1» es un archivo del origen de la importación y no se "
                                                   "reemplaza")
                                        .arg(QDir::toNativeSeparators(parser.value(rechazos))));
            }
        }
        // A simulation into a file not yet made runs on a throwaway one.
        const bool simula = parser.isSet(simular);
        // This is declared before the destination so it outlives the database that may be opened
        // inside it.
        QTemporaryDir ensayo;
        // This is a copy, so the simulated path does not change the context's own origin.
        // creaSiFalta lets the destination be made when it is missing.
        OrigenDatos base = contexto.origen;
        base.creaSiFalta = true;
        if (simula && base.motor == OrigenDatos::Motor::SQLite && !QFileInfo::exists(base.ruta)) {
            base.ruta = ensayo.filePath(QStringLiteral("simulacion.sqlite"));
        }
        const auto destino = contexto.abreBase(base);
        std::unique_ptr<ArchivoSalida> archivoRechazos;
        if (parser.isSet(rechazos)) {
            archivoRechazos = std::make_unique<ArchivoSalida>(parser.value(rechazos), ArchivosDeLaBase(*destino));
            if (!archivoRechazos->abre()) {
                return FallaArchivo(contexto, archivoRechazos->destino(), archivoRechazos->motivo());
            }
        }
        Avance avance(contexto.error);
        OpcionesImportacion opciones;
        opciones.simular = simula;
        opciones.autor = UsuarioDelSistema();
        // Progress is shown only when stderr is a terminal. The lambda holds avance and fuente by
        // reference, and both outlive ImportaBase.
        if (EsTerminal(stderr)) {
            opciones.avance = [&avance, &fuente](qint64 leidas) { avance.muestra(leidas, fuente->parteLeida()); };
        }
        const ResumenImportacion resumen = ImportaBase(*fuente, *destino, opciones);
        // The progress line is ended before the summary is written.
        avance.termina();
        escribeResumen(contexto.salida, resumen, opciones.simular);
        // If writing or finishing the rejects file fails, the command reports that file's failure,
        // even though the import itself has run.
        if (archivoRechazos &&
            (!EscribeTextoUtf8(archivoRechazos->dispositivo(),
                               [&](QTextStream& texto) { escribeRechazos(texto, resumen); }) ||
             !archivoRechazos->termina())) {
            return FallaArchivo(contexto, archivoRechazos->destino(), archivoRechazos->motivo());
        }
        // Refused rows give SinDatos even though the other rows were stored.
        return resumen.hayRechazos() ? Salida::SinDatos : Salida::Exito;
    } catch (const ErrorDatos& e) {
        // A data error leaves the destination unchanged, and the message says so.
        return FallaComando(contexto, e.texto() + QStringLiteral("\nEl destino quedó como estaba."));
    } catch (const DestinoPerdido& e) {
        // The DestinoPerdido message stands alone because it already says the imported rows did
        // not stay in the file.
        return FallaComando(contexto, QString::fromStdString(e.what()));
    } catch (const std::invalid_argument& e) {
        // An invalid_argument also gets the note that the destination stayed as it was.
        return FallaComando(contexto, QString::fromStdString(e.what()) +
                                          QStringLiteral("\nEl destino quedó como estaba."));
    }
}
