#include "testsupport.h"

#include "common/fncts.h"
#include "common/hookcheck.h"
#include "system/disposal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#ifdef QUELLORA_TEST_GUI
#include <QApplication>
#include <QDir>
#include <QFile>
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

// A folder's test files make one program; CTest runs each file's tests as a test of its own,
// naming the file in QUELLORA_TEST_FILE ("tst_x.cpp"). A filter given by hand wins. False when the
// file holds no test of this program: a misnamed file must not pass with nothing run.
bool SelectFileTests()
{
    const QByteArray file = qgetenv("QUELLORA_TEST_FILE");
    if (file.isEmpty() || GTEST_FLAG_GET(filter) != "*")
        return true;
    const std::string suffix = "/" + file.toStdString();
    std::string filter;
    const ::testing::UnitTest *tests = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < tests->total_test_suite_count(); ++i) {
        const ::testing::TestSuite *suite = tests->GetTestSuite(i);
        for (int j = 0; j < suite->total_test_count(); ++j) {
            const ::testing::TestInfo *test = suite->GetTestInfo(j);
            if (!std::string_view(test->file()).ends_with(suffix))
                continue;
            if (!filter.empty())
                filter += ':';
            filter.append(suite->name()).append(1, '.').append(test->name());
        }
    }
    if (filter.empty()) {
        std::fprintf(stderr, "No test of %s in this program\n", file.constData());
        return false;
    }
    GTEST_FLAG_SET(filter, filter);
    return true;
}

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
    // What the program keeps in the user's data folder (the copies a quit could not write)
    // never goes to the real one. The folder is made only by what writes there, so that a child
    // this program starts and kills leaves nothing behind.
    const QString donnees = QDir::temp().filePath(
        QStringLiteral("quellora-tests-donnees-%1").arg(QCoreApplication::applicationPid()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(donnees));
    testsupport::installFakeUi();
    // A hook the start-up leaves empty stops the test program, as it stops a debug build.
    HookCheck::Strict() = true;
    ::testing::InitGoogleTest(&argc, argv);
    if (!SelectFileTests())
        return 1;
    ::testing::UnitTest::GetInstance()->listeners().Append(new HorlogeRendue);
    const int result = RUN_ALL_TESTS();
    // What the last tests let go of is freed before the program's static objects go, as the
    // program's own end waits for it: the disposal thread never works while its owner is destroyed.
    Disposal::WaitFreed(std::chrono::seconds(60));
    QDir(donnees).removeRecursively();
    return result;
}
