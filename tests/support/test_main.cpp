#include "testsupport.h"

#include "common/fncts.h"
#include "common/hookcheck.h"
#include "system/disposal.h"

#include <gtest/gtest.h>

#ifdef QUELLORA_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

namespace {

// Gives the system's clock back after every test, so that a test that fixed "now" leaves the
// next one the day it really runs on.
class HorlogeRendue : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override { Fncts::SetClock({}); }
};

} // namespace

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new HorlogeRendue);
    const int result = RUN_ALL_TESTS();
    // What the last tests let go of is freed before the program's static objects go, as the
    // program's own end waits for it: the disposal thread never works while its owner is destroyed.
    Disposal::WaitFreed(std::chrono::seconds(60));
    return result;
}
