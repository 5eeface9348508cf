#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tabulor {

// Text files are UTF-8. Older files were written in Windows-1252, and files edited by hand mix the
// two (one line pasted from an old report into a UTF-8 file), so the fallback is per line: a line
// that is valid UTF-8 is read as UTF-8, only a line that is not is read as Windows-1252. Valid
// UTF-8 text is never reinterpreted. A leading byte-order mark is dropped.
QString DecodeTextFile(const QByteArray& bytes);

// Lines of a text ended by CR LF, LF or CR; a final line end does not start another line.
QStringList SplitTextLines(const QString& text);

} // namespace tabulor
