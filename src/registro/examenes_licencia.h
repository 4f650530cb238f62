#pragma once

#include <QObject>
#include <vector>

class Forma;
class QCheckBox;
class QWidget;

// The exam results on the licence form: beside the box of each exam
// (medical, theory, practical) an "X" while the exam is not passed, and
// under them the buttons of the exam detail and of the denial. On a
// control exam the theory and practical exams are not taken, so their
// marks stay hidden.
class ExamenesLicencia : public QObject {
public:
    // The marks and the panel of buttons, as controls of `forma` beside its
    // exam boxes, for its frames to lay out by name.
    explicit ExamenesLicencia(Forma& forma);

    // The marks as the boxes now say, after the fields were filled.
    void actualizaMarcas();
    // The medical result the exam detail decides.
    void fijaMedico(bool aprobado);

private:
    void Chk_ExamenControl_Click();

    struct Marca {
        QCheckBox* examen;
        QWidget* x;
        bool exentoEnControl;
    };
    std::vector<Marca> marcas_;
    QCheckBox* medico_ = nullptr;
    QCheckBox* examenControl_ = nullptr;
};
