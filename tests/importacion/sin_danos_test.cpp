// An import never damages what it reads or writes, and never calls damage
// success: a value that is no text, a row without a folio or with a
// position the register cannot number on from, a line cut short, a file in
// another encoding and a rejects file in the origin's place are each refused
// with their reason.

#include "entorno.h"
#include "importacion/comando_importar.h"
#include "linea_comandos.h"
#include "origen_prueba.h"
#include "prueba.h"
#include "datos/conexion.h"
#include "datos/recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Valores = QMap<QString, QVariant>;

// A row of the origin together with the exact reason its rejection must give.
struct FilaOrigen {
    Valores valores;
    const char* motivo;  // empty: imported
};

ResultadoComando importa(const Entorno& entorno, const QStringList& opciones)
{
    return EjecutaComando(ComandoImportar, QStringList{"importar"} + opciones, entorno.origen());
}

// Returns an empty text when the file cannot be opened, so a rejects file that was never written
// reads as empty both before and after an import.
QString leeTexto(const QString& ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
}

// Ordering by Posicion gives the folios in register order, which is the order the expected lists
// use.
QStringList foliosGuardados(Conexion& conexion)
{
    QStringList folios;
    for (Recordset r = conexion.consulta("SELECT FolioActual FROM TLicencias ORDER BY Posicion"); !r.eof();
         r.moveNext()) {
        folios << r.texto("FolioActual");
    }
    return folios;
}

// A one-character text holding U+0000, used inside a folio and to check that no raw NUL reaches
// the rejects file.
const QString Nul = QString(QChar(0));

// The same faults through the engine's values and through an export's text.
const std::vector<FilaOrigen>& Filas()
{
    // The table is built once. Rows 1 and 8 are the only ones with no reason. Row 8 shows that a
    // newline and a tab are accepted, while row 3's escape character is not. Row 4 has an empty
    // folio and row 5 has none, and both give the same reason. Row 6's position is the largest
    // signed 64-bit value, above the 2147483647 limit in the message.
    static const std::vector<FilaOrigen> filas = {
        {{{"Posicion", 1}, {"FolioActual", "A001"}, {"FechaActual", "10-06-2010"}}, ""},
        {{{"Posicion", 2}, {"FolioActual", "HX0000" + Nul + " 15"}}, "FolioActual no es texto: lleva caracteres de control o bytes que no son letras: «HX0000\\x00 15»"},
        {{{"Posicion", 3}, {"FolioActual", "A003"}, {"Nombres", "ANA\x1b[8m ROJAS"}}, "Nombres no es texto: lleva caracteres de control o bytes que no son letras: «ANA\\x1b[8m ROJAS»"},
        {{{"Posicion", 4}, {"FolioActual", ""}}, "La fila no tiene folio (FolioActual está vacío)"},
        {{{"Posicion", 5}}, "La fila no tiene folio (FolioActual está vacío)"},
        {{{"Posicion", "9223372036854775807"}, {"FolioActual", "A006"}},
         "Posicion 9223372036854775807 está fuera de los números que el registro puede seguir dando (de 1 a 2147483647)"},
        {{{"Posicion", 0}, {"FolioActual", "A007"}},
         "Posicion 0 está fuera de los números que el registro puede seguir dando (de 1 a 2147483647)"},
        {{{"Posicion", 8}, {"FolioActual", "A008"}, {"Domicilio", "PASAJE 1\nDEPTO\t2"}}, ""},
    };
    return filas;
}

// The CSV has a fixed five-column header. A null becomes an unquoted empty field, which the reader
// turns back into a null. A QString is wrapped in quotes without doubling inner quotes, so the
// rows must contain none. Any other value, such as an int position, is written bare.
QByteArray exportacion(const std::vector<FilaOrigen>& filas)
{
    const QStringList columnas = {"Posicion", "FolioActual", "Nombres", "Domicilio", "FechaActual"};
    QByteArray csv = columnas.join(',').toUtf8() + "\n";
    for (const FilaOrigen& fila : filas) {
        QStringList campos;
        for (const QString& columna : columnas) {
            const QVariant valor = fila.valores.value(columna);
            campos << (valor.isNull()                              ? QString()
                       : valor.typeId() == QMetaType::QString ? '"' + valor.toString() + '"'
                                                              : valor.toString());
        }
        csv += campos.join(',').toUtf8() + "\n";
    }
    return csv;
}

}  // namespace

