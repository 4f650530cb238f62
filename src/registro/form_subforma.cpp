/*
 * Lets each licence subform reach the application's licence form, and closes the subform on a bare
 * Escape.
 */
#include "registro/form_subforma.h"

#include "registro/form_licencia.h"
#include "shell/aplicacion.h"

#include <QKeyEvent>

Form_Licencia& SubformaLicencia::licencia()
{
    return app().forma<Form_Licencia>();
}

void SubformaLicencia::keyPressEvent(QKeyEvent* evento)
{
    // Only a bare Escape closes; with any modifier held the key goes on to Forma.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    Forma::keyPressEvent(evento);
}
