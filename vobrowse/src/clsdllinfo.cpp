#include <vobrowse/clsdllinfo.h>

#include <volibrary/system/clsdllinfo.h>

namespace vobrowse {

namespace {

// Any function of this library: voLibrary's reader finds the file it was loaded from.
void Anchor() {}

volibrary::clsDLLInfo Info()
{
    return volibrary::clsDLLInfo(reinterpret_cast<const void*>(&Anchor), QStringLiteral(VOBROWSE_VERSION_TEXT));
}

} // namespace

float clsDLLInfo::DLLVersion() const { return Info().DLLVersion(); }

QString clsDLLInfo::DLLPath() const { return Info().DLLPath(); }

QString clsDLLInfo::DLLName() const { return Info().DLLName(); }

QString clsDLLInfo::DLLHashCode() const { return Info().DLLHashCode(); }

} // namespace vobrowse
