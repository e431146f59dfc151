// SPDX-License-Identifier: MIT
// One copy at a time, across real processes; a lock that no living copy holds never blocks.
#include "core/platform/singleinstance.h"
#include "fakes/testenv.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Starts real copies of a probe program on temporary folders and reads from their output whether
// they got the lock there. In "try" mode the probe reports and ends; in "hold" mode it keeps the
// lock until its input channel is closed or it is killed. A holder must have answered before the
// next try, and closing its channel must be followed by a wait for its end. Two tests use
// SingleInstance in this process as well.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondCopyIsRefusedUntilTheFirstEnds();
    void lockOfACrashedCopyIsTakenOver();
    void lockFileThatNamesNoLivingOwner_data();
    void lockFileThatNamesNoLivingOwner();
    void ofCopiesStartedAtOnceOneWins();
    void programsStartedMeanwhileDoNotHoldTheLock();
    void sameProcessKeepsItsLock();

private:
    static QString tryOnce(const QString &folder);
    static bool startHolder(QProcess &holder, const QString &folder);
    static QByteArray firstLine(QProcess &process);
};

// Returns the probe's word, or "failed" on a timeout or a non-zero exit, which matches no expected
// answer and so shows up in the comparison. The probe has ended by the time its word is returned,
// so it no longer holds the lock.
QString TestSingleInstance::tryOnce(const QString &folder)
{
    QProcess probe;
    probe.start(QStringLiteral(INSTANCEPROBE_PATH), {QStringLiteral("try"), folder});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
}

QByteArray TestSingleInstance::firstLine(QProcess &process)
{
    while (!process.canReadLine()) {
        // Output can arrive in pieces, so one wait may not bring a whole line; the ten seconds
        // apply to each wait.
        if (!process.waitForReadyRead(10000))
            return "no answer";
    }
    return process.readLine().trimmed();
}

bool TestSingleInstance::startHolder(QProcess &holder, const QString &folder)
{
    holder.start(QStringLiteral(INSTANCEPROBE_PATH), {QStringLiteral("hold"), folder});
    // A started process may not have the lock yet, so its answer is awaited before the caller goes
    // on.
    return holder.waitForStarted(10000) && firstLine(holder) == "locked";
}

void TestSingleInstance::secondCopyIsRefusedUntilTheFirstEnds()
{
    QTemporaryDir folder;
    QProcess holder;
    QVERIFY(startHolder(holder, folder.path()));
    QCOMPARE(tryOnce(folder.path()), QStringLiteral("busy"));
    // A refused try must leave the holder's lock intact, hence the second one.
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
    // Killing gives the holder no chance to clean up, so the file stays behind, as checked below.
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Zelmar.lock"))));
    QCOMPARE(tryOnce(folder.path()), QStringLiteral("acquired"));
}

void TestSingleInstance::lockFileThatNamesNoLivingOwner_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("unreadable");
    tableRow("empty: killed before it wrote its number", QByteArray(), false);
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    tableRow("garbage", QByteArray("\xff\x00zz\n\n", 6), false);
    tableRow("another host's copy", QByteArray("4242\nZelmar\nelsewhere.example\n"), false);
    tableRow("unreadable", QByteArray("4242\n"), true);
}

void TestSingleInstance::lockFileThatNamesNoLivingOwner()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, unreadable);
    QTemporaryDir folder;
    QFile lock(folder.filePath(QStringLiteral("Zelmar.lock")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(content);
    lock.close();
    if (unreadable)
        QVERIFY(lock.setPermissions({}));

    QCOMPARE(tryOnce(folder.path()), QStringLiteral("acquired"));
    // The file still serves as the marker: a copy holding it keeps the next one out.
    QProcess holder;
    QVERIFY(startHolder(holder, folder.path()));
    // For the unreadable row the refusal is checked just when the file can be opened again.
    if (!unreadable || lock.open(QIODevice::ReadOnly))
        QCOMPARE(tryOnce(folder.path()), QStringLiteral("busy"));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
}

void TestSingleInstance::ofCopiesStartedAtOnceOneWins()
{
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < 8; ++i) {
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->start(QStringLiteral(INSTANCEPROBE_PATH),
                             {QStringLiteral("hold"), folder.path()});
    }
    QStringList answers;
    // Answers are gathered after all eight have been started, and the winner keeps the lock until
    // the loop at the end, so a late copy cannot win in its turn.
    for (const auto &copy : copies)
        answers << QString::fromLatin1(firstLine(*copy));
    QCOMPARE(answers.count(QStringLiteral("locked")), 1);
    QCOMPARE(answers.count(QStringLiteral("busy")), 7);
    for (const auto &copy : copies) {
        copy->closeWriteChannel();
        QVERIFY(copy->waitForFinished(10000));
    }
}

void TestSingleInstance::programsStartedMeanwhileDoNotHoldTheLock()
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    QProcess program; // started while this process holds the marker, and still running
    {
        // The block ends this instance while the program lives on. Had the child inherited a
        // handle that keeps the lock, the try below would find the folder busy.
        SingleInstance instance(folder.path());
        QVERIFY(instance.tryAcquire());
        QVERIFY(startHolder(program, elsewhere.path()));
    }
    QCOMPARE(tryOnce(folder.path()), QStringLiteral("acquired"));
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(10000));
}

void TestSingleInstance::sameProcessKeepsItsLock()
{
    QTemporaryDir folder;
    SingleInstance instance(folder.path());
    QVERIFY(instance.tryAcquire());
    // Asking again succeeds, and the probe below shows that it did not release the lock.
    QVERIFY(instance.tryAcquire());
    QCOMPARE(tryOnce(folder.path()), QStringLiteral("busy"));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
