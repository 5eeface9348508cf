#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

#include <cstdint>

namespace volibrary {

// The busy and information pop-up: each call forwards, unchanged, to the one voMessage object
// of this process (D-Bus org.vornic.voMessage at /Message). The link is made on the first call;
// when voMessage cannot be reached the calls return at once and do nothing, for the rest of the
// process's life. A display time of 0 keeps the pop-up's current closing time.
class VOLIBRARY_EXPORT MessageWrappers
{
public:
    static void MessageBookMagnify(const QString& messageText, std::int16_t displaySeconds = 0);
    static void MessageGlobeMagify(const QString& messageText, std::int16_t displaySeconds = 0);
    static void MessageCabinetMagnify(const QString& messageText, std::int16_t displaySeconds = 0);
    static void MessageDatabaseMagnify(const QString& messageText, std::int16_t displaySeconds = 0);
    static void MessageInformation(const QString& messageText, std::int16_t displaySeconds = 0);
    static void MessageExclamation(const QString& messageText, std::int16_t displaySeconds = 0);
    static void MessageHourGlass(const QString& messageText, std::int16_t displaySeconds = 0);
    static void MessageHide();

    // Whether the pop-up server answers (makes the link when not made yet).
    static bool PopupAvailable();
};

} // namespace volibrary
