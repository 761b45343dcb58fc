#include "common/typecompil.h"
#include "printers.h"

#include <gtest/gtest.h>

TEST(TypeCompil, NamesThisLinuxBuild)
{
    const QString t = Fncts::TypeCompil();
#if defined(Q_OS_LINUX) && defined(Q_PROCESSOR_X86_64) && QT_VERSION_MAJOR == 6 && QT_VERSION_MINOR == 4
    EXPECT_EQ(t, QStringLiteral("Linux x86-64 (Qt 6.4)"));
#endif
    EXPECT_TRUE(t.startsWith(QStringLiteral("Linux "))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Windows")));
    EXPECT_TRUE(t.endsWith(QStringLiteral(")")));
}
