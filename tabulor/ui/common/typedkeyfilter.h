#pragma once

#include <QChar>
#include <QLineEdit>
#include <QString>

#include <cstdint>

#include <volibrary/text/keypressvalidator.h>

namespace tabulor::ui {

// Passes one typed character of `box` through voLibrary's key rules of `type`: true when the key
// was dealt with here (refused, or replaced by the character the rules answer with and inserted),
// false when it should be typed as it is.
inline bool FilterTypedKey(QLineEdit* box, QChar typed, int type)
{
    const std::int16_t answer = volibrary::ValidateKeyPress(std::int16_t(typed.unicode()), box->text(), type);
    if (answer == 0)
        return true;
    if (answer != typed.unicode()) {
        box->insert(QString(QChar(char16_t(answer))));
        return true;
    }
    return false;
}

} // namespace tabulor::ui
