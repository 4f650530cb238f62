#pragma once

#include <QString>
#include <QStringList>

// Everything that tells the command line, made from one table
// (comandos_programa.h), so that the help, the manual page and the shell
// completion never disagree with what the program takes.

// What --help prints.
QString TextoAyuda();
// The manual page licencias(1), in roff, in Spanish.
QString PaginaManual(const QString& version);
// A bash completion script for the commands and their options.
QString CompletadoBash();

// The pieces of a usage line: words, options, placeholders, and each
// bracketed part as one piece ("[--db CONEXION]").
QStringList PiezasDeSinopsis(const QString& sinopsis);
// The options a usage line names, in order ("--tipo", "--desde", ...).
QStringList OpcionesDeSinopsis(const QString& sinopsis);
