/*
 * Runs the "preguntas" subcommands. `ComandoPreguntas` registers every option of every subcommand
 * on one parser and picks the subcommand by the second positional word. `lineaValida` then refuses
 * options and words that subcommand does not take. The chosen function runs inside a try that
 * turns data errors and invalid arguments into failures. importar reads a folder or CSV into the
 * bank, prints a summary and can write the rejected rows as CSV. listar prints an aligned table of
 * questions. retirar retires one code.
 */
#include "examen/comando_preguntas.h"

#include "examen/banco_importacion.h"
#include "examen/banco_preguntas.h"
#include "examen/reglas_examen.h"
#include "salidas/archivo_salida.h"
#include "salidas/csv.h"
#include "shell/comando.h"
#include "datos/conexion.h"
#include "cuentas/usuarios.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <stdexcept>

namespace {

// Shared by both messages for a missing or unknown subcommand.
const QString Subcomandos = QStringLiteral("importar, listar o retirar");

// One instance holds every option. It is registered once on the parser, and the pointers to member
// in `Subcomando` pick the options each subcommand accepts.
struct Opciones {
    QCommandLineOption origen{QStringLiteral("origen"), QString(), QStringLiteral("CARPETA_O_CSV")};
    QCommandLineOption simular{QStringLiteral("simular")};
    QCommandLineOption rechazos{QStringLiteral("rechazos"), QString(), QStringLiteral("ARCHIVO")};
    QCommandLineOption clase{QStringLiteral("clase"), QString(), QStringLiteral("CLASE")};
    QCommandLineOption buscar{QStringLiteral("buscar"), QString(), QStringLiteral("TEXTO")};
    QCommandLineOption retiradas{QStringLiteral("retiradas")};
};

int importa(const QCommandLineParser& parser, const Opciones& o, ContextoComando& contexto);
int lista(const QCommandLineParser& parser, const Opciones& o, ContextoComando& contexto);
int retira(const QCommandLineParser& parser, const Opciones& o, ContextoComando& contexto);

// Each subcommand's words and options; any other on its line is a usage
// fault.
struct Subcomando {
    const char* nombre;
    int palabras;  // after the subcommand
    QList<QCommandLineOption Opciones::*> opciones;
    int (*ejecuta)(const QCommandLineParser&, const Opciones&, ContextoComando&);
};

const Subcomando SubcomandosBanco[] = {
    {"importar", 0, {&Opciones::origen, &Opciones::simular, &Opciones::rechazos}, importa},
    {"listar", 0, {&Opciones::clase, &Opciones::buscar, &Opciones::retiradas}, lista},
    {"retirar", 1, {}, retira},
};

// Checks all six options, whether or not the subcommand takes them, so a stray one is named in the
// error. The words count excludes the first two positional words, the one before the subcommand
// and the subcommand itself. Example: "preguntas retirar P001 X" gives 4 − 2 = 2 words against 1
// allowed, and the message names value(3), «X». Only retirar takes words, which is why the
// missing-word message names it.
bool lineaValida(const Subcomando& sub, const QCommandLineParser& parser, Opciones& opciones,
                 const ContextoComando& contexto)
{
    for (QCommandLineOption Opciones::*opcion : {&Opciones::origen, &Opciones::simular, &Opciones::rechazos,
                                                 &Opciones::clase, &Opciones::buscar, &Opciones::retiradas}) {
        if (parser.isSet(opciones.*opcion) && !sub.opciones.contains(opcion)) {
            FallaComando(contexto,
                         QStringLiteral("preguntas %1 no lleva la opción --%2")
                             .arg(QLatin1String(sub.nombre), (opciones.*opcion).names().constFirst()),
                         Salida::Uso);
            return false;
        }
    }
    const qsizetype palabras = parser.positionalArguments().size() - 2;
    if (palabras < sub.palabras) {
        FallaComando(contexto, QStringLiteral("Falta el código de la pregunta: preguntas retirar CODIGO"), Salida::Uso);
        return false;
    }
    if (palabras > sub.palabras) {
        FallaComando(contexto,
                     QStringLiteral("Sobra «%1» en la línea de comandos")
                         .arg(TextoVisible(parser.positionalArguments().value(2 + sub.palabras))),
                     Salida::Uso);
        return false;
    }
    return true;
}

// The verb changes with `simular`, so a dry run reports what would be added. The changed codes
// appear in parentheses only when there are any, and a rejected row shows its code only when it
// has one.
void escribeResumen(QTextStream& salida, const ResumenBanco& r, bool simular)
{
    const QString verbo = simular ? QStringLiteral("se agregarían") : QStringLiteral("agregadas");
    salida << QStringLiteral("Archivos leídos: %1\n").arg(TextoVisible(r.archivos.join(QStringLiteral(", "))));
    salida << QStringLiteral("Preguntas nuevas (%1): %2\n").arg(verbo).arg(r.nuevas);
    salida << QStringLiteral("Preguntas cambiadas, con una versión nueva (%1): %2%3\n")
                  .arg(verbo)
                  .arg(r.cambiadas)
                  .arg(r.codigosCambiados.isEmpty()
                           ? QString()
                           : QStringLiteral(" (%1)").arg(TextoVisible(r.codigosCambiados.join(QStringLiteral(", ")))));
    salida << QStringLiteral("Preguntas que el banco ya tenía igual: %1\n").arg(r.iguales);
    salida << QStringLiteral("Filas rechazadas: %1\n").arg(r.rechazos.size());
    for (const RechazoPregunta& rechazo : r.rechazos) {
        salida << QStringLiteral("  %1, línea %2%3: %4\n")
                      .arg(TextoVisible(rechazo.archivo))
                      .arg(rechazo.linea)
                      .arg(rechazo.codigo.isEmpty() ? QString()
                                                    : QStringLiteral(" (%1)").arg(TextoVisible(rechazo.codigo)))
                      .arg(TextoVisible(rechazo.motivo));
    }
    if (simular) {
        salida << "Simulación: no se escribió nada en el banco.\n";
    }
    salida.flush();
}

// One header row, then one row per rejected row with the same four fields the summary prints.
void escribeRechazos(QTextStream& texto, const ResumenBanco& resumen)
{
    texto << LineaCsv(
        {QStringLiteral("Archivo"), QStringLiteral("Linea"), QStringLiteral("Codigo"), QStringLiteral("Motivo")});
    for (const RechazoPregunta& r : resumen.rechazos) {
        texto << LineaCsv({r.archivo, QString::number(r.linea), r.codigo, r.motivo});
    }
}

// The rejects' file must be none of the database's nor of the origin's.
QStringList protegidos(Conexion& conexion, const QString& origen)
{
    // For a folder, this adds each *.csv directly inside it. For anything else, it adds the origin
    // path itself. Every path added is absolute.
    QStringList archivos = ArchivosDeLaBase(conexion);
    const QFileInfo info(origen);
    if (info.isDir()) {
        for (const QFileInfo& csv : QDir(origen).entryInfoList({QStringLiteral("*.csv")}, QDir::Files)) {
            archivos << csv.absoluteFilePath();
        }
    } else {
        archivos << info.absoluteFilePath();
    }
    return archivos;
}

// The rejects file is opened before the import, so an unusable destination fails before anything
// is read or written. After the import, a failed write or a failed `termina` is reported the same
// way. Any rejected row makes the exit `SinDatos` instead of `Exito`, even though the accepted
// rows went in.
int importa(const QCommandLineParser& parser, const Opciones& o, ContextoComando& contexto)
{
    const QString origen = parser.value(o.origen).trimmed();
    if (origen.isEmpty()) {
        return FallaComando(contexto, QStringLiteral("Falta la opción --origen CARPETA_O_CSV"), Salida::Uso);
    }
    const auto conexion = contexto.abre();
    std::unique_ptr<ArchivoSalida> archivoRechazos;
    if (parser.isSet(o.rechazos)) {
        archivoRechazos = std::make_unique<ArchivoSalida>(parser.value(o.rechazos), protegidos(*conexion, origen));
        if (!archivoRechazos->abre()) {
            return FallaArchivo(contexto, archivoRechazos->destino(), archivoRechazos->motivo());
        }
    }
    const bool simular = parser.isSet(o.simular);
    const ResumenBanco resumen = ImportaBanco(*conexion, origen, UsuarioDelSistema(), simular);
    escribeResumen(contexto.salida, resumen, simular);
    if (archivoRechazos && (!EscribeTextoUtf8(archivoRechazos->dispositivo(), [&](QTextStream& texto) {
            escribeRechazos(texto, resumen);
        }) || !archivoRechazos->termina())) {
        return FallaArchivo(contexto, archivoRechazos->destino(), archivoRechazos->motivo());
    }
    return resumen.rechazos.empty() ? Salida::Exito : Salida::SinDatos;
}

// "P001  v2  B-C  doble  imagen  retirada  texto", the text on one line.
QString lineaDe(const PreguntaExamen& p, int anchoCodigo)
{
    // Version and classes are padded to 4 and 14 characters. An absent "doble" or "imagen" mark is
    // replaced by six spaces, so the columns stay aligned with the header printed by `lista`.
    // "retirada" only appears when set, and newlines in the text become spaces so each question
    // takes one line.
    QStringList marcas{QStringLiteral("v%1").arg(p.version).leftJustified(4), TextoClases(p.clases).leftJustified(14)};
    marcas << (p.doble ? QStringLiteral("doble ") : QStringLiteral("      "));
    marcas << (p.nombreImagen.isEmpty() ? QStringLiteral("      ") : QStringLiteral("imagen"));
    if (p.retirada) {
        marcas << QStringLiteral("retirada");
    }
    return QStringLiteral("%1  %2  %3\n")
        .arg(TextoVisible(p.codigo).leftJustified(anchoCodigo), marcas.join(QStringLiteral("  ")),
             TextoVisible(QString(p.texto).replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

// The class is checked before the database is opened. An empty class means no class filter. The
// code column starts at 6, the width of "Código", and widens to the longest code. Example: codes
// "P1" and "BANCO0012" give a width of 9.
int lista(const QCommandLineParser& parser, const Opciones& o, ContextoComando& contexto)
{
    const QString clase = parser.value(o.clase).trimmed();
    if (!clase.isEmpty() && !GrupoDeClase(clase)) {
        return FallaComando(contexto,
                            QStringLiteral("La clase «%1» no existe (las clases son %2)")
                                .arg(TextoVisible(clase), ClasesExamen().join(QStringLiteral(", "))),
                            Salida::Uso);
    }
    const auto conexion = contexto.abre();
    const auto preguntas = ListaPreguntas(*conexion, {clase, parser.value(o.buscar), parser.isSet(o.retiradas)});
    int anchoCodigo = 6;
    for (const PreguntaExamen& p : preguntas) {
        anchoCodigo = std::max(anchoCodigo, int(p.codigo.size()));
    }
    contexto.salida << QStringLiteral("Código").leftJustified(anchoCodigo)
                    << QStringLiteral("  Ver.  Clases          Doble   Imagen  Pregunta\n");
    for (const PreguntaExamen& p : preguntas) {
        contexto.salida << lineaDe(p, anchoCodigo);
    }
    contexto.salida << QStringLiteral("%1 preguntas\n").arg(preguntas.size());
    contexto.salida.flush();
    return Salida::Exito;
}

// An unknown code fails before anything is written. The message then depends on how many versions
// `RetiraPregunta` reports retired: none means the code was already retired.
int retira(const QCommandLineParser& parser, const Opciones&, ContextoComando& contexto)
{
    const QString codigo = parser.positionalArguments().value(2).trimmed();
    const auto conexion = contexto.abre();
    if (!PreguntaVigente(*conexion, codigo)) {
        return FallaComando(contexto, QStringLiteral("El banco no tiene la pregunta «%1»").arg(TextoVisible(codigo)));
    }
    const int retiradas = RetiraPregunta(*conexion, codigo, UsuarioDelSistema());
    contexto.salida << (retiradas > 0 ? QStringLiteral("Pregunta %1 retirada: ya no se sortea en los exámenes.\n")
                                      : QStringLiteral("La pregunta %1 ya estaba retirada.\n"))
                           .arg(TextoVisible(codigo));
    contexto.salida.flush();
    return Salida::Exito;
}

}  // namespace

int ComandoPreguntas(ContextoComando& contexto)
{
    QCommandLineParser parser;
    Opciones o;
    parser.addOptions({o.origen, o.simular, o.rechazos, o.clase, o.buscar, o.retiradas});
    if (!InterpretaOpciones(parser, contexto)) {
        return Salida::Uso;
    }
    const QString nombre = parser.positionalArguments().value(1);
    const Subcomando* sub = nullptr;
    // No break is needed: the names are distinct, so at most one entry matches.
    for (const Subcomando& s : SubcomandosBanco) {
        if (nombre == QLatin1String(s.nombre)) {
            sub = &s;
        }
    }
    if (!sub) {
        return FallaComando(
            contexto,
            nombre.isEmpty()
                ? QStringLiteral("Falta el subcomando: ") + Subcomandos
                : QStringLiteral("Subcomando desconocido: %1 (use %2)").arg(TextoVisible(nombre), Subcomandos),
            Salida::Uso);
    }
    if (!lineaValida(*sub, parser, o, contexto)) {
        return Salida::Uso;
    }
    // The two catches tell the user what state was left: a data error leaves the bank as it was,
    // and an invalid argument means nothing was imported.
    try {
        return sub->ejecuta(parser, o, contexto);
    } catch (const ErrorDatos& e) {
        return FallaComando(contexto, e.texto() + QStringLiteral("\nEl banco quedó como estaba."));
    } catch (const std::invalid_argument& e) {
        return FallaComando(contexto, QString::fromStdString(e.what()) + QStringLiteral("\nNo se importó nada."));
    }
}
