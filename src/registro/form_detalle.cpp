/*
 * Lays out the twelve tests in two framed grids, sensometric and psychometric. Each row has three
 * radio buttons in an exclusive QButtonGroup whose ids 0, 1 and 2 follow the headings Aprobado,
 * Reprobado and Pendiente. PruebasDetalle maps each row to the test's slot in Pruebas and gives
 * each button the name Opt looks up. Form_Load checks the button that OpcionResultado gives for
 * each stored code. Cmd_Volver_Click writes the chosen codes back through CodigosResultado and
 * passes them to devuelvePruebas, together with whether every test was approved.
 */
#include "registro/form_detalle.h"

#include "registro/form_licencia.h"
#include "dominio/reglas_solicitud.h"
#include "registro/valores_entrega.h"
#include "shell/aplicacion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char* const Secciones[] = {"Exámen Sensométrico", "Exámen Sicométrico"};
// The heading order is also the button id order, so id 0 means approved.
const char* const Encabezados[] = {"Aprobado", "Reprobado", "Pendiente"};

// The tests top to bottom. Option `indice` stands for "A", the next two
// for "R" and "P"; `prueba` is the test's place among the results.
struct ExamenDetalle {
    int seccion;
    const char* etiqueta;
    const char* opciones;
    int indice;
    int prueba;
};

// The two reaction tests share "Opt_Reaccion", as the two coordination tests share
// "Opt_Coordinacion": the simple test uses buttons 0 to 2 and the compound test 3 to 5, so every
// name stays unique. For example, "Opt_Reaccion_4" is the compound test, failed.
const ExamenDetalle PruebasDetalle[NumeroExamenesPsicotecnicos] = {
    {0, "Agudeza visual", "Opt_AgudezaVisual", 0, 1},
    {0, "Perimetría", "Opt_Perimetria", 0, 0},
    {0, "Visión de profundidad", "Opt_Distancia", 0, 2},
    {0, "Visión nocturna", "Opt_VisionNocturna", 0, 5},
    {0, "Encandilamiento", "Opt_Encandilamiento", 0, 3},
    {0, "Recuperación al encandilamiento", "Opt_RecupEncandilamiento", 0, 4},
    {0, "Visión de colores", "Opt_VisionColores", 0, 6},
    {0, "Audiometría", "Opt_Audiometria", 0, 7},
    {1, "Tiempos de reacción simple", "Opt_Reaccion", 0, 10},
    {1, "Tiempos de reacción compuesta", "Opt_Reaccion", 3, 11},
    {1, "Coordinación motriz punteada", "Opt_Coordinacion", 0, 8},
    {1, "Coordinación motriz palanca", "Opt_Coordinacion", 3, 9},
};

QString nombreOpcion(const QString& arreglo, int indice)
{
    // For example, ("Opt_Reaccion", 3) gives "Opt_Reaccion_3".
    return arreglo + QLatin1Char('_') + QString::number(indice);
}

}  // namespace

Form_Detalle::Form_Detalle(Aplicacion& app)
    : SubformaLicencia(app, QStringLiteral("Form_Detalle"),
                       QStringLiteral("Detalle de los exámenes realizados"))
{
    auto* capa = new QVBoxLayout(this);
    QGridLayout* rejillas[2] = {};
    for (int s = 0; s < 2; ++s) {
        auto* marco = new QGroupBox(QString::fromUtf8(Secciones[s]), this);
        rejillas[s] = new QGridLayout(marco);
        rejillas[s]->setHorizontalSpacing(24);
        rejillas[s]->setColumnStretch(0, 1);
        for (int o = 0; o < 3; ++o) {
            auto* encabezado = new QLabel(QString::fromUtf8(Encabezados[o]), marco);
            QFont negrita = encabezado->font();
            negrita.setBold(true);
            encabezado->setFont(negrita);
            rejillas[s]->addWidget(encabezado, 0, o + 1, Qt::AlignCenter);
        }
        capa->addWidget(marco);
    }
    for (const ExamenDetalle& e : PruebasDetalle) {
        QGridLayout* rejilla = rejillas[e.seccion];
        // The headings fill row 0, so rowCount gives the next free row: the first test of a
        // section lands in row 1.
        const int fila = rejilla->rowCount();
        // The grid was installed on the group box, so its parent widget is that box.
        QWidget* marco = rejilla->parentWidget();
        rejilla->addWidget(new QLabel(QString::fromUtf8(e.etiqueta), marco), fila, 0);
        // One group is added per table entry, in table order, so grupos_[i] belongs to
        // PruebasDetalle[i].
        auto* grupo = new QButtonGroup(this);
        for (int o = 0; o < 3; ++o) {
            auto* opcion = new QRadioButton(marco);
            opcion->setObjectName(nombreOpcion(QLatin1String(e.opciones), e.indice + o));
            opcion->setAccessibleName(QString::fromUtf8(e.etiqueta) + QLatin1String(": ") +
                                      QString::fromUtf8(Encabezados[o]));
            grupo->addButton(opcion, o);
            rejilla->addWidget(opcion, fila, o + 1, Qt::AlignCenter);
        }
        grupos_.push_back(grupo);
    }
    Cmd_Volver = new QPushButton(QStringLiteral("Regresar"), this);
    Cmd_Volver->setObjectName(QStringLiteral("Cmd_Volver"));
    Cmd_Volver->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Cmd_Volver);
    capa->addLayout(botones);
    setMinimumWidth(560);
    alPulsar(Cmd_Volver, [this] { Cmd_Volver_Click(); });
}

QRadioButton& Form_Detalle::Opt(const QString& arreglo, int indice) const
{
    return control<QRadioButton>(nombreOpcion(arreglo, indice));
}

int Form_Detalle::opcionElegida(int examen) const
{
    // checkedId returns -1 when no button in the group is checked.
    return grupos_[size_t(examen)]->checkedId();
}

void Form_Detalle::Form_Load()
{
    const Pruebas pruebas = licencia().solicitudEntregada().pruebas;
    for (int i = 0; i < NumeroExamenesPsicotecnicos; ++i) {
        // A negative option leaves the row with no button checked.
        const int opcion = OpcionResultado(pruebas[size_t(PruebasDetalle[i].prueba)]);
        if (opcion >= 0) {
            grupos_[size_t(i)]->button(opcion)->setChecked(true);
        }
    }
}

// The medical result is approved only when every test is approved; a test
// without a selection keeps its result but fails the medical one.
void Form_Detalle::Cmd_Volver_Click()
{
    // The work starts from the stored results, so a test with no selection keeps its code.
    Pruebas pruebas = licencia().solicitudEntregada().pruebas;
    bool todosAprobados = true;
    for (int i = 0; i < NumeroExamenesPsicotecnicos; ++i) {
        const int opcion = opcionElegida(i);
        // Any failed or pending choice, or none at all (-1), makes the medical result false.
        todosAprobados = todosAprobados && opcion == 0;
        if (opcion >= 0) {
            // CodigosResultado is indexed by the button id, 0 to 2.
            pruebas[size_t(PruebasDetalle[i].prueba)] = CodigosResultado[opcion];
        }
    }
    licencia().devuelvePruebas(pruebas, todosAprobados);
    close();
}
