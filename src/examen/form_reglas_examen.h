#pragma once

#include "examen/examen.h"
#include "shell/forma.h"

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QSpinBox;

// "Reglas del examen teórico": for each group of classes, how many
// questions are drawn and how many of them count double, the minutes, the
// points to pass and the days a failed applicant waits. The chief (the
// bank's flag) changes them; anyone else sees them.
class Form_ReglasExamen : public Forma {
    Q_OBJECT
public:
    static constexpr int CantidadCampos = 5;

    explicit Form_ReglasExamen(Aplicacion& app);

    void Form_Load() override;
    void Cmd_Guardar_Click();

    // The rules as the form holds them, one per group in GruposExamen()'s order.
    std::vector<ReglasExamen> reglas() const;

private:
    struct FilaReglas {
        GrupoExamen grupo;
        std::array<QSpinBox*, CantidadCampos> cajas;
        QLabel* posibles;
    };
    void muestra(const std::vector<ReglasExamen>& reglas);
    void muestraPosibles(const FilaReglas& fila);

    std::vector<FilaReglas> filas_;
    std::vector<ReglasExamen> guardadas_;
    QPushButton* Cmd_Guardar;
};
