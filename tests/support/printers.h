/*
 * Each overload writes its value as text into the stream GoogleTest passes, so a failed assertion
 * shows the Qt value itself.
 */
#pragma once
// Readable GoogleTest failure messages for Qt's text types (found by argument-dependent lookup).

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// The byte count follows the text, so "ab" prints as "ab" (2 bytes).
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"' << b.toStdString() << "\" (" << b.size() << " bytes)";
}

// Items are joined by "|" in brackets: {"a", "b"} prints as [a|b].
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}

// Printed in the order x, y, width, height: QRect(1, 2, 3, 4) shows as {1, 2, 3, 4}.
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "{" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << "}";
}
