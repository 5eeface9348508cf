#pragma once

#include <volibrary/print/printservice.h>

#include <QElapsedTimer>

namespace volibrary {

// Counts a job's pages, keeps the busy pop-up up to date while a long job runs and asks the
// caller after each page whether to go on. The pop-up is shown when the job starts and hidden
// when it ends, whichever way it ends.
class PrintProgress
{
public:
    explicit PrintProgress(const PrintControl& control);
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // One more page is done; false when the caller cancels.
    bool PagePrinted();
    int Pages() const { return m_pages; }

    static QString BusyText() { return QStringLiteral("Printing report..."); }

private:
    const PrintControl& m_control;
    QElapsedTimer m_sinceUpdate;
    int m_pages = 0;
};

} // namespace volibrary
