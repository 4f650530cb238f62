/*
 * Checks through SQLite's own query plans that each register query the application runs reads
 * TLicencias through an index and never scans the whole table. A helper class turns on statement
 * tracing around one action, collects the expanded SQL of every statement it ran, and asks SQLite
 * with EXPLAIN QUERY PLAN how each one that names TLicencias would be read. The test fills a small
 * register, then runs each action: monthly flat files, date normalization, statistics, folio
 * listings and name searches. For each action it requires at least one traced statement, no
 * full-table scan, and the expected index in some plan.
 */
#include "entorno.h"
#include "listados/estadistica.h"
#include "listados/informe_folios.h"
#include "prueba.h"
#include "registro/form_licencia.h"
#include "planos/generacion_planos.h"
#include "datos/conexion.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDriver>
#include <QTextStream>
#include <functional>
#include <sqlite3.h>

namespace {

// The statements SQLite runs while it listens, with their values, and how it
// reads TLicencias for each.
class PlanesSqlite {
public:
    explicit PlanesSqlite(sqlite3* base) : base_(base) {}

    // The plans of the statements `paso` runs that read TLicencias.
    QStringList planesDe(const std::function<void()>& paso)
    {
        sentencias_.clear();
        // Tracing must be on only while `paso` runs, and is switched off with a zero mask so that
        // later statements are not recorded and no callback keeps pointing at this object.
        sqlite3_trace_v2(base_, SQLITE_TRACE_STMT, &PlanesSqlite::anota, this);
        paso();
        sqlite3_trace_v2(base_, 0, nullptr, nullptr);
        QStringList planes;
        for (const QString& sql : sentencias_) {
            if (sql.contains(QLatin1String("TLicencias"), Qt::CaseInsensitive)) {
                // Each entry is the plan, then an arrow, then at most the first 160 characters of
                // the SQL, so a failure message shows which statement was read how.
                planes << plan(sql) + QStringLiteral("  ← ") + sql.left(160);
            }
        }
        return planes;
    }

private:
    static int anota(unsigned, void* contexto, void* sentencia, void* texto)
    {
        // Statements of triggers come as comments.
        if (QByteArray(static_cast<const char*>(texto)).startsWith("--")) {
            return 0;
        }
        // The expanded text has the bound values written into the SQL, so the plan is asked for
        // the statement as it actually ran; SQLite allocates it, and it must be released with
        // sqlite3_free.
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(sentencia));
        static_cast<PlanesSqlite*>(contexto)->sentencias_ << QString::fromUtf8(sql);
        sqlite3_free(sql);
        return 0;
    }

    QString plan(const QString& sql) const
    {
        sqlite3_stmt* explica = nullptr;
        const QByteArray texto = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
        if (sqlite3_prepare_v2(base_, texto.constData(), -1, &explica, nullptr) != SQLITE_OK) {
            // A statement whose plan cannot be prepared yields an error text, which neither
            // matches a scan nor names an index.
            return QStringLiteral("sin plan: ") + QString::fromUtf8(sqlite3_errmsg(base_));
        }
        QStringList pasos;
        while (sqlite3_step(explica) == SQLITE_ROW) {
            // Column 3 of an EXPLAIN QUERY PLAN row is its readable detail, such as "SEARCH
            // TLicencias USING INDEX …".
            pasos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explica, 3)));
        }
        sqlite3_finalize(explica);
        return pasos.join(QStringLiteral(" / "));
    }

    sqlite3* base_;
    QStringList sentencias_;
};

// A read of the whole register, row by row.
bool leeTodoElRegistro(const QString& plan)
{
    // The lookahead separates "SCAN TLicencias", a row-by-row read, from "SCAN TLicencias USING
    // COVERING INDEX X", which walks only the index and passes.
    return plan.contains(QRegularExpression(QStringLiteral("SCAN TLicencias(?! USING)"),
                                            QRegularExpression::CaseInsensitiveOption));
}

}  // namespace

