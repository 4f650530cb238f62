#pragma once

#include "listados/forma_listado.h"
#include "listados/pagina_estadistica.h"

class CajaMascara;
class QLineEdit;
class QPushButton;
class SuperficieImpresion;

// The printable monthly sheet, Form_Esta (granted) or Form_Deniega
// (denied), showing a run's result: every box by its name at its place, a
// pixel on screen being 15 twips, and the page the same size on paper. On a
// screen too small for the page the window scrolls. Created for one run and
// destroyed when closed; Escape closes it as "Abortar Impresión" does.
class HojaEstadistica : public FormaListado {
    Q_OBJECT
public:
    HojaEstadistica(Aplicacion& app, ResultadoEstadistica resultado);

    void Cmd_Imprimir_Click();
    void Cmd_Abortar_Click();
    // The sheet's boxes as a spreadsheet, as they show now; false, after
    // saying why, when it could not be saved.
    bool guardaExcel(const QString& archivo);

    const ConfiguracionHoja& configuracion() const { return configuracion_; }
    const ResultadoEstadistica& resultado() const { return resultado_; }
    // The page on screen: every box, caption and button of the sheet.
    QWidget& hoja() const { return *hoja_; }
    // Prints the sheet on one Legal page, without its buttons, once the
    // print dialog is accepted.
    void imprime(SuperficieImpresion& superficie);
    // The sheet as it prints, on a surface whose paper is set: the drawing
    // of its PDF (GuardaPdfHoja), with the month and the year its boxes
    // hold.
    void imprimeImagen(SuperficieImpresion& superficie);

private:
    void construye();
    void creaElementos();
    void creaBotones();
    // The result with what the month and year boxes hold now.
    ResultadoEstadistica comoSeVe() const;

    const ConfiguracionHoja& configuracion_;
    ResultadoEstadistica resultado_;
    QWidget* hoja_ = nullptr;
    QLineEdit* Text_Mes = nullptr;
    CajaMascara* MEd_Ano = nullptr;
    QPushButton* Cmd_Imprimir = nullptr;
    QPushButton* Cmd_Abortar = nullptr;
    QPushButton* Cmd_GuardarExcel = nullptr;
};
