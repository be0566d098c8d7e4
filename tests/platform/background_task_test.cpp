#include "platform/background_task.h"

#include <QObject>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <vector>

using pimlai::BackgroundTask;

// A run's reports reach the owner only while that run is the task's current one: what a stopped
// or replaced run queued is dropped, and the last report comes after the thread is joined.
class BackgroundTaskTest : public QObject {
    Q_OBJECT
private slots:
    void finishJoinsBeforeReporting()
    {
        QObject owner;
        BackgroundTask task(&owner, QStringLiteral("Test"));
        std::vector<int> heard;
        bool runningWhenFinished = true;
        task.start([&](const BackgroundTask::Control& control) {
            control.post([&] { heard.push_back(1); });
            control.finish([&] {
                heard.push_back(2);
                runningWhenFinished = task.running();
            });
        });
        QTRY_COMPARE(heard, (std::vector<int> { 1, 2 }));
        QVERIFY(!runningWhenFinished);
        QVERIFY(task.finished());
    }

    void stoppedAndReplacedRunsAreNotHeard()
    {
        QObject owner;
        BackgroundTask task(&owner, QStringLiteral("Test"));
        std::vector<int> heard;
        QSemaphore queued;
        // The first run queues a report, then waits to be stopped: stop() must end it.
        task.start([&](const BackgroundTask::Control& control) {
            control.post([&] { heard.push_back(1); });
            queued.release();
            while (!control.stopRequested())
                QThread::yieldCurrentThread();
            control.post([&] { heard.push_back(2); });
        });
        queued.acquire();
        task.start([&](const BackgroundTask::Control& control) {
            control.finish([&] { heard.push_back(3); });
        });
        QTRY_VERIFY(!task.running());
        QCoreApplication::processEvents();
        QCOMPARE(heard, std::vector<int> { 3 });

        task.start([&](const BackgroundTask::Control& control) {
            control.post([&] { heard.push_back(4); });
            queued.release();
        });
        queued.acquire();
        task.stop();
        QVERIFY(!task.running());
        QCoreApplication::processEvents();
        QCOMPARE(heard, std::vector<int> { 3 });
    }

    void destroyedTaskDropsItsReports()
    {
        QObject owner;
        bool heard = false;
        {
            BackgroundTask task(&owner, QStringLiteral("Test"));
            task.start([&](const BackgroundTask::Control& control) {
                control.finish([&] { heard = true; });
            });
            // Waits without taking in events, so the report stays queued.
            while (!task.finished())
                QThread::yieldCurrentThread();
        }
        QCoreApplication::processEvents();
        QVERIFY(!heard);
    }
};

QTEST_GUILESS_MAIN(BackgroundTaskTest)
#include "background_task_test.moc"
