#pragma once

#include "shell/forma.h"

class QLabel;

// A form of the listings and statistics: Escape closes it, as the viewer
// closes; every document it saves says on its status line where it went.
class FormaListado : public Forma {
    Q_OBJECT
public:
    using Forma::Forma;

    // The status line, for the form to place in its layout.
    QLabel& lineaEstado();

protected:
    // Saves as Forma::guardaArchivo does and, when saved, says where.
    bool guardaDiciendo(const QString& archivo, const QString& titulo,
                        const std::function<bool(QIODevice&)>& escribe);
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QLabel* estado_ = nullptr;
};
