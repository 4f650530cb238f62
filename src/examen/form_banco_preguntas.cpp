/*
 * Lists the question bank under the chosen filters, previews the selected question and lets a user
 * with access retire it. Every filter change, Enter in the search box and the Buscar button all
 * run Cmd_Buscar_Click. It reloads preguntas_, rebuilds the grid one row per entry in the same
 * order and selects the first row. Grilla_SeleccionCambia then reads the chosen question through
 * elegida(), which maps the grid's current row back to an index in preguntas_. Retiring a question
 * asks for confirmation, stores the change and runs the same reload.
 */
#include "examen/form_banco_preguntas.h"

#include "examen/banco_preguntas.h"
#include "examen/hoja_resultado.h"
#include "examen/reglas_examen.h"
#include "examen/ventana_examen_pregunta.h"
#include "shell/aplicacion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The list's columns: heading and the text of a question in it.
const struct {
    // Column heading, stored as UTF-8 and converted with QString::fromUtf8 when the headers are
    // built.
    const char* encabezado;
    // Plain function pointer: the capture-less lambdas below convert to it, so each entry turns
    // one question into that column's cell text.
    QString (*texto)(const PreguntaExamen& p);
} ColumnasBanco[] = {
    {"Código", [](const PreguntaExamen& p) { return p.codigo; }},
    {"Versión", [](const PreguntaExamen& p) { return QString::number(p.version); }},
    {"Clases", [](const PreguntaExamen& p) { return TextoClases(p.clases); }},
    {"Doble", [](const PreguntaExamen& p) { return p.doble ? QStringLiteral("Sí") : QString(); }},
    {"Imagen", [](const PreguntaExamen& p) { return p.nombreImagen; }},
    {"Retirada", [](const PreguntaExamen& p) { return p.retirada ? QStringLiteral("Sí") : QString(); }},
    {"Pregunta", [](const PreguntaExamen& p) { return p.texto.simplified(); }},
};

// Letter size handed to the preview's fijaTamanoLetra, smaller than the full exam window.
constexpr int PixelesVistaPrevia = 15;

}  // namespace

