#pragma once

#include "dominio/repositorio_solicitudes.h"
#include "prueba.h"
#include "datos/conexion.h"

#include <QTemporaryDir>
#include <memory>

// A database with the licence register's tables and nothing else: a
// temporary SQLite file, or the database LICENCIAS_PRUEBA_DB names (such
// as a PostgreSQL server), its tables made anew for every test.
class BasePrueba : public ::testing::Test {
protected:
    BasePrueba();

    Conexion& conexion() { return *conexion_; }
    // A stored column of the application of a folio, as the browser shows it.
    QString columna(const QString& folio, const QString& nombre);
    // Whether that column holds no value at all.
    bool nula(const QString& folio, const QString& nombre);

    QTemporaryDir carpeta;
    std::shared_ptr<Conexion> conexion_;
};
