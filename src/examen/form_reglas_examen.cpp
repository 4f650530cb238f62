/*
 * Edits the exam rules of each exam group, one grid row per group with one spin box per rule.
 * CamposRegla maps each column to a ReglasExamen member, so filling the boxes, reading them back
 * and comparing rules are each one loop. Form_Load reads each group's stored rules into guardadas_
 * and shows them. filas_ and guardadas_ share indexes, both in GruposExamen() order.
 * Cmd_Guardar_Click checks every group, then stores only the groups whose values differ from
 * guardadas_.
 */
#include "examen/form_reglas_examen.h"

#include "examen/reglas_examen.h"
#include "shell/aplicacion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The columns of each group's row: heading, the rule it sets and its range.
const struct {
    // Column heading, UTF-8.
    const char* encabezado;
    // Member pointer into ReglasExamen; the same pointer both reads and writes that rule.
    int ReglasExamen::*regla;
    // Lowest value the spin box allows.
    int minimo;
    // Highest value the spin box allows.
    int maximo;
} CamposRegla[Form_ReglasExamen::CantidadCampos] = {
    {"Preguntas", &ReglasExamen::preguntas, 1, 500},
    {"Dobles", &ReglasExamen::dobles, 0, 500},
    {"Minutos", &ReglasExamen::minutos, 1, 600},
    {"Puntos para aprobar", &ReglasExamen::puntosAprobar, 1, 1000},
    {"Días para repetir", &ReglasExamen::diasReintento, 0, 365},
};

// Compares only the five fields in CamposRegla; grupo and any other member are ignored.
bool iguales(const ReglasExamen& a, const ReglasExamen& b)
{
    for (const auto& campo : CamposRegla) {
        if (a.*campo.regla != b.*campo.regla) {
            return false;
        }
    }
    return true;
}

}  // namespace

Form_ReglasExamen::Form_ReglasExamen(Aplicacion& app)
    : Forma(app, QStringLiteral("Form_ReglasExamen"), QStringLiteral("Reglas del examen teórico"))
{
    auto* grilla = new QGridLayout;
    grilla->addWidget(new QLabel(QStringLiteral("Grupo"), this), 0, 0);
    for (int c = 0; c < CantidadCampos; ++c) {
        grilla->addWidget(new QLabel(QString::fromUtf8(CamposRegla[c].encabezado), this), 0, c + 1);
    }
    grilla->addWidget(new QLabel(QStringLiteral("Puntos posibles"), this), 0, CantidadCampos + 1);
    for (const GrupoExamen grupo : GruposExamen()) {
        // Grid row 0 holds the headings, so a group's grid row is its index in filas_ plus one.
        const int fila = int(filas_.size()) + 1;
        FilaReglas nueva{grupo, {}, new QLabel(this)};
        grilla->addWidget(new QLabel(TituloGrupo(grupo), this), fila, 0);
        for (int c = 0; c < CantidadCampos; ++c) {
            auto* caja = new QSpinBox(this);
            caja->setObjectName(QStringLiteral("Spn_%1_%2").arg(NombreGrupo(grupo)).arg(c));
            caja->setRange(CamposRegla[c].minimo, CamposRegla[c].maximo);
            // Without the bank's access the boxes are disabled, so the values can be seen but not
            // changed.
            caja->setEnabled(app.tieneAcceso(Acceso::BancoPreguntas));
            grilla->addWidget(caja, fila, c + 1);
            nueva.cajas[size_t(c)] = caja;
        }
        nueva.posibles->setObjectName(QStringLiteral("Lbl_Posibles_%1").arg(NombreGrupo(grupo)));
        grilla->addWidget(nueva.posibles, fila, CantidadCampos + 1);
        // The lambdas below capture the row number, not a reference into filas_, because a later
        // push_back may move the stored rows.
        filas_.push_back(nueva);
        for (QSpinBox* caja : nueva.cajas) {
            // valueChanged also fires from setValue in muestra, so loading refreshes the total as
            // well.
            alSenal(caja, &QSpinBox::valueChanged, [this, fila] { muestraPosibles(filas_[size_t(fila - 1)]); });
        }
    }
    auto* nota = new QLabel(QStringLiteral("Las preguntas dobles se cuentan entre las preguntas y valen dos "
                                           "puntos: los puntos posibles son las preguntas más las dobles. Un "
                                           "cambio vale para los exámenes que se abran después."),
                            this);
    nota->setWordWrap(true);
    Cmd_Guardar = new QPushButton(QStringLiteral("Guardar"), this);
    Cmd_Guardar->setObjectName(QStringLiteral("Cmd_Guardar"));
    Cmd_Guardar->setEnabled(app.tieneAcceso(Acceso::BancoPreguntas));
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("Cmd_Cerrar"));
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(Cmd_Guardar);
    pie->addWidget(cerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(grilla);
    capa->addWidget(nota);
    capa->addLayout(pie);
    alPulsar(Cmd_Guardar, [this] { Cmd_Guardar_Click(); });
    alPulsar(cerrar, [this] { close(); });
}

