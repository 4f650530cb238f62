/*
 * Runs the statistics sheet and the folio listings from the command line by driving the program's
 * own listing form. abreSesion builds the application over the command's database. Its message
 * boxes go to standard error, and its windows are never shown, so a form that would open modally
 * is handed to a callback instead. ComandoEstadistica and ComandoListado check the options and
 * report usage faults. ejecuta then opens the output, sets the listing mode, fills the form's
 * controls and clicks its accept button, and the captured form writes CSV or PDF into the output.
 * The exit status comes from the output's end, a critical message, a form that never opened, or a
 * data error.
 */
#include "listings/comandos_listados.h"

#include "listings/form_crfolios.h"
#include "listings/form_listados.h"
#include "listings/hoja_estadistica.h"
#include "listings/modos_listado.h"
#include "platform/caja_fecha.h"
#include "platform/caja_lista.h"
#include "platform/caja_mascara.h"
#include "shell/aplicacion.h"
#include "shell/archivo_salida.h"
#include "shell/comando.h"
#include "shell/datos/recordset.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextStream>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A command's message boxes go to standard error; a critical one (a failing
// database, printer or program) makes the command fail.
class MensajesComando : public Mensajes {
public:
    explicit MensajesComando(QTextStream& error) : error_(error) {}
    Respuesta muestra(const QString& texto, const QString&, Botones botones, Icono icono) override
    {
        error_ << "licencias: " << texto << "\n";
        error_.flush();
        // Once set, fallo stays set for the rest of the command.
        fallo = fallo || icono == Icono::Critico;
        // A box with only an accept button is accepted. Every other question is answered No.
        return botones == Botones::Aceptar ? Respuesta::Aceptar : Respuesta::No;
    }
    bool fallo = false;

private:
    QTextStream& error_;
};

// A command shows no window: the form it waits for hands over its output
// instead of being shown.
class VentanasComando : public Ventanas {
public:
    void muestraModal(QDialog& forma, QWidget*) override
    {
        // Without a callback the form is simply not shown, and ejecuta then counts it as never
        // opened.
        if (alMostrar) {
            alMostrar(forma);
        }
    }
    void muestra(QWidget&) override {}
    void oculta(QWidget&) override {}
    std::function<void(QDialog&)> alMostrar;
};

// The program's forms over the command's database, with the command's
// message boxes and windows.
struct Sesion {
    // These point into the services owned by app and are valid while app lives.
    MensajesComando* mensajes = nullptr;
    VentanasComando* ventanas = nullptr;
    std::unique_ptr<Aplicacion> app;
};

Sesion abreSesion(const ContextoComando& contexto)
{
    // Opening through the command's context gives the database its schema.
    contexto.abre();
    Servicios servicios = Servicios::reales();
    auto mensajes = std::make_unique<MensajesComando>(contexto.error);
    auto ventanas = std::make_unique<VentanasComando>();
    // The pointers are taken before the owning unique_ptrs are moved into the services.
    Sesion s{mensajes.get(), ventanas.get(), nullptr};
    servicios.mensajes = std::move(mensajes);
    servicios.ventanas = std::move(ventanas);
    s.app = std::make_unique<Aplicacion>(std::move(servicios), contexto.origen,
                                         QCoreApplication::applicationDirPath());
    s.app->AbreConexion();
    // The sheet's signature is the signer's, as after a login.
    Recordset jefe = s.app->conexion().consulta(QStringLiteral("SELECT Usuario FROM TJefe"));
    // When TJefe has no rows the signature is left empty.
    s.app->FirmaJefe.asigna(jefe.recordCount() > 0 ? jefe.texto(QStringLiteral("Usuario"))
                                                   : QString());
    return s;
}

enum class Formato { Csv, Pdf };

struct OpcionesComunes {
    Formato formato = Formato::Csv;
    QString salida;
};

// --formato and --salida; false after reporting a usage fault.
bool leeComunes(const QCommandLineParser& parser, const ContextoComando& contexto,
                OpcionesComunes* opciones)
{
    // This is case-insensitive, and a missing or empty --formato means CSV.
    const QString formato = parser.value(QStringLiteral("formato")).toLower();
    if (formato.isEmpty() || formato == QLatin1String("csv")) {
        opciones->formato = Formato::Csv;
    } else if (formato == QLatin1String("pdf")) {
        opciones->formato = Formato::Pdf;
    } else {
        FallaComando(contexto, QStringLiteral("--formato debe ser csv o pdf"), Salida::Uso);
        return false;
    }
    // Only one positional argument is allowed. Anything from the second on is reported, joined
    // with spaces.
    if (!parser.positionalArguments().value(1).isEmpty()) {
        FallaComando(contexto,
                     QStringLiteral("Sobran argumentos: %1")
                         .arg(parser.positionalArguments().mid(1).join(QLatin1Char(' '))),
                     Salida::Uso);
        return false;
    }
    opciones->salida = parser.value(QStringLiteral("salida"));
    return true;
}

