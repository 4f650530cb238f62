#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// A table of an earlier database: its columns and its rows in that order.
struct TablaAnterior {
    QStringList columnas;
    std::vector<QVariantList> filas;
};

// A SQLite file made as the earlier system's database: TLicencias with
// every column of the register in lower case, as text (Posicion a number),
// and one column the program does not have; TUsuarios, TJefe and TMedicos
// as given. Values are stored as given: a QByteArray as the engine's bytes.
void CreaOrigenSqlite(const QString& archivo, const std::vector<QMap<QString, QVariant>>& licencias,
                      const TablaAnterior& usuarios, const TablaAnterior& jefe, const TablaAnterior& medicos);

// A file of the test's export, written whole.
void EscribeArchivo(const QString& ruta, const QByteArray& contenido);
