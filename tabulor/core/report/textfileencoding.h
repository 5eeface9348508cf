#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tabulor {

// Text files are UTF-8; a file that is not valid UTF-8 is read as Windows-1252, the code page the
// older files were written in. A leading byte-order mark is dropped.
QString DecodeTextFile(const QByteArray& bytes);

// Lines of a text ended by CR LF, LF or CR; a final line end does not start another line.
QStringList SplitTextLines(const QString& text);

} // namespace tabulor