QList<QCommandLineOption> opcionesDe(const QStringList& nombres)
{
    QList<QCommandLineOption> opciones;
    for (const QString& n : nombres) {
        // Every option takes a value, shown as "valor" in the help, and has no description.
        opciones.append(QCommandLineOption(n, QString(), QStringLiteral("valor")));
    }
    return opciones;
}

// An empty value is the form's to refuse, with its own message.
bool faltaOpcion(const QCommandLineParser& parser, const ContextoComando& contexto,
                 const QString& nombre, const QString& ejemplo)
{
    if (parser.isSet(nombre)) {
        return false;
    }
    // For example, "Falta --anio AAAA", as a usage fault.
    FallaComando(contexto, QStringLiteral("Falta --%1 %2").arg(nombre, ejemplo), Salida::Uso);
    return true;
}

// Writes a document into a device; false when it could not.
using Entrega = std::function<bool(QDialog& forma, QIODevice& destino)>;

// Presses `boton` of the listing form in `modo`; the form it opens writes
// its document into the destination. Fails when the form refused the input
// (its message is on standard error) or something failed.
int ejecuta(const ContextoComando& contexto, const QString& modo,
            const std::function<void(Form_Listados&)>& prepara, const QString& boton,
            const Entrega& entrega, const QString& archivo)
{
    try {
        Sesion s = abreSesion(contexto);
        DestinoComando destino(contexto, archivo, ArchivosDeLaBase(s.app->conexion()));
        // If the output cannot be opened, the forms are never touched.
        if (!destino.abre()) {
            return Salida::Fallo;
        }
        bool mostrada = false;
        bool escrito = false;
        // This runs within click(), while the locals captured by reference are still alive.
        s.ventanas->alMostrar = [&](QDialog& forma) {
            mostrada = true;
            escrito = entrega(forma, destino.dispositivo());
        };
        s.app->ModoListado.asigna(modo);
        Form_Listados& form = s.app->forma<Form_Listados>();
        prepara(form);
        form.control<QPushButton>(boton).click();
        // A critical message or a button that opened no form means failure, whatever the output
        // holds.
        if (s.mensajes->fallo || !mostrada) {
            return Salida::Fallo;
        }
        // termina gets whether the writing succeeded and returns the exit status from it.
        return destino.termina(escrito);
    } catch (const ErrorDatos& e) {
        // A data error anywhere in the session is reported with its text.
        return FallaComando(contexto, e.texto());
    }
}

// Text written as UTF-8, as it comes.
bool escribeTexto(QIODevice& destino, const std::function<void(QTextStream&)>& escribe)
{
    QTextStream salida(&destino);
    salida.setEncoding(QStringConverter::Utf8);
    escribe(salida);
    // After the flush, a status of Ok means every write reached the device.
    salida.flush();
    return salida.status() == QTextStream::Ok;
}

// MES: 1 to 12, or the text the month box takes.
QString textoMes(const QString& mes)
{
    bool numero = false;
    const int n = mes.trimmed().toInt(&numero);
    // A trimmed 3 becomes the third month name. Other text, including "0" or "13", goes to the box
    // as written.
    return numero && n >= 1 && n <= 12 ? NombresMeses().at(n - 1) : mes;
}

// Only what the year box can hold goes into it: the box would silently
// drop a fifth digit or a letter.
bool anioCabe(const QString& anio)
{
    // Up to four digits or spaces match, and so does an empty text.
    static const QRegularExpression cabe(QStringLiteral("^[0-9 ]{0,4}$"));
    return cabe.match(anio).hasMatch();
}

// DD-MM-AAAA (or with "/"), a real date the date boxes can hold.
std::optional<QDate> leeFecha(const QString& texto)
{
    // The separators may be mixed, as in 05/03-2024.
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})[-/](\\d{2})[-/](\\d{4})$"));
    const QRegularExpressionMatch partes = forma.match(texto.trimmed());
    if (!partes.hasMatch()) {
        return std::nullopt;
    }
    const QDate fecha(partes.captured(3).toInt(), partes.captured(2).toInt(),
                      partes.captured(1).toInt());
    // Impossible days such as 31-02 are refused, and so are dates before CajaFecha::sinFecha().
    if (!fecha.isValid() || fecha < CajaFecha::sinFecha()) {
        return std::nullopt;
    }
    return fecha;
}

}  // namespace

