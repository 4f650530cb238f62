// Bringing an earlier database in: every kind of value the earlier system
// stored, read back column by column; a second run that brings nothing; a
// folio stored once; users who log in with the password they had.

#include "origen_prueba.h"

#include "dominio/clave_fecha.h"
#include "dominio/columnas_licencia.h"
#include "entorno.h"
#include "importacion/comando_importar.h"
#include "linea_comandos.h"
#include "prueba.h"
#include "cuentas/clave.h"
#include "cuentas/cuentas_servidor.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Valores = QMap<QString, QVariant>;

enum class Desenlace { Importada, YaEstaba, Rechazada };

// origen is the row written to the origin, by column name. guardada lists only the columns whose
// stored value differs from origen, including a new Posicion. motivo is the text expected in the
// rejections file.
struct Caso {
    Valores origen;
    Desenlace desenlace;
    // What the destination stores otherwise than the origin, or the reason
    // of a refusal.
    Valores guardada;
    QString motivo;
};

// Rows as the earlier system left them: text dates with "-" and "/" or the
// year first, "Si"/"si"/"No", nulls in every kind of column, 8-bit names,
// numbers as text.
const std::vector<Caso>& Casos()
{
    // Tally of the nine rows. Imported: positions 1, 2, 7 (stored at 10) and 11. Already there: 8,
    // whose date differs only in its separator. Rejected: 3 (folio A001 repeated), 4 (31
    // February), 9 (B009 with another name) and 12 (Edad as a word). The first A001, at position
    // 1, is still imported. The static vector is built once and shared by origenDeLosCasos and the
    // test's checks.
    static const std::vector<Caso> casos = {
        {{{"Posicion", 1}, {"FolioActual", "A001"}, {"Estado", "Ok"},
          {"Nombres", "JOSÉ \"PEPE\" O'HIGGINS"}, {"Edad", "34"}, {"FechaActual", "10-06-2010"},
          {"FechaNacimiento", "1/6/1980"}, {"FechaUltimoControl", "2010-06-10 00:00:00"},
          {"EscuelaFechaAprobacion", "15/03/2009"}, {"EsDonante", "Si"}, {"TieneAntecedentes", "si"},
          {"Domicilio", "PASAJE 1\nDEPTO\t2 \\ B"},
          {"ColumnaVieja", "se omite"}},
         Desenlace::Importada,
         {{"Edad", 34}, {"FechaNacimiento", "01-06-1980"}, {"FechaUltimoControl", "10-06-2010"},
          {"EscuelaFechaAprobacion", "15-03-2009"}, {"FechaActual1", "10/06/2010"}},
         {}},
        {{{"Posicion", 2}, {"FolioActual", "A002"}}, Desenlace::Importada, {{"FechaActual1", "//"}}, {}},
        {{{"Posicion", 3}, {"FolioActual", "A001"}, {"Nombres", "OTRO"}},
         Desenlace::Rechazada, {}, "El folio A001 está dos veces en el origen: posiciones 1 y 3"},
        {{{"Posicion", 4}, {"FolioActual", "A004"}, {"FechaActual", "31-02-2010"}},
         Desenlace::Rechazada, {}, "La fecha de FechaActual no se puede leer: «31-02-2010»"},
        // Posicion 7 is taken in the destination: the next free number.
        {{{"Posicion", 7}, {"FolioActual", "A007"}, {"EsDonante", "No"}, {"FechaActual", "02-06-2010"}},
         Desenlace::Importada, {{"Posicion", 10}, {"FechaActual1", "02/06/2010"}}, {}},
        {{{"Posicion", 8}, {"FolioActual", "B008"}, {"Nombres", "ANA"}, {"FechaActual", "01/07/2010"}},
         Desenlace::YaEstaba, {{"FechaActual", "01-07-2010"}, {"FechaActual1", "01/07/2010"}}, {}},
        {{{"Posicion", 9}, {"FolioActual", "B009"}, {"Nombres", "PEDRO"}},
         Desenlace::Rechazada, {},
         "El folio B009 ya está en el destino con otros datos: posición 9 del destino, posición 9 del origen"},
        {{{"Posicion", 11}, {"FolioActual", "A011"}, {"Nombres", QByteArray("MU\xd1OZ")},
          {"ApPaterno", QByteArray("N\xc3\xba\xc3\xb1" "ez")}},
         Desenlace::Importada, {{"Nombres", "MUÑOZ"}, {"ApPaterno", "Núñez"}, {"FechaActual1", "//"}}, {}},
        {{{"Posicion", 12}, {"FolioActual", "A012"}, {"Edad", "treinta"}},
         Desenlace::Rechazada, {}, "Edad no es un número: «treinta»"},
    };
    return casos;
}