Form_BancoPreguntas::Form_BancoPreguntas(Aplicacion& app)
    : Forma(app, QStringLiteral("Form_BancoPreguntas"), QStringLiteral("Banco de preguntas"))
{
    Cmb_Clase = new QComboBox(this);
    Cmb_Clase->setObjectName(QStringLiteral("Cmb_Clase"));
    // The first entry carries an empty QString as its data, while each class entry carries its own
    // name; Cmd_Buscar_Click reads that data, not the shown text.
    Cmb_Clase->addItem(QStringLiteral("Todas"), QString());
    for (const QString& clase : ClasesExamen()) {
        Cmb_Clase->addItem(clase, clase);
    }
    Text_Buscar = new QLineEdit(this);
    Text_Buscar->setObjectName(QStringLiteral("Text_Buscar"));
    Text_Buscar->setMaxLength(200);
    Text_Buscar->setPlaceholderText(QStringLiteral("código o texto de la pregunta"));
    Chk_Retiradas = new QCheckBox(QStringLiteral("Mostrar las retiradas"), this);
    Chk_Retiradas->setObjectName(QStringLiteral("Chk_Retiradas"));
    auto* buscar = new QPushButton(QStringLiteral("Buscar"), this);
    buscar->setObjectName(QStringLiteral("Cmd_Buscar"));
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Clase:"), this));
    filtros->addWidget(Cmb_Clase);
    filtros->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
    filtros->addWidget(Text_Buscar, 1);
    filtros->addWidget(Chk_Retiradas);
    filtros->addWidget(buscar);

    // The column count comes from ColumnasBanco, so one more entry there adds a column and fills
    // its cell with no other change.
    Grilla = new QTableWidget(0, int(std::size(ColumnasBanco)), this);
    Grilla->setObjectName(QStringLiteral("Grilla"));
    // Read-only cells and whole-row single selection, so currentRow() identifies the one question
    // elegida() returns.
    Grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    Grilla->verticalHeader()->hide();
    QStringList encabezados;
    for (const auto& c : ColumnasBanco) {
        encabezados << QString::fromUtf8(c.encabezado);
    }
    Grilla->setHorizontalHeaderLabels(encabezados);
    Grilla->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Grilla->horizontalHeader()->setStretchLastSection(true);

    auto* vistaPrevia = new QFrame(this);
    vistaPrevia->setFrameShape(QFrame::StyledPanel);
    Lbl_Detalle = new QLabel(vistaPrevia);
    Lbl_Detalle->setObjectName(QStringLiteral("Lbl_Detalle"));
    Lbl_Detalle->setWordWrap(true);
    Vista = new VistaPregunta(vistaPrevia);
    Vista->fijaTamanoLetra(PixelesVistaPrevia);
    // The preview gets no mouse input; it only displays.
    Vista->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* capaVista = new QVBoxLayout(vistaPrevia);
    capaVista->addWidget(new QLabel(QStringLiteral("Como la verá el postulante:"), vistaPrevia));
    capaVista->addWidget(Vista, 1);
    capaVista->addWidget(Lbl_Detalle);

    auto* division = new QSplitter(Qt::Vertical, this);
    division->addWidget(Grilla);
    division->addWidget(vistaPrevia);
    // The splitter shares extra height 2 to 3, so the preview grows more than the list.
    division->setStretchFactor(0, 2);
    division->setStretchFactor(1, 3);

    Lbl_Cantidad = new QLabel(this);
    Lbl_Cantidad->setObjectName(QStringLiteral("Lbl_Cantidad"));
    Cmd_Retirar = new QPushButton(QStringLiteral("Retirar"), this);
    Cmd_Retirar->setObjectName(QStringLiteral("Cmd_Retirar"));
    // Stays off until Grilla_SeleccionCambia finds a question that may be retired.
    Cmd_Retirar->setEnabled(false);
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    cerrar->setObjectName(QStringLiteral("Cmd_Cerrar"));
    auto* pie = new QHBoxLayout;
    pie->addWidget(Lbl_Cantidad, 1);
    pie->addWidget(Cmd_Retirar);
    pie->addWidget(cerrar);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(filtros);
    capa->addWidget(division, 1);
    capa->addLayout(pie);
    resize(1100, 800);

    // Four triggers share one handler, so the list always reflects every filter at once.
    alPulsar(buscar, [this] { Cmd_Buscar_Click(); });
    alSenal(Text_Buscar, &QLineEdit::returnPressed, [this] { Cmd_Buscar_Click(); });
    alSenal(Cmb_Clase, &QComboBox::currentIndexChanged, [this] { Cmd_Buscar_Click(); });
    alSenal(Chk_Retiradas, &QCheckBox::toggled, [this] { Cmd_Buscar_Click(); });
    alSenal(Grilla, &QTableWidget::itemSelectionChanged, [this] { Grilla_SeleccionCambia(); });
    alPulsar(Cmd_Retirar, [this] { Cmd_Retirar_Click(); });
    alPulsar(cerrar, [this] { close(); });
}

void Form_BancoPreguntas::Form_Load()
{
    // The first load uses the filters' initial values: the first combo entry, empty text and
    // retired questions hidden.
    Cmd_Buscar_Click();
}

