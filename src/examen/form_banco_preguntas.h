#pragma once

#include "examen/examen.h"
#include "shell/forma.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class VistaPregunta;

// "Banco de preguntas": the current version of each question of the bank,
// searched by text and filtered by class, the one chosen shown as the
// applicant will see it, with its picture. A user with the bank's flag
// retires a question; the bank comes in with `licencias preguntas
// importar`.
class Form_BancoPreguntas : public Forma {
    Q_OBJECT
public:
    explicit Form_BancoPreguntas(Aplicacion& app);

    void Form_Load() override;
    void Cmd_Buscar_Click();
    void Cmd_Retirar_Click();
    void Grilla_SeleccionCambia();

private:
    const PreguntaExamen* elegida() const;

    QComboBox* Cmb_Clase;
    QLineEdit* Text_Buscar;
    QCheckBox* Chk_Retiradas;
    QTableWidget* Grilla;
    QLabel* Lbl_Cantidad;
    QLabel* Lbl_Detalle;
    VistaPregunta* Vista;
    QPushButton* Cmd_Retirar;
    std::vector<PreguntaExamen> preguntas_;
};
