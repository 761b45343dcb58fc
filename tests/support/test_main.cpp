#include "testsupport.h"

#include "common/hookcheck.h"

#include <gtest/gtest.h>

#ifdef QUELLORA_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char **argv)
{
    // Tests never need a display; CTest sets this too, but a hand run should work the same.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef QUELLORA_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("Quellora"));
    testsupport::installFakeUi();
    // A hook the start-up leaves empty stops the test program, as it stops a debug build.
    HookCheck::Strict() = true;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
