#include "base_prueba.h"
#include "dominio/columnas_licencia.h"
#include "datos/fila.h"

#include <set>

namespace {

// A value of its own for every column, by the kind of its place: texts
// with apostrophes, accents, quotes and the wildcards of LIKE.
void pon(QString& texto, int i) { texto = QStringLiteral("O'Ñandú «%1» \"ñ\" 50%_\\").arg(i); }
void pon(bool& si, int i) { si = i % 2 == 1; }
void pon(QDate& fecha, int i) { fecha = QDate(1990, 1, 1).addDays(i * 37); }
void pon(std::optional<qint64>& numero, int i) { numero = i * 1000 + 7; }

Solicitud conCadaColumna()
{
    Solicitud s;
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        std::visit([&](auto lugar) { pon(lugar(s), i); }, ColumnasLicencia[size_t(i)].lugar);
    }
    return s;
}

QString textoEsperado(int i, const Solicitud& s)
{
    return TextoValor(ValoresDeSolicitud(s)[i], ColumnasLicencia[size_t(i)].tipo == TipoColumna::Fecha);
}

}  // namespace

// Two columns kept in one member would lose one of them: each column has a
// place of its own, and stores its value in the column's own form.
TEST(ColumnasLicencia, CadaColumnaTieneSuLugarYSuForma)
{
    Solicitud s = conCadaColumna();
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        Solicitud otra;
        std::visit([&](auto lugar) { pon(lugar(otra), i); }, ColumnasLicencia[size_t(i)].lugar);
        std::visit([&](auto lugar) { EXPECT_EQ(lugar(s), lugar(otra)) << ColumnasLicencia[size_t(i)].nombre; },
                   ColumnasLicencia[size_t(i)].lugar);
    }
    const QVariantList valores = ValoresDeSolicitud(s);
    const auto valor = [&](const char* columna) { return valores[PosicionColumna(columna) - 1]; };
    EXPECT_EQ(valor("Nombres"), QStringLiteral("O'Ñandú «3» \"ñ\" 50%_\\"));
    EXPECT_EQ(valor("PrimeraVez"), "Si");  // entry 25 of the table, odd
    EXPECT_EQ(valor("CambioClase"), "No");
    EXPECT_EQ(valor("FechaActual"), QDate(1990, 1, 1).addDays(17 * 37).toString("dd-MM-yyyy"));
    EXPECT_EQ(valor("EscuelaFechaAprobacion"), QVariant(QDate(1990, 1, 1).addDays(70 * 37)));
    EXPECT_EQ(valor("Edad").toLongLong(), 7007);
}

TEST(ColumnasLicencia, TextosQueNoSonDeSuClase)
{
    QStringList textos(NumeroColumnasLicencia);
    const auto pon = [&](const char* columna, const QString& texto) { textos[PosicionColumna(columna) - 1] = texto; };
    pon("ExamenMedico", "si");
    pon("ExamenTeorico", " Si");
    pon("ExamenPractico", "Si");
    pon("Edad", "x");
    pon("NumeroOrdenIngreso", " 120 ");
    pon("FechaNacimiento", "31-02-1990");
    pon("FechaActual", "05/03/2010");
    pon("FechaMedico", "5-3-2010");
    pon("FechaTeorico", "31-12-1899");
    pon("FechaPractico", "01-01-1900");
    pon("EscuelaFechaAprobacion", "no sabe");
    const Solicitud s = SolicitudDeTextos(textos);
    EXPECT_FALSE(s.examenes.medico.aprobado);
    EXPECT_FALSE(s.examenes.teorico.aprobado);
    EXPECT_TRUE(s.examenes.practico.aprobado);
    EXPECT_EQ(s.solicitante.edad, std::nullopt);
    EXPECT_EQ(s.actual.numeroOrdenIngreso, 120);
    EXPECT_EQ(s.actual.valorOrdenIngreso, std::nullopt);  // empty
    EXPECT_FALSE(s.solicitante.fechaNacimiento.isValid());
    EXPECT_EQ(s.actual.fecha, QDate(2010, 3, 5));  // any separator
    EXPECT_FALSE(s.examenes.medico.fecha.isValid());  // read by its places
    EXPECT_FALSE(s.examenes.teorico.fecha.isValid());  // before the system's first day
    EXPECT_EQ(s.examenes.practico.fecha, QDate(1900, 1, 1));
    EXPECT_FALSE(s.escuelas.profesional.fechaAprobacion.isValid());
    EXPECT_FALSE(s.posicion.has_value());
}

class Columnas : public BasePrueba {};

TEST_F(Columnas, CadaColumnaSeGuardaEnSuLugarYSeLeeIgual)
{
    // FechaActual1 follows FechaActual on every write.
    const Solicitud s = ConFechaActual1(conCadaColumna());
    RepositorioSolicitudes registro(conexion());
    const auto posicion = registro.inserta(s);
    ASSERT_TRUE(posicion);
    const QString folio = s.actual.folio;
    for (int i = 0; i < NumeroColumnasLicencia; ++i) {
        const ColumnaLicencia& c = ColumnasLicencia[size_t(i)];
        if (c.tipo != TipoColumna::Autonumero) {
            EXPECT_EQ(columna(folio, QLatin1String(c.nombre)), textoEsperado(i, s)) << c.nombre;
        }
    }
    Solicitud esperada = s;
    esperada.posicion = posicion;
    EXPECT_TRUE(registro.cargaPorPosicion(*posicion) == esperada);
    EXPECT_TRUE(registro.cargaPorFolio(folio) == esperada);
    EXPECT_EQ(registro.posicionDelFolio(folio), posicion);
    EXPECT_TRUE(SolicitudDeTextos(TextosDeSolicitud(esperada)) == esperada);
    EXPECT_FALSE(registro.cargaPorFolio(folio + QStringLiteral(" ")));
}

// What an application leaves out is stored as nothing, and read back as
// nothing: no text, no date, no number; a yes/no is "No".
TEST_F(Columnas, LoQueNoTieneValorSeGuardaNulo)
{
    Solicitud s;
    s.actual.folio = QStringLiteral("CA1");
    RepositorioSolicitudes registro(conexion());
    const auto posicion = registro.inserta(s);
    ASSERT_TRUE(posicion);
    for (const char* columna : {"Nombres", "Perimetria", "CorrNoDonante", "FechaActual", "EscuelaFechaAprobacion",
                                "Edad", "Duracion"}) {
        EXPECT_TRUE(nula("CA1", columna)) << columna;
    }
    EXPECT_EQ(columna("CA1", "ClaseB"), "No");
    EXPECT_EQ(columna("CA1", "FechaActual1"), "//");
    Solicitud esperada = ConFechaActual1(s);
    esperada.posicion = posicion;
    EXPECT_TRUE(registro.cargaPorPosicion(*posicion) == esperada);
}
