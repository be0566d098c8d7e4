/*
 * Checks that an exception leaving an event handler or a guarded callable becomes an error text in
 * the dialogs object while the program carries on, and that strToInt takes or refuses given texts.
 * main() creates the PimlaiApplication before the tests run, because posted events are delivered
 * through it. init() gives each run a new FakeDialogs, so its errors list holds only what that run
 * reported.
 */
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/str_to_int.h"
#include "tests/support/fake_dialogs.h"

#include <QPrinter>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// Throws from its event handler for every posted event that asks it to.
class Thrower : public QObject {
public:
    static constexpr QEvent::Type kThrow = QEvent::Type(QEvent::User + 1);
    static constexpr QEvent::Type kCount = QEvent::Type(QEvent::User + 2);
    int handled = 0;

    bool event(QEvent* event) override
    {
        // Qt does not catch what a handler throws, so the exception travels up to the application
        // object that is delivering the event.
        if (event->type() == kThrow)
            throw std::runtime_error("handler failed: disk full");
        if (event->type() == kCount) {
            ++handled;
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void init() { dialogs_ = std::make_unique<FakeDialogs>(); }
    void cleanup() { dialogs_.reset(); }

    void escapedExceptionIsReportedAndLoopGoesOn();
    void guardedHandlerReportsOwnText();
    void strToInt_data();
    void strToInt();

private:
    std::unique_ptr<FakeDialogs> dialogs_;
};

void ApplicationTest::escapedExceptionIsReportedAndLoopGoesOn()
{
    Thrower thrower;
    // A count event follows each throwing one, so handled reaches 2 only if delivery goes on after
    // both failures. The event queue owns the posted events and deletes them.
    QCoreApplication::postEvent(&thrower, new QEvent(Thrower::kThrow));
    QCoreApplication::postEvent(&thrower, new QEvent(Thrower::kCount));
    QCoreApplication::postEvent(&thrower, new QEvent(Thrower::kThrow));
    QCoreApplication::postEvent(&thrower, new QEvent(Thrower::kCount));
    QTRY_COMPARE(thrower.handled, 2);
    // A list of two equal texts: the second failure is reported as well, although it says the same
    // as the first.
    QCOMPARE(dialogs_->errors, QStringList(2, "handler failed: disk full"));
}

void ApplicationTest::guardedHandlerReportsOwnText()
{
    bool after = false;
    pimlai::runGuarded([] { pimlai::strToInt("x1"); });
    // An int carries no message, so the test below asks only for some text, not for a certain one.
    pimlai::runGuarded([] { throw 42; });
    pimlai::runGuarded([&after] { after = true; });
    QVERIFY(after);
    QCOMPARE(dialogs_->errors.size(), 2);
    QCOMPARE(dialogs_->errors[0], "'x1' is not a valid integer value");
    QVERIFY(!dialogs_->errors[1].isEmpty());
}

void ApplicationTest::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "8" << true << 8;
    QTest::newRow("leading blanks") << "  12" << true << 12;
    QTest::newRow("signs") << "-3" << true << -3;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // 2147483648 does not fit an int, so the literal is a long long that is negated first and then
    // narrowed.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << " " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("trailing blank") << "8 " << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("far too large") << "99999999999999999999999" << false << 0;
    QTest::newRow("Thai digits") << QString::fromUtf8("๑๒") << false << 0;
}

void ApplicationTest::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // The rows that are not valid hold 0 as value, which is not read.
    if (valid) {
        QTEST(pimlai::strToInt(text), "value");
        return;
    }
    try {
        pimlai::strToInt(text);
        QFAIL("no error");
    } catch (const pimlai::ConversionError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), "'" + text + "' is not a valid integer value");
    }
}

int main(int argc, char** argv)
{
    pimlai::PimlaiApplication app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
