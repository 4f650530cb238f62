#include "plataforma/mensajes.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

// A name between "<" and ">", such as "<Especie Valorada Número>", names
// one thing: the box keeps it on one line, with no-break spaces in it.
QString sinCortesEnNombres(QString texto)
{
    static const QRegularExpression nombre(QStringLiteral("<[^<>\\n]+>"));
    for (auto i = nombre.globalMatch(texto); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        texto.replace(m.capturedStart(), m.capturedLength(),
                      m.captured().replace(QLatin1Char(' '), QChar::Nbsp));
    }
    return texto;
}

}  // namespace

Respuesta MensajesQt::muestra(const QString& texto, const QString& titulo, Botones botones,
                              Icono icono)
{
    QMessageBox caja(QApplication::activeWindow());
    caja.setWindowTitle(titulo);
    caja.setText(sinCortesEnNombres(texto));
    // A command or an engine's detail in the text can be copied for the IT staff.
    caja.setTextInteractionFlags(Qt::TextSelectableByMouse);
    caja.setIcon(icono == Icono::Informacion ? QMessageBox::Information
                 : icono == Icono::Critico   ? QMessageBox::Critical
                                             : QMessageBox::NoIcon);
    if (botones != Botones::Aceptar) {
        caja.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        caja.button(QMessageBox::Yes)->setText(QStringLiteral("Sí"));
        caja.setDefaultButton(botones == Botones::SiNo ? QMessageBox::Yes : QMessageBox::No);
        return caja.exec() == QMessageBox::Yes ? Respuesta::Si : Respuesta::No;
    }
    caja.setStandardButtons(QMessageBox::Ok);
    caja.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    caja.exec();
    return Respuesta::Aceptar;
}