// The destination before: the positions 7 to 9 taken, B008 as the origin
// has it, B009 with other values.
void preparaDestino(Entorno& entorno)
{
    // B008 matches the origin row once "01/07/2010" is normalised to "01-07-2010". B009 has JUAN
    // where the origin has PEDRO. Position 7 belongs to another folio, so the origin's A007 must
    // move to the next free position, 10.
    entorno.conexion().ejecuta(
        "INSERT INTO TLicencias (Posicion, FolioActual, Nombres, FechaActual, FechaActual1) VALUES "
        "(7, 'Z007', 'OCUPA', '05-06-2010', '05/06/2010'), (8, 'B008', 'ANA', '01-07-2010', '01/07/2010'), "
        "(9, 'B009', 'JUAN', NULL, '//')");
    // With DRA. PÉREZ already present, the origin's three doctors (DR. SOTO twice) give one
    // imported and two already there.
    entorno.agregaMedico("DRA. PÉREZ");
}

QString origenDeLosCasos(const QString& carpeta)
{
    std::vector<Valores> filas;
    for (const Caso& caso : Casos()) {
        filas.push_back(caso.origen);
    }
    const QString archivo = QDir(carpeta).filePath("anterior.sqlite");
    // Besides the license rows, the origin gets three users with ana repeated identically, one row
    // of Id and Usuario, and three doctors. beto's password goes through ProtegeClave, not
    // CodificaClave, so both stored forms are exercised.
    CreaOrigenSqlite(archivo, filas,
                     {{"usuario", "Clave", "nombre", "acceso01", "acceso02"},
                      {{"ana", *CodificaClave("clave1"), "ANA ROJAS", 1, "Si"},
                       {"beto", ProtegeClave("otra22"), "BETO", -1, 0},
                       {"ana", *CodificaClave("clave1"), "ANA ROJAS", 1, "Si"}}},
                     {{"Id", "Usuario"}, {{1, "ROBERTO SALAZAR MUÑOZ"}}},
                     {{"Id", "Nombres"}, {{1, "DR. SOTO"}, {2, "DRA. PÉREZ"}, {3, "DR. SOTO"}}});
    // The "sqlite:" prefix marks a SQLite file as the origin, where the CSV test passes a bare
    // folder path.
    return "sqlite:" + archivo;
}

ResultadoComando importa(Entorno& entorno, const QStringList& opciones)
{
    return EjecutaComando(ComandoImportar, QStringList{"importar"} + opciones, entorno.origen());
}

int cuenta(Conexion& conexion, const QString& sql)
{
    const Recordset r = conexion.consulta(sql);
    // Reads the first column of the first row, so it serves both for count(*) and for single
    // values such as acceso02.
    return r.valor(r.columnas().first()).toInt();
}

void compruebaGuardada(Conexion& conexion, const Caso& caso)
{
    // Case 5 has Posicion 10 in guardada, so it is looked up at 10 instead of its origin's 7.
    const qint64 posicion = caso.guardada.value("Posicion", caso.origen.value("Posicion")).toLongLong();
    const Recordset r = conexion.consulta("SELECT * FROM TLicencias WHERE Posicion = ?", {posicion});
    ASSERT_FALSE(r.eof()) << "Posicion " << posicion;
    // Only the columns the destination knows are checked, so ColumnaVieja is never looked for.
    for (const ColumnaLicencia& c : ColumnasLicencia) {
        const QString columna = QLatin1String(c.nombre);
        // A column in neither map yields an invalid QVariant, which is null, so the column must be
        // stored as null.
        const QVariant esperado =
            caso.guardada.contains(columna) ? caso.guardada.value(columna) : caso.origen.value(columna);
        const QVariant guardado = r.valor(columna);
        EXPECT_EQ(guardado.isNull(), esperado.isNull()) << columna.toStdString() << " en " << posicion;
        if (!esperado.isNull()) {
            // TextoValor is told which columns are dates, so that both sides are compared in the
            // same text form.
            EXPECT_EQ(TextoValor(guardado, c.tipo == TipoColumna::Fecha), esperado.toString())
                << columna.toStdString() << " en " << posicion;
        }
    }
}

}  // namespace

