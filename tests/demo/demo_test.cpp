/*
 * Checks what PreparaDemo writes into a fresh database. It fills an empty base once with one demo
 * user holding every access, 3 medics, one TJefe row and 400 licences. On a later call, or on a
 * base that already has users, it returns false and changes nothing. The demo data also covers
 * every state, every marked column, restrictions, denials, schools, several months and the name
 * searches.
 */
#include "entorno.h"
#include "prueba.h"
#include "dominio/columnas_licencia.h"
#include "dominio/reglas_solicitud.h"
#include "cuentas/clave.h"
#include "demo/demo.h"
#include "datos/recordset.h"

#include <set>

namespace {

int cuenta(Conexion& conexion, const QString& sql, const QVariantList& valores = {})
{
    // The query must alias its count as `n`.
    Recordset rs = conexion.consulta(sql, valores);
    rs.moveFirst();
    return rs.valor("n").toInt();
}

// Values a column of TLicencias takes in the demo.
std::set<QString> valoresDe(Conexion& conexion, const QString& columna)
{
    Recordset rs =
        conexion.consulta(QStringLiteral("SELECT DISTINCT %1 AS v FROM TLicencias").arg(columna));
    std::set<QString> valores;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        valores.insert(rs.texto("v"));
    }
    return valores;
}

}  // namespace

TEST(PreparaDemo, LlenaUnaBaseSinUsuariosUnaSolaVez)
{
    Entorno entorno;
    Conexion& c = entorno.conexion();

    ASSERT_TRUE(PreparaDemo(c, *entorno.reloj));

    const auto usuarios = ListaUsuarios(c);
    ASSERT_EQ(usuarios.size(), 1u);
    EXPECT_EQ(usuarios[0].usuario, UsuarioDemo);
    EXPECT_EQ(usuarios[0].accesos, Entorno::todosLosAccesos());
    EXPECT_TRUE(IngresaCon(entorno, UsuarioDemo, ClaveDemo));

    EXPECT_EQ(cuenta(c, "SELECT count(*) AS n FROM TMedicos"), 3);
    Recordset jefe = c.consulta("SELECT Usuario FROM TJefe");
    ASSERT_EQ(jefe.recordCount(), 1);
    jefe.moveFirst();
    // The stored user is checked to be 25 characters long and not all blanks.
    EXPECT_EQ(jefe.texto("Usuario").size(), 25);
    EXPECT_FALSE(jefe.texto("Usuario").trimmed().isEmpty());
    EXPECT_EQ(cuenta(c, "SELECT count(*) AS n FROM TLicencias"), 400);

    // A second call finds the demo user already present, returns false and leaves every count as
    // it was.
    EXPECT_FALSE(PreparaDemo(c, *entorno.reloj));
    EXPECT_EQ(ListaUsuarios(c).size(), 1u);
    EXPECT_EQ(cuenta(c, "SELECT count(*) AS n FROM TMedicos"), 3);
    EXPECT_EQ(cuenta(c, "SELECT count(*) AS n FROM TLicencias"), 400);
}

TEST(PreparaDemo, NoTocaUnaBaseQueYaTieneUsuarios)
{
    Entorno entorno;
    // One existing user is enough for PreparaDemo to refuse and write neither licences nor medics.
    entorno.agregaUsuario("jefe", "abc123", "Jefe de Tránsito");
    EXPECT_FALSE(PreparaDemo(entorno.conexion(), *entorno.reloj));
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) AS n FROM TLicencias"), 0);
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) AS n FROM TMedicos"), 0);
}

TEST(PreparaDemo, OfreceDeTodoParaProbarElSistema)
{
    Entorno entorno;
    Conexion& c = entorno.conexion();
    ASSERT_TRUE(PreparaDemo(c, *entorno.reloj));

    EXPECT_EQ(valoresDe(c, "Estado"),
              (std::set<QString>{Estados::Ok, Estados::Reprobado, Estados::Anulado,
                                 Estados::Eliminado}));
    // Every request, every current class and every previous class is marked
    // on some application.
    for (int posicion : {26, 27, 28, 29, 30, 31, 32}) {
        EXPECT_TRUE(valoresDe(c, ColumnaEn(posicion).nombre).count("Si"))
            << ColumnaEn(posicion).nombre;
    }
    for (int posicion = 33; posicion <= 44; ++posicion) {
        EXPECT_TRUE(valoresDe(c, ColumnaEn(posicion).nombre).count("Si"))
            << ColumnaEn(posicion).nombre;
        // Each position from 33 to 44 is checked together with the column 17 places further on, 50
        // to 61.
        EXPECT_TRUE(valoresDe(c, ColumnaEn(posicion + 17).nombre).count("Si"))
            << ColumnaEn(posicion + 17).nombre;
    }
    EXPECT_GT(
        cuenta(c, "SELECT count(*) AS n FROM TLicencias WHERE length(trim(RestriccionActual)) > 0"),
        0);
    EXPECT_GT(cuenta(c, "SELECT count(*) AS n FROM TLicencias WHERE Denegada = 'si' AND "
                        "length(trim(D06)) > 0 AND length(Duracion) = 3"),
              0);
    EXPECT_GT(cuenta(c, "SELECT count(*) AS n FROM TLicencias WHERE EscuelaRut <> '00.000.000-0'"),
              0);
    EXPECT_GT(
        cuenta(c, "SELECT count(*) AS n FROM TLicencias WHERE EscuelaEspRut <> '00.000.000-0'"), 0);
    // For dates written dd-mm-yyyy, characters 4 to 10 are mm-yyyy, so this asks for at least six
    // distinct months.
    EXPECT_GE(valoresDe(c, "substr(FechaActual, 4, 7)").size(), 6u);

    // The searches by name and by surname have something to find.
    const QString prefijo =
        "SELECT count(*) AS n FROM TLicencias WHERE upper(Nombres) LIKE upper(?)";
    // upper() on both sides makes the prefix match ignore case, so "juan%" also finds "JUAN" and
    // "JUANA".
    EXPECT_GE(cuenta(c, prefijo, {"juan%"}), 3);
    EXPECT_GE(cuenta(c, prefijo, {"JUANA%"}), 1);
    EXPECT_GE(cuenta(c, prefijo, {"MARIA JUANA%"}), 1);
    // The surname with an apostrophe must be found in either surname column at least twice, with
    // the value passed bound rather than written into the SQL.
    EXPECT_GE(cuenta(c, "SELECT count(*) AS n FROM TLicencias WHERE ApPaterno = ? OR ApMaterno = ?",
                     {"O'HIGGINS", "O'HIGGINS"}),
              2);
}
