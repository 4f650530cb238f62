#pragma once

#include <QList>
#include <QString>

class QTextStream;

// The clerk actions, a command's start and a few commands as processes, on
// a PostgreSQL database reached through a relay that puts each of
// `idasYVueltasMs` between the program and the server: for each action,
// the round trips it waits for (counted on the wire) and its time.
// `usuario`/`clave` log in as a clerk of the server; `programa` runs the
// commands. Says whether every action meets its target at 30 ms; gives 2
// when `conexion` is no PostgreSQL address, 0 otherwise.
int MideRed(const QString& conexion, const QList<int>& idasYVueltasMs, const QString& usuario,
            const QString& clave, const QString& programa, QTextStream& salida);
