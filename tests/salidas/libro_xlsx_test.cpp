/*
 * Writes small XLSX workbooks with LibroXlsx and reads them back with LeePlanilla. Columns are
 * declared with a TipoCelda, rows are added with agregaFila, and termina writes the book to an
 * already open QFile, with motivo giving the reason when it fails. In the rows read back, each
 * cell appears as t:, n: or f: followed by its text, or as empty. nombreHoja turns a title into a
 * name a sheet may carry.
 */
#include "planilla.h"
#include "salidas/libro_xlsx.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What the clerks type and the database holds stays the text it is; a
// value of a typed column is read as its type, or kept as text when it is
// not one.
TEST(LibroXlsx, CadaValorConSuTipoYCadaTextoComoEs)
{
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath("prueba.xlsx");
    {
        LibroXlsx libro("Prueba", {{"Texto", TipoCelda::Texto},
                                   {"Numero", TipoCelda::Numero},
                                   {"Fecha", TipoCelda::Fecha},
                                   {"Momento", TipoCelda::FechaHora}});
        // "=1+1" stays text rather than becoming a formula. A dd-mm-yyyy date and a date with
        // hh:mm:ss are read as their types.
        libro.agregaFila({"=1+1", "7", "06-03-2010", "13-12-2026 10:11:12"});
        // A value that does not fit its column's type, such as "siete" or 31 February, is kept as
        // text.
        libro.agregaFila({"O'Higgins ñandú", "siete", "31-02-2010", ""});
        // The 40,000 characters come back cut to 32,767, the most a spreadsheet cell holds. A date
        // written with slashes is still a date and comes back as 06-03-2010.
        libro.agregaFila({QString(40000, 'x'), "", "06/03/2010", "no"});
        // Mixed separators, an hour of 24, a letter in the day and a T between date and time all
        // keep the value as text.
        libro.agregaFila({"y", "", "06-03/2010", "13-12-2026 24:11:12"});
        libro.agregaFila({"z", "", "0a-03-2010", "13-12-2026T10:11:12"});
        QFile destino(archivo);
        ASSERT_TRUE(destino.open(QIODevice::WriteOnly));
        ASSERT_TRUE(libro.termina(destino)) << libro.motivo().toStdString();
    }
    const PlanillaLeida leida = LeePlanilla(archivo);
    ASSERT_TRUE(leida.error.isEmpty()) << leida.error.toStdString();
    EXPECT_EQ(leida.filas, QList<QStringList>({
                               {"t:Texto", "t:Numero", "t:Fecha", "t:Momento"},
                               {"t:=1+1", "n:7", "f:06-03-2010", "f:13-12-2026 10:11:12"},
                               {"t:O'Higgins ñandú", "t:siete", "t:31-02-2010", ""},
                               {"t:" + QString(32767, 'x'), "", "f:06-03-2010", "t:no"},
                               {"t:y", "", "t:06-03/2010", "t:13-12-2026 24:11:12"},
                               {"t:z", "", "t:0a-03-2010", "t:13-12-2026T10:11:12"},
                           }));
    // The widest a column is made, and the spreadsheet's own margin.
    EXPECT_GE(leida.anchos.value("A"), 80);
    EXPECT_LT(leida.anchos.value("A"), 81);
}

TEST(LibroXlsx, NombreDeHojaQueLaPlanillaAcepta)
{
    const struct {
        const char* titulo;
        const char* nombre;
    } casos[] = {
        {"Listado  Total  de  Folios  Utilizados", "Listado Total de Folios"},
        {"Licencias otorgadas", "Licencias otorgadas"},
        {"Año [2010]: enero/marzo?", "Año 2010 eneromarzo"},
        {"'Bitácora'", "Bitácora"},
        {"", "Hoja1"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"},
    };
    // Runs of spaces collapse to one, and [ ] : / ? and enclosing apostrophes are dropped; an
    // empty title becomes Hoja1. A name is cut to 31 characters, at the last whole word when there
    // is one: the collapsed first title has 34 characters and keeps the 23 of "Listado Total de
    // Folios".
    for (const auto& c : casos) {
        EXPECT_EQ(LibroXlsx::nombreHoja(QString::fromUtf8(c.titulo)), QString::fromUtf8(c.nombre)) << c.titulo;
    }
}

TEST(LibroXlsx, UnDestinoQueNoRecibeLaPlanillaNoQuedaComoEscrito)
{
    QTemporaryDir carpeta;
    QFile soloLectura(carpeta.filePath("otra.xlsx"));
    ASSERT_TRUE(soloLectura.open(QIODevice::WriteOnly));
    soloLectura.close();
    // The file is reopened read-only, so termina cannot write the book and must leave a reason.
    ASSERT_TRUE(soloLectura.open(QIODevice::ReadOnly));
    LibroXlsx libro("Prueba", {{"Texto", TipoCelda::Texto}});
    libro.agregaFila({"uno"});
    EXPECT_FALSE(libro.termina(soloLectura));
    EXPECT_FALSE(libro.motivo().isEmpty());
}

}  // namespace
