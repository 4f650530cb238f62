#pragma once

#include "dominio/reglas_solicitud.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// ---------------------------------------------------------------- exams

constexpr int NumeroExamenesPsicotecnicos = NumeroPruebas;

struct ValorPsicotecnico {
    int columna;     // grid column, 84 to 95
    QString codigo;  // "A", "R" or "P"
};

// The results a fresh load of the exam-detail form selects from these
// cells, in column order. A test whose cell selects no option is left out:
// the record write keeps that column's stored value.
std::vector<ValorPsicotecnico> ValoresPsicotecnicos(const std::function<QString(int columna)>& celda);

