/*
 * Builds a fresh main window for each test and drives it as a user would. startWindow() makes the
 * dialogs and settings first and then the window over them; stopWindow() takes them down in
 * reverse. action(), button(), view() and field() look controls up by object name in window_, so
 * they may be called only between the two. Both open() forms end in the Open1 action, with the
 * path put into the fake dialogs beforehand.
 */
#include "tests/support/window_fixture.h"

#include "tests/support/write_report.h"
#include "viewer/report_view.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

void WindowFixture::startWindow(
    Shown shown, const std::function<void(pimlai::PrintSettings&)>& prepare)
{
    QVERIFY(dir_.isValid());
    QVERIFY(config_.dir.isValid());
    // config_ lives as long as the fixture, so the file an earlier test left would otherwise still
    // be there for this one.
    QFile::remove(config_.file());
    dialogs_ = std::make_unique<FakeDialogs>();
    settings_ = std::make_unique<pimlai::PrintSettings>();
    if (prepare)
        prepare(*settings_);
    window_ = std::make_unique<TfmMain>(*settings_);
    if (shown == Shown::Hidden)
        return;
    window_->show();
    if (shown == Shown::Active)
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    else
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowFixture::stopWindow()
{
    window_.reset();
    settings_.reset();
    dialogs_.reset();
}

QAction* WindowFixture::action(const QString& name) const
{
    auto* found = window_->findChild<QAction*>(name);
    if (!found)
        qFatal("no action %s", qPrintable(name));
    return found;
}

QToolButton* WindowFixture::button(const char* name) const
{
    auto* found = window_->findChild<QToolButton*>(QLatin1String(name));
    if (!found)
        qFatal("no tool button %s", name);
    return found;
}

pimlai::ReportView* WindowFixture::view() const
{
    auto* found = window_->findChild<pimlai::ReportView*>(QStringLiteral("RichEdit1"));
    if (!found)
        qFatal("no report view RichEdit1");
    return found;
}

QString WindowFixture::field(const char* name) const
{
    auto* box = window_->findChild<QLineEdit*>(QLatin1String(name));
    if (!box)
        qFatal("no line edit %s", name);
    return box->text();
}

void WindowFixture::open(const QString& path)
{
    // The answer has to be in place before trigger(), since the dialog is answered while the
    // action runs.
    dialogs_->openAnswer = path;
    action(QStringLiteral("Open1"))->trigger();
}

void WindowFixture::open(const QByteArray& bytes, const QString& name)
{
    open(writeReport(dir_, name, bytes));
}

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
