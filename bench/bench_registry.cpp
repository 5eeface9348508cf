// Start-up cost of the settings registry: a file of many keys read value by value, each read
// through a new clsRegistryData as the program's settings reader does.
#include <volibrary/system/clsregistrydata.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

int main()
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("user"));
    QDir().mkpath(user);
    for (const int keys : {1000, 10000}) {
        QFile file(user + QStringLiteral("/HKEY_CURRENT_USER.ini"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        for (int k = 0; k < keys; ++k)
            file.write(QStringLiteral("[Software\\Tabulor\\Report%1]\n\"Width\"=dword:%2\n\"Title\"=\"Report %1\"\n")
                           .arg(k)
                           .arg(k, 8, 16, QChar(u'0'))
                           .toUtf8());
        file.close();
        // Past the settling time of a freshly written file (file times move in clock ticks).
        QThread::msleep(200);
        QElapsedTimer timer;
        timer.start();
        qsizetype found = 0;
        for (int k = 0; k < keys; ++k)
            found += volibrary::clsRegistryData(user, QString())
                         .GetKeyValue(QString(), QStringLiteral("HKEY_CURRENT_USER"),
                                      QStringLiteral("Software\\Tabulor\\Report%1").arg(k), QStringLiteral("Width"))
                         .isValid();
        std::printf("registry: %6d keys, every value read once   %8.1f ms   (%lld found)\n", keys,
                    double(timer.nsecsElapsed()) / 1e6, static_cast<long long>(found));
    }
    return 0;
}
