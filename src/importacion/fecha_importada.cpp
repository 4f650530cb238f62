#include "importacion/fecha_importada.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {

QString textoPrograma(const QDate& fecha)
{
    return fecha.toString(QStringLiteral("dd-MM-yyyy"));
}

}  // namespace

std::optional<QString> FechaImportada(const QVariant& valor)
{
    if (valor.isNull()) {
        return QString();
    }
    if (valor.metaType().id() == QMetaType::QDate || valor.metaType().id() == QMetaType::QDateTime) {
        const QDate fecha = valor.toDate();
        return fecha.isValid() ? std::optional(textoPrograma(fecha)) : std::nullopt;
    }
    const QString texto = valor.toString().trimmed();
    if (texto.isEmpty()) {
        return QString();
    }
    // Day first with "-" or "/", or the year first; a time after it is
    // the engine's, not the date's.
    static const QRegularExpression diaPrimero(
        QStringLiteral("^(\\d{1,2})[-/](\\d{1,2})[-/](\\d{4})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    static const QRegularExpression anioPrimero(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    QDate fecha;
    if (const auto m = diaPrimero.match(texto); m.hasMatch()) {
        fecha = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    } else if (const auto a = anioPrimero.match(texto); a.hasMatch()) {
        fecha = QDate(a.captured(1).toInt(), a.captured(2).toInt(), a.captured(3).toInt());
    }
    return fecha.isValid() ? std::optional(textoPrograma(fecha)) : std::nullopt;
}
