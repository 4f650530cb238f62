/*
 * Turns the listing commands' words into documents. Each command declares its own options beside
 * --formato and --salida through leeOpciones and checks the values it needs. Only then does it
 * hand EscribeDocumento a function that receives the connection and the destination and writes
 * CSV, XLSX, PDF or PNG. Parsing faults return Salida::Uso before the database is reached, and the
 * month sheet and the summary check their month, year or range before that point too. The folio
 * listing and the due-for-control listing share escribeListado, which also reports a range with no
 * rows.
 */
#include "listados/comandos_listados.h"

#include "listados/estadistica.h"
#include "listados/informe_folios.h"
#include "listados/modos_listado.h"
#include "listados/pagina_estadistica.h"
#include "listados/resumen_anual.h"
#include "salidas/archivo_salida.h"
#include "shell/comando.h"
#include "datos/conexion.h"
#include "datos/recordset.h"
#include "shell/texto_fijo.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>
#include <functional>
#include <optional>

namespace {

enum class Formato { Csv, Xlsx, Pdf, Png };

// Each format's name as typed after --formato. The order here is the order of the names offered,
// and png is admitted only where a caller passes it in, as the summary does.
const struct {
    Formato formato;
    const char* nombre;
} NombresFormato[] = {
    {Formato::Csv, "csv"}, {Formato::Xlsx, "xlsx"}, {Formato::Pdf, "pdf"}, {Formato::Png, "png"}};

// The formats every listing takes unless the caller widens them; png is left out.
const QList<Formato> FormatosListado = {Formato::Csv, Formato::Xlsx, Formato::Pdf};

struct OpcionesComunes {
    Formato formato = Formato::Csv;
    QString salida;
};

// --formato (one of `admitidos`, csv when absent) and --salida; false after
// reporting a usage fault.
bool leeComunes(const QCommandLineParser& parser, const ContextoComando& contexto, OpcionesComunes* opciones,
                const QList<Formato>& admitidos = FormatosListado)
{
    // Only the admitted formats' names reach ValorDeLista, with csv as the value when the option
    // is absent.
    QStringList nombres;
    for (const auto& f : NombresFormato) {
        if (admitidos.contains(f.formato)) {
            nombres << QLatin1String(f.nombre);
        }
    }
    const auto pedido = ValorDeLista(parser, QStringLiteral("formato"), nombres, contexto, QStringLiteral("csv"));
    if (!pedido) {
        return false;
    }
    // Maps the accepted name back to its format; a text matching no entry leaves the Csv default
    // in place.
    for (const auto& f : NombresFormato) {
        if (*pedido == QLatin1String(f.nombre)) {
            opciones->formato = f.formato;
        }
    }
    // The first positional word is let through. A second one makes every word after the first an
    // excess, and all of them are reported together in one message.
    if (!parser.positionalArguments().value(1).isEmpty()) {
        FallaComando(contexto,
                     QStringLiteral("Sobran argumentos: %1")
                         .arg(parser.positionalArguments().mid(1).join(QLatin1Char(' '))),
                     Salida::Uso);
        return false;
    }
    // Empty when --salida is absent; what an empty destination means is left to EscribeDocumento.
    opciones->salida = parser.value(QStringLiteral("salida"));
    return true;
}

// Every name becomes an option that takes one value, shown in help as "valor", with no
// description.
QList<QCommandLineOption> opcionesDe(const QStringList& nombres)
{
    QList<QCommandLineOption> opciones;
    for (const QString& n : nombres) {
        opciones.append(QCommandLineOption(n, QString(), QStringLiteral("valor")));
    }
    return opciones;
}

// Adds the command's own options and --formato and --salida, and reads
// them; false after reporting a usage fault.
bool leeOpciones(QCommandLineParser& parser, const ContextoComando& contexto, const QStringList& propias,
                 OpcionesComunes* comunes, const QList<Formato>& admitidos = FormatosListado)
{
    parser.addOptions(opcionesDe(propias + QStringList{QStringLiteral("formato"), QStringLiteral("salida")}));
    // InterpretaOpciones runs first; after it fails, the common options are not read, so only one
    // fault is reported.
    return InterpretaOpciones(parser, contexto) && leeComunes(parser, contexto, comunes, admitidos);
}

// The month list's position of --mes: 1 to 12, or a name as the month box
// takes it (equal to an entry when both are in upper case); -1 for none.
int posicionMes(const QString& mes)
{
    // A trimmed number decides alone: " 3 " gives 2, while "13" or "0" gives -1 without the names
    // being looked at.
    bool numero = false;
    const int n = mes.trimmed().toInt(&numero);
    if (numero) {
        return n >= 1 && n <= 12 ? n - 1 : -1;
    }
    // Case is ignored by upper-casing both sides, and the first matching entry wins.
    for (int i = 0; i < NombresMeses().size(); ++i) {
        if (NombresMeses().at(i).toUpper() == mes.trimmed().toUpper()) {
            return i;
        }
    }
    return -1;
}

// Only what the year box can hold goes into it: the box would silently
// drop a fifth digit or a letter.
bool anioCabe(const QString& anio)
{
    // Up to four digits or spaces, the empty text included. "2010" and "20 1" pass, "20100" and
    // "2o10" do not.
    static const QRegularExpression cabe(QStringLiteral("^[0-9 ]{0,4}$"));
    return cabe.match(anio).hasMatch();
}

// The signer on the sheet, as a login leaves it.
QString firmaJefe(Conexion& conexion)
{
    // Reads the Usuario column of TJefe; with no rows the signer starts empty.
    Recordset jefe = conexion.consulta(QStringLiteral("SELECT Usuario FROM TJefe"));
    TextoFijo firma(25);
    // The value passes through a 25-character TextoFijo, the signer's width on the sheet, before
    // recortado's text is returned.
    firma.asigna(jefe.recordCount() > 0 ? jefe.texto(QStringLiteral("Usuario")) : QString());
    return firma.recortado();
}

// The listing into the command's destination, in the format asked for.
int escribeListado(const ContextoComando& contexto, const OpcionesComunes& comunes, const TipoListado& tipo,
                   const PeticionFolios& peticion)
{
    const Formato formato = comunes.formato;
    // Each branch below records in filas how many rows it wrote, and in escrito whether the
    // document was written.
    return EscribeDocumento(contexto, comunes.salida,
                            [&](Conexion& conexion, QIODevice& destino) -> std::optional<bool> {
        qint64 filas = 0;
        bool escrito = false;
        if (formato == Formato::Pdf) {
            InformeFolios informe;
            // shared_from_this needs the connection to be owned by a std::shared_ptr. The report
            // is built whole, and its row count is taken from it before the PDF is saved.
            PreparaInforme(informe, conexion.shared_from_this(), tipo, peticion);
            filas = informe.filas.cantidad();
            escrito = GuardaPdfInforme(destino, informe);
        } else if (formato == Formato::Xlsx) {
            // The spreadsheet writer reports its row count through the pointer.
            escrito = EscribeXlsxListado(destino, conexion, tipo, peticion, &filas);
        } else {
            escrito = EscribeTextoUtf8(destino, [&](QTextStream& t) {
                // The CSV count is what EscribeCsvListado returns, set inside the UTF-8 writer's
                // callback.
                filas = EscribeCsvListado(t, conexion, tipo, peticion);
            });
        }
        // A range without applications is no fault: the document says so by
        // itself, and so does the command.
        if (filas == 0) {
            // The result of FallaComando is set aside; the function still returns escrito.
            FallaComando(contexto, QStringLiteral("No se han encontrado registros en esta fecha"),
                         Salida::Exito);
        }
        return escrito;
    });
}

}  // namespace

