#include "capturas.h"
#include "plataforma/medidas_impresion.h"
#include "texto_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Impresion {
    QString arial;  // what a request for "Arial" finds among the installed fonts
    DocumentoPdf pdf;
};

// The full application printed to a PDF by a process of its own: with
// DejaVu alone, or with every font installed.
Impresion imprime(const QTemporaryDir& carpeta, bool soloDejaVu)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    if (soloDejaVu) {
        entorno.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(FUENTES_DEJAVU));
    } else if (entorno.value(QStringLiteral("FONTCONFIG_FILE")) == QLatin1String(FUENTES_DEJAVU)) {
        entorno.remove(QStringLiteral("FONTCONFIG_FILE"));
    }
    const QString archivo = carpeta.filePath(soloDejaVu ? QStringLiteral("solicitud_dejavu.pdf") : QStringLiteral("solicitud_todas.pdf"));
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(QStringLiteral(PROGRAMA_IMPRIME_SOLICITUD), {archivo});
    EXPECT_TRUE(proceso.waitForFinished(60000));
    EXPECT_EQ(proceso.exitCode(), 0) << proceso.readAllStandardError().toStdString();
    QFile pdf(archivo);
    EXPECT_TRUE(pdf.open(QIODevice::ReadOnly)) << archivo.toStdString();
    const QByteArray contenido = pdf.readAll();
    GuardaDocumentoCaptura(contenido, QFileInfo(archivo).fileName());
    return {QString::fromUtf8(proceso.readAllStandardOutput()).trimmed(), LeePdf(contenido)};
}

}  // namespace

// A valued form prints at the same places whatever fonts a workstation has:
// printed where DejaVu is the only font and where the office fonts are
// installed too, every text is at the same place, in the same size.
TEST(FuentesInstaladas, LaSolicitudSeImprimeEnLosMismosLugaresConCualquierJuegoDeFuentes)
{
    QTemporaryDir carpeta;
    const Impresion dejaVu = imprime(carpeta, true);
    const Impresion todas = imprime(carpeta, false);
    EXPECT_EQ(dejaVu.arial, "DejaVu Sans");
    if (todas.arial == dejaVu.arial) {
        GTEST_SKIP() << "este equipo no tiene más fuentes que DejaVu (las de oficina vienen en fonts-liberation2)";
    }
    ASSERT_GT(dejaVu.pdf.textos.size(), 60u);
    ASSERT_EQ(todas.pdf.textos.size(), dejaVu.pdf.textos.size());
    for (size_t i = 0; i < dejaVu.pdf.textos.size(); ++i) {
        const TextoPdf& d = dejaVu.pdf.textos[i];
        const TextoPdf& t = todas.pdf.textos[i];
        SCOPED_TRACE(d.texto.toStdString());
        EXPECT_EQ(t.texto, d.texto);
        EXPECT_NEAR(t.x, d.x, 0.001);
        EXPECT_NEAR(t.y, d.y, 0.001);
        EXPECT_NEAR(t.puntos, d.puntos, 0.001);
    }
    // The top line starts at its print column, 64 average characters of the
    // printed typeface from the edge of the printable area.
    QPrinter carta(QPrinter::HighResolution);
    carta.setOutputFormat(QPrinter::PdfFormat);
    carta.setPageSize(QPageSize(QPageSize::Letter));
    const double margen = carta.pageLayout().paintRect(QPageLayout::Millimeter).left() / 10;
    const auto folio = std::find_if(todas.pdf.textos.begin(), todas.pdf.textos.end(),
                                    [](const TextoPdf& t) { return t.texto.startsWith("Folio Registrado:"); });
    ASSERT_NE(folio, todas.pdf.textos.end());
    EXPECT_NEAR(folio->x, margen + UbicaLinea(FuenteImpresa(8), QPointF(8.5, 1.7), 65).texto.x(), 0.001);
}
