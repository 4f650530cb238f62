#include "dominio/dialecto_licencias.h"

#include "dominio/clave_fecha.h"

#include <QSqlDriver>
#include <set>
#include <vector>

namespace {

// The key and Posicion, in that order, so that the rows of a range come in
// date and storage order without a sort.
QString ordenFecha()
{
    return QStringLiteral("(%1), Posicion").arg(ClaveFechaSql());
}

QString indiceFecha(const QString& columnas)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON TLicencias (%2)").arg(IndiceFechaSolicitud, columnas);
}

class DialectoSqlite : public DialectoLicencias {
public:
    explicit DialectoSqlite(bool odbc) : odbc_(odbc) {}

    QString tipoColumna(TipoColumna tipo, bool claveAutomatica) const override
    {
        switch (tipo) {
        case TipoColumna::Texto:
            return QStringLiteral("TEXT");
        case TipoColumna::Entero:
            return QStringLiteral("INTEGER");
        case TipoColumna::Fecha:
            return QStringLiteral("DATE");
        case TipoColumna::Autonumero:
            return claveAutomatica ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
        }
        return {};
    }

    // NOCASE folds ASCII letters only: the other letters are searched in
    // each of their cases, one range each.
    QString claveBusqueda(const QString& columna) const override
    {
        return QStringLiteral("trim(%1) COLLATE NOCASE").arg(columna);
    }
    QString limiteBusqueda() const override { return QStringLiteral("?"); }

    // One range for every way of writing the letters NOCASE does not fold,
    // up to a limit; past it the ranges stop at that letter.
    RangosPrefijo rangosPrefijo(const QString& prefijo) const override
    {
        constexpr size_t MaximoRangos = 32;
        std::vector<QString> formas{QString()};
        RangosPrefijo r;
        for (const QChar c : prefijo) {
            std::set<QChar> casos{c};
            if (c.unicode() > 127) {
                casos.insert(c.toUpper());
                casos.insert(c.toLower());
            }
            if (formas.size() * casos.size() > MaximoRangos) {
                r.exactos = false;
                break;
            }
            std::vector<QString> siguientes;
            for (const QString& forma : formas) {
                for (const QChar caso : casos) {
                    siguientes.push_back(forma + caso);
                }
            }
            formas = std::move(siguientes);
        }
        for (const QString& forma : formas) {
            r.desde << forma;
        }
        return r;
    }

    // The index holds the row's key anyway.
    QString indiceBusqueda(const QString& indice, const QString& columna) const override
    {
        return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON TLicencias (%2)").arg(indice, claveBusqueda(columna));
    }

    // SQLite tests a condition on any column of the index before it reads
    // the row.
    QString indiceFechaSolicitud() const override
    {
        return indiceFecha(QStringLiteral("%1, Estado, Denegada, EsDonante, FolioActual, NumeroLicencia").arg(ordenFecha()));
    }
    bool filtraEnIndiceFecha() const override { return false; }

    bool escribeConFunciones() const override { return false; }

    // SQLite's ODBC driver drops the rows of an INSERT ... RETURNING; the
    // connection's last row id is the same key.
    QString retornoClave() const override { return odbc_ ? QString() : QStringLiteral(" RETURNING Posicion"); }
    QString ultimaClave() const override { return QStringLiteral("SELECT last_insert_rowid()"); }

    QString indicesLicencias() const override
    {
        return QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                              "AND tbl_name = 'TLicencias' AND sql IS NOT NULL");
    }
    // AUTOINCREMENT goes on from the greatest key ever stored.
    QString ajusteAutonumero() const override { return {}; }
    QString quitaDisparador(const QString& nombre, const QString&) const override
    {
        return QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(nombre);
    }

    QString textoEnDisparador(const QString& valor, TipoColumna) const override
    {
        return QStringLiteral("coalesce(%1, '')").arg(valor);
    }
    QString saltoLinea() const override { return QStringLiteral("char(10)"); }

    // The workstation and user of the session the program recorded last on
    // this connection's file.
    QString anotacionEnDisparador(const AnotacionDisparador& a) const override
    {
        return QStringLiteral("INSERT INTO TBitacora (Momento, Estacion, Usuario, Accion, Folio, Cambios) "
                              "VALUES (%1, coalesce((SELECT Estacion FROM TSesion ORDER BY rowid DESC LIMIT 1), ''), "
                              "coalesce((SELECT Usuario FROM TSesion ORDER BY rowid DESC LIMIT 1), '%2'), %3, %4, %5)")
            .arg(a.momento, a.desconocido, a.accion, a.folio, a.cambios);
    }

    QStringList disparador(const QString& nombre, const QString& evento, const QString& tabla,
                           const QString& cuerpo) const override
    {
        return {QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(nombre),
                QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN %4; END")
                    .arg(nombre, evento, tabla, cuerpo)};
    }

private:
    bool odbc_;
};

