/*
 * Deletes *.tmp files from one folder: the application folder, or on Windows the root of that
 * folder's drive. Both entry points go through BorraTemporalesEn, which ignores any file it cannot
 * remove.
 */
#include "salidas/temporales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void BorraTemporalesEn(const QString& carpeta)
{
    const QDir dir(carpeta);
    const QStringList archivos =
        dir.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& archivo : archivos) {
        QFile::remove(dir.filePath(archivo));
    }
}

void BorraTemporales(const QString& carpetaAplicacion)
{
    BorraTemporalesEn(carpetaAplicacion);
}

void BorraTemporalesRaiz(const QString& carpetaAplicacion)
{
#ifdef Q_OS_WIN
    // left(3) keeps only the drive prefix. For example, C:/App/bin is first made native as
    // C:\App\bin and then cut to C:\.
    const QString raiz = QDir::toNativeSeparators(QFileInfo(carpetaAplicacion).absoluteFilePath()).left(3);
    BorraTemporalesEn(raiz);
#else
    Q_UNUSED(carpetaAplicacion);
#endif
}
