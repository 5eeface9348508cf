#include "ui/window/commandenabling.h"

#include "ui/window/maintoolbar.h"
#include "ui/window/reportcommands.h"

namespace tabulor::ui {

static_assert(CommandEnabling::CommandCount == MainToolbar::ButtonCount);

CommandEnabling Enabling(const WindowStateValues& state)
{
    CommandEnabling result;
    const bool records = state.recordCount > 0;
    for (int i = 1; i <= MainToolbar::ButtonCount; ++i) {
        if (MainToolbar::IsSeparator(i))
            continue;
        bool enabled = ReportCommands::IsBuilt(i);
        switch (i) {
        case MainToolbar::Close:
            break;
        case MainToolbar::Open:
            // The graph holds Open off while it shows.
            if (state.graphShown)
                continue;
            enabled = enabled && !state.queryRunning;
            break;
        case MainToolbar::Refresh:
            // Stop while a query runs; without a query there is nothing to refresh.
            enabled = enabled && (state.queryRunning || state.hasQuery);
            break;
        case MainToolbar::Save:
        case MainToolbar::Export:
        case MainToolbar::Graph:
        case MainToolbar::Print:
        case MainToolbar::View:
        case MainToolbar::Tools:
        case MainToolbar::Find:
            // With the graph shown its own rules hold these buttons.
            if (state.graphShown)
                continue;
            enabled = enabled && records && !state.queryRunning;
            break;
        default:
            enabled = enabled && !state.queryRunning;
            break;
        }
        result.commands[std::size_t(i)] = enabled;
    }
    return result;
}

} // namespace tabulor::ui
