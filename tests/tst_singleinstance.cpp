// SPDX-License-Identifier: MIT
// One copy at a time, across real processes; a dead copy's lock does not block.
#include "platform/singleinstance.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyIsRefusedUntilTheFirstEnds();
    void lockOfACrashedCopyIsTakenOver();
    void sameProcessKeepsItsLock();

private:
    static QString tryOnce(const QString &folder);
    static bool startHolder(QProcess &holder, const QString &folder);
};

QString TestSingleInstance::tryOnce(const QString &folder)
{
    QProcess probe;
    probe.start(QStringLiteral(INSTANCEPROBE_PATH), {QStringLiteral("try"), folder});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
}

bool TestSingleInstance::startHolder(QProcess &holder, const QString &folder)
{
    holder.start(QStringLiteral(INSTANCEPROBE_PATH), {QStringLiteral("hold"), folder});
    if (!holder.waitForStarted(10000))
        return false;
    while (!holder.canReadLine()) {
        if (!holder.waitForReadyRead(10000))
            return false;
    }
    return holder.readLine().trimmed() == "locked";
}

void TestSingleInstance::secondCopyIsRefusedUntilTheFirstEnds()
{
    QTemporaryDir folder;
    QProcess holder;
    QVERIFY(startHolder(holder, folder.path()));
    QCOMPARE(tryOnce(folder.path()), QStringLiteral("busy"));
    QCOMPARE(tryOnce(folder.path()), QStringLiteral("busy"));

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(tryOnce(folder.path()), QStringLiteral("acquired"));
}

void TestSingleInstance::lockOfACrashedCopyIsTakenOver()
{
    QTemporaryDir folder;
    QProcess holder;
    QVERIFY(startHolder(holder, folder.path()));
    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Zelmar.lock"))));
    QCOMPARE(tryOnce(folder.path()), QStringLiteral("acquired"));
}

void TestSingleInstance::sameProcessKeepsItsLock()
{
    QTemporaryDir folder;
    SingleInstance instance(folder.path());
    QVERIFY(instance.tryAcquire());
    QVERIFY(instance.tryAcquire());
    QCOMPARE(tryOnce(folder.path()), QStringLiteral("busy"));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
