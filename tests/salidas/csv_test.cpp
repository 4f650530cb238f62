/*
 * Checks that CampoCsv puts an apostrophe before a field that starts with =, +, -, @, a tab or a
 * carriage return. It also quotes a field holding a comma, quote, semicolon, tab or carriage
 * return, doubling any inner quotes. LineaCsv joins the fields with commas and ends the line.
 */
#include "prueba.h"
#include "salidas/csv.h"

TEST(Csv, UnCampoQueUnaPlanillaTomariaPorFormulaSaleComoTexto)
{
    const struct {
        QString campo;
        QString escrito;
    } casos[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+56 9 1234", "'+56 9 1234"},
        {"-1+2", "'-1+2"},
        {"@SUMA(A1)", "'@SUMA(A1)"},
        {"\tcmd", "\"'\tcmd\""},
        {"\rcmd", "\"'\rcmd\""},
        {"O'HIGGINS, BERNARDO", "\"O'HIGGINS, BERNARDO\""},
        {"14.000.000-K", "14.000.000-K"},
        // A reader that splits on ";" or tabs keeps each of these one cell.
        {"X;=2*21;Y", "\"X;=2*21;Y\""},
        {"MUÑOZ\t=1+1", "\"MUÑOZ\t=1+1\""},
        {"=1;@SUMA(A1)", "\"'=1;@SUMA(A1)\""},
        {"", ""},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(CampoCsv(caso.campo), caso.escrito) << caso.campo.toStdString();
    }
    EXPECT_EQ(LineaCsv({"=1+1", "ANA"}), "'=1+1,ANA\n");
}