TEST(ImportarSinDanos, LoQueNoSeGuardariaTalCualSeRechazaConSuMotivo)
{
    // The same faulty rows run through an export folder and through a SQLite file.
    for (const bool desdeCsv : {false, true}) {
        SCOPED_TRACE(desdeCsv ? "carpeta CSV" : "archivo SQLite");
        Entorno entorno;
        QString origen;
        std::vector<FilaOrigen> filas = Filas();
        if (desdeCsv) {
            origen = QDir(entorno.carpeta()).filePath("exportada");
            QDir().mkdir(origen);
            EscribeArchivo(QDir(origen).filePath("TLicencias.csv"), exportacion(filas));
        } else {
            // Bytes that are no text: a UTF-16 value kept as the engine's bytes.
            filas.push_back({{{"Posicion", 9}, {"FolioActual", "A009"}, {"Nombres", QByteArray("\xFF\xFEM\x00U\x00", 6)}},
                             "Nombres no es texto: lleva caracteres de control o bytes que no son letras: "
                             "«ÿþM\\x00U\\x00»"});
            std::vector<Valores> licencias;
            for (const FilaOrigen& fila : filas) {
                licencias.push_back(fila.valores);
            }
            const QString archivo = QDir(entorno.carpeta()).filePath("anterior.sqlite");
            // The other three tables get their column headers and no rows.
            CreaOrigenSqlite(archivo, licencias, {{"usuario"}, {}}, {{"Usuario"}, {}}, {{"Nombres"}, {}});
            origen = "sqlite:" + archivo;
        }
        const QString rechazos = QDir(entorno.carpeta()).filePath("rechazos.csv");
        const ResultadoComando r = importa(entorno, {"--origen", origen, "--rechazos", rechazos});
        // The test expects status 3 when some rows were rejected and the rest were stored.
        EXPECT_EQ(r.estado, 3) << r.error.toStdString();
        const QString rechazadas = leeTexto(rechazos);
        QStringList importadas;
        for (const FilaOrigen& fila : filas) {
            // An empty reason marks a row as imported. For the folder that leaves A001 and A008,
            // in Filas order, which is also their Posicion order.
            if (*fila.motivo == 0) {
                importadas << fila.valores.value("FolioActual").toString();
            } else {
                EXPECT_TRUE(rechazadas.contains(QString::fromUtf8(fila.motivo)))
                    << fila.motivo << "\n" << rechazadas.toStdString();
            }
        }
        // The rejects file must show control characters as escapes, never as the raw characters.
        EXPECT_FALSE(rechazadas.contains(Nul));
        EXPECT_FALSE(rechazadas.contains(QChar(0x1b)));
        EXPECT_EQ(foliosGuardados(entorno.conexion()), importadas);
        // Rows 4 and 5 give "sin folio: 2" and rows 6 and 7 give "fuera de rango: 2". The
        // unreadable-text count differs between the two origins, so its number is not checked.
        for (const char* linea : {"rechazadas por texto ilegible: ", "rechazadas por sin folio: 2",
                                  "rechazadas por posición fuera de rango: 2"}) {
            EXPECT_TRUE(r.salida.contains(linea)) << linea << "\n" << r.salida.toStdString();
        }
        // The register numbers on after what was imported.
        entorno.agregaLicencia({{"FolioActual", "NUEVO"}});
        // The highest imported position is 8, from A008, so the next licence gets 9. In the SQLite
        // run, row 9 (A009) was rejected and does not move this.
        EXPECT_EQ(entorno.conexion().consulta("SELECT Posicion FROM TLicencias WHERE FolioActual = 'NUEVO'")
                      .valor("Posicion")
                      .toLongLong(),
                  9);
    }
}

// A line of an export with fewer values than the header would be stored with
// its last columns (the dates) missing: refused, with its line.
TEST(ImportarSinDanos, UnaLineaConMasOMenosCamposQueElEncabezadoSeRechazaConSuLinea)
{
    Entorno entorno;
    const QString origen = QDir(entorno.carpeta()).filePath("exportada");
    QDir().mkdir(origen);
    EscribeArchivo(QDir(origen).filePath("TLicencias.csv"),
                   "Posicion,FolioActual,Nombres,FechaActual\n"
                   "1,\"A001\",\"ANA\",\"10-06-2010\"\n"
                   "2,\"A002\",\"LUIS\nDE LA FUENTE\"\n"
                   "3,\"A003\",\"EVA\",\"10-06-2010\",\"sobra\"\n");
    // The TMedicos row "2" has one field against a two-column header.
    EscribeArchivo(QDir(origen).filePath("TMedicos.csv"), "Id,Nombres\n1,\"DR. SOTO\"\n2\n");
    const QString rechazos = QDir(entorno.carpeta()).filePath("rechazos.csv");
    const ResultadoComando r = importa(entorno, {"--origen", origen, "--rechazos", rechazos});
    EXPECT_EQ(r.estado, 3) << r.error.toStdString();
    const QString rechazadas = leeTexto(rechazos);
    for (const char* motivo : {"TLicencias,2,,,La fila tiene 3 campos y el encabezado 4 columnas (línea 3 del archivo)",
                               "TLicencias,3,,,La fila tiene 5 campos y el encabezado 4 columnas (línea 5 del archivo)",
                               "TMedicos,2,,,La fila tiene 1 campos y el encabezado 2 columnas (línea 3 del archivo)"}) {
        EXPECT_TRUE(rechazadas.contains(QString::fromUtf8(motivo))) << motivo << "\n" << rechazadas.toStdString();
    }
    // Only the row whose field count matches the header is stored.
    EXPECT_EQ(foliosGuardados(entorno.conexion()), QStringList{"A001"});
    EXPECT_TRUE(r.salida.contains("rechazadas por campos de menos: 1")) << r.salida.toStdString();
}

