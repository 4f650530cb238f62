#pragma once

#include "shell/forma.h"

class Form_Licencia;

// A form shown modally over the licence form that works on the licence
// form's hand-over row, such as "Detalle" and "Denegación". It writes the
// row only through its own "Regresar": Escape leaves it as its close box
// does, writing nothing.
class SubformaLicencia : public Forma {
    Q_OBJECT
public:
    using Forma::Forma;

protected:
    Form_Licencia& licencia();
    void keyPressEvent(QKeyEvent* evento) override;
};