TEST(Importar, TraeCadaFilaComoLaGuardoElSistemaAnteriorYUnaSegundaVezNada)
{
    Entorno entorno;
    preparaDestino(entorno);
    const QString origen = origenDeLosCasos(entorno.carpeta());
    const QString rechazos = QDir(entorno.carpeta()).filePath("rechazos.csv");
    const int antes = cuenta(entorno.conexion(), "SELECT count(*) FROM TBitacora");

    const ResultadoComando simulada = importa(entorno, {"--origen", origen, "--simular"});
    // Every run in this test rejects rows and is expected to end with status 3. The CSV test
    // rejects none and expects 0.
    EXPECT_EQ(simulada.estado, 3) << simulada.error.toStdString();
    EXPECT_TRUE(simulada.salida.contains("Simulación: no se escribió nada")) << simulada.salida.toStdString();
    // Still only the three rows from preparaDestino, and the log count from before the run.
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) FROM TLicencias"), 3);
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) FROM TBitacora"), antes);

    const ResultadoComando primera = importa(entorno, {"--origen", origen, "--rechazos", rechazos});
    EXPECT_EQ(primera.estado, 3) << primera.error.toStdString();
    // The real run's report must equal the simulation's text before "Simulación". Simulating
    // changes nothing in the tally and only appends its notice.
    EXPECT_EQ(primera.salida, simulada.salida.section("Simulación", 0, 0));
    // 9 read = 4 imported + 1 already there + 4 rejected, with A007 the one renumbered. The users
    // count 3 read because ana's repeated row counts as already there.
    for (const QString& linea :
         {"TLicencias: leídas 9, importadas 4, ya estaban 1, renumeradas 1, rechazadas 4",
          "  rechazadas por fecha ilegible: 1", "  rechazadas por folio repetido en el origen: 1",
          "  columnas que el destino no tiene, omitidas: ColumnaVieja",
          "TUsuarios: leídas 3, importadas 2, ya estaban 1, renumeradas 0, rechazadas 0",
          "TJefe: leídas 1, importadas 1, ya estaban 0, renumeradas 0, rechazadas 0",
          "TMedicos: leídas 3, importadas 1, ya estaban 2, renumeradas 0, rechazadas 0"}) {
        EXPECT_TRUE(primera.salida.contains(linea)) << linea.toStdString() << "\n" << primera.salida.toStdString();
    }
    QFile archivo(rechazos);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // The rejections file is read as UTF-8, so motivos with accents and « » must match exactly.
    const QString csv = QString::fromUtf8(archivo.readAll());
    for (const Caso& caso : Casos()) {
        SCOPED_TRACE(caso.origen.value("FolioActual").toString().toStdString());
        if (caso.desenlace == Desenlace::Rechazada) {
            EXPECT_TRUE(csv.contains(caso.motivo)) << csv.toStdString();
        } else {
            // Rows that were already there are checked too, against the destination's values.
            compruebaGuardada(entorno.conexion(), caso);
        }
    }
    // 3 prepared rows plus 4 imported.
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) FROM TLicencias"), 7);
    // The rows are history: one entry records the import, none each row.
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) FROM TBitacora WHERE Accion = 'Registrar'"), 3);
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) FROM TBitacora WHERE Accion = 'Importar'"), 1);
    // Every clerk logs in with the password they had, kept protected.
    EXPECT_TRUE(IngresaCon(entorno, "ana", "clave1"));
    // beto's login and the password format are checked only when CuentasDelServidor is false. Both
    // stored passwords must then start with the Argon2 prefix.
    if (!CuentasDelServidor(entorno.conexion())) {
        EXPECT_TRUE(IngresaCon(entorno, "beto", "otra22"));
        EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) FROM TUsuarios WHERE Clave LIKE '$argon2%'"), 2);
    }
    // The origin's "Si" in acceso02 is expected to be stored as 1, and beto's -1 in acceso01 is
    // expected as 1 as well.
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT acceso02 FROM TUsuarios WHERE usuario = 'ana'"), 1);
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT acceso01 FROM TUsuarios WHERE usuario = 'beto'"), 1);

    const ResultadoComando segunda = importa(entorno, {"--origen", origen});
    EXPECT_EQ(segunda.estado, 3);
    // 5 already there = the 4 imported by the first run plus B008. The same 4 rows are rejected
    // again.
    for (const QString& linea : {"TLicencias: leídas 9, importadas 0, ya estaban 5, renumeradas 0, rechazadas 4",
                                 "TUsuarios: leídas 3, importadas 0, ya estaban 3",
                                 "TJefe: leídas 1, importadas 0, ya estaban 1",
                                 "TMedicos: leídas 3, importadas 0, ya estaban 3"}) {
        EXPECT_TRUE(segunda.salida.contains(linea)) << linea.toStdString() << "\n" << segunda.salida.toStdString();
    }
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) FROM TLicencias"), 7);
    // PÉREZ and one SOTO: repeated doctors are not added twice.
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT count(*) FROM TMedicos"), 2);

    // A register stored afterwards gets a number past every imported one.
    entorno.agregaLicencia({{"FolioActual", "NUEVO"}});
    // The highest position after the import is 11 (A011), so the next register gets 12.
    EXPECT_EQ(cuenta(entorno.conexion(), "SELECT Posicion FROM TLicencias WHERE FolioActual = 'NUEVO'"), 12);
}

