/*
 * Tests the applications repository on the fixture's database. Inserting refuses a folio that is
 * already stored, even one that another connection wrote. Updating rewrites the whole stored row,
 * and marking changes only the three state fields. The browser's pages and searches return folios
 * in order, and a row read through a page rebuilds the same application as loading it by position.
 * Each test builds its applications with `solicitud` and stores them through `registro`.
 */
#include "base_prueba.h"
#include "dominio/columnas_licencia.h"
#include "dominio/reglas_solicitud.h"
#include "datos/recordset.h"

namespace {

class Repositorio : public BasePrueba {
protected:
    // Builds a minimal application: the folio and names as given, state Ok with texts "B" and "C"
    // and an empty fourth, and only the current class flag at index 5 set.
    Solicitud solicitud(const QString& folio, const QString& nombres = QStringLiteral("ANA"))
    {
        Solicitud s;
        s.actual.folio = folio;
        s.solicitante.nombres = nombres;
        s.estado = {Estados::Ok, QStringLiteral("B"), QStringLiteral("C"), QString()};
        s.clases.actual[5] = true;
        return s;
    }

    // Works on the fixture's connection, and tests read its rows back through conexion() and
    // columna().
    RepositorioSolicitudes registro{conexion()};
};

}  // namespace

TEST_F(Repositorio, UnFolioRegistradoNoSeRegistraDeNuevo)
{
    ASSERT_TRUE(registro.inserta(solicitud("CA1")));
    // Same folio with a different name is refused, and the stored name stays "ANA", as the last
    // check shows.
    EXPECT_FALSE(registro.inserta(solicitud("CA1", "OTRA")));
    // Another workstation's row holds the folio too, whoever wrote it.
    const auto otra = Conexion::abre(conexion().origen());
    // The folio carries a quote, so the duplicate check is run with a value that holds one.
    otra->ejecuta("INSERT INTO TLicencias (FolioActual) VALUES (?)", {"CA'2"});
    EXPECT_FALSE(registro.inserta(solicitud("CA'2")));
    // Only two rows exist, so neither refused insert added one.
    EXPECT_EQ(conexion().consulta("SELECT count(*) AS n FROM TLicencias").valor("n").toInt(), 2);
    EXPECT_EQ(columna("CA1", "Nombres"), "ANA");
}

TEST_F(Repositorio, ActualizarReescribeCadaColumnaYMarcarSoloElEstado)
{
    const auto posicion = registro.inserta(solicitud("CA1"));
    ASSERT_TRUE(posicion);
    Solicitud cambiada = solicitud("CA1", "JOSÉ O'NEILL");
    cambiada.pruebas.fill("R");
    // A wrong key on purpose: actualiza must write at the position it is given, not at this field.
    cambiada.posicion = 999;  // the key is the database's
    registro.actualiza(*posicion, cambiada);
    // The expected value goes through ConFechaActual1 and takes back the real position, since the
    // loaded row carries both.
    cambiada = ConFechaActual1(cambiada);
    cambiada.posicion = posicion;
    EXPECT_TRUE(registro.cargaPorPosicion(*posicion) == cambiada);

    registro.marcaEstado(*posicion, Estados::Anulado);
    Solicitud anulada = cambiada;
    // Marking sets the state and both licence states to the same value, and every other field must
    // load unchanged.
    anulada.estado.estado = anulada.estado.licActual = anulada.estado.licAnterior = Estados::Anulado;
    EXPECT_TRUE(registro.cargaPorPosicion(*posicion) == anulada);
}

TEST_F(Repositorio, PaginasYBusquedasDelExaminador)
{
    // The names share the prefix "ÑANDÚ ", so the lowercase search below must match all three,
    // accents included.
    for (const char* folio : {"A1", "A2", "A3"}) {
        ASSERT_TRUE(registro.inserta(solicitud(folio, QStringLiteral("ÑANDÚ ") + folio)));
    }
    // Collects column 1 of up to ten rows, which these checks treat as the folio.
    const auto folios = [](std::unique_ptr<LecturaLicencias> lectura) {
        QStringList f;
        for (const QStringList& fila : lectura->siguientes(10)) {
            f << fila[1];
        }
        return f;
    };
    // Positions 2 to 3 of the three rows give A2 and A3, so both ends of the range are included.
    EXPECT_EQ(folios(registro.pagina(2, 3)), QStringList({"A2", "A3"}));
    EXPECT_EQ(folios(registro.delFolio("A2")), QStringList({"A2"}));
    EXPECT_EQ(folios(registro.porNombres("ñandú a")), QStringList({"A1", "A2", "A3"}));
    // A search with no match gives an empty list.
    EXPECT_EQ(folios(registro.porApPaterno("x")), QStringList());
    const auto posicion = registro.posicionDelFolio("A3");
    ASSERT_TRUE(posicion);
    // A row as the browser reads it is the application as it was stored.
    const QStringList fila = registro.pagina(*posicion, *posicion)->siguientes(1).at(0);
    EXPECT_TRUE(SolicitudDeTextos(fila) == registro.cargaPorPosicion(*posicion));
}
