#pragma once

#include <QString>

#include <cstdint>

namespace volibrary::Internal {

// The salt the clock gives now: the last three digits of the hundredths of seconds since midnight.
int ClockSalt();

// The code offset of SecureString.
constexpr int kSecureOffset = 7;

} // namespace volibrary::Internal
