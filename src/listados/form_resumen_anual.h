#pragma once

#include "listados/forma_listado.h"
#include "listados/resumen_anual.h"

class CajaMascara;
class QChartView;
class QTableWidget;

// The year at a glance on screen: a year, its chart and its table, and the
// same documents the resumen command writes (its CSV marked for the office's
// spreadsheet program). Escape closes it as "Salir" does.
class Form_ResumenAnual : public FormaListado {
    Q_OBJECT
public:
    explicit Form_ResumenAnual(Aplicacion& app);

    // Shows this year's summary.
    void Form_Load() override;
    // Shows the typed year's summary; a year that is no year is said.
    void Cmd_Mostrar_Click();

    const ResumenAnual& resumen() const { return resumen_; }
    // Each reports a failure in a message box and returns false.
    bool guarda(const QString& archivo, const QString& titulo,
                bool (*escribe)(QIODevice& destino, const ResumenAnual& resumen));

private:
    QWidget* creaBotones();
    void muestra();

    CajaMascara* MEd_Ano = nullptr;
    QChartView* grafico_ = nullptr;
    QTableWidget* tabla_ = nullptr;
    ResumenAnual resumen_;
};