void Form_ReglasExamen::Form_Load()
{
    // Cleared so that a repeated load leaves guardadas_[i] matching filas_[i].
    guardadas_.clear();
    for (const FilaReglas& fila : filas_) {
        guardadas_.push_back(LeeReglas(app().conexion(), fila.grupo));
    }
    muestra(guardadas_);
}

void Form_ReglasExamen::muestra(const std::vector<ReglasExamen>& reglas)
{
    for (size_t i = 0; i < filas_.size(); ++i) {
        for (int c = 0; c < CantidadCampos; ++c) {
            // QSpinBox clamps setValue to its range, so a stored value outside it shows at the
            // nearest limit.
            filas_[i].cajas[size_t(c)]->setValue(reglas[i].*CamposRegla[c].regla);
        }
        muestraPosibles(filas_[i]);
    }
}

void Form_ReglasExamen::muestraPosibles(const FilaReglas& fila)
{
    ReglasExamen r;
    for (int c = 0; c < CantidadCampos; ++c) {
        r.*CamposRegla[c].regla = fila.cajas[size_t(c)]->value();
    }
    // E.g. 30 questions with 5 doubles shows 35.
    fila.posibles->setText(QString::number(r.preguntas + r.dobles));
}

std::vector<ReglasExamen> Form_ReglasExamen::reglas() const
{
    std::vector<ReglasExamen> todas;
    for (const FilaReglas& fila : filas_) {
        // grupo comes from the row; only the five listed fields come from the boxes.
        ReglasExamen r;
        r.grupo = fila.grupo;
        for (int c = 0; c < CantidadCampos; ++c) {
            r.*CamposRegla[c].regla = fila.cajas[size_t(c)]->value();
        }
        todas.push_back(r);
    }
    return todas;
}

// Every group is checked before any is stored: a fault in one stores none.
void Form_ReglasExamen::Cmd_Guardar_Click()
{
    const std::vector<ReglasExamen> nuevas = reglas();
    QStringList problemas;
    for (const ReglasExamen& r : nuevas) {
        for (const QString& problema : RevisaReglas(r)) {
            // Each problem is prefixed with its group's title, and all of them are shown together
            // in one message, one per line.
            problemas << QStringLiteral("%1: %2").arg(TituloGrupo(r.grupo), problema);
        }
    }
    if (!problemas.isEmpty()) {
        app().mensajes().muestra(problemas.join(QLatin1Char('\n')), QStringLiteral("Reglas del examen teórico"),
                                 Botones::Aceptar, Icono::Critico);
        return;
    }
    int cambiadas = 0;
    for (size_t i = 0; i < nuevas.size(); ++i) {
        // Unchanged groups are not written, so their stored records stay as they were.
        if (!iguales(nuevas[i], guardadas_[i])) {
            GuardaReglas(app().conexion(), nuevas[i], app().UsuarioActual.recortado());
            // Updated after each store, so pressing Guardar again with no edits reports no
            // changes.
            guardadas_[i] = nuevas[i];
            ++cambiadas;
        }
    }
    app().mensajes().muestra(cambiadas == 0 ? QStringLiteral("No hubo cambios que guardar.")
                                            : QStringLiteral("Las reglas quedaron guardadas."),
                             QStringLiteral("Reglas del examen teórico"), Botones::Aceptar, Icono::Informacion);
}