TEST(Importar, UnaLineaMalaNoHaceNada)
{
    // Each bad command line must fail before writing anything. Usage mistakes end with status 2,
    // and a missing origin file with status 1.
    Entorno entorno;
    const QString falta = QDir(entorno.carpeta()).filePath("no-esta.sqlite");
    const struct {
        QStringList opciones;
        int estado;
        QString mensaje;
    } casos[] = {
        {{}, 2, "Falta la opción --origen"},
        {{"--origen", "sqlite:" + falta}, 1, "No existe el origen «" + falta + "»"},
        {{"--origen", entorno.carpeta(), "--codificacion", "latin9"},
         2, "--codificacion debe ser 'utf-8' o 'windows-1252', no «latin9»"},
        {{"--origen", entorno.carpeta(), "sobra"}, 2, "Argumento no reconocido: sobra"},
    };
    for (const auto& caso : casos) {
        const ResultadoComando r = importa(entorno, caso.opciones);
        EXPECT_EQ(r.estado, caso.estado) << caso.opciones.join(' ').toStdString();
        EXPECT_TRUE(r.error.contains(caso.mensaje)) << r.error.toStdString();
    }
    // Checking for the origin must not create the file it was asked to read.
    EXPECT_FALSE(QFile::exists(falta));
}

// With an empty destination, nothing can clash on folio or position. So 6 rows are imported and
// only the 3 rejected inside the origin remain, and with --simular the destination file is never
// created.
TEST(Importar, SimularEnUnArchivoQueNoExisteNoLoCrea)
{
    QTemporaryDir carpeta;
    const QString origen = origenDeLosCasos(carpeta.path());
    const QString nuevo = QDir(carpeta.path()).filePath("nuevo.sqlite");
    const ResultadoComando r =
        EjecutaComando(ComandoImportar, {"importar", "--origen", origen, "--simular"}, OrigenDatos::sqlite(nuevo));
    EXPECT_EQ(r.estado, 3) << r.error.toStdString();
    EXPECT_TRUE(r.salida.contains("TLicencias: leídas 9, importadas 6, ya estaban 0, renumeradas 0, rechazadas 3")) << r.salida.toStdString();
    EXPECT_FALSE(QFile::exists(nuevo));
}
