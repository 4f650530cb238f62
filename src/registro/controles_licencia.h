#pragma once

class QPushButton;
class QString;
class QWidget;

// What the licence form and its parts share to make their controls.

// Room for about `caracteres` characters of the box's font.
void AnchoPara(QWidget* w, int caracteres);

// Room for `caracteres` capitals of average width, as names are typed.
int AnchoCapitales(const QWidget& w, int caracteres);

// A command button named `nombre`: Enter in a field presses no button by
// itself.
QPushButton* CreaBoton(const QString& nombre, const QString& texto, QWidget* padre);
