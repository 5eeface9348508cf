// Parses arbitrary data-source text. Holds: no crash; the text to save never carries a password;
// the saved text, parsed again, names the same kind of source; every value read from a
// connection string, written back as one part, reads back unchanged.
#include <volibrary/data/datasource.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using volibrary::data::DataSource;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const DataSource source = DataSource::Parse(text, QStringLiteral("/reports"));
    const QString saved = source.SaveText();
    (void)source.DisplayText();
    (void)source.ConnectionText();
    (void)source.DriverConnectionString(QStringLiteral("u"), QStringLiteral("p"));
    (void)source.Redact(text);

    // Read back, the saved text holds no password key, and an address no password.
    const DataSource again = DataSource::Parse(saved, QStringLiteral("/reports"));
    for (const DataSource::Key& key : again.Keys())
        if (DataSource::IsPasswordKey(key.name))
            std::abort();
    if (again.IsWeb() && again.SaveText() != saved)
        std::abort();
    // A text that keeps nothing once its password is gone ("PWD=x") saves as empty.
    if (!saved.isEmpty() && again.Kind() != source.Kind())
        std::abort();

    // Connection-string parts: each value, written as a part of its own, reads back whole.
    for (const DataSource::Key& key : DataSource::ReadKeys(text)) {
        const std::vector<DataSource::Key> back = DataSource::ReadKeys(DataSource::KeyText(QStringLiteral("K"), key.value));
        if (back.size() != 1 || back.front().value != key.value)
            std::abort();
    }
    (void)DataSource::ParseQuery(text);
    return 0;
}
