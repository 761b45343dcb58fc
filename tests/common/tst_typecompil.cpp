#include "common/typecompil.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace tst_typecompil {

TEST(TypeCompil, NamesTheSystemTheWidthAndTheQtRelease)
{
    const QString t = Fncts::TypeCompil();
#if defined(Q_OS_LINUX) && QT_POINTER_SIZE == 8
    // The whole release, patch level included, as the headers the program was built with give it.
    EXPECT_EQ(t, QStringLiteral("Linux 64-bit (Qt " QT_VERSION_STR ")"));
#endif
#if defined(Q_OS_LINUX) && QT_VERSION == QT_VERSION_CHECK(6, 4, 2)
    EXPECT_TRUE(t.endsWith(QStringLiteral(" (Qt 6.4.2)"))) << t.toStdString();
#endif
    static const QRegularExpression form(
        QStringLiteral("^[A-Z][A-Za-z]* (64|32)-bit \\(Qt \\d+\\.\\d+\\.\\d+\\)$"));
    EXPECT_TRUE(form.match(t).hasMatch()) << t.toStdString();
}

} // namespace tst_typecompil