void Form_BancoPreguntas::Cmd_Buscar_Click()
{
    FiltroBanco filtro;
    filtro.clase = Cmb_Clase->currentData().toString();
    filtro.texto = Text_Buscar->text().trimmed();
    filtro.conRetiradas = Chk_Retiradas->isChecked();
    // preguntas_ is replaced whole; grid row i always shows preguntas_[i].
    preguntas_ = ListaPreguntas(app().conexion(), filtro);
    // With no selected item, elegida() returns null while the rows are rebuilt, so a selection
    // signal fired meanwhile shows nothing stale.
    Grilla->clearSelection();
    Grilla->setRowCount(int(preguntas_.size()));
    for (int fila = 0; fila < int(preguntas_.size()); ++fila) {
        for (int c = 0; c < int(std::size(ColumnasBanco)); ++c) {
            Grilla->setItem(fila, c, new QTableWidgetItem(ColumnasBanco[c].texto(preguntas_[size_t(fila)])));
        }
    }
    // Singular only for exactly one: 0 gives "0 preguntas", 1 gives "1 pregunta", 7 gives "7
    // preguntas".
    Lbl_Cantidad->setText(preguntas_.size() == 1 ? QStringLiteral("1 pregunta")
                                                 : QStringLiteral("%1 preguntas").arg(preguntas_.size()));
    if (!preguntas_.empty()) {
        // An empty result leaves nothing selected, and the call below then clears the preview.
        Grilla->selectRow(0);
    }
    // Called directly because selecting row 0 or an empty list may not emit itemSelectionChanged,
    // yet the button and preview must still be reset.
    Grilla_SeleccionCambia();
}

const PreguntaExamen* Form_BancoPreguntas::elegida() const
{
    const int fila = Grilla->currentRow();
    // Requires both a current row inside preguntas_ and a selected item; the returned pointer is
    // only valid until the next reload replaces preguntas_.
    const bool hay = fila >= 0 && fila < int(preguntas_.size()) && !Grilla->selectedItems().isEmpty();
    return hay ? &preguntas_[size_t(fila)] : nullptr;
}

// The list leaves the pictures out; the one chosen is read whole.
void Form_BancoPreguntas::Grilla_SeleccionCambia()
{
    const PreguntaExamen* p = elegida();
    // Enabled only for a chosen question not yet retired and a user with the bank's access.
    Cmd_Retirar->setEnabled(p && !p->retirada && app().tieneAcceso(Acceso::BancoPreguntas));
    if (!p) {
        // An empty question blanks the preview.
        Vista->muestra(PreguntaExamen(), {}, std::nullopt);
        Lbl_Detalle->clear();
        return;
    }
    // Falls back to the listed copy when no current version is returned for the code.
    const PreguntaExamen entera = PreguntaVigente(app().conexion(), p->codigo).value_or(*p);
    Vista->muestra(entera, {}, std::nullopt);
    // E.g. code A12, version 3, correcta 1, doble set: "A12, versión 3. Correcta: b. Vale doble."
    Lbl_Detalle->setText(QStringLiteral("%1, versión %2. Correcta: %3.%4%5")
                             .arg(entera.codigo)
                             .arg(entera.version)
                             .arg(LetraAlternativa(entera.correcta))
                             .arg(entera.doble ? QStringLiteral(" Vale doble.") : QString())
                             .arg(entera.retirada ? QStringLiteral(" Retirada: no se sortea.") : QString()));
}

void Form_BancoPreguntas::Cmd_Retirar_Click()
{
    const PreguntaExamen* p = elegida();
    // Access is checked again here, not only through the button's enabled state.
    if (!p || !app().tieneAcceso(Acceso::BancoPreguntas)) {
        return;
    }
    // Keeps the code as its own string instead of reading through p, which points into preguntas_.
    const QString codigo = p->codigo;
    const QString pregunta = QStringLiteral("¿Retirar la pregunta %1? No se sorteará más en los exámenes; los "
                                            "exámenes que ya la usaron la conservan.")
                                 .arg(codigo);
    // No is the default answer; anything but Si leaves the question untouched.
    if (app().mensajes().muestra(pregunta, QStringLiteral("Retirar pregunta"), Botones::SiNoPorOmisionNo) !=
        Respuesta::Si) {
        return;
    }
    // The change is recorded with the current user as recortado() gives it.
    RetiraPregunta(app().conexion(), codigo, app().UsuarioActual.recortado());
    // Reloads so the list, the count and the Retirar button reflect the retirement.
    Cmd_Buscar_Click();
}
