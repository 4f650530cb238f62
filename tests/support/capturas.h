#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Saves what the clerk sees as NAME.png in the folder LICENCIAS_CAPTURAS
// names; does nothing when it names none.
void GuardaCaptura(QWidget& ventana, const QString& nombre);
// Keeps a copy of a document the test made (a PDF, a spreadsheet) with the
// captures, when they are asked for.
void GuardaDocumentoCaptura(const QByteArray& contenido, const QString& nombre);
