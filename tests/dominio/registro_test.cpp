#include "base_prueba.h"
#include "dominio/registro_solicitudes.h"
#include "datos/recordset.h"
#include "dominio/reglas_solicitud.h"
#include "dominio/repositorio_solicitudes.h"

namespace {

class Registro : public BasePrueba {
protected:
    static Solicitud solicitud(const QString& folio, const QString& nombres = QStringLiteral("ANA"))
    {
        Solicitud s;
        s.actual.folio = folio;
        s.actual.fecha = QDate(2010, 6, 5);
        s.solicitante.nombres = nombres;
        s.estado.estado = Estados::Ok;
        return s;
    }

    Solicitud registrada(const QString& folio)
    {
        const ResultadoRegistro r = registro.registra(solicitud(folio));
        EXPECT_EQ(r.desenlace, DesenlaceRegistro::Hecho);
        return r.grabada.value_or(Solicitud{});
    }

    // Another workstation's write, straight to the table.
    void otraEstacion(const QString& sql, const QVariantList& valores)
    {
        Conexion::abre(conexion().origen())->ejecuta(sql, valores);
    }

    RegistroSolicitudes registro{conexion()};
};

}  // namespace

TEST_F(Registro, UnFolioSeRegistraUnaVezConSuFechaActual1)
{
    const Solicitud grabada = registrada("CA'1");
    EXPECT_TRUE(grabada.posicion.has_value());
    EXPECT_EQ(grabada.estado.fechaActual1, "05/06/2010");
    EXPECT_EQ(columna("CA'1", "FechaActual1"), "05/06/2010");

    const ResultadoRegistro otra = registro.registra(solicitud("CA'1", "OTRA"));
    EXPECT_EQ(otra.desenlace, DesenlaceRegistro::FolioYaRegistrado);
    EXPECT_FALSE(otra.grabada);
    EXPECT_EQ(columna("CA'1", "Nombres"), "ANA");
}

