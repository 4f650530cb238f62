// A folder of CSV files as the earlier database's export tool writes them,
// in UTF-8 or in the workstations' code page, into a destination that does
// not exist yet.

#include "app/esquema_sistema.h"
#include "entorno.h"
#include "importacion/comando_importar.h"
#include "linea_comandos.h"
#include "origen_prueba.h"
#include "prueba.h"
#include "cuentas/clave.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Wraps the text in double quotes and doubles any quote inside it, as CSV needs. For example, a"b
// becomes "a""b". The parameter is taken by value, so the caller's string is left unchanged.
QString citado(QString texto)
{
    return '"' + texto.replace('"', "\"\"") + '"';
}

// Text quoted with its quotes doubled, numbers bare, a null as nothing,
// a line break kept inside its field.
QString licencias()
{
    // The header names the columns, and Posicion is given in every row. Row 2 checks how empty
    // fields are told apart: a bare empty field is expected to be stored as null, and a quoted
    // empty field as an empty text. Row 3 leaves Domicilio bare and empty, so it too is expected
    // to be null.
    return "Posicion,FolioActual,Nombres,Edad,Domicilio,FechaActual,EsDonante\n"
           "1," + citado("CA00000001") + "," + citado("JOSÉ \"PEPE\" O'HIGGINS") + ",34," +
           citado("PASAJE 1\nDEPTO. 2, ÑUÑOA") + "," + citado("10-06-2010") + "," + citado("Si") + "\n" +
           "2," + citado("CA00000002") + ",,," + citado("") + ",,\n" +
           "3," + citado("CA00000003") + "," + citado("MUÑOZ") + ",7,," + citado("01-07-2010") + "," +
           citado("No") + "\n";
}

// One user row. Its Clave field holds what CodificaClave gives for "clave1", so the test can later
// check the password with ComparaClave. acceso01 is a bare number.
QString usuarios()
{
    return "usuario,Clave,nombre,acceso01\n" + citado("ana") + "," + citado(*CodificaClave("clave1")) + "," +
           citado("ANA ROJAS") + ",1\n";
}

}  // namespace

// Each case writes the same two files in its own encoding into a fresh folder. It then imports
// them into a SQLite file that does not exist yet, and reads the stored rows back.
TEST(ImportarExportacion, CarpetaDeCsvEnUtf8YEnLaPaginaDeCodigos)
{
    // The UTF-8 case passes no option, so it checks what the command does without --codificacion.
    // The windows-1252 case encodes with toLatin1. The accented letters used here get the same
    // bytes in both encodings.
    const struct {
        const char* nombre;
        QStringList opciones;
        QByteArray (*codifica)(const QString&);
    } casos[] = {
        {"utf-8", {}, [](const QString& t) { return t.toUtf8(); }},
        {"windows-1252", {"--codificacion", "windows-1252"}, [](const QString& t) { return t.toLatin1(); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new temporary directory for each case keeps one case's destination from being seen as
        // already holding the rows of the other.
        QTemporaryDir carpeta;
        const QString exportada = QDir(carpeta.path()).filePath("exportada");
        QDir().mkdir(exportada);
        EscribeArchivo(QDir(exportada).filePath("TLicencias.csv"), caso.codifica(licencias()));
        EscribeArchivo(QDir(exportada).filePath("TUsuarios.csv"), caso.codifica(usuarios()));
        const QString destino = QDir(carpeta.path()).filePath("nueva.sqlite");

        const ResultadoComando r = EjecutaComando(ComandoImportar, QStringList{"importar", "--origen", exportada} +
                                                                       caso.opciones,
                                                  OrigenDatos::sqlite(destino));
        // The report names TMedicos as not being in the origin, and the status is still 0. A table
        // missing from the folder is therefore not an error.
        EXPECT_EQ(r.estado, 0) << r.error.toStdString();
        EXPECT_TRUE(r.salida.contains("TLicencias: leídas 3, importadas 3")) << r.salida.toStdString();
        EXPECT_TRUE(r.salida.contains("TMedicos: no está en el origen")) << r.salida.toStdString();

        const auto conexion = AbreBase(OrigenDatos::sqlite(destino));
        // FechaActual1 is not in the CSV. The expected values show it derived from FechaActual
        // with "/" separators, and as "//" when the date is null.
        const Recordset filas = conexion->consulta(
            "SELECT Nombres, Edad, Domicilio, FechaActual, EsDonante, FechaActual1 FROM TLicencias ORDER BY Posicion");
        const QList<QVariantList> esperadas = {
            {"JOSÉ \"PEPE\" O'HIGGINS", 34, "PASAJE 1\nDEPTO. 2, ÑUÑOA", "10-06-2010", "Si", "10/06/2010"},
            {QVariant(), QVariant(), "", QVariant(), QVariant(), "//"},
            {"MUÑOZ", 7, QVariant(), "01-07-2010", "No", "01/07/2010"},
        };
        // ASSERT rather than EXPECT, so the loop below never indexes esperadas past its end.
        ASSERT_EQ(filas.recordCount(), esperadas.size());
        int n = 0;
        // The loop works on a copy, because moveNext cannot be called on the const filas.
        for (Recordset f = filas; !f.eof(); f.moveNext(), ++n) {
            for (int i = 0; i < esperadas[n].size(); ++i) {
                const QVariant guardado = f.fila().valores().value(i);
                // Null and empty text both turn into an empty string, so nullness is checked on
                // its own before the text is compared.
                EXPECT_EQ(guardado.isNull(), esperadas[n][i].isNull()) << n << "," << i;
                EXPECT_EQ(guardado.toString(), esperadas[n][i].toString()) << n << "," << i;
            }
        }
        const Recordset ana = conexion->consulta("SELECT Clave, acceso01 FROM TUsuarios WHERE usuario = 'ana'");
        ASSERT_FALSE(ana.eof());
        // The stored Clave must still match "clave1" when checked with ComparaClave.
        EXPECT_EQ(ComparaClave("clave1", ana.texto("Clave")), ComparacionClave::Coincide);
        EXPECT_EQ(ana.valor("acceso01").toInt(), 1);
    }
}
