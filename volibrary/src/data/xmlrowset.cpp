/*
 * Reads an XML recordset (a Schema of AttributeType columns, then a data element of row elements)
 * and passes its columns and rows to a RowSink. Read chooses the source: a web address is fetched
 * whole into memory by Fetch, under a time-out and a byte cap, while a local file is streamed, and
 * both end in ReadStream. ReadStream collects each column's names and type attributes, maps them
 * through TypeFor to a field type and a value kind, calls sink.Begin once at the first row, then
 * turns each row's attributes into cells and hands them over in blocks. Read, format and cancel
 * failures are thrown as DataError.
 */
#include <volibrary/data/dataerror.h>
#include <volibrary/data/datasource.h>
#include <volibrary/data/xmlrowset.h>
#include <volibrary/system/regularfile.h>

#include "valuetext.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

namespace volibrary::data {

namespace {

// kRowsetNs is the namespace of the rs: attributes (name, dbtype, long) and kDataTypeNs that of
// the dt: attributes (type, maxLength), as Attribute looks them up.
const QString kRowsetNs = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString kDataTypeNs = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");

// Chooses how a cell's text is stored: Date goes through DateTextForm, Boolean through
// AppendBoolean, and Text and Number are copied as they stand.
enum class ValueKind { Text, Date, Boolean, Number };

// Kept parallel to the field list, so columns[i] describes fields[i].
struct XmlColumn
{
    ValueKind kind = ValueKind::Text;
};

// An attribute by namespace, falling back to its usual prefix for files without declarations.
QStringView Attribute(const QXmlStreamAttributes& attributes, const QString& ns, QLatin1String local, QLatin1String qualified)
{
    // A match needs the local name and either the namespace URI or the literal prefixed name, so
    // "rs:name" in a file without xmlns declarations still counts; the first match wins.
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.name() == local && (a.namespaceUri() == ns || a.qualifiedName() == qualified))
            return a.value();
    }
    // A null view when absent, so callers can use isNull to tell a missing attribute from an empty
    // one.
    return {};
}

// Compares dt:type and rs:dbtype case-insensitively. kind is set to Number, then Date, then Text
// as the checks fall through, so each return carries the kind last assigned. For example,
// "dateTime" with dbtype "variantdate" gives Date kind and AdoType::Date, and "dateTime" alone
// gives DBTimeStamp. Any unknown type, "string" included, ends as text.
int TypeFor(const QString& dtType, const QString& dbType, std::int64_t maxLength, bool isLong, ValueKind& kind)
{
    const QString t = dtType.toLower();
    const QString db = dbType.toLower();
    kind = ValueKind::Number;
    if (t == QLatin1String("number")) {
        if (db == QLatin1String("currency"))
            return AdoType::Currency;
        if (db == QLatin1String("numeric") || db == QLatin1String("decimal"))
            return AdoType::Numeric;
        return AdoType::Double;
    }
    if (t == QLatin1String("int") || t == QLatin1String("i4")) return AdoType::Integer;
    if (t == QLatin1String("i2")) return AdoType::SmallInt;
    if (t == QLatin1String("i1")) return AdoType::TinyInt;
    if (t == QLatin1String("ui1")) return AdoType::UnsignedTinyInt;
    if (t == QLatin1String("ui2")) return 18;
    if (t == QLatin1String("ui4")) return 19;
    if (t == QLatin1String("i8")) return AdoType::BigInt;
    if (t == QLatin1String("ui8")) return 21;
    if (t == QLatin1String("r4")) return AdoType::Single;
    if (t == QLatin1String("r8") || t == QLatin1String("float")) return AdoType::Double;
    if (t == QLatin1String("fixed.14.4")) return AdoType::Currency;
    if (t == QLatin1String("boolean")) {
        kind = ValueKind::Boolean;
        return AdoType::Boolean;
    }
    kind = ValueKind::Date;
    if (t == QLatin1String("datetime") || t == QLatin1String("datetime.tz"))
        return db == QLatin1String("variantdate") ? AdoType::Date : AdoType::DBTimeStamp;
    if (t == QLatin1String("date")) return AdoType::DBDate;
    if (t == QLatin1String("time") || t == QLatin1String("time.tz")) return AdoType::DBTime;
    kind = ValueKind::Text;
    if (t == QLatin1String("bin.hex") || t == QLatin1String("bin.base64"))
        return isLong ? AdoType::LongVarBinary : AdoType::VarBinary;
    if (t == QLatin1String("uuid")) return AdoType::Guid;
    // Narrow text: with rs:long, or with no positive maxLength, it is LongVarChar, so maxLength 0
    // gives LongVarChar and maxLength 50 gives VarChar.
    if (db == QLatin1String("str"))
        return isLong ? AdoType::LongVarChar : (maxLength > 0 ? AdoType::VarChar : AdoType::LongVarChar);
    // Wide text ignores maxLength; only rs:long picks the long form.
    return isLong ? AdoType::LongVarWChar : AdoType::VarWChar;
}

