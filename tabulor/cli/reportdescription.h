#pragma once

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace tabulor::cli {

struct CliReport;

// One titled group of named values, in the order they are printed.
struct DescriptionSection
{
    QString name;
    QList<QPair<QString, QJsonValue>> fields;
};

// The loaded report by its field names: the source, the report definition, the grid settings and
// one section per filter. Connection texts appear without their passwords, web addresses without
// their user information.
QList<DescriptionSection> DescribeReport(const CliReport& report);

QString DescriptionText(const QList<DescriptionSection>& sections);
QString DescriptionJson(const QList<DescriptionSection>& sections);

} // namespace tabulor::cli
