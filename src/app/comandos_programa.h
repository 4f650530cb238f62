#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct ContextoComando;

// The program's command line as one table: what runs each command, and what
// --help, the manual page and the shell completion say about it. A usage
// line is written as the clerk types it after "licencias": literal words
// and options in lower case, what the user supplies in upper case
// (USUARIO, DD-MM-AAAA), a choice as "a|b", an optional part in brackets.
struct UsoComando {
    QString sinopsis;
    QString explicacion;  // one paragraph; whoever shows it wraps it
};

struct ComandoLinea {
    QString nombre;
    std::vector<UsoComando> usos;
    bool necesitaPantalla;  // one that needs widgets runs off screen
    int (*ejecuta)(ContextoComando&);
    // Whether these words ask for a document that is painted (a PDF): the
    // run then has fonts and pages, off screen, but no widgets.
    bool (*pinta)(const QStringList& palabras) = nullptr;
    // Whether these words open a window on the screen (the exam room's):
    // the run then has the screen, not an offscreen platform.
    bool (*abreVentana)(const QStringList& palabras) = nullptr;
};

// An option of the program itself.
struct OpcionPrograma {
    QString nombres;  // "-h, --help"
    QString valor;    // its value's placeholder, empty for none
    QString explicacion;
};

struct EstadoSalida {
    int valor;
    QString explicacion;
};

// An environment variable or a file the program reads.
struct Referencia {
    QString nombre;
    QString explicacion;
};

const std::vector<ComandoLinea>& ComandosPrograma();
const std::vector<OpcionPrograma>& OpcionesPrograma();
const std::vector<EstadoSalida>& EstadosSalida();
const std::vector<Referencia>& VariablesEntorno();
const std::vector<Referencia>& ArchivosPrograma();
// Which database a run works on, in order.
QString OrdenDeLaBase();
