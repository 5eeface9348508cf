/*
 * Lets GoogleTest print a QString as quoted text and a QStringList as a braced list of quoted
 * items in failure messages.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable GoogleTest failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (const QString& s : list)
        *os << " \"" << s.toStdString() << '"';
    *os << " }";
}
