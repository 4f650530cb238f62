#pragma once

#include "examen/informe_examen.h"
#include "shell/forma.h"

#include <optional>

class CajaFecha;
class QLabel;
class QPushButton;
class QTabWidget;

// "Informe del examen teórico": the chief's figures of the sittings ended
// between two days, one tab per table (totals, by group, by examiner, by
// question), saved as CSV, a spreadsheet or PDF exactly as `licencias
// examen informe` writes them.
class Form_InformeExamen : public Forma {
    Q_OBJECT
public:
    explicit Form_InformeExamen(Aplicacion& app);

    void Form_Load() override;
    void Cmd_Mostrar_Click();
    const std::optional<InformeExamen>& informe() const { return informe_; }

private:
    void muestra(const InformeExamen& informe);

    CajaFecha* DTP_Desde;
    CajaFecha* DTP_Hasta;
    QTabWidget* Tablas;
    QLabel* Lbl_Estado;
    std::vector<QPushButton*> guardar_;
    std::optional<InformeExamen> informe_;
};
