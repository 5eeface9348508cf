#pragma once

#include <QStringView>

#include <optional>

namespace volibrary::Internal {

class TextConventions;

// The numeric-text reader behind ParseNumericText and CellTextCodec::ReadNumber.
std::optional<double> ReadNumericText(QStringView text, const TextConventions& conventions);

} // namespace volibrary::Internal
