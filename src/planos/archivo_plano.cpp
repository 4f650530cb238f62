/*
 * Writes registry files line by line through an ArchivoSalida, and copies a finished file into an
 * output folder under its own file name. EscrituraPlano opens its ArchivoSalida in the constructor
 * and keeps the result for termina. CopiaPlano stops at the first failure and leaves the reason in
 * motivo.
 */
#include "planos/archivo_plano.h"

#include "plataforma/salidas_privadas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

EscrituraPlano::EscrituraPlano(const QString& ruta, const QStringList& protegidos)
    : archivo_(ruta, protegidos)
{
    abierto_ = archivo_.abre();
}

void EscrituraPlano::escribeLinea(const QByteArray& linea)
{
    archivo_.dispositivo().write(linea + "\r\n");
}

bool EscrituraPlano::termina()
{
    // The open result is checked first, so a file that never opened reports failure without
    // termina being called on it.
    return abierto_ && archivo_.termina();
}

bool CopiaPlano(const QString& origen, const QString& carpeta, QString* motivo,
                const QStringList& protegidos)
{
    // motivo must not be null, since each failure path writes through it.
    if (!CreaCarpetaSalida(carpeta)) {
        *motivo = MotivoCarpeta(carpeta);
        return false;
    }
    const QString destino = QDir(carpeta).filePath(QFileInfo(origen).fileName());
    // Run from the output folder itself, the file is already in place.
    if (QFileInfo(origen).canonicalFilePath() == QFileInfo(destino).canonicalFilePath()) {
        return true;
    }
    QFile lectura(origen);
    if (!lectura.open(QIODevice::ReadOnly)) {
        *motivo = MotivoArchivo(lectura);
        return false;
    }
    ArchivoSalida copia(destino, protegidos);
    if (!copia.abre()) {
        *motivo = copia.motivo();
        return false;
    }
    while (!lectura.atEnd()) {
        // 1 << 16 is 65536 bytes per read, so a large file is never held in memory whole.
        const QByteArray bloque = lectura.read(1 << 16);
        // An empty block counts as a failure only when the device reports an error; otherwise the
        // loop goes back to atEnd.
        if (bloque.isEmpty() && lectura.error() != QFileDevice::NoError) {
            *motivo = MotivoArchivo(lectura);
            return false;
        }
        copia.dispositivo().write(bloque);
    }
    if (!copia.termina()) {
        *motivo = copia.motivo();
        return false;
    }
    return true;
}
