// Makes the clerk's manual from its Markdown text and its pictures: an HTML
// page for the browser (F1 opens it) and a PDF to print. A picture the
// text names that is missing or empty fails the build.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextStream>
#include <md4c-html.h>

namespace {

// The browser's page: the text at a readable width, every picture within it.
const char* const EstiloHtml = R"(
body { font-family: "DejaVu Sans", sans-serif; font-size: 16px; line-height: 1.5;
       max-width: 60em; margin: 2em auto; padding: 0 1em; color: #1a1a1a; }
h1 { color: #1f4e8c; border-bottom: 3px solid #1f4e8c; }
h2 { color: #1f4e8c; border-bottom: 1px solid #9ab; margin-top: 2em; }
h3 { color: #12335e; }
img { max-width: 100%; border: 1px solid #bbb; display: block; margin: 0.5em 0; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; text-align: left; vertical-align: top; }
th { background: #e8eef6; }
code { background: #f2f2f2; padding: 0 0.2em; }
kbd { border: 1px solid #999; border-radius: 3px; padding: 0 0.3em; background: #f8f8f8; }
)";

// The printed page: the subset of style Qt's rich text takes.
const char* const EstiloPdf = R"(
body { font-family: "DejaVu Sans"; font-size: 10pt; }
h1 { color: #1f4e8c; font-size: 20pt; }
h2 { color: #1f4e8c; font-size: 15pt; }
h3 { color: #12335e; font-size: 12pt; }
table { border-collapse: collapse; border-width: 1px; border-style: solid; border-color: #bbbbbb; }
th, td { padding: 3px; border-width: 1px; border-style: solid; border-color: #bbbbbb; }
th { background-color: #e8eef6; }
code { font-family: "DejaVu Sans Mono"; }
)";

// The widest a picture prints: the text's width on a Letter page with 2 cm
// margins, in the document's pixels (96 to the inch).
constexpr double AnchoPaginaPx = (8.5 - 2 * 2 / 2.54) * 96;

// Prints the message to standard error after the tool's name and ends the process with status 1.
// Every check below therefore stops the run at its first failure, and a file written by an earlier
// step stays on disk.
[[noreturn]] void falla(const QString& texto)
{
    QTextStream(stderr) << "compone_manual: " << texto << "\n";
    std::exit(1);
}

// Converts the Markdown with md4c's HTML renderer in the GitHub dialect, so its tables are
// rendered. The output is gathered as UTF-8 bytes and decoded once at the end.
QString aHtml(const QByteArray& markdown)
{
    QByteArray html;
    // The renderer hands its output over in many short pieces. The lambda captures nothing, so it
    // converts to the plain function pointer md_html expects, and it reaches the buffer through
    // the user-data pointer.
    const auto agrega = [](const MD_CHAR* texto, MD_SIZE largo, void* destino) {
        static_cast<QByteArray*>(destino)->append(texto, int(largo));
    };
    if (md_html(markdown.constData(), MD_SIZE(markdown.size()), agrega, &html,
                MD_DIALECT_GITHUB, 0) != 0) {
        falla(QStringLiteral("el texto del manual no se pudo convertir"));
    }
    return QString::fromUtf8(html);
}

// Every picture the text names, each present and not empty.
void revisaImagenes(const QString& cuerpo, const QDir& carpeta)
{
    // Matches only an src attribute written directly after "<img " and captures its value up to
    // the closing quote.
    static const QRegularExpression imagen(QStringLiteral("<img src=\"([^\"]+)\""));
    int cuantas = 0;
    for (auto i = imagen.globalMatch(cuerpo); i.hasNext(); ++cuantas) {
        const QString ruta = i.next().captured(1);
        const QFileInfo archivo(carpeta.filePath(ruta));
        // A truncated or non-image file passes the first two tests but fails to load, so decoding
        // it with QImage is the last check.
        if (!archivo.isFile() || archivo.size() == 0 || QImage(archivo.filePath()).isNull()) {
            falla(QStringLiteral("falta la imagen %1 o está vacía").arg(archivo.filePath()));
        }
    }
    // A text with no pictures also fails; the loop's increment step counts one per match.
    if (cuantas == 0) {
        falla(QStringLiteral("el manual no muestra ninguna imagen"));
    }
}

// Every link within the manual (its contents) leads to a section of it.
void revisaEnlaces(const QString& cuerpo)
{
    static const QRegularExpression enlace(QStringLiteral("href=\"#([^\"]+)\""));
    for (auto i = enlace.globalMatch(cuerpo); i.hasNext();) {
        const QString seccion = i.next().captured(1);
        // The target is found by a plain text search over the whole HTML: href="#tramites" passes
        // only if id="tramites" appears somewhere in it.
        if (!cuerpo.contains(QStringLiteral("id=\"%1\"").arg(seccion))) {
            falla(QStringLiteral("el enlace a #%1 no lleva a ninguna sección").arg(seccion));
        }
    }
}

void escribe(const QString& ruta, const QByteArray& contenido)
{
    QFile archivo(ruta);
    // A short write or a failed flush also counts as failure, so a partly written file ends the
    // run with an error.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || archivo.write(contenido) != contenido.size() ||
        !archivo.flush()) {
        falla(QStringLiteral("no se pudo escribir %1").arg(ruta));
    }
}

QString titulo(const QString& cuerpo)
{
    // Without DotMatchesEverythingOption, "." stops at a newline, so only a heading on one line is
    // found. Tags inside it are stripped, so "<h1>Manual <em>del</em> usuario</h1>" gives "Manual
    // del usuario", and a text without one gives an empty title.
    static const QRegularExpression h1(QStringLiteral("<h1>(.*)</h1>"));
    return h1.match(cuerpo).captured(1).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
}

void escribeHtml(const QString& cuerpo, const QString& ruta)
{
    // The three-argument arg fills %1, %2 and %3 in a single pass, so a "%1" inside the body or
    // the style is never replaced again.
    const QString pagina = QStringLiteral("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n"
                                          "<meta charset=\"utf-8\">\n"
                                          "<meta name=\"viewport\" content=\"width=device-width\">\n"
                                          "<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n%3</body>\n</html>\n")
                               .arg(titulo(cuerpo), QString::fromLatin1(EstiloHtml), cuerpo);
    escribe(ruta, pagina.toUtf8());
}

// Pictures wider than the page print at the page's width, the others at
// their size on screen.
void ajustaImagenes(QTextDocument& documento)
{
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        for (auto f = bloque.begin(); !f.atEnd(); ++f) {
            const QTextFragment fragmento = f.fragment();
            if (!fragmento.charFormat().isImageFormat()) {
                continue;
            }
            QTextImageFormat formato = fragmento.charFormat().toImageFormat();
            const QImage imagen = documento.resource(QTextDocument::ImageResource, QUrl(formato.name())).value<QImage>();
            // A 1200 by 900 picture gets a width of about 664.8 (6.925 inches at 96 per inch) and
            // a height of 900 × 664.8 / 1200 ≈ 498.6. A 400-pixel picture keeps its 400.
            const double ancho = qMin(double(imagen.width()), AnchoPaginaPx);
            formato.setWidth(ancho);
            // qMax keeps a picture that failed to load, of width 0, from dividing by zero; it gets
            // size 0 by 0.
            formato.setHeight(imagen.height() * ancho / qMax(1, imagen.width()));
            QTextCursor cursor(&documento);
            cursor.setPosition(fragmento.position());
            cursor.setPosition(fragmento.position() + fragmento.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(formato);
        }
    }
}

void escribePdf(const QString& cuerpo, const QDir& carpeta, const QString& ruta)
{
    QTextDocument documento;
    // The default style sheet and font apply when the HTML is parsed, so both are set before
    // setHtml.
    documento.setDefaultStyleSheet(QString::fromLatin1(EstiloPdf));
    documento.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // The trailing slash makes the folder itself the base. Without it, the folder's last name
    // would be taken as a file, and pictures would be looked for one level up.
    documento.setBaseUrl(QUrl::fromLocalFile(carpeta.absolutePath() + QLatin1Char('/')));
    documento.setHtml(cuerpo);
    ajustaImagenes(documento);
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(ruta);
    // Letter is the page AnchoPaginaPx is computed for, so changing one means changing the other.
    impresora.setPageSize(QPageSize(QPageSize::Letter));
    impresora.setDocName(titulo(cuerpo));
    impresora.setCreator(QStringLiteral("licencias"));
    documento.print(&impresora);
    // QTextDocument::print returns nothing, so the output file's size is the only sign of failure.
    // A file that was never created also reads as size 0.
    if (QFileInfo(ruta).size() == 0) {
        falla(QStringLiteral("no se pudo escribir %1").arg(ruta));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        QTextStream(stderr) << "Uso: compone_manual MANUAL.md CARPETA\n"
                               "  Escribe manual.html y manual.pdf en CARPETA, donde están sus imágenes.\n";
        return 2;
    }
    // Set before QApplication is constructed, so the platform plugin chosen needs no display and
    // the tool runs where there is none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    QFile texto(QString::fromLocal8Bit(argv[1]));
    if (!texto.open(QIODevice::ReadOnly)) {
        falla(QStringLiteral("no se pudo leer %1").arg(texto.fileName()));
    }
    const QDir carpeta(QString::fromLocal8Bit(argv[2]));
    const QString cuerpo = aHtml(texto.readAll());
    // Both checks run before anything is written, so a failed check leaves the folder's earlier
    // outputs as they were.
    revisaImagenes(cuerpo, carpeta);
    revisaEnlaces(cuerpo);
    escribeHtml(cuerpo, carpeta.filePath(QStringLiteral("manual.html")));
    escribePdf(cuerpo, carpeta, carpeta.filePath(QStringLiteral("manual.pdf")));
    return 0;
}
