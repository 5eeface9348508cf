/*
 * Describes a loaded report as ordered sections of named JSON values, then renders them as
 * bracketed text or as a JSON document. DescribeReport fills a source section, the report
 * definition, the grid settings and one section per filter. DescriptionText prints every section
 * in that order. DescriptionJson keys the fixed sections by name and gathers the filter sections
 * into a "filters" array. Connection texts, and texts taken from a web source, pass through
 * DataSource::Parse(...).DisplayText() before they are stored.
 */
#include "cli/reportdescription.h"

#include "cli/clireport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <span>
#include <volibrary/data/datasource.h>

namespace tabulor::cli {

namespace {

// An XML rowset is named by its format alone. For the two other formats a web source wins over the
// format, whichever of the two it is.
QString KindName(const LoadedReport& loaded)
{
    switch (loaded.format) {
    case LoadedReport::Format::XmlRowset:
        return QStringLiteral("XML source");
    case LoadedReport::Format::QueryFile:
    case LoadedReport::Format::PlainSql:
        if (loaded.source.IsWeb())
            return QStringLiteral("web source");
        return loaded.format == LoadedReport::Format::QueryFile ? QStringLiteral("query file")
                                                               : QStringLiteral("plain SQL");
    }
    return {};
}

// Texts made from the source never show a password or an address's "user:password@".
QString Shown(const QString& text, bool web)
{
    // Only web sources are parsed; any other text, such as a plain SQL query, is returned
    // unchanged and untrimmed.
    if (web)
        return volibrary::data::DataSource::Parse(text.trimmed()).DisplayText();
    return text;
}

QString ShownConnection(const QString& text)
{
    // Unlike Shown, this parses every text it is given, because it receives only connection
    // strings.
    return volibrary::data::DataSource::Parse(text).DisplayText();
}

// Takes any contiguous run of ints through std::span, which is how the grid settings' column lists
// are passed in.
QJsonArray IntArray(std::span<const int> values)
{
    QJsonArray array;
    for (const int v : values)
        array.append(v);
    return array;
}

QString InputKindName(clsTabulorParam::InputKind kind)
{
    switch (kind) {
    case clsTabulorParam::InputKind::TextBox:
        return QStringLiteral("text box");
    case clsTabulorParam::InputKind::DatePicker:
        return QStringLiteral("date picker");
    case clsTabulorParam::InputKind::CheckBox:
        return QStringLiteral("check box");
    }
    return {};
}

QString TextValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case QJsonValue::Double:
        return QString::number(value.toInteger());
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue& item : value.toArray())
            parts.append(TextValue(item));
        return parts.join(QLatin1Char('|'));
    }
    case QJsonValue::Null:
        // A null value prints as nothing, giving a line such as "Value=" for a date filter without
        // a date.
        return {};
    default: {
        // Multi-line values (SQL) continue on indented lines.
        QString text = value.toString();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // CRLF is folded to LF first so no carriage return survives. Then each inner line is
        // indented four spaces: "SELECT a\r\nFROM t" becomes "SELECT a\n    FROM t".
        return text.replace(QLatin1Char('\n'), QLatin1String("\n    "));
    }
    }
}

} // namespace

