// Prints the full application of the tests on the valued form, as a PDF
// file, with whatever fonts this process is given; on standard output, the
// family a request for "Arial" finds among those fonts.
#include "../solicitud_completa.h"

#include "plataforma/superficie_impresora.h"

#include <QApplication>
#include <QFontInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication aplicacion(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: imprime_solicitud ARCHIVO.pdf\n");
        return 2;
    }
    const QString instalada = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    SuperficieImpresora pdf(QString::fromLocal8Bit(argv[1]));
    DibujaSolicitud(pdf, solicitudCompleta());
    std::printf("%s\n", instalada.toUtf8().constData());
    return 0;
}
