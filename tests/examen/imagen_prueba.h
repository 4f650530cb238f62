#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// A plain picture as the bank keeps one: the PNG file's bytes.
inline QByteArray ImagenPngDePrueba(int ancho, int alto, const QColor& color)
{
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(color);
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    imagen.save(&destino, "PNG");
    return bytes;
}