class DialectoPostgresql : public DialectoLicencias {
public:
    QString tipoColumna(TipoColumna tipo, bool claveAutomatica) const override
    {
        switch (tipo) {
        case TipoColumna::Texto:
            return QStringLiteral("TEXT");
        case TipoColumna::Entero:
            return QStringLiteral("BIGINT");
        case TipoColumna::Fecha:
            return QStringLiteral("DATE");
        case TipoColumna::Autonumero:
            return claveAutomatica ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                   : QStringLiteral("BIGINT");
        }
        return {};
    }

    // upper() folds every letter; "C" makes the order that of the
    // characters, so that a prefix is one range. The server folds the
    // bounds itself, with the same upper() as the index.
    QString claveBusqueda(const QString& columna) const override
    {
        return QStringLiteral("upper(trim(%1)) COLLATE \"C\"").arg(columna);
    }
    QString limiteBusqueda() const override { return QStringLiteral("upper(?)"); }
    RangosPrefijo rangosPrefijo(const QString& prefijo) const override { return {{prefijo}, true}; }

    // Counts and gathers the matches from the index alone only when it
    // also holds the column and Posicion.
    QString indiceBusqueda(const QString& indice, const QString& columna) const override
    {
        return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON TLicencias (%2) INCLUDE (%3, Posicion)")
            .arg(indice, claveBusqueda(columna), columna);
    }

    // PostgreSQL tests a condition before it reads the row only for the
    // index's own key: the conditions of the denial file, the non-donor
    // listing and the counts and listings of one state are part of it,
    // after the order; the columns that only come along stay out of it,
    // with FechaActual, which the key is made of, for a row to be read from
    // the index alone.
    QString indiceFechaSolicitud() const override
    {
        return indiceFecha(QStringLiteral("%1, Denegada, EsDonante, trim(Estado)) "
                                          "INCLUDE (FechaActual, Estado, FolioActual, NumeroLicencia")
                               .arg(ordenFecha()));
    }
    bool filtraEnIndiceFecha() const override { return true; }

    bool escribeConFunciones() const override { return true; }

    QString retornoClave() const override { return QStringLiteral(" RETURNING Posicion"); }
    QString ultimaClave() const override { return {}; }

    QString indicesLicencias() const override
    {
        return QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE tablename = 'tlicencias' "
                              "AND indexname NOT IN (SELECT conname FROM pg_constraint "
                              "WHERE conrelid = 'tlicencias'::regclass)");
    }
    // An identity column hands out its next number without looking at the
    // rows given one of their own.
    QString ajusteAutonumero() const override
    {
        return QStringLiteral("SELECT setval(pg_get_serial_sequence('tlicencias', 'posicion'), "
                              "coalesce(max(Posicion), 0) + 1, false) FROM TLicencias");
    }
    QString quitaDisparador(const QString& nombre, const QString& tabla) const override
    {
        return QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(nombre, tabla);
    }

    QString textoEnDisparador(const QString& valor, TipoColumna tipo) const override
    {
        return tipo == TipoColumna::Fecha ? QStringLiteral("coalesce(to_char(%1, 'DD-MM-YYYY'), '')").arg(valor)
                                          : QStringLiteral("coalesce(%1::text, '')").arg(valor);
    }
    QString saltoLinea() const override { return QStringLiteral("chr(10)"); }

    // The one function that writes every entry on a server names the
    // session's account and address itself.
    QString anotacionEnDisparador(const AnotacionDisparador& a) const override
    {
        return QStringLiteral("PERFORM licencias_anota(%1, %2, %3)").arg(a.accion, a.folio, a.cambios);
    }

    // The entry is written by a function of the owner, whatever the account
    // that changed the row may itself write.
    QStringList disparador(const QString& nombre, const QString& evento, const QString& tabla,
                           const QString& cuerpo) const override
    {
        const QString funcion = QStringLiteral("licencias_%1").arg(nombre.toLower());
        return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                               "SECURITY DEFINER SET search_path = public, pg_temp AS $$ BEGIN %2; "
                               "RETURN NULL; END $$")
                    .arg(funcion, cuerpo),
                QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(nombre, tabla),
                QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4()")
                    .arg(nombre, evento, tabla, funcion)};
    }
};

}  // namespace

const DialectoLicencias& DialectoLicencias::de(Conexion::Dialecto dialecto)
{
    static const DialectoSqlite sqlite(false);
    static const DialectoPostgresql postgresql;
    return dialecto == Conexion::Dialecto::PostgreSQL ? static_cast<const DialectoLicencias&>(postgresql)
                                                      : sqlite;
}

const DialectoLicencias& DialectoLicencias::de(const Conexion& conexion)
{
    static const DialectoSqlite sqliteOdbc(true);
    const bool odbc = conexion.base().driverName() == QLatin1String("QODBC");
    if (conexion.dialecto() == Conexion::Dialecto::SQLite && odbc) {
        return sqliteOdbc;
    }
    return de(conexion.dialecto());
}

QString IndiceFechaSolicitudSql(Conexion::Dialecto dialecto)
{
    return DialectoLicencias::de(dialecto).indiceFechaSolicitud();
}
