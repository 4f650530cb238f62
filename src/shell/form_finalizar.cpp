/*
 * Builds two small windows: the closing screen and the credits screen. Each places the emblem
 * above centred lines of text, with one button at the foot wired through alPulsar. Pressing
 * Finalizar on the closing screen deletes the temporary files in the application folder, closes
 * the window and then closes the program's loaded forms.
 */
#include "shell/form_finalizar.h"

#include "shell/aplicacion.h"
#include "shell/emblema.h"
#include "salidas/temporales.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Form_Finalizar::Form_Finalizar(Aplicacion& app)
    : Forma(app, QStringLiteral("Form_Finalizar"), QStringLiteral("Finalización del sistema"))
{
    Cmd_Finalizar = new QPushButton(QStringLiteral("Finalizar"), this);
    Cmd_Finalizar->setObjectName(QStringLiteral("Cmd_Finalizar"));
    auto* capa = new QVBoxLayout(this);
    // A stretch factor of 1 gives the emblem the space the fixed lines leave free.
    capa->addWidget(new Emblema(this), 1);
    capa->addWidget(LineaCentrada(QStringLiteral("El sistema ha sido finalizado por el usuario"), 4, this));
    capa->addWidget(LineaCentrada(QStringLiteral("Hasta pronto y buena suerte"), 2, this));
    capa->addSpacing(8);
    capa->addWidget(Cmd_Finalizar, 0, Qt::AlignCenter);
    setMinimumSize(460, 360);
    // The button is connected only after the layout is built, and the click runs
    // Cmd_Finalizar_Click.
    alPulsar(Cmd_Finalizar, [this] { Cmd_Finalizar_Click(); });
}

void Form_Finalizar::Cmd_Finalizar_Click()
{
    // Both kinds of temporary files are deleted while the application is still running, before any
    // window closes.
    BorraTemporales(app().carpetaAplicacion());
    BorraTemporalesRaiz(app().carpetaAplicacion());
    // This window closes first, and then the application closes every form it has loaded.
    close();
    app().cierraCargadas();
}

Form_Creditos::Form_Creditos(Aplicacion& app)
    : Forma(app, QStringLiteral("Form_Creditos"),
            QStringLiteral("     Sistema de Licencias de Conducir   -   Créditos del Sistema"))
{
    Cmd_SalirCreditos = new QPushButton(QStringLiteral("Finalizar"), this);
    Cmd_SalirCreditos->setObjectName(QStringLiteral("Cmd_SalirCreditos"));
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(new Emblema(this), 1);
    capa->addWidget(LineaCentrada(TituloSistema, 4, this));
    const QStringList lineas = {
        QStringLiteral("Especificación: Departamento de Tránsito y Transporte Público"),
        QStringLiteral("Revisión: Unidad de Informática Municipal"),
        QStringLiteral("Desarrollo: Equipo de desarrollo del Sistema de Licencias"),
        QStringLiteral("Construido para la Ilustre Municipalidad y su Dirección de Tránsito"),
    };
    // Each credits line is a centred label passed 0 as its second argument, unlike the title,
    // which is passed 4.
    for (const QString& linea : lineas) {
        capa->addWidget(LineaCentrada(linea, 0, this));
    }
    capa->addSpacing(8);
    capa->addWidget(Cmd_SalirCreditos, 0, Qt::AlignCenter);
    setMinimumSize(520, 400);
    // The credits button is wired to Cmd_SalirCreditos_Click.
    alPulsar(Cmd_SalirCreditos, [this] { Cmd_SalirCreditos_Click(); });
}
