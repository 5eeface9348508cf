#pragma once

#include <QString>

namespace tabulor {

// A font as the grid describes it: the grid's default font and the effective font of a cell.
struct GridFont {
    QString name = QStringLiteral("Sans Serif");
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeThrough = false;

    bool operator==(const GridFont&) const = default;
};

} // namespace tabulor