QList<DescriptionSection> DescribeReport(const CliReport& in)
{
    // Only non-XML formats can count as web here, matching KindName, so an XML rowset's texts are
    // never parsed by Shown.
    const bool web = in.loaded.format != LoadedReport::Format::XmlRowset && in.loaded.source.IsWeb();
    const c_typReportDefinition& r = in.report;
    const c_typGridSettings& g = in.grid;
    QList<DescriptionSection> sections;

    // The SQL text is trimmed before Shown, which trims again only for a web source.
    sections.append(
        {QStringLiteral("source"),
         {{QStringLiteral("kind"), KindName(in.loaded)},
          {QStringLiteral("path"), in.loaded.path},
          {QStringLiteral("sqlText"), Shown(in.loaded.sqlText.trimmed(), web)},
          {QStringLiteral("connection"), ShownConnection(in.report.ConnectionDataSource())}}});

    // Keys are spelled as the struct members, and JSON output uses them as they are. lngDDETimeOut
    // is cast to qint64 so that one QJsonValue constructor applies to it.
    sections.append(
        {QStringLiteral("c_typReportDefinition"),
         {{QStringLiteral("strDataSourceName"), ShownConnection(r.strDataSourceName())},
          {QStringLiteral("strConnectionString"), ShownConnection(r.strConnectionString())},
          {QStringLiteral("blnViewSqlQuery"), r.blnViewSqlQuery},
          {QStringLiteral("blnQueryFileFormat"), r.blnQueryFileFormat},
          {QStringLiteral("blnSaveQueryLocal"), r.blnSaveQueryLocal},
          {QStringLiteral("strQueryFolder"), r.strQueryFolder()},
          {QStringLiteral("strReportTitle"), Shown(r.strReportTitle(), web)},
          {QStringLiteral("strOriginalTitle"), Shown(r.strOriginalTitle(), web)},
          {QStringLiteral("strQueryFileName"), Shown(r.strQueryFileName(), web)},
          {QStringLiteral("strExportFilePath"), r.strExportFilePath()},
          {QStringLiteral("strExportFileName"), r.strExportFileName()},
          {QStringLiteral("strDDEProgram"), r.strDDEProgram},
          {QStringLiteral("strDDEServer"), r.strDDEServer},
          {QStringLiteral("strDDETopic"), r.strDDETopic},
          {QStringLiteral("strDDEItem"), r.strDDEItem},
          {QStringLiteral("strDDECommand"), r.strDDECommand},
          {QStringLiteral("strDDEColName"), r.strDDEColName},
          {QStringLiteral("lngDDETimeOut"), static_cast<qint64>(r.lngDDETimeOut())},
          {QStringLiteral("intQueryTimeOut"), r.intQueryTimeOut()},
          {QStringLiteral("intConnectTimeOut"), r.intConnectTimeOut()},
          {QStringLiteral("blnAutoDataSort"), r.blnAutoDataSort},
          {QStringLiteral("strOpenResourceCommand"), r.strOpenResourceCommand},
          {QStringLiteral("blnUseDataCache"), r.blnUseDataCache}}});

    // The sort columns are a string list, copied item by item into a JSON array.
    QJsonArray sortKeys;
    for (const QString& key : g.strDataSortingColumns)
        sortKeys.append(key);
    sections.append(
        {QStringLiteral("c_typGridSettings"),
         {{QStringLiteral("strColumnFormats"), g.strColumnFormats},
          {QStringLiteral("strColumnWidths"), g.strColumnWidths},
          {QStringLiteral("strColumnDuplicates"), g.strColumnDuplicates},
          {QStringLiteral("intGridDoubleClickAction"), g.intGridDoubleClickAction},
          {QStringLiteral("intColumnFixed"), g.intColumnFixed()},
          {QStringLiteral("strDataSortingColumns"), sortKeys},
          {QStringLiteral("intTotalGroupingColumns"), IntArray(g.intTotalGroupingColumns)},
          {QStringLiteral("intTotalValueColumns"), IntArray(g.intTotalValueColumns)},
          {QStringLiteral("intGraphDoubleClickAction"), g.intGraphDoubleClickAction},
          {QStringLiteral("intGraphItemsPerPage"), g.intGraphItemsPerPage()},
          {QStringLiteral("intGraphLabelColumns"), IntArray(g.intGraphLabelColumns)},
          {QStringLiteral("intGraphValueColumns"), IntArray(g.intGraphValueColumns)}}});

    // Filters are numbered from 1 to Count. The section name "clsTabulorParam n" is what
    // DescriptionJson later recognises by its prefix.
    for (int n = 1; n <= in.params.Count(); ++n) {
        const clsTabulorParam& p = in.params.Item(n);
        // The value stays null for an input kind not listed, and for a date picker with no date
        // set.
        QJsonValue value;
        switch (p.Input()) {
        case clsTabulorParam::InputKind::TextBox:
            value = p.InputText();
            break;
        case clsTabulorParam::InputKind::DatePicker:
            value = p.InputDate() ? QJsonValue(ReportParameters::DateText(*p.InputDate()))
                                  : QJsonValue();
            break;
        case clsTabulorParam::InputKind::CheckBox:
            value = p.InputChecked();
            break;
        }
        sections.append(
            {QStringLiteral("clsTabulorParam %1").arg(n),
             {{QStringLiteral("NameInSQL"), p.NameInSQL()},
              {QStringLiteral("DisplayLabel"), p.DisplayLabel()},
              {QStringLiteral("DataType"), static_cast<qint64>(p.DataType())},
              {QStringLiteral("SqlCondition"), p.SqlCondition()},
              {QStringLiteral("SqlOperator"), p.SqlOperator()},
              {QStringLiteral("DefaultValue"), QJsonValue::fromVariant(p.DefaultValue())},
              {QStringLiteral("ValueFormat"), p.ValueFormat()},
              {QStringLiteral("ParamLookupSQL"), p.ParamLookupSQL()},
              {QStringLiteral("ParamCritical"), p.ParamCritical()},
              {QStringLiteral("Input"), InputKindName(p.Input())},
              {QStringLiteral("Value"), value}}});
    }
    return sections;
}

QString DescriptionText(const QList<DescriptionSection>& sections)
{
    QString text;
    for (const DescriptionSection& section : sections) {
        // Each section prints as "[name]", then one "name=value" line per field, then a blank
        // line.
        text += QLatin1Char('[') + section.name + QStringLiteral("]\n");
        for (const auto& [name, value] : section.fields)
            text += name + QLatin1Char('=') + TextValue(value) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}

QString DescriptionJson(const QList<DescriptionSection>& sections)
{
    QJsonObject root;
    QJsonArray filters;
    for (const DescriptionSection& section : sections) {
        QJsonObject object;
        for (const auto& [name, value] : section.fields)
            object.insert(name, value);
        // Filter sections keep their order in the array. The other sections and every section's
        // fields go into QJsonObject, which orders keys alphabetically, so JSON order differs from
        // the text form.
        if (section.name.startsWith(QLatin1String("clsTabulorParam")))
            filters.append(object);
        else
            root.insert(section.name, object);
    }
    // "filters" is always present, as an empty array when the report has no filters.
    root.insert(QStringLiteral("filters"), filters);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

} // namespace tabulor::cli