bool PideDocumentoPdf(const QStringList& palabras)
{
    // Any occurrence asks for a PDF, whichever command the words belong to and even if an earlier
    // --formato named another format.
    for (int i = 0; i < palabras.size(); ++i) {
        const QString& p = palabras[i];
        // Both spellings are read: "--formato pdf" takes the next word (empty at the end of the
        // list), and "--formato=pdf" takes the text after the 10-character prefix.
        const QString formato = p == QLatin1String("--formato") ? palabras.value(i + 1)
                                : p.startsWith(QLatin1String("--formato=")) ? p.mid(10)
                                                                            : QString();
        // Case is ignored here, so "PDF" also counts.
        if (formato.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

int ComandoEstadistica(ContextoComando& contexto)
{
    QCommandLineParser parser;
    OpcionesComunes comunes;
    // tipo, mes and anio join --formato and --salida; png is not admitted for the month sheet.
    if (!leeOpciones(parser, contexto, {QStringLiteral("tipo"), QStringLiteral("mes"), QStringLiteral("anio")},
                     &comunes)) {
        return Salida::Uso;
    }
    // The type is taken from otorgadas and denegadas only. The checks run in order, type, month,
    // then year, and stop at the first fault.
    const auto pedido = ValorDeLista(parser, QStringLiteral("tipo"),
                                     {QStringLiteral("otorgadas"), QStringLiteral("denegadas")}, contexto);
    // An empty value is the month and year checks' to refuse, with their
    // own message.
    if (!pedido || !TieneOpciones(parser, {QStringLiteral("mes")}, contexto,
                                  QStringLiteral("MES (1 a 12 o el nombre del mes)")) ||
        !TieneOpciones(parser, {QStringLiteral("anio")}, contexto, QStringLiteral("AAAA"))) {
        return Salida::Uso;
    }
    const TipoEstadistica tipo =
        *pedido == QLatin1String("otorgadas") ? TipoEstadistica::Otorgadas : TipoEstadistica::Denegadas;
    // -1 for a month that is neither 1 to 12 nor a listed name, which ValidaMesAnio refuses.
    const int mes = posicionMes(parser.value(QStringLiteral("mes")));
    const QString anio = parser.value(QStringLiteral("anio"));
    // A month or a year the sheet refuses is a mistake of the line, told
    // with the sheet's words before the database is touched.
    const auto falla = anioCabe(anio) ? ValidaMesAnio(mes, anio) : ValidaMesAnio(0, QString());
    // A year the box could not hold is checked as an empty year with a valid month, so "20100"
    // gets the year message even when the month is also wrong. Otherwise the month is checked
    // before the year.
    if (falla) {
        return FallaComando(contexto, falla->texto, Salida::Uso);
    }
    const Formato formato = comunes.formato;
    return EscribeDocumento(contexto, comunes.salida,
                            [&](Conexion& conexion, QIODevice& destino) -> std::optional<bool> {
        // As the month panel's "Aceptar": FechaActual1 brought up to date first.
        NormalizaFechaActual1(conexion);
        // CuentaMes repeats the validation with these same values, which already passed above, so
        // it does not throw here.
        const ResultadoEstadistica resultado = EstadisticaMensual(conexion, tipo, mes, anio);
        if (formato == Formato::Pdf) {
            // Only the PDF carries the signer, read from TJefe on the same connection.
            return GuardaPdfHoja(destino, resultado, firmaJefe(conexion));
        }
        if (formato == Formato::Xlsx) {
            return GuardaXlsxHoja(destino, resultado);
        }
        // Every other format here is CSV, the sheet's cells as CsvEstadistica writes them.
        return EscribeTextoUtf8(destino, [&](QTextStream& t) { t << CsvEstadistica(resultado); });
    });
}

int ComandoListado(ContextoComando& contexto)
{
    QCommandLineParser parser;
    OpcionesComunes comunes;
    if (!leeOpciones(parser, contexto,
                     {QStringLiteral("tipo"), QStringLiteral("desde"), QStringLiteral("hasta"), QStringLiteral("orden")},
                     &comunes)) {
        return Salida::Uso;
    }
    // Each step runs only when the one before gave a value, so one check of orden covers all three
    // faults. A bad type stops before the range is read, and the order defaults to folio.
    const auto modo = ValorDeLista(parser, QStringLiteral("tipo"), ModosFolios(), contexto);
    const auto rango = modo ? RangoDeOpciones(parser, contexto) : std::nullopt;
    const auto orden = rango ? ValorDeLista(parser, QStringLiteral("orden"), {QStringLiteral("folio"), QStringLiteral("rut")},
                                            contexto, QStringLiteral("folio"))
                             : std::nullopt;
    if (!orden) {
        return Salida::Uso;
    }
    // The mode is one of ModosFolios' names as ValorDeLista accepted it; the request carries the
    // listing type's own mode text.
    const TipoListado* tipo = BuscaTipoListado(*modo);
    const PeticionFolios peticion{QLatin1String(tipo->modo), rango->desde, rango->hasta,
                                  *orden == QLatin1String("rut") ? OrdenFolios::PorRut : OrdenFolios::PorFolio};
    return escribeListado(contexto, comunes, *tipo, peticion);
}

int ComandoVencimientos(ContextoComando& contexto)
{
    QCommandLineParser parser;
    OpcionesComunes comunes;
    if (!leeOpciones(parser, contexto, {QStringLiteral("desde"), QStringLiteral("hasta")}, &comunes)) {
        return Salida::Uso;
    }
    const auto rango = RangoDeOpciones(parser, contexto);
    if (!rango) {
        return Salida::Uso;
    }
    // A fixed mode with no --tipo or --orden, so the request keeps PeticionFolios' default order.
    return escribeListado(contexto, comunes, *BuscaTipoListado(ModoPorVencer),
                          PeticionFolios{ModoPorVencer, rango->desde, rango->hasta});
}

int ComandoResumen(ContextoComando& contexto)
{
    QCommandLineParser parser;
    OpcionesComunes comunes;
    // Only the summary adds png to the admitted formats.
    if (!leeOpciones(parser, contexto, {QStringLiteral("anio"), QStringLiteral("desde"), QStringLiteral("hasta")},
                     &comunes, FormatosListado + QList<Formato>{Formato::Png})) {
        return Salida::Uso;
    }
    const bool porAnio = parser.isSet(QStringLiteral("anio"));
    const bool porMeses = parser.isSet(QStringLiteral("desde")) || parser.isSet(QStringLiteral("hasta"));
    // Equal flags mean that neither way or both ways were asked. "--anio 2010 --desde 01-2010"
    // fails here, as does a line with none of these options.
    if (porAnio == porMeses) {
        return FallaComando(contexto, QStringLiteral("Indique --anio AAAA o --desde MM-AAAA --hasta MM-AAAA"),
                            Salida::Uso);
    }
    // With months, both ends are needed; TieneOpciones refuses a line with only one of them.
    if (porMeses && !TieneOpciones(parser, {QStringLiteral("desde"), QStringLiteral("hasta")}, contexto,
                                   QStringLiteral("MM-AAAA"))) {
        return Salida::Uso;
    }
    QString error;
    // Each reader fills error with its own words when it gives no range, and that text becomes the
    // usage message.
    const auto rango = porAnio ? RangoDeAnio(parser.value(QStringLiteral("anio")), &error)
                               : RangoDeMeses(parser.value(QStringLiteral("desde")),
                                              parser.value(QStringLiteral("hasta")), &error);
    if (!rango) {
        return FallaComando(contexto, error, Salida::Uso);
    }
    const Formato formato = comunes.formato;
    return EscribeDocumento(contexto, comunes.salida,
                            [&](Conexion& conexion, QIODevice& destino) -> std::optional<bool> {
        const ResumenAnual resumen = CalculaResumen(conexion, rango->desde, rango->hasta);
        // Csv leaves the switch and is written by the call after it.
        switch (formato) {
        case Formato::Pdf:
            return GuardaPdfResumen(destino, resumen);
        case Formato::Png:
            return GuardaPngResumen(destino, resumen);
        case Formato::Xlsx:
            return GuardaXlsxResumen(destino, resumen);
        case Formato::Csv:
            break;
        }
        return GuardaCsvResumen(destino, resumen);
    });
}
