#include "gridtools/cliptext.h"

#include "core/grid/resultsgrid.h"

#include <string>

namespace tabulor {

QString ClipboardText(const ResultsGrid& grid)
{
    const std::string clip = grid.ClipUtf8();
    if (clip.empty())
        return {};
    std::string text;
    text.reserve(clip.size() + clip.size() / 16);
    std::size_t start = 0;
    for (std::size_t cr = clip.find('\r'); cr != std::string::npos; cr = clip.find('\r', start)) {
        text.append(clip, start, cr - start);
        text.append("\r\n");
        start = cr + 1;
    }
    text.append(clip, start, std::string::npos);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace tabulor
