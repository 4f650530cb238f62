/*
 * Builds and runs the folio listing's viewer window. The constructor lays out a page toolbar above
 * a report preview, with the save and print buttons and the status line below. Form_Load finds the
 * listing's type from the request's mode and prepares the report into informe_ under a busy
 * pointer. Only when rows were found does it set conInforme_ and enable the toolbar. showEvent
 * then either rejects the dialog, when no report is held, or gives the preview a page count and a
 * page painter the first time it is shown. Printing and PDF use the prepared report, while CSV and
 * Excel are written again from the connection and the request.
 */
#include "listados/form_crfolios.h"

#include "listados/vista_informe.h"
#include "shell/aplicacion.h"
#include "salidas/archivo_salida.h"
#include "salidas/csv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QTextStream>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The busy pointer while the report is prepared, back to normal however the
// preparation ends.
class CursorOcupado {
public:
    // Sets the application-wide override cursor, and the destructor restores it, so an exception
    // leaving the guarded block still brings the normal pointer back.
    CursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorOcupado() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted so that a single set of the cursor is never restored twice.
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;
};

}  // namespace

FormCRFolios::FormCRFolios(Aplicacion& app, PeticionFolios peticion)
    : FormaListado(app, QStringLiteral("FormCRFolios"), QStringLiteral("Formulario de Roles emitidos")),
      peticion_(std::move(peticion)),
      impresora_(QPrinter::HighResolution)
{
    // The printer gets the report's page layout before anything is paged, since showEvent, drawing
    // and printing all read the layout from impresora_.
    impresora_.setPageLayout(PaginaInforme());
    visor_ = new QWidget(this);
    visor_->setObjectName(QStringLiteral("CRViewer1"));
    vista_ = new VistaInforme(visor_);
    vista_->setObjectName(QStringLiteral("VistaInforme"));
    // The preview stays hidden until showEvent gives it a document; showEvent tests this hidden
    // state so that the document is set only once.
    vista_->hide();
    // The page commands have the whole width above the pages; the buttons
    // and the status line sit below them, never narrower than they need.
    barra_ = creaBarra();
    auto* abajo = new QHBoxLayout;
    abajo->setContentsMargins(6, 0, 0, 0);
    abajo->addWidget(&lineaEstado(), 1);
    abajo->addWidget(creaBotones());
    auto* capa = new QVBoxLayout(visor_);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(barra_);
    capa->addWidget(vista_, 1);
    // While the preview is hidden it takes no room, and this stretch takes the space instead, so
    // the buttons stay at the bottom of the window.
    capa->addStretch();
    capa->addLayout(abajo);
    // The paging and zoom commands stay disabled until Form_Load finds rows.
    barra_->setEnabled(false);
    // Each change the preview signals rewrites the page label, so the label follows scrolling as
    // well as the page buttons.
    connect(vista_, &VistaInforme::previewChanged, this, [this] { actualizaPagina(); });
    // The viewer fills the window, whatever its size.
    auto* ventana = new QVBoxLayout(this);
    ventana->setContentsMargins(0, 0, 0, 0);
    ventana->addWidget(visor_);
    // Uses the larger of 640 and the width the toolbar and buttons ask for, so the window cannot
    // be made narrow enough to cut a command off.
    setMinimumSize(std::max(640, visor_->minimumSizeHint().width()), 480);
    resize(1100, 700);
}

QAction* FormCRFolios::accion(QToolBar* barra, const QString& nombre, const QString& texto,
                              std::function<void()> reaccion)
{
    // The action's object name is what keyPressEvent later looks up with findChild, so the names
    // given here and in the key table must match.
    QAction* a = barra->addAction(texto);
    a->setObjectName(nombre);
    // Each trigger runs its reaction through protege, the base form's wrapper, instead of calling
    // it directly.
    connect(a, &QAction::triggered, this, [this, reaccion = std::move(reaccion)] { protege(reaccion); });
    return a;
}

