/*
 * Checks which stored applications each generated file reports, by running RecorrePlano through
 * `preparados` over rows that `SolicitudDePrueba` adds to a fresh `Entorno`. The first test covers
 * the date range, with both ends included, and shows that the order is the order of storage. The
 * second test covers how the state, restriction and denial columns send a row to the licence,
 * restriction or denial file.
 */
#include "entorno.h"
#include "prueba.h"
#include "planos/generacion_planos.h"
#include "solicitudes.h"

#include <QSet>

namespace {

class Seleccion : public ::testing::Test {
protected:
    // The applications a file reports, in the order the writers read them,
    // by the applicant's name, which every file reads and each test makes
    // the folio.
    QStringList preparados(TipoPlano tipo, const QDate& desde, const QDate& hasta)
    {
        QStringList folios;
        RecorrePlano(e.conexion(), tipo, {desde, hasta},
                     [&](const Fila& f) { folios << f.texto("Nombres"); });
        return folios;
    }

    // Google Test builds a new fixture for each test, so each test starts from its own `Entorno`
    // with no rows.
    Entorno e;
};

// Takes day, month and year in the order the stored dates are written and passes them on in
// QDate's year, month, day order, so dia(7, 6, 2010) is 7 June 2010.
QDate dia(int d, int m, int a)
{
    return QDate(a, m, d);
}

}  // namespace

TEST_F(Seleccion, RangoDeFechasConAmbosExtremosEnElOrdenEnQueSeRegistraron)
{
    // Stored out of date order (typed with an earlier date, or imported):
    // the files follow the order of storage, as the department's earlier
    // program wrote them, whatever the application date.
    for (const auto& [folio, fecha] : {std::pair{"F1", "01-07-2010"},
                                       {"F2", "15-06-2010"},
                                       {"F3", "31-05-2010"},
                                       {"F4", "30-06-2010"},
                                       {"F5", "01-06-2010"},
                                       {"F6", "15-06-2009"},
                                       {"F7", "15-06-2011"},
                                       {"F8", "15-06-2010"}}) {
        // The name is set to the folio, so `preparados` returns the folios.
        SolicitudDePrueba(folio).con("Nombres", folio).con("FechaActual", fecha).agregaEn(e);
    }
    // A range of one day, as in 15-06 to 15-06, gives both rows of that day. F3 on 31-05 and F1 on
    // 01-07 fall just outside June. A reversed range gives nothing.
    const struct {
        QDate desde;
        QDate hasta;
        QStringList folios;
    } casos[] = {
        {dia(1, 6, 2010), dia(30, 6, 2010), {"F2", "F4", "F5", "F8"}},
        {dia(15, 6, 2010), dia(15, 6, 2010), {"F2", "F8"}},
        {dia(30, 6, 2010), dia(1, 6, 2010), {}},
        {dia(1, 1, 2009), dia(31, 12, 2011), {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"}},
    };
    for (const auto& c : casos) {
        for (TipoPlano tipo : {TipoPlano::Licencias, TipoPlano::Denegaciones}) {
            if (tipo == TipoPlano::Denegaciones) {
                // The licence file is read before this update, so within one case it sees the rows
                // not denied and the denial file sees all of them denied.
                e.conexion().ejecuta("UPDATE TLicencias SET Denegada = 'si'");
            }
            EXPECT_EQ(preparados(tipo, c.desde, c.hasta), c.folios)
                << c.desde.toString().toStdString() << " - " << c.hasta.toString().toStdString();
        }
        // Puts the rows back to not denied, because the next case reads the licence file first.
        e.conexion().ejecuta("UPDATE TLicencias SET Denegada = 'no'");
    }
}

TEST_F(Seleccion, CadaArchivoTomaSusSolicitudes)
{
    // By these cases, a restriction that is blank or null counts as none. Denial and state are
    // matched case by case, so "Si" is not a denial and "ok" goes to no file. A row with no date,
    // or with text that is no date, goes to no file even when denied.
    const struct {
        const char* folio;
        QMap<QString, QVariant> columnas;
        const char* archivos;  // L licence, R restriction, D denial
    } casos[] = {
        {"OTORGADA", {}, "L"},
        {"RESTRINGIDA", {{"RestriccionActual", "1-3"}}, "R"},
        {"SOLO_BLANCOS", {{"RestriccionActual", "   "}}, "L"},
        {"RESTRICCION_NULA", {{"RestriccionActual", QVariant()}}, "L"},
        {"REPROBADA_DENEGADA", {{"Estado", "Reprobado"}, {"Denegada", "si"}}, "D"},
        {"REPROBADA_NO_DENEGADA", {{"Estado", "Reprobado"}, {"D04", "  A2                "}}, ""},
        {"OTORGADA_DENEGADA", {{"Denegada", "si"}, {"RestriccionActual", "5"}}, "RD"},
        {"ANULADA", {{"Estado", "Anulado"}, {"Denegada", "si"}}, "D"},
        {"ESTADO_NULO", {{"Estado", QVariant()}}, ""},
        {"ESTADO_MINUSCULAS", {{"Estado", "ok"}}, ""},
        {"DENEGADA_MAYUSCULA", {{"Denegada", "Si"}}, "L"},
        {"SIN_FECHA", {{"FechaActual", QVariant()}, {"Denegada", "si"}}, ""},
        {"FECHA_NO_ES_FECHA", {{"FechaActual", "sin fecha"}, {"Denegada", "si"}}, ""},
    };
    // Expected folios by file letter, in storage order. A row marked "RD" goes in two lists and a
    // row marked "" goes in none.
    QMap<QChar, QStringList> esperados;
    for (const auto& c : casos) {
        SolicitudDePrueba s(c.folio);
        s.con("Nombres", c.folio);
        for (auto it = c.columnas.cbegin(); it != c.columnas.cend(); ++it) {
            s.con(it.key(), it.value());
        }
        s.agregaEn(e);
        for (const char letra : QByteArray(c.archivos)) {
            esperados[QChar(letra)] << c.folio;
        }
    }
    // Every row keeps the default date of 07-06-2010, so this one-day range takes them all by date
    // and only the file kind decides.
    const QDate junio7 = dia(7, 6, 2010);
    EXPECT_EQ(preparados(TipoPlano::Licencias, junio7, junio7), esperados['L']);
    EXPECT_EQ(preparados(TipoPlano::Restricciones, junio7, junio7), esperados['R']);
    EXPECT_EQ(preparados(TipoPlano::Denegaciones, junio7, junio7), esperados['D']);
}
