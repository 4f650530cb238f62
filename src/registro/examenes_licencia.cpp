/*
 * Adds a red "X" beside each of the form's three exam boxes and a row with the Detalle and
 * Denegación buttons, all as named children of the form. Each box's toggle shows or hides its own
 * mark. Checking the control-exam box hides the marks of the exams that are exempt in a control
 * exam. actualizaMarcas recomputes every mark from the current state of the boxes.
 */
#include "registro/examenes_licencia.h"

#include "registro/controles_licencia.h"
#include "shell/forma.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Theory and practical are exempt in a control exam; the medical exam is not.
const struct {
    const char* examen;
    const char* marca;
    bool exentoEnControl;
} Examenes[] = {{"Chk_Medico", "Lbl_MedicoOk", false},
                {"Chk_Teorico", "Lbl_TeoricoOK", true},
                {"Chk_Practico", "Lbl_PracticoOk", true}};

QLabel* creaMarca(const QString& nombre, QWidget& forma)
{
    auto* x = new QLabel(QStringLiteral("X"), &forma);
    x->setObjectName(nombre);
    x->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    // A hidden mark keeps its room, so the exam dates do not shift.
    QSizePolicy reservaLugar = x->sizePolicy();
    reservaLugar.setRetainSizeWhenHidden(true);
    x->setSizePolicy(reservaLugar);
    return x;
}

void creaPanelBotones(QWidget& forma)
{
    auto* examenes = new QWidget(&forma);
    examenes->setObjectName(QStringLiteral("Pnl_BotonesExamen"));
    auto* filaExamenes = new QHBoxLayout(examenes);
    filaExamenes->setContentsMargins(0, 0, 0, 0);
    filaExamenes->addWidget(CreaBoton(QStringLiteral("Cmd_Detalle1"), QStringLiteral("Detalle"), &forma));
    filaExamenes->addWidget(CreaBoton(QStringLiteral("Cmd_Denegacion"), QStringLiteral("Denegación"), &forma));
    filaExamenes->addStretch();
}

}  // namespace

ExamenesLicencia::ExamenesLicencia(Forma& forma)
    : medico_(&forma.control<QCheckBox>(QStringLiteral("Chk_Medico"))),
      examenControl_(&forma.control<QCheckBox>(QStringLiteral("Chk_ExamenControl")))
{
    for (const auto& examen : Examenes) {
        const Marca m = {&forma.control<QCheckBox>(QLatin1String(examen.examen)),
                         creaMarca(QLatin1String(examen.marca), forma), examen.exentoEnControl};
        // m is captured by value, so each handler keeps its own box and mark while marcas_ grows.
        connect(m.examen, &QCheckBox::toggled, this, [m] { m.x->setVisible(!m.examen->isChecked()); });
        marcas_.push_back(m);
    }
    creaPanelBotones(forma);
    // Only checking the box acts here. Unchecking it leaves the exempt marks hidden until
    // actualizaMarcas runs.
    connect(examenControl_, &QCheckBox::toggled, this, [this] {
        if (examenControl_->isChecked()) {
            Chk_ExamenControl_Click();
        }
    });
}

void ExamenesLicencia::actualizaMarcas()
{
    const bool examenControl = examenControl_->isChecked();
    for (const Marca& m : marcas_) {
        // For example, with theory unchecked and the control exam checked, the theory mark is
        // hidden; an unchecked medical exam still shows its mark.
        m.x->setVisible(!m.examen->isChecked() && !(m.exentoEnControl && examenControl));
    }
}

void ExamenesLicencia::fijaMedico(bool aprobado)
{
    medico_->setChecked(aprobado);
}

void ExamenesLicencia::Chk_ExamenControl_Click()
{
    for (const Marca& m : marcas_) {
        if (m.exentoEnControl) {
            m.x->hide();
        }
    }
}