// Downloads a web source's whole body or throws DataError; the result is returned only when the
// transfer ended without error and within maxBytes.
QByteArray Fetch(const DataSource& source, int timeoutSeconds, qint64 maxBytes)
{
    // Network replies need an event loop; a program without an application object gets a
    // short-lived one for the fetch.
    std::unique_ptr<QCoreApplication> temporaryApp;
    // temporaryApp is declared first, so it is destroyed after the manager, reply, loop and timer
    // that depend on it, on return and on throw alike.
    if (!QCoreApplication::instance()) {
        // Static because QCoreApplication keeps references to argc and argv for its whole
        // lifetime.
        static int argc = 1;
        static char name[] = "volibrary";
        static char* argv[] = {name, nullptr};
        temporaryApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    const QUrl url(source.Text());
    // The address may carry "user:password@", and Qt quotes it in its error texts.
    const QString shown = source.DisplayText();
    QNetworkAccessManager manager;
    QNetworkRequest request{url};
    // A zero or negative timeoutSeconds means 30 s; 10 gives 10000 ms. The same value limits
    // transfer inactivity and drives the overall timer.
    const int timeoutMs = (timeoutSeconds > 0 ? timeoutSeconds : 30) * 1000;
    request.setTransferTimeout(timeoutMs);
    // Redirects are followed except those that step down from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Owned by unique_ptr so the reply is deleted on every exit path. Declared after the manager,
    // it is destroyed before it.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Caps Qt's own buffer at 1 MiB so unread data cannot grow outside the size check below.
    reply->setReadBufferSize(1 << 20);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QByteArray body;
    // The abort makes the reply emit finished, which quits the loop.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // The body is taken as it arrives and capped: a server that never stops sending must not
    // take all memory before the time-out.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (tooLarge)
            return;
        // Checked before taking the data. For example, with a 10 MB cap, 9.5 MB held and 1 MB
        // waiting, the reply is aborted without appending.
        if (body.size() + reply->bytesAvailable() > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        body += reply->readAll();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // A reply that has already finished would never emit finished again, so exec would wait until
    // the timer.
    if (!reply->isFinished())
        loop.exec();
    // Tested before the error code, because the abort also leaves OperationCanceledError, which
    // would otherwise be reported as a time-out. The MB figure rounds down, so a 5,000,000-byte
    // cap shows as 4.
    if (tooLarge)
        throw DataError(DataError::FileDamaged,
                        QStringLiteral("\"%1\" sent more than %2 MB; the XML recordset was not read.")
                            .arg(shown).arg(maxBytes / (1024 * 1024)));
    // Both the overall timer's abort and the transfer time-out are reported as a time-out.
    if (timedOut || reply->error() == QNetworkReply::TimeoutError || reply->error() == QNetworkReply::OperationCanceledError)
        throw DataError(DataError::Timeout, QStringLiteral("Timed out reading \"%1\".").arg(shown));
    // The error text goes through Redact before being shown.
    if (reply->error() != QNetworkReply::NoError)
        throw DataError(DataError::DataSourceNotFound,
                        QStringLiteral("\"%1\" could not be read: %2").arg(shown, source.Redact(reply->errorString())));
    // Data still buffered after finished, not yet taken by readyRead, is held to the same cap
    // before the final read.
    if (body.size() + reply->bytesAvailable() > maxBytes)
        throw DataError(DataError::FileDamaged,
                        QStringLiteral("\"%1\" sent more than %2 MB; the XML recordset was not read.")
                            .arg(shown).arg(maxBytes / (1024 * 1024)));
    body += reply->readAll();
    return body;
}

} // namespace

void XmlRowset::Read(const DataSource& source, RowSink& sink, int timeoutSeconds, qint64 maxWebBytes,
                     const volibrary::CellTextCodec* display)
{
    // A web recordset is held in memory whole and then parsed; the cap bounds that memory.
    if (source.IsWeb()) {
        ReadData(Fetch(source, timeoutSeconds, maxWebBytes), sink, display);
        return;
    }
    // A local file is read as it streams: its size costs no memory beyond the rows it holds.
    QFile file;
    QString why;
    const QString& path = source.Text();
    // On failure why holds the reason, which is quoted in the error.
    if (RegularFile::Open(file, path, &why) != RegularFile::Status::Ok)
        throw DataError(DataError::DataSourceNotFound,
                        QStringLiteral("The XML file \"%1\" could not be opened: %2").arg(path, why));
    // The file and the reader both live in this scope, so the file stays open for the whole of
    // ReadStream.
    QXmlStreamReader reader(&file);
    ReadStream(reader, sink, display);
}

void XmlRowset::ReadData(const QByteArray& xml, RowSink& sink, const volibrary::CellTextCodec* display)
{
    QXmlStreamReader reader(xml);
    ReadStream(reader, sink, display);
}

void XmlRowset::ReadStream(QXmlStreamReader& reader, RowSink& sink, const volibrary::CellTextCodec* display)
{
    // One form for the whole read, so its memory of the last date carries from row to row.
    internal::DateTextForm dates(display);
    std::vector<Field> fields;
    std::vector<XmlColumn> columns;
    QHash<QString, int> columnByAttribute;
    bool inSchema = false;
    bool begun = false;
    bool sawData = false;
    // When set, this is the index the open column will take in fields.
    int current = -1; // AttributeType being read
    // Filled from the AttributeType element and then overridden by any datatype child that carries
    // the same attribute.
    QString pendingName, pendingAttribute, pendingType, pendingDbType;
    std::int64_t pendingLength = 0;
    bool pendingLong = false;
    RowBlock block;
    std::vector<QStringView> values;

    // Commits the open column exactly once, because current goes back to -1. It runs at
    // AttributeType's end, at the next AttributeType and before the first row. A missing dt:type
    // is read as "string", which TypeFor makes text.
    auto finishAttributeType = [&] {
        if (current < 0)
            return;
        XmlColumn column;
        const int type = TypeFor(pendingType.isEmpty() ? QStringLiteral("string") : pendingType, pendingDbType,
                                 pendingLength, pendingLong, column.kind);
        std::int64_t size = pendingLength;
        // For example, maxLength 0 or a missing length gives 255, and a length above
        // MaxDefinedSize is clamped to it.
        if (size <= 0 || size > MaxDefinedSize)
            size = size > MaxDefinedSize ? MaxDefinedSize : 255;
        fields.emplace_back(pendingName, type, size);
        columns.push_back(column);
        // Rows find columns by the plain name attribute. With a duplicate name the later column
        // takes the values and the earlier one stays NULL.
        columnByAttribute.insert(pendingAttribute, int(fields.size()) - 1);
        current = -1;
    };
    // Begin runs once, with the fields known at that moment, which is why later AttributeTypes are
    // refused.
    auto begin = [&] {
        if (begun)
            return;
        begun = true;
        sink.Begin(fields);
        block.Reset(int(fields.size()));
    };
    // A false return from sink.Rows is taken as a cancel and ends the read with an exception.
    auto flush = [&] {
        if (block.RowCount() == 0)
            return;
        if (!sink.Rows(block))
            throw DataError(DataError::Cancelled, QStringLiteral("Operation cancelled"));
        block.Clear();
    };

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView local = reader.name();
            const QXmlStreamAttributes attributes = reader.attributes();
            // Elements are matched by local name only, whatever their namespace.
            if (local == QLatin1String("Schema")) {
                inSchema = true;
            } else if (inSchema && local == QLatin1String("AttributeType")) {
                // The fields were handed on with the first row; a column declared after it
                // would change the shape of rows already delivered.
                if (begun)
                    throw DataError(DataError::FileDamaged,
                                    QStringLiteral("The XML recordset declares the column \"%1\" after its first row (line %2).")
                                        .arg(attributes.value(QLatin1String("name")).toString())
                                        .arg(reader.lineNumber()));
                // Commits the previous column if its end tag was never seen.
                finishAttributeType();
                current = int(fields.size());
                pendingAttribute = attributes.value(QLatin1String("name")).toString();
                const QStringView rsName = Attribute(attributes, kRowsetNs, QLatin1String("name"), QLatin1String("rs:name"));
                // rs:name is the shown column name; the plain name is the key that rows use, and
                // it is also the shown name when rs:name is absent.
                pendingName = rsName.isNull() ? pendingAttribute : rsName.toString();
                pendingType = Attribute(attributes, kDataTypeNs, QLatin1String("type"), QLatin1String("dt:type")).toString();
                pendingDbType = Attribute(attributes, kRowsetNs, QLatin1String("dbtype"), QLatin1String("rs:dbtype")).toString();
                pendingLength = Attribute(attributes, kDataTypeNs, QLatin1String("maxLength"), QLatin1String("dt:maxLength")).toLongLong();
                pendingLong = Attribute(attributes, kRowsetNs, QLatin1String("long"), QLatin1String("rs:long")) == QLatin1String("true");
            } else if (inSchema && current >= 0 && local == QLatin1String("datatype")) {
                const QStringView type = Attribute(attributes, kDataTypeNs, QLatin1String("type"), QLatin1String("dt:type"));
                if (!type.isNull())
                    pendingType = type.toString();
                const QStringView dbType = Attribute(attributes, kRowsetNs, QLatin1String("dbtype"), QLatin1String("rs:dbtype"));
                if (!dbType.isNull())
                    pendingDbType = dbType.toString();
                const QStringView length = Attribute(attributes, kDataTypeNs, QLatin1String("maxLength"), QLatin1String("dt:maxLength"));
                if (!length.isNull())
                    pendingLength = length.toLongLong();
                if (Attribute(attributes, kRowsetNs, QLatin1String("long"), QLatin1String("rs:long")) == QLatin1String("true"))
                    pendingLong = true;
            } else if (local == QLatin1String("data")) {
                sawData = true;
            } else if (local == QLatin1String("row") && sawData) {
                finishAttributeType();
                begin();
                // A missing attribute is NULL: start every cell as NULL, then fill what is there.
                const int n = int(fields.size());
                values.assign(std::size_t(n), QStringView());
                for (const QXmlStreamAttribute& a : attributes) {
                    // Attributes are matched by local name; attributes that name no column are
                    // skipped.
                    const auto it = columnByAttribute.constFind(a.name().toString());
                    if (it != columnByAttribute.constEnd())
                        values[std::size_t(*it)] = a.value();
                }
                for (int col = 0; col < n; ++col) {
                    const QStringView value = values[std::size_t(col)];
                    if (value.isNull()) {
                        block.AppendNull(col);
                        continue;
                    }
                    // The block stores bytes, so each cell is converted to UTF-8 first.
                    const QByteArray utf8 = value.toUtf8();
                    const std::string_view text(utf8.constData(), std::size_t(utf8.size()));
                    std::string& out = block.Bytes(col);
                    switch (columns[std::size_t(col)].kind) {
                    case ValueKind::Date:
                        dates.AppendDateText(out, text);
                        break;
                    case ValueKind::Boolean:
                        // Only "1", "true", "True" and "-1" are true; anything else, "TRUE"
                        // included, is false.
                        internal::AppendBoolean(out, text == "1" || text == "true" || text == "True" || text == "-1");
                        break;
                    default:
                        out.append(text);
                        break;
                    }
                    block.FinishCell(col, false);
                }
                block.EndRow();
                // Handing rows over every 1024 bounds the memory one block holds.
                if (block.RowCount() >= 1024)
                    flush();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView local = reader.name();
            if (inSchema && local == QLatin1String("AttributeType"))
                finishAttributeType();
            else if (local == QLatin1String("Schema"))
                inSchema = false;
        }
    }
    // A parse error ends the loop; rows already delivered stay delivered.
    if (reader.hasError())
        throw DataError(DataError::FileDamaged,
                        QStringLiteral("The XML recordset could not be read: %1 (line %2, column %3)")
                            .arg(reader.errorString()).arg(reader.lineNumber()).arg(reader.columnNumber()));
    // A schema with no data (an empty result) and data with no schema (rows of zero columns) are
    // both accepted; only a document with neither is refused.
    if (fields.empty() && !sawData)
        throw DataError(DataError::FileDamaged, QStringLiteral("The XML document holds no recordset schema."));
    // begin runs here so an empty recordset still gets Begin before End.
    begin();
    flush();
    sink.End();
}

} // namespace volibrary::data
