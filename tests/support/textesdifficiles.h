#pragma once
// Texts that a value of a record may be typed, pasted, imported or hand-edited with, chosen where
// a cleaning can go wrong: a removed character between two blanks or at an end, line ends of
// every kind, NUL, every character a cleaning removes, separator runs on their own, after one
// another and joined by a removed character, texts cut at 60 characters just after a blank or
// inside a surrogate pair, lone surrogates. Every cleaning of the program must give, for each of
// them, a value that the same cleaning leaves as it is.

#include <QString>
#include <QStringList>

namespace testsupport {

inline QStringList TextesDifficiles()
{
    const QString tab = QStringLiteral("\t");
    const QString nul(QChar(u'\0'));
    const QString smiley = QString::fromUcs4(U"\U0001F600");
    const auto rep = [](const QString &s, int n) { return s.repeated(n); };
    QStringList t = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("   "),
        QStringLiteral("Acme \t Lyon"),
        QStringLiteral("\t 12 rue des Lilas"),
        QStringLiteral("12 rue \t"),
        QStringLiteral(" \t \t "),
        QStringLiteral("a \\ b"),
        QStringLiteral("a / b"),
        QStringLiteral("\\ Acme /"),
        QStringLiteral("id : code"),
        QStringLiteral(": abc"),
        QStringLiteral("abc :"),
        QStringLiteral("a \r\n b"),
        QStringLiteral("a\rb\nc\n\rd"),
        QStringLiteral("\r\n Acme \r\n"),
        QStringLiteral("Ligne 1\r\rLigne 2  \r \t\r"),
        QStringLiteral("x") + nul + QStringLiteral("y"),
        QStringLiteral(" ") + nul + QStringLiteral(" x"),
        nul,
        QStringLiteral(" \t\\/: ,;"),
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral(" . "),
        QStringLiteral("\u00a0Acme\u00a0\u00a0SA\u00a0"),
        QStringLiteral("Caf\u00e9 \u00c9t\u00e9"),
        rep(QStringLiteral("="), 14),
        rep(QStringLiteral("="), 18),
        rep(QStringLiteral("="), 28),
        rep(QStringLiteral("-"), 50),
        rep(QStringLiteral("-"), 90),
        rep(QStringLiteral("-"), 50) + rep(QStringLiteral("="), 14),
        rep(QStringLiteral("="), 14) + rep(QStringLiteral("-"), 50),
        rep(QStringLiteral("="), 7) + tab + rep(QStringLiteral("="), 7),
        rep(QStringLiteral("="), 7) + QStringLiteral(" \t ") + rep(QStringLiteral("="), 7),
        rep(QStringLiteral("-"), 25) + QStringLiteral("\r\n") + rep(QStringLiteral("-"), 25),
        QStringLiteral("Notes\r") + rep(QStringLiteral("="), 14) + QStringLiteral(" Rapports"),
        // Cut at 60 characters just after a blank, after blanks joined by a removed TAB, inside
        // a pair, after 59 emoji.
        rep(QStringLiteral("x"), 59) + QStringLiteral(" yyyy"),
        rep(QStringLiteral("x"), 58) + QStringLiteral(" \t yyyy"),
        rep(QStringLiteral("x"), 59) + smiley + QStringLiteral("z"),
        rep(smiley, 59) + QStringLiteral(" ") + smiley,
        rep(QStringLiteral("ab "), 80),
        rep(QStringLiteral("w"), 199) + QStringLiteral(" www"),
        QString(QChar(0xD83D)) + QStringLiteral(" abc"),
        QStringLiteral("abc ") + QString(QChar(0xDE00)),
        smiley + QStringLiteral(" \t ") + smiley,
        QStringLiteral("06 12\t34  56"),
    };
    return t;
}

} // namespace testsupport
