// DDE server and topic names come from report files and host programs: whatever they hold, the
// client either refuses them or turns them into a bus name and an object path the bus accepts
// (a name the bus refuses would fail the call in a way the client cannot explain).

#include <volibrary/desktop/clsddeml.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

bool PathElementCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The bus's rules for a well-known name.
bool ValidBusName(const QString& name)
{
    if (name.size() > 255 || name.startsWith(u':'))
        return false;
    const QStringList elements = name.split(u'.');
    if (elements.size() < 2)
        return false;
    for (const QString& element : elements) {
        if (element.isEmpty() || (element.front() >= u'0' && element.front() <= u'9'))
            return false;
        for (QChar c : element) {
            if (!PathElementCharacter(c) && c != u'-')
                return false;
        }
    }
    return true;
}

bool ValidPath(const QString& path)
{
    if (path == u"/")
        return true;
    if (!path.startsWith(u'/') || path.endsWith(u'/'))
        return false;
    for (const QString& element : path.mid(1).split(u'/')) {
        if (element.isEmpty())
            return false;
        for (QChar c : element) {
            if (!PathElementCharacter(c))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString busName = volibrary::clsDDEML::BusName(text);
    if (!busName.isEmpty()) {
        if (!ValidBusName(busName))
            std::abort();
        // A name once mapped stays what it is.
        if (volibrary::clsDDEML::BusName(busName) != busName)
            std::abort();
    }
    if (!ValidPath(volibrary::clsDDEML::ObjectPath(text)))
        std::abort();
    return 0;
}
