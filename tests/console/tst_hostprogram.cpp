// Start-up and shut-down as the program runs them: the link opens before the
// window shows and closes after the window is hidden.
#include "hostprogram.h"

#include "chatlink/recordingwadapi.h"
#include "console/pigs.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

bool anyWindowShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *w) { return w->isVisible(); });
}

// Notes, at each call, whether a window of the program was on show.
class WatchingWadapi : public RecordingWadapi
{
public:
    QStringList shownAt;

    void InitDDE(const char *title, StatusCallback s, IgnoredCallback i, TextCallback t) override
    {
        note(u"InitDDE");
        RecordingWadapi::InitDDE(title, std::move(s), std::move(i), std::move(t));
    }
    void DapiRegister(const char *title) override
    {
        note(u"DapiRegister");
        RecordingWadapi::DapiRegister(title);
    }
    void DapiUnregister(const char *title) override
    {
        note(u"DapiUnregister");
        RecordingWadapi::DapiUnregister(title);
    }
    void KillDDE() override
    {
        note(u"KillDDE");
        RecordingWadapi::KillDDE();
    }

private:
    void note(QStringView call) { shownAt.append(call % (anyWindowShown() ? u" shown" : u" hidden")); }
};

} // namespace

class TestHostProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsFromLoadToClose();
    void linkThatCannotOpenShowsNoWindow();
    void drawsDifferFromAFixedStart();
};

void TestHostProgram::runsFromLoadToClose()
{
    WatchingWadapi link;
    HostProgram program(link);
    QString why;
    QVERIFY(program.start(&why));
    QVERIFY(why.isEmpty());
    QVERIFY(program.window());
    QVERIFY(program.window()->isVisible());
    QCOMPARE(link.shownAt, QStringList({"InitDDE hidden", "DapiRegister hidden"}));
    QCOMPARE(link.calls().first().title, "Hogtumble");

    // The close box ends the event loop with status 0, as it ends the program.
    QTimer::singleShot(0, program.window(), [&program] { program.window()->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(guard.isActive());
    QCOMPARE(link.shownAt, QStringList({"InitDDE hidden", "DapiRegister hidden", "DapiUnregister hidden",
                                        "KillDDE hidden"}));
    QCOMPARE(link.callNames(), QStringList({"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
}

void TestHostProgram::linkThatCannotOpenShowsNoWindow()
{
    WatchingWadapi link;
    link.failInit("wadapi.dll is not installed");
    HostProgram program(link);
    QString why;
    QVERIFY(!program.start(&why));
    QCOMPARE(why, "wadapi.dll is not installed");
    QVERIFY(!program.window());
    QVERIFY(!anyWindowShown());
    QCOMPARE(link.callNames(), QStringList({"InitDDE"}));
    QVERIFY(!program.host().isOpen());
}

void TestHostProgram::drawsDifferFromAFixedStart()
{
    // A door prize drawn before the first throw must not be known in
    // advance: the generator does not start where an unseeded one does.
    RecordingWadapi link;
    HostProgram program(link);
    TimeSeededRandom unseeded;
    QVERIFY(program.random().next() != unseeded.next());
}

QTEST_MAIN(TestHostProgram)
#include "tst_hostprogram.moc"
