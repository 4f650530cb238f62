/*
 * Reprints a stored application from the command line. opciones checks the arguments before any
 * database is opened. imprime then resolves the optional user in TUsuarios, the signer in TJefe
 * and the application by folio, draws it with DibujaSolicitud on a printer surface, and reports
 * where the output went. With --pdf the drawing goes to the temporary file of an ArchivoSalida,
 * which replaces the named file only when termina accepts the result through pdfCompleto. Data and
 * printing errors that escape imprime become command failures carrying their own text.
 */
#include "registro/comando_imprimir.h"

#include "dominio/repositorio_solicitudes.h"
#include "plataforma/superficie_impresora.h"
#include "impresion/calibracion_impresion.h"
#include "impresion/solicitud_impresa.h"
#include "salidas/archivo_salida.h"
#include "shell/comando.h"
#include "datos/conexion.h"
#include "datos/error_datos.h"
#include "datos/recordset.h"
#include "shell/texto_fijo.h"

#include <QCommandLineParser>
#include <QFile>
#include <QPrinter>
#include <QTextStream>
#include <optional>

namespace {

// The login's user; nothing when TUsuarios has no such user.
std::optional<QString> usuarioRegistrado(Conexion& conexion, const QString& usuario)
{
    // The query is parameterized, and the name returned is the one stored in the Usuario column,
    // not the spelling typed on the command line.
    Recordset rs = conexion.consulta(QStringLiteral("SELECT * FROM TUsuarios WHERE usuario = ?"),
                                     {usuario});
    if (rs.recordCount() == 0) {
        return std::nullopt;
    }
    rs.moveFirst();
    return rs.texto(QStringLiteral("Usuario"));
}

// The signer, as the login reads it.
QString firmaRegistrada(Conexion& conexion)
{
    Recordset jefe = conexion.consulta(QStringLiteral("SELECT * FROM TJefe"));
    // An empty TJefe gives a blank signer rather than an error.
    return jefe.recordCount() > 0 ? jefe.texto(QStringLiteral("Usuario")) : QString();
}

// The checked arguments: a folio that is never blank, and a user and PDF path that are empty when
// not given.
struct OpcionesImprimir {
    QString folio;
    QString usuario;
    QString pdf;
};

std::optional<OpcionesImprimir> opciones(ContextoComando& contexto)
{
    QCommandLineParser parser;
    const QCommandLineOption folio(QStringLiteral("folio"), QString(), QStringLiteral("FOLIO"));
    const QCommandLineOption usuario(QStringLiteral("usuario"), QString(), QStringLiteral("USUARIO"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("ARCHIVO"));
    parser.addOptions({folio, usuario, pdf});
    if (!InterpretaOpciones(parser, contexto)) {
        return std::nullopt;
    }
    // Only one positional argument is accepted; any after the first are listed in the error
    // message.
    if (parser.positionalArguments().size() > 1) {
        FallaComando(contexto,
                     QStringLiteral("Sobran argumentos: %1")
                         .arg(parser.positionalArguments().mid(1).join(u' ')),
                     Salida::Uso);
        return std::nullopt;
    }
    // A folio made only of spaces counts as missing.
    if (parser.value(folio).trimmed().isEmpty()) {
        FallaComando(contexto, QStringLiteral("Falta el folio: imprimir --folio FOLIO"), Salida::Uso);
        return std::nullopt;
    }
    // --pdf given without a name is refused. Without --pdf the value is empty and the output goes
    // to the printer.
    if (parser.isSet(pdf) && parser.value(pdf).isEmpty()) {
        FallaComando(contexto, QStringLiteral("Falta el nombre del archivo: --pdf ARCHIVO"),
                     Salida::Uso);
        return std::nullopt;
    }
    return OpcionesImprimir{parser.value(folio), parser.value(usuario), parser.value(pdf)};
}

// A PDF cut short (a full disk under its writer) lacks its closing line.
bool pdfCompleto(const QString& ruta)
{
    QFile pdf(ruta);
    // An unreadable file, or one shorter than the 32 bytes examined, counts as cut short.
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < 32) {
        return false;
    }
    // Only the last 32 bytes are read. Trimming removes the trailing newline, so a file ending in
    // "%%EOF\n" passes.
    pdf.seek(pdf.size() - 32);
    return pdf.read(32).trimmed().endsWith("%%EOF");
}

QString faltaPdf(const QString& destino, const QString& motivo)
{
    return QStringLiteral("No fue posible escribir el archivo PDF «%1»: %2.").arg(destino, motivo);
}

int imprime(ContextoComando& contexto, const OpcionesImprimir& o, Conexion& conexion)
{
    // The user and the signer as a login leaves them.
    TextoFijo usuario(15);
    // With no --usuario the 15-place user stays blank. An unknown user fails before the folio is
    // looked up.
    if (!o.usuario.isEmpty()) {
        const auto registrado = usuarioRegistrado(conexion, o.usuario);
        if (!registrado) {
            return FallaComando(contexto,
                                QStringLiteral("El usuario %1 no se encuentra registrado").arg(o.usuario));
        }
        usuario.asigna(*registrado);
    }
    TextoFijo firma(25);
    firma.asigna(firmaRegistrada(conexion));
    // The application is loaded after the user and the signer, so the error reported first is
    // about the user.
    const auto solicitud = RepositorioSolicitudes(conexion).cargaPorFolio(o.folio);
    if (!solicitud) {
        return FallaComando(contexto, QStringLiteral("El folio %1 no se encuentra registrado").arg(o.folio));
    }
    // The PDF is drawn under a temporary name and takes its own only whole.
    std::optional<ArchivoSalida> pdf;
    if (!o.pdf.isEmpty()) {
        // The temporary file is reserved before any drawing, so a destination that cannot be
        // written fails without printing work.
        pdf.emplace(o.pdf, ArchivosDeLaBase(conexion));
        if (!pdf->reserva()) {
            return FallaComando(contexto, faltaPdf(o.pdf, pdf->motivo()));
        }
    }
    auto destino = pdf ? std::make_unique<SuperficieImpresora>(pdf->rutaTemporal())
                       : std::make_unique<SuperficieImpresora>();
    // The printer's name is read now, while the surface still exists, for the final message.
    const QString impresora = destino->impresora()->printerName();
    try {
        DibujaSolicitud(*destino, DatosDeSolicitud(*solicitud, usuario.texto(), firma.texto()), LeeDesplazamiento());
    } catch (const ErrorImpresion&) {
        // For a printer the error is rethrown, and ComandoImprimir reports its own text.
        if (!pdf) {
            throw;
        }
        // The printer's text would name the temporary file.
        return FallaComando(contexto, faltaPdf(o.pdf, QStringLiteral("el documento no se pudo generar")));
    }
    // The surface is released before termina, so pdfCompleto reads the temporary file only after
    // its writer is gone.
    destino.reset();
    if (pdf && !pdf->termina(pdfCompleto)) {
        return FallaComando(contexto, faltaPdf(o.pdf, pdf->motivo()) +
                                          QStringLiteral(" El archivo anterior, si lo había, quedó "
                                                         "como estaba."));
    }
    // The message names the PDF path when there is one, otherwise the printer used.
    contexto.salida << QStringLiteral("Solicitud del folio %1 impresa en %2\n")
                           .arg(o.folio, o.pdf.isEmpty() ? impresora : o.pdf);
    return Salida::Exito;
}

}  // namespace

int ComandoImprimir(ContextoComando& contexto)
{
    // Usage errors are caught here, before the database is opened.
    const auto o = opciones(contexto);
    if (!o) {
        return Salida::Uso;
    }
    try {
        // The database is brought up to the program's schema first, as
        // every command does.
        const auto conexion = contexto.abre();
        return imprime(contexto, *o, *conexion);
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, e.texto());
    } catch (const ErrorImpresion& e) {
        return FallaComando(contexto, e.texto());
    }
}