QToolBar* FormCRFolios::creaBarra()
{
    auto* barra = new QToolBar(visor_);
    barra->setObjectName(QStringLiteral("BarraInforme"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // irA takes a function for the page rather than a number, so the target is computed when the
    // command runs; on page 3, "Anterior" asks the preview for page 2.
    const auto irA = [this](auto pagina) {
        return [this, pagina] {
            vista_->setCurrentPage(pagina());
            actualizaPagina();
        };
    };
    accion(barra, QStringLiteral("Cmd_Primera"), QStringLiteral("Primera"), irA([] { return 1; }));
    accion(barra, QStringLiteral("Cmd_Anterior"), QStringLiteral("Anterior"),
           irA([this] { return vista_->currentPage() - 1; }));
    pagina_ = new QLabel(barra);
    pagina_->setObjectName(QStringLiteral("Label_Pagina"));
    pagina_->setMinimumWidth(120);
    pagina_->setAlignment(Qt::AlignCenter);
    barra->addWidget(pagina_);
    accion(barra, QStringLiteral("Cmd_Siguiente"), QStringLiteral("Siguiente"),
           irA([this] { return vista_->currentPage() + 1; }));
    accion(barra, QStringLiteral("Cmd_Ultima"), QStringLiteral("Última"),
           irA([this] { return vista_->pageCount(); }));
    barra->addSeparator();
    accion(barra, QStringLiteral("Cmd_Alejar"), QStringLiteral("Alejar"), [this] { vista_->zoomOut(); });
    accion(barra, QStringLiteral("Cmd_Acercar"), QStringLiteral("Acercar"), [this] { vista_->zoomIn(); });
    accion(barra, QStringLiteral("Cmd_PaginaEntera"), QStringLiteral("Página entera"),
           [this] { vista_->fitInView(); });
    accion(barra, QStringLiteral("Cmd_AnchoPagina"), QStringLiteral("Ancho de página"),
           [this] { vista_->fitToWidth(); });
    return barra;
}

QWidget* FormCRFolios::creaBotones()
{
    auto* fila = new QWidget(visor_);
    auto* capa = new QHBoxLayout(fila);
    capa->setContentsMargins(0, 2, 6, 2);
    // Each entry pairs a button's object name and label with what it runs; the loop below makes
    // one button per entry, in this order.
    const struct {
        const char* nombre;
        const char* texto;
        std::function<void()> procedimiento;
    } botones[] = {
        {"Cmd_Imprimir", "Imprimir", [this] { imprime(); }},
        {"Cmd_GuardarPdf", "Guardar PDF",
         [this] { eligeArchivo(QStringLiteral("Guardar PDF"), QStringLiteral("Documento PDF (*.pdf)"),
                               QStringLiteral("pdf"), &FormCRFolios::guardaPdf); }},
        {"Cmd_GuardarCsv", "Guardar CSV",
         [this] {
             eligeArchivo(QStringLiteral("Guardar CSV"),
                          QStringLiteral("Valores separados por comas (*.csv)"),
                          QStringLiteral("csv"), &FormCRFolios::guardaCsv);
         }},
        {"Cmd_GuardarExcel", "Guardar Excel",
         [this] {
             eligeArchivo(QStringLiteral("Guardar Excel"), QStringLiteral("Planilla Excel (*.xlsx)"),
                          QStringLiteral("xlsx"), &FormCRFolios::guardaExcel);
         }},
        {"Cmd_Salir", "Salir", [this] { close(); }},
    };
    for (const auto& b : botones) {
        auto* boton = new QPushButton(QString::fromUtf8(b.texto), fila);
        boton->setObjectName(QLatin1String(b.nombre));
        boton->setAutoDefault(false);  // Enter prints nothing by itself
        capa->addWidget(boton);
        // The click goes through the base form's alPulsar, as every other button does.
        alPulsar(boton, b.procedimiento);
    }
    return fila;
}

void FormCRFolios::Form_Load()
{
    // A mode that names no folio listing throws here, before any report is prepared or any viewer
    // content is built.
    const TipoListado* tipo = BuscaTipoListado(peticion_.modo);
    if (!tipo) {
        throw std::invalid_argument(
            QStringLiteral("El modo de listado «%1» no es un listado de folios")
                .arg(peticion_.modo.trimmed())
                .toStdString());
    }
    {
        // The busy pointer lasts only for this block, so it is back to normal before the no-rows
        // message appears.
        const CursorOcupado ocupado;
        PreparaInforme(informe_, app().conexion().shared_from_this(), *tipo, peticion_);
    }
    if (informe_.filas.vacias()) {
        app().mensajes().muestra(QStringLiteral("No se han encontrado registros en esta fecha"),
                                 QStringLiteral("Error en seleccion de fecha"), Botones::Aceptar,
                                 Icono::Ninguno);
        // Nothing to view: the window never reaches the screen and closes
        // as it opens, leaving nothing for the clerk to close.
        setAttribute(Qt::WA_DontShowOnScreen);
        return;
    }
    // From here on, showEvent builds the preview and the key shortcuts act.
    conInforme_ = true;
    barra_->setEnabled(true);
}

void FormCRFolios::showEvent(QShowEvent* evento)
{
    Forma::showEvent(evento);
    if (!conInforme_) {
        // The reject is queued, so it runs from the event loop after this show has completed, and
        // the window closes as it opens.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // Only the pages the clerk looks at are drawn, and only when looked at.
    if (vista_->isHidden()) {
        const QPageLayout hoja = impresora_.pageLayout();
        // The page count comes from paging the whole report against the printer, so the preview
        // knows its length before it draws any page.
        const int paginas = PaginacionFolios(informe_, impresora_).paginas();
        vista_->fijaDocumento(hoja, paginas, [this](QPainter& pintor, int pagina) {
            // Draws one requested page from informe_, reading the printer's page layout at each
            // call.
            PintaPaginaFolios(pintor, informe_, pagina, impresora_.pageLayout());
        });
        vista_->show();
        // The preview opens fitted to the page's width, and the label is set for the first time.
        vista_->fitToWidth();
        actualizaPagina();
    }
}

void FormCRFolios::actualizaPagina()
{
    // The label is empty while no report is held; otherwise it reads, for instance, "Página 2 de
    // 5".
    pagina_->setText(conInforme_ ? QStringLiteral("Página %1 de %2")
                                       .arg(vista_->currentPage())
                                       .arg(vista_->pageCount())
                                 : QString());
}

void FormCRFolios::keyPressEvent(QKeyEvent* evento)
{
    // The keys of a document viewer, wherever the focus is in the window.
    const struct {
        Qt::KeyboardModifiers modificadores;
        int tecla;
        const char* accion;
    } teclas[] = {
        {Qt::NoModifier, Qt::Key_Home, "Cmd_Primera"},
        {Qt::NoModifier, Qt::Key_End, "Cmd_Ultima"},
        {Qt::ControlModifier, Qt::Key_Plus, "Cmd_Acercar"},
        {Qt::ControlModifier, Qt::Key_Equal, "Cmd_Acercar"},
        {Qt::ControlModifier, Qt::Key_Minus, "Cmd_Alejar"},
    };
    // A plus or minus of the keypad, or typed with Shift, is the same key.
    const Qt::KeyboardModifiers modificadores =
        evento->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    for (const auto& t : teclas) {
        // Keys act only when a report is held. For example, Ctrl+Shift with the plus key reaches
        // here as Ctrl once Shift is masked out, and triggers Cmd_Acercar.
        if (conInforme_ && evento->key() == t.tecla && modificadores == t.modificadores) {
            evento->accept();
            findChild<QAction*>(QLatin1String(t.accion))->trigger();
            return;
        }
    }
    // Other keys, and every key when no report is held, go to the base form.
    FormaListado::keyPressEvent(evento);
}

void FormCRFolios::imprime()
{
    // The dialog edits impresora_ itself, so the clerk's choices stay for the next print from this
    // window.
    QPrintDialog dialogo(&impresora_, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir listado"));
    if (dialogo.exec() != QDialog::Accepted) {
        return;
    }
    const CursorOcupado ocupado;
    // The busy pointer stays on while the failure message is shown, since the guard ends with this
    // method.
    if (!ImprimeInforme(impresora_, informe_)) {
        app().mensajes().muestra(QStringLiteral("No fue posible imprimir el listado"),
                                 QStringLiteral("Imprimir listado"), Botones::Aceptar,
                                 Icono::Critico);
    }
}

void FormCRFolios::eligeArchivo(const QString& titulo, const QString& filtro,
                                const QString& extension,
                                bool (FormCRFolios::*guarda)(const QString&))
{
    // The suggested name joins the trimmed mode, the start and end dates as yyyyMMdd and the
    // extension; mode "X" becomes "X_<start>_<end>.pdf".
    const QString sugerido = QStringLiteral("%1_%2_%3.%4")
                                 .arg(peticion_.modo.trimmed(),
                                      peticion_.desde.toString(QStringLiteral("yyyyMMdd")),
                                      peticion_.hasta.toString(QStringLiteral("yyyyMMdd")), extension);
    // Calls the chosen save method on this form through the member pointer once a file is picked.
    eligeYGuarda(titulo, filtro, sugerido, [this, guarda](const QString& archivo) { return (this->*guarda)(archivo); });
}

bool FormCRFolios::guardaPdf(const QString& archivo)
{
    // The PDF is written from the report already prepared in informe_.
    return guardaDiciendo(archivo, QStringLiteral("Guardar PDF"),
                          [this](QIODevice& destino) { return GuardaPdfInforme(destino, informe_); });
}

// For the clerk's spreadsheet program, which reads a CSV as UTF-8 by its mark.
bool FormCRFolios::guardaCsv(const QString& archivo)
{
    return guardaDiciendo(archivo, QStringLiteral("Guardar CSV"), [this](QIODevice& destino) {
        return EscribeTextoUtf8(destino, [this](QTextStream& salida) {
            // The byte order mark goes out first, ahead of any CSV line.
            EscribeMarcaUtf8(salida);
            // The CSV rows are read again through the connection from the request, not copied from
            // informe_.
            EscribeCsvListado(salida, app().conexion(), *BuscaTipoListado(peticion_.modo), peticion_);
        });
    });
}

bool FormCRFolios::guardaExcel(const QString& archivo)
{
    return guardaDiciendo(archivo, QStringLiteral("Guardar Excel"), [this](QIODevice& destino) {
        qint64 filas = 0;
        // Like the CSV, the spreadsheet is built from the connection and the request rather than
        // from informe_.
        return EscribeXlsxListado(destino, app().conexion(), *BuscaTipoListado(peticion_.modo), peticion_, &filas);
    });
}