// On a large register every clerk action and monthly run must reach its rows
// through an index: a statement that reads the whole table costs seconds.
TEST(IndicesDeConsulta, CadaSeleccionLeeSusFilasPorUnIndice)
{
    Entorno e;
    const QVariant manejador = e.conexion().base().driver()->handle();
    // Only the SQLite driver hands out a sqlite3* handle; with any other driver the plans cannot
    // be read and the test is skipped.
    if (qstrcmp(manejador.typeName(), "sqlite3*") != 0) {
        GTEST_SKIP() << "los planes se leen de SQLite directo";
    }
    for (int i = 0; i < 40; ++i) {
        // Day is i % 28 + 1 and month alternates: i = 0 gives "01-04-2010" and i = 1 gives
        // "02-03-2010". So the March range below covers the odd rows.
        const QString fecha = QStringLiteral("%1-%2-2010").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(i % 2 ? 3 : 4, 2, 10, QLatin1Char('0'));
        e.agregaLicencia({{"FolioActual", QStringLiteral("CA%1").arg(i, 8, 10, QLatin1Char('0'))},
                          {"FechaActual", fecha},
                          {"Estado", i % 4 ? "Ok" : "Reprobado"},
                          {"Denegada", i % 4 ? "no" : "si"},
                          {"EsDonante", i % 3 ? "Si" : "No"},
                          {"RestriccionActual", i % 5 ? "" : "1 2"},
                          {"Nombres", i % 2 ? "MUÑOZ ANA" : "JUAN"},
                          {"ApPaterno", i % 2 ? "ÑANCUPIL" : "SOTO"}});
    }
    // The QVariant holds the handle itself, so data() points at the sqlite3* and is dereferenced
    // once.
    PlanesSqlite planes(*static_cast<sqlite3* const*>(manejador.data()));
    auto conexion = e.conexion().shared_from_this();
    QTemporaryDir carpeta;
    const RangoSolicitud marzo{QDate(2010, 3, 1), QDate(2010, 3, 31)};
    const CarpetasPlanos carpetas{carpeta.path(), carpeta.filePath("planos")};
    Form_Licencia& forma = e.app().forma<Form_Licencia>();
    // Picks the search mode by its radio button, types the text and presses search, the same path
    // a clerk takes.
    const auto busca = [&forma](const char* opcion, const char* texto) {
        forma.findChild<QRadioButton*>(opcion)->setChecked(true);
        forma.findChild<QLineEdit*>("Text_NomApe")->setText(QString::fromUtf8(texto));
        forma.Cmd_BuscaTexto_Click();
    };

    // An index starting with "COVERING INDEX" must appear with that phrase in the plan, so the
    // statement must also take all its columns from the index.
    const struct {
        const char* paso;
        const char* indice;  // the one its selection goes through
        std::function<void()> corre;
    } pasos[] = {
        {"LPVN000 y RPVN000", "TLicencias_PlanosMes",
         [&] { GeneraPlanoLicencias(*conexion, marzo, carpetas, [](const AvisoPlano&) {}); }},
        {"DPVN000", "TLicencias_PlanosMes",
         [&] { GeneraPlanoDenegaciones(*conexion, marzo, carpetas, [](const AvisoPlano&) {}); }},
        {"FechaActual1 normalizada", "TLicencias_FechaActual1Pendiente",
         [&] { NormalizaFechaActual1(*conexion); }},
        {"estadística otorgadas", "COVERING INDEX TLicencias_EstadisticaMes",
         [&] { CuentaMes(*conexion, TipoEstadistica::Otorgadas, 2, "2010"); }},
        {"estadística denegadas", "COVERING INDEX TLicencias_EstadisticaMes",
         [&] { CuentaMes(*conexion, TipoEstadistica::Denegadas, 2, "2010"); }},
        {"listados", "COVERING INDEX TLicencias_ListadoFolios",
         [&] {
             for (const QString& modo : ModosFolios()) {
                 for (const OrdenFolios orden : {OrdenFolios::PorFolio, OrdenFolios::PorRut}) {
                     InformeFolios informe;
                     PreparaInforme(informe, conexion, *BuscaTipoListado(modo),
                                    {modo, marzo.desde, marzo.hasta, orden});
                     // Rows are asked for so that the report's select runs while tracing is on.
                     informe.filas.lee(0, 100);
                 }
             }
         }},
        {"listados en CSV", "COVERING INDEX TLicencias_ListadoFolios",
         [&] {
             for (const QString& modo : ModosFolios()) {
                 for (const OrdenFolios orden : {OrdenFolios::PorFolio, OrdenFolios::PorRut}) {
                     QString csv;
                     QTextStream salida(&csv);
                     // The CSV text is discarded; only the statements issued while writing it are
                     // checked.
                     EscribeCsvListado(salida, *conexion, *BuscaTipoListado(modo),
                                       {modo, marzo.desde, marzo.hasta, orden});
                 }
             }
         }},
        {"nombres", "TLicencias_BuscaNombres", [&] { busca("Opt_Nombre", "muñ"); }},
        {"apellido", "TLicencias_BuscaApPaterno", [&] { busca("Opt_Apellido", "ñan"); }},
    };
    for (const auto& p : pasos) {
        const QStringList leidas = planes.planesDe(p.corre);
        // An empty list means the action never touched TLicencias, which would make the checks
        // below pass without proving anything.
        ASSERT_FALSE(leidas.isEmpty()) << p.paso;
        bool porSuIndice = false;
        for (const QString& plan : leidas) {
            EXPECT_FALSE(leeTodoElRegistro(plan)) << p.paso << ": " << plan.toStdString();
            // One statement using the named index is enough; the others need only avoid a full
            // scan.
            porSuIndice = porSuIndice || plan.contains(QLatin1String(p.indice));
        }
        EXPECT_TRUE(porSuIndice) << p.paso << ": " << leidas.join("\n").toStdString();
    }
}