// A folder written in the workstations' code page, read as UTF-8, would
// store broken names: the import stops before anything is stored, naming
// the file, the line and the option that reads it.
TEST(ImportarSinDanos, UnArchivoQueNoEsUtf8DetieneLaImportacionSinGuardarNada)
{
    Entorno entorno;
    const QString origen = QDir(entorno.carpeta()).filePath("exportada");
    QDir().mkdir(origen);
    const QString archivo = QDir(origen).filePath("TLicencias.csv");
    EscribeArchivo(archivo, "Posicion,FolioActual,Nombres\n"
                            "1,\"A001\",\"ANA\"\n"
                            "2,\"A002\",\"MU\xD1OZ JOS\xC9\"\n");
    // The TBitacora count is taken before the import, to show that a stopped import leaves no log
    // entry.
    const int antes = entorno.conexion().consulta("SELECT count(*) AS n FROM TBitacora").valor("n").toInt();
    const ResultadoComando r = importa(entorno, {"--origen", origen});
    // Status 1 means the whole import stopped, unlike status 3, where some rows were rejected and
    // the rest stored.
    EXPECT_EQ(r.estado, 1);
    EXPECT_TRUE(r.error.contains(QStringLiteral("No fue posible leer %1: la línea 3 tiene bytes que no son UTF-8 (en "
                                                "la página de códigos de Windows dirían «MUÑOZ JOSÉ»): si el archivo "
                                                "se escribió así, indique --codificacion windows-1252")
                                     .arg(archivo)))
        << r.error.toStdString();
    EXPECT_EQ(foliosGuardados(entorno.conexion()), QStringList());
    EXPECT_EQ(entorno.conexion().consulta("SELECT count(*) AS n FROM TBitacora").valor("n").toInt(), antes);
}

// The rejects file is refused when it is any file of the origin, as when it
// is one of the destination's.
TEST(ImportarSinDanos, LosRechazosNuncaReemplazanUnArchivoDelOrigen)
{
    Entorno entorno;
    const QString sqlite = QDir(entorno.carpeta()).filePath("anterior.sqlite");
    CreaOrigenSqlite(sqlite, {{{"Posicion", 1}, {"FolioActual", "A001"}}}, {{"usuario"}, {}}, {{"Usuario"}, {}},
                     {{"Nombres"}, {}});
    const QString carpeta = QDir(entorno.carpeta()).filePath("exportada");
    QDir().mkdir(carpeta);
    const QString csv = QDir(carpeta).filePath("tlicencias.CSV");
    EscribeArchivo(csv, "Posicion,FolioActual\n1,\"A001\"\n");
    // The cases are the SQLite file itself, its "-wal" companion, the CSV file as the folder holds
    // it, and a "TUsuarios.csv" reached through "./". The rejects file must be refused for each of
    // them.
    const struct {
        QString origen;
        QString rechazos;
    } casos[] = {
        {"sqlite:" + sqlite, sqlite},
        {"sqlite:" + sqlite, sqlite + "-wal"},
        {carpeta, csv},
        {carpeta, QDir(carpeta).filePath("./TUsuarios.csv")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.rechazos.toStdString());
        // The file is read first so the test can show it is unchanged afterwards; a file that does
        // not exist reads as empty both times.
        const QByteArray antes = leeTexto(caso.rechazos).toUtf8();
        const ResultadoComando r = importa(entorno, {"--origen", caso.origen, "--rechazos", caso.rechazos});
        EXPECT_EQ(r.estado, 1);
        EXPECT_EQ(r.error, QStringLiteral("licencias: No fue posible escribir el archivo «%1»: «%1» es un archivo del "
                                          "origen de la importación y no se reemplaza.\n")
                               .arg(caso.rechazos));
        EXPECT_EQ(leeTexto(caso.rechazos).toUtf8(), antes);
    }
    // No case stored any row, since every run stopped before writing.
    EXPECT_EQ(foliosGuardados(entorno.conexion()), QStringList());
}
