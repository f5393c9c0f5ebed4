// Start-up and shut-down as the program runs them: the link opens before the
// window shows and closes after the window is hidden.
#include "backends.h"
#include "hostprogram.h"

#include "support/recordingwadapi.h"
#include "console/consolewindow.h"

#include <QApplication>
#include <QCommandLineParser>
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
    void roomWindowFollowsThePaintedConsole();
    void closingTheConsoleEndsTheProgram();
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

void TestHostProgram::roomWindowFollowsThePaintedConsole()
{
    QCommandLineParser parser;
    Backends::addOptions(parser);
    parser.process(QStringList{"hogtumble", "--seed", "7"});
    Backends::Choice backend = Backends::makeBackend(parser);
    QVERIFY2(backend.link && backend.companion, qPrintable(backend.error));
    HostProgram program(*backend.link);
    QString why;
    QVERIFY(program.start(&why));

    struct PaintCount : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    program.window()->installEventFilter(&count);
    int paintsBefore = -1;
    program.openBeside([&](ConsoleWindow &console) {
        paintsBefore = count.paints;
        return backend.companion(console);
    });
    QVERIFY(!program.companion());
    QTRY_VERIFY(program.companion() && program.companion()->isVisible());
    QVERIFY(paintsBefore > 0);
    QCOMPARE(program.companion()->windowTitle(), "Hogtumble room (seed 7)");
    QVERIFY(program.companion()->x() > program.window()->frameGeometry().right());
}

void TestHostProgram::closingTheConsoleEndsTheProgram()
{
    QCommandLineParser parser;
    Backends::addOptions(parser);
    parser.process(QStringList{"hogtumble", "--seed", "7"});
    Backends::Choice backend = Backends::makeBackend(parser);
    QVERIFY2(backend.link && backend.companion, qPrintable(backend.error));
    HostProgram program(*backend.link);
    QString why;
    QVERIFY(program.start(&why));
    program.openBeside(backend.companion);
    QTRY_VERIFY(program.companion() && program.companion()->isVisible());

    // The room's window closes only once the console has closed its link.
    struct CloseSeen : QObject
    {
        HostProgram *program = nullptr;
        QStringList seen;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Close)
                seen.append(program->host().isOpen() || program->window()->isVisible() ? "before the console"
                                                                                         : "after the console");
            return false;
        }
    } closeSeen;
    closeSeen.program = &program;
    program.companion()->installEventFilter(&closeSeen);

    QTimer::singleShot(0, program.window(), [&program] { program.window()->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY2(guard.isActive(), "the program lived on after its console had closed");
    QVERIFY(!program.host().isOpen());
    QCOMPARE(closeSeen.seen, QStringList({"after the console"}));
    QVERIFY(!anyWindowShown());
}

QTEST_MAIN(TestHostProgram)
#include "tst_hostprogram.moc"
