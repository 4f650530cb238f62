#include "turno_base.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The domain's tests run without a screen or a widget: the library links
// none.
int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    const auto turno = TurnoEnBaseCompartida();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