TEST_F(Registro, ModificarEscribeLoCambiadoYDejaIntactoLoQueNadieToco)
{
    Solicitud cambiada = registrada("CA1");
    // A date another program wrote its own way, which the record reads as no date.
    otraEstacion("UPDATE TLicencias SET FechaMedico = ? WHERE FolioActual = ?", {"5/6/2010", "CA1"});
    cambiada.solicitante.nombres = QStringLiteral("JOSÉ O'NEILL");
    cambiada.actual.fecha = QDate(2011, 7, 8);

    const ResultadoRegistro r = registro.modifica(cambiada, std::nullopt);
    ASSERT_EQ(r.desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(r.grabada->solicitante.nombres, "JOSÉ O'NEILL");
    EXPECT_EQ(columna("CA1", "FechaActual1"), "08/07/2011");
    EXPECT_EQ(columna("CA1", "FechaMedico"), "5/6/2010");
}

TEST_F(Registro, UnCambioDeOtraEstacionNoSeSobrescribe)
{
    const Solicitud cargada = registrada("CA1");
    Solicitud cambiada = cargada;
    cambiada.solicitante.nombres = QStringLiteral("MIA");

    // The statistics bringing FechaActual1 in line is no change.
    otraEstacion("UPDATE TLicencias SET FechaActual1 = ? WHERE FolioActual = ?", {"x", "CA1"});
    EXPECT_EQ(registro.modifica(cambiada, cargada).desenlace, DesenlaceRegistro::Hecho);

    const Solicitud leida = *registro.modifica(cambiada, std::nullopt).grabada;
    otraEstacion("UPDATE TLicencias SET ApPaterno = ? WHERE FolioActual = ?", {"ROJAS", "CA1"});
    cambiada.solicitante.nombres = QStringLiteral("LUZ");
    EXPECT_EQ(registro.modifica(cambiada, leida).desenlace, DesenlaceRegistro::ModificadaEnOtraEstacion);
    EXPECT_EQ(registro.marca("CA1", Estados::Anulado, leida).desenlace,
              DesenlaceRegistro::ModificadaEnOtraEstacion);
    EXPECT_EQ(columna("CA1", "Nombres"), "MIA");
    EXPECT_EQ(columna("CA1", "Estado"), Estados::Ok);
}

// On a server the row is read, then changed only while it is as read, with
// no transaction held between the two: a change another workstation makes
// in between is not overwritten; the statistics bringing FechaActual1 in
// line is no change.
TEST_F(Registro, EnUnServidorLoQueOtraEstacionCambiaEntreLecturaYEscrituraNoSeSobrescribe)
{
    RepositorioSolicitudes repositorio(conexion());
    if (!repositorio.escribeEnServidor()) {
        GTEST_SKIP() << "en un archivo la transacción retiene el archivo entero";
    }
    Solicitud cambiada = registrada("CA1");
    cambiada.solicitante.nombres = QStringLiteral("MIA");
    auto leida = repositorio.leeParaModificar("CA1");
    ASSERT_TRUE(leida);
    otraEstacion("UPDATE TLicencias SET FechaActual1 = ? WHERE FolioActual = ?", {"x", "CA1"});
    const auto grabada = repositorio.modificaSiSigueIgual(*leida, cambiada);
    ASSERT_TRUE(grabada);
    EXPECT_EQ(grabada->solicitante.nombres, "MIA");

    leida = repositorio.leeParaModificar("CA1");
    ASSERT_TRUE(leida);
    otraEstacion("UPDATE TLicencias SET ApPaterno = ? WHERE FolioActual = ?", {"ROJAS", "CA1"});
    cambiada.solicitante.nombres = QStringLiteral("LUZ");
    EXPECT_FALSE(repositorio.modificaSiSigueIgual(*leida, cambiada));
    EXPECT_EQ(columna("CA1", "Nombres"), "MIA");
    EXPECT_EQ(columna("CA1", "ApPaterno"), "ROJAS");
    EXPECT_FALSE(repositorio.leeParaModificar("CA9"));
}

TEST_F(Registro, AnularMarcaElEstadoDeUnFolioRegistrado)
{
    EXPECT_EQ(registro.marca("CA9", Estados::Anulado, std::nullopt).desenlace,
              DesenlaceRegistro::FolioNoRegistrado);
    EXPECT_EQ(registro.modifica(solicitud("CA9"), std::nullopt).desenlace, DesenlaceRegistro::FolioNoRegistrado);

    const Solicitud cargada = registrada("CA1");
    const ResultadoRegistro r = registro.marca("CA1", Estados::Eliminado, cargada);
    ASSERT_EQ(r.desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(r.grabada->estado.licActual, Estados::Eliminado);
    EXPECT_EQ(r.grabada->solicitante.nombres, "ANA");
}

// A command repeated after its outcome was left unknown (the connection
// holds its folio as uncertain) finds its work done: it ends done and
// writes nothing again. Without that mark the same repetition is a folio
// already registered, or a change made elsewhere, as ever.
TEST_F(Registro, UnComandoDeDesenlaceInciertoRepetidoEncuentraSuTrabajoHecho)
{
    const Solicitud grabada = registrada("CA1");
    EXPECT_EQ(registro.registra(solicitud("CA1")).desenlace, DesenlaceRegistro::FolioYaRegistrado);
    conexion().anotaIncierta("CA1");
    const ResultadoRegistro otraVez = registro.registra(solicitud("CA1"));
    EXPECT_EQ(otraVez.desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(otraVez.grabada, grabada);
    // The command that resolved it took the mark.
    EXPECT_EQ(registro.registra(solicitud("CA1")).desenlace, DesenlaceRegistro::FolioYaRegistrado);

    Solicitud cambiada = grabada;
    cambiada.solicitante.nombres = QStringLiteral("MIA");
    ASSERT_EQ(registro.modifica(cambiada, grabada).desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(registro.modifica(cambiada, grabada).desenlace, DesenlaceRegistro::ModificadaEnOtraEstacion);
    conexion().anotaIncierta("CA1");
    EXPECT_EQ(registro.modifica(cambiada, grabada).desenlace, DesenlaceRegistro::Hecho);

    // An annulment that did not happen is no annulment done.
    conexion().anotaIncierta("CA1");
    EXPECT_EQ(registro.marca("CA1", Estados::Anulado, grabada).desenlace, DesenlaceRegistro::ModificadaEnOtraEstacion);
    ASSERT_EQ(registro.marca("CA1", Estados::Anulado, std::nullopt).desenlace, DesenlaceRegistro::Hecho);
    conexion().anotaIncierta("CA1");
    EXPECT_EQ(registro.marca("CA1", Estados::Anulado, grabada).desenlace, DesenlaceRegistro::Hecho);
    EXPECT_EQ(conexion().consulta("SELECT count(*) FROM TLicencias").fila().valores().value(0).toInt(), 1);
    EXPECT_EQ(columna("CA1", "Nombres"), "MIA");
}