int ComandoEstadistica(ContextoComando& contexto)
{
    QCommandLineParser parser;
    parser.addOptions(opcionesDe({QStringLiteral("tipo"), QStringLiteral("mes"), QStringLiteral("anio"),
                                  QStringLiteral("formato"), QStringLiteral("salida")}));
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    OpcionesComunes comunes;
    if (!leeComunes(parser, contexto, &comunes)) {
        return Salida::Uso;
    }
    const QString tipo = parser.value(QStringLiteral("tipo")).toLower();
    // Compared in lower case. The choice picks ModoEstadistica or ModoDenegada.
    if (tipo != QLatin1String("otorgadas") && tipo != QLatin1String("denegadas")) {
        return FallaComando(contexto, QStringLiteral("--tipo debe ser otorgadas o denegadas"),
                            Salida::Uso);
    }
    for (const auto& [nombre, ejemplo] :
         {std::pair{QStringLiteral("mes"), QStringLiteral("MES (1 a 12 o el nombre del mes)")},
          std::pair{QStringLiteral("anio"), QStringLiteral("AAAA")}}) {
        // Each missing option is reported with an example of its value.
        if (faltaOpcion(parser, contexto, nombre, ejemplo)) {
            return Salida::Uso;
        }
    }
    const QString mes = textoMes(parser.value(QStringLiteral("mes")));
    const QString anio = parser.value(QStringLiteral("anio"));
    if (!anioCabe(anio)) {
        // The text is the one ValidaMesAnio gives for month 0 and an empty year.
        return FallaComando(contexto, ValidaMesAnio(0, QString())->texto);
    }
    const Formato formato = comunes.formato;
    return ejecuta(
        contexto, tipo == QLatin1String("otorgadas") ? ModoEstadistica : ModoDenegada,
        [&](Form_Listados& form) {
            form.control<CajaLista>(QStringLiteral("Cbo_Mes")).fijaTexto(mes);
            form.control<CajaMascara>(QStringLiteral("MEd_Ano")).fijaTexto(anio);
        },
        QStringLiteral("Cmd_Aceptar"),
        [formato](QDialog& forma, QIODevice& destino) {
            auto* hoja = qobject_cast<HojaEstadistica*>(&forma);
            // Any form other than the statistics sheet leaves nothing written.
            if (!hoja) {
                return false;
            }
            if (formato == Formato::Csv) {
                return escribeTexto(destino, [hoja](QTextStream& t) { t << hoja->csv(); });
            }
            return hoja->guardaPdf(destino);
        },
        comunes.salida);
}

int ComandoListado(ContextoComando& contexto)
{
    QCommandLineParser parser;
    parser.addOptions(opcionesDe({QStringLiteral("tipo"), QStringLiteral("desde"), QStringLiteral("hasta"),
                                  QStringLiteral("orden"), QStringLiteral("formato"),
                                  QStringLiteral("salida")}));
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    OpcionesComunes comunes;
    if (!leeComunes(parser, contexto, &comunes)) {
        return Salida::Uso;
    }
    const QString pedido = parser.value(QStringLiteral("tipo")).trimmed();
    QString modo;
    for (const QString& m : ModosFolios()) {
        // The match ignores case and surrounding spaces, and the mode keeps the list's own
        // spelling.
        if (pedido.compare(m, Qt::CaseInsensitive) == 0) {
            modo = m;
        }
    }
    if (modo.isEmpty()) {
        return FallaComando(contexto,
                            QStringLiteral("--tipo debe ser uno de: %1")
                                .arg(ModosFolios().join(QStringLiteral(", "))),
                            Salida::Uso);
    }
    std::optional<QDate> fechas[2];
    const QString nombres[2] = {QStringLiteral("desde"), QStringLiteral("hasta")};
    for (int i = 0; i < 2; ++i) {
        fechas[i] = leeFecha(parser.value(nombres[i]));
        // The first date that fails is reported along with the text received.
        if (!fechas[i]) {
            return FallaComando(contexto,
                                QStringLiteral("--%1 debe ser una fecha DD-MM-AAAA desde el "
                                               "01-01-1900 (se recibió «%2»)")
                                    .arg(nombres[i], parser.value(nombres[i])),
                                Salida::Uso);
        }
    }
    const QString orden = parser.value(QStringLiteral("orden")).toLower();
    // An empty --orden is allowed and ends up ordering by folio.
    if (!orden.isEmpty() && orden != QLatin1String("folio") && orden != QLatin1String("rut")) {
        return FallaComando(contexto, QStringLiteral("--orden debe ser folio o rut"), Salida::Uso);
    }
    const Formato formato = comunes.formato;
    return ejecuta(
        contexto, modo,
        [&](Form_Listados& form) {
            form.control<CajaFecha>(QStringLiteral("DTP_FechaFolio")).setDate(*fechas[0]);
            form.control<CajaFecha>(QStringLiteral("DTP_FechaFolioFin")).setDate(*fechas[1]);
            // Any order other than rut checks the folio option.
            form.control<QRadioButton>(orden == QLatin1String("rut")
                                           ? QStringLiteral("Opt_OrdenadoPorRut")
                                           : QStringLiteral("Opt_OrdenadoPorFolios"))
                .setChecked(true);
        },
        QStringLiteral("Cmd_AceptaFolio"),
        [formato](QDialog& forma, QIODevice& destino) {
            auto* visor = qobject_cast<FormCRFolios*>(&forma);
            // Any form other than the folio viewer leaves nothing written.
            if (!visor) {
                return false;
            }
            if (formato == Formato::Pdf) {
                return GuardaPdfInforme(destino, visor->CRFolios());
            }
            return escribeTexto(destino,
                                [visor](QTextStream& t) { EscribeCsvInforme(t, visor->CRFolios()); });
        },
        comunes.salida);
}
