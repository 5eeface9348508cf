#pragma once

#include "core/run/activitysink.h"

#include <QStringList>

namespace tabulor::testing {

// An ActivitySink that keeps everything it was told, in order, for tests to assert on.
class RecordingSink : public ActivitySink
{
public:
    void ShowActivity(const QString& text) override
    {
        ActivitySink::ShowActivity(text);
        activities << text;
    }
    void SetUserPanel(const QString& text) override { userPanel = text; }
    void SetDatabasePanel(const QString& text) override { databasePanel = text; }
    void SetRecordStatus(const QString& text) override { recordStatus = text; }
    void SetToolbarEnabled(bool enabled) override { toolbarEnabled = enabled; }
    void SetResultCommandsEnabled(bool enabled) override { resultCommandsEnabled = enabled; }
    void ShowPopup(Popup, const QString& text, int) override { popups << text; }
    void FocusFilterPanel() override { ++filterPanelFocused; }

    QStringList activities;
    QStringList popups;
    QString userPanel;
    QString databasePanel;
    QString recordStatus;
    bool toolbarEnabled = true;
    bool resultCommandsEnabled = false;
    int filterPanelFocused = 0;
};

} // namespace tabulor::testing
