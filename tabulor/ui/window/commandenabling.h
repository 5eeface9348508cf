#pragma once

#include "ui/window/windowstate.h"

#include <array>
#include <optional>

namespace tabulor::ui {

// Which toolbar commands (1..13, MainToolbar's numbering) are on for a window state. A command
// without a value is left as it is: with the graph shown, the graph's own rules hold Open and the
// result commands. Separators never have one.
struct CommandEnabling
{
    static constexpr int CommandCount = 13;

    std::optional<bool> operator[](int command) const
    {
        return command >= 1 && command <= CommandCount ? commands[std::size_t(command)] : std::nullopt;
    }

    std::array<std::optional<bool>, CommandCount + 1> commands{};
};

// The toolbar rules: nothing but Close and Stop (in Refresh's place) while a query runs, Refresh
// only with a query, the result commands only with records; only the commands that are built.
CommandEnabling Enabling(const WindowStateValues& state);

} // namespace tabulor::ui
