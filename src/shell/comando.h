#pragma once

#include "datos/origen_datos.h"

#include <QBuffer>
#include <QDate>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

class ArchivoSalida;
class Conexion;
class QCommandLineOption;
class QCommandLineParser;
class QTextStream;

// Exit statuses of every command-line command.
namespace Salida {
constexpr int Exito = 0;
constexpr int Fallo = 1;  // the work failed
constexpr int Uso = 2;    // the command line is wrong
constexpr int SinDatos = 3;  // done, but there was nothing to report (planos)
}  // namespace Salida

// What a command-line command works with: its own words and options (the
// first word is the command's name; --db is already taken out), the
// database that --db, LICENCIAS_DB or the embedded default names, how to
// open it with the program's whole schema, and the output streams: results
// on `salida`, messages on `error`. A command opens only a SQLite file that
// exists: a mistyped path is refused, naming it, instead of giving an empty
// database; `abreCreando` is for the one that makes a new database.
struct ContextoComando {
    QStringList argumentos;
    OrigenDatos origen;
    std::function<std::shared_ptr<Conexion>(const OrigenDatos&)> abreBase;
    QTextStream& salida;
    QTextStream& error;

    std::shared_ptr<Conexion> abre() const { return abreCon(false); }
    std::shared_ptr<Conexion> abreCreando() const { return abreCon(true); }

private:
    std::shared_ptr<Conexion> abreCon(bool creaSiFalta) const
    {
        OrigenDatos base = origen;
        base.creaSiFalta = creaSiFalta;
        return abreBase(base);
    }
};

// Parses the command's options and words; a fault is written to `error` in
// Spanish and the result is false (the command then exits Salida::Uso). An
// option given twice is a fault: no command takes the last one silently.
bool InterpretaOpciones(QCommandLineParser& parser, const ContextoComando& contexto);
// "La opción --nombre se indicó más de una vez...", for every command line.
QString OpcionRepetida(const QString& nombre);
// False, having said "Falta la opción --nombre" (and `uso` after it), when
// one of `nombres` is not on the line.
bool TieneOpciones(const QCommandLineParser& parser, const QStringList& nombres, const ContextoComando& contexto,
                   const QString& uso = {});
// The value of --nombre as the one of `valores` it names in any case
// ("Licencias" is "licencias"); `predeterminado` when the option is absent,
// or, when that is empty, "Falta la opción --nombre". Nothing after saying
// which values there are.
std::optional<QString> ValorDeLista(const QCommandLineParser& parser, const QString& nombre, const QStringList& valores,
                                    const ContextoComando& contexto, const QString& predeterminado = {});
// False, having said which, when the line has a word after the command's
// name that is no option's (exit 2).
bool SinArgumentosDeMas(const QCommandLineParser& parser, const ContextoComando& contexto);
// The date DD-MM-AAAA of an option, read as a date box reads what the clerk
// types ("-", "/", "." or nothing between day, month and year); a missing
// option, or a text that is no such date, is reported as a usage fault and
// gives nothing. The one reader of dates for every command.
std::optional<QDate> FechaDeOpcion(const QCommandLineParser& parser, const QString& nombre,
                                   const ContextoComando& contexto);
// The application dates of --desde and --hasta, both days included. When
// not `obligatorio` a missing end is an invalid date (the range is open on
// that side). A start after the end is a mistyped date, never an empty
// result: a usage fault, as a date that is no date.
struct RangoFechas {
    QDate desde;
    QDate hasta;
};
std::optional<RangoFechas> RangoDeOpciones(const QCommandLineParser& parser, const ContextoComando& contexto,
                                           bool obligatorio = true);
// A text as a command shows it to whoever reads its output: each control
// character or invisible formatting one (an escape sequence for the reader's
// terminal, a NUL, a mark that turns the text's direction) written as its
// code, \x1b or \u202e, never acted on.
QString TextoVisible(const QString& texto);
// Writes "licencias: texto" to `error` and returns `estado`.
int FallaComando(const ContextoComando& contexto, const QString& texto, int estado = Salida::Fallo);
// The same for an output file that could not be written: "No fue posible
// escribir el archivo «destino»: motivo."
int FallaArchivo(const ContextoComando& contexto, const QString& destino, const QString& motivo);

// Whether the stream (stdin, stderr) is a terminal someone reads or types at.
bool EsTerminal(std::FILE* flujo);

// Qt's own warnings are English notes for the program's developers; a
// command says what happened in its own Spanish message, so they are kept
// from the terminal. LICENCIAS_AVISOS_QT=1 in the environment shows them,
// for the IT staff looking into a fault.
void CallaAvisosDeQt();

// Where a command's document goes as it is made: the file of --salida,
// written whole or not at all (ArchivoSalida), or standard output.
class DestinoComando {
public:
    DestinoComando(const ContextoComando& contexto, const QString& archivo, const QStringList& protegidos);
    ~DestinoComando();

    // False, with the command's message, when the file cannot be written.
    bool abre();
    QIODevice& dispositivo();
    // The command's exit status: the file renamed into place when `escrito`
    // and whole, else the failure said.
    int termina(bool escrito);

    // The exit status when the database failed while the document was
    // made: its message and, when part of it already went to standard
    // output, a last line saying that the output is incomplete.
    int interrumpida(const class ErrorDatos& error);

private:
    int falla(const QString& motivo);

    const ContextoComando& contexto_;
    std::unique_ptr<ArchivoSalida> archivo_;
    QBuffer memoria_;
};

// Opens the command's database and its destination (the file of --salida,
// or standard output) and has `escribe` make the document into it; it says
// whether the document is whole, or gives nothing after saying why not.
// The command's exit status, every failure said.
using Documento = std::function<std::optional<bool>(Conexion& conexion, QIODevice& destino)>;
int EscribeDocumento(const ContextoComando& contexto, const QString& archivo, const Documento& escribe);
