// The check of the whole licence form before any command stores it.
#include "plataforma/caja_fecha.h"
#include "plataforma/caja_lista.h"
#include "plataforma/caja_mascara.h"
#include "plataforma/tecla_como_tab.h"
#include "dominio/columnas_licencia.h"
#include "dominio/revision_solicitud.h"
#include "registro/campos_licencia.h"
#include "registro/form_licencia.h"
#include "shell/aplicacion.h"

#include <QLineEdit>

// A date box left with a text it could not read would store, or print, the
// date it held before: the clerk corrects it first.
bool Form_Licencia::fechasLeidas()
{
    return FechasLeidasParaUsar(*this, app().mensajes(), QStringLiteral("Error en fecha"));
}

// The checked lists first take the entry their text names, so what is
// stored reads as the list has it; then the checks, and the questions they
// ask: a No leaves the application unstored, in the field it names.
bool Form_Licencia::ValidaLicencia(AlcanceRevision alcance)
{
    if (!fechasLeidas()) {
        return false;
    }
    for (const char* elegida : {"Cbo_EntregaLicencia", "Cbo_TieneAntecedentes", "Cbo_NivelEstudios", "Cbo_Sexo",
                                "Cbo_ProfesionalMedico"}) {
        SeleccionaEnLista(lista(QLatin1String(elegida)));
    }
    const CajaLista& medicos = lista(QStringLiteral("Cbo_ProfesionalMedico"));
    QStringList entradas;
    for (int i = 0; i < medicos.count(); ++i) {
        entradas << medicos.itemText(i);
    }
    const RevisionSolicitud revision = RevisaSolicitud(solicitudDelFormulario(), entradas, alcance);
    if (revision.falta) {
        app().mensajes().muestra(revision.falta->texto, revision.falta->titulo);
        enfocaColumna(PosicionColumna(revision.falta->columna));
        return false;
    }
    for (const ConfirmacionSolicitud& pregunta : revision.confirmaciones) {
        const Botones botones = pregunta.noPorOmision ? Botones::SiNoPorOmisionNo : Botones::SiNo;
        if (app().mensajes().muestra(pregunta.texto, pregunta.titulo, botones) != Respuesta::Si) {
            if (!pregunta.columna.isEmpty()) {
                enfocaColumna(PosicionColumna(pregunta.columna));
            }
            return false;
        }
    }
    return true;
}

// The field of a column takes the focus, in view, its text chosen for the
// clerk to type it anew.
void Form_Licencia::enfocaColumna(int posicion)
{
    for (const CampoLicencia& campo : CamposLicencia) {
        if (campo.posicion == posicion) {
            QWidget& caja = control(QLatin1String(campo.control));
            caja.setFocus(Qt::OtherFocusReason);
            MuestraEnSuArea(caja);
            if (auto* linea = qobject_cast<QLineEdit*>(&caja)) {
                linea->selectAll();
            }
        }
    }
}
