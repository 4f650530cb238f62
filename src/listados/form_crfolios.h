#pragma once

#include "listados/forma_listado.h"
#include "listados/informe_folios.h"

#include <QPrinter>
#include <functional>

class QAction;
class QIODevice;
class QLabel;
class QToolBar;
class VistaInforme;

// The folio listing's viewer: the report in a preview that draws the pages
// in sight only, opens at the page's width, pages (also with Home and End),
// zooms (also with Ctrl and plus or minus, or the wheel), prints and saves
// it as PDF, CSV or a spreadsheet, filling the window; "Salir" or Escape
// closes it. Created for one listing and destroyed when closed; a listing
// without rows is only said, and its viewer closes as it opens.
class FormCRFolios : public FormaListado {
    Q_OBJECT
public:
    FormCRFolios(Aplicacion& app, PeticionFolios peticion);

    // Selects the listing's rows; without rows it says so and the viewer
    // stays empty.
    void Form_Load() override;

    const InformeFolios& CRFolios() const { return informe_; }
    // The viewer holds the report.
    bool conInforme() const { return conInforme_; }
    QWidget& CRViewer1() const { return *visor_; }
    VistaInforme& vista() const { return *vista_; }

    // Each reports a failure in a message box and returns false.
    bool guardaPdf(const QString& archivo);
    bool guardaCsv(const QString& archivo);
    bool guardaExcel(const QString& archivo);

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QToolBar* creaBarra();
    QAction* accion(QToolBar* barra, const QString& nombre, const QString& texto,
                    std::function<void()> reaccion);
    // The commands that must stay in sight however narrow the window is.
    QWidget* creaBotones();
    void actualizaPagina();
    void imprime();
    void eligeArchivo(const QString& titulo, const QString& filtro, const QString& extension,
                      bool (FormCRFolios::*guarda)(const QString&));

    PeticionFolios peticion_;
    InformeFolios informe_;
    bool conInforme_ = false;
    QPrinter impresora_;
    QWidget* visor_ = nullptr;
    QToolBar* barra_ = nullptr;
    VistaInforme* vista_ = nullptr;
    QLabel* pagina_ = nullptr;
};
