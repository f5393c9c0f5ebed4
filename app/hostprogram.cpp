#include "hostprogram.h"

#include "windowplacement.h"

#include "console/consolewindow.h"
#include "console/inputblocker.h"
#include "gamenight/gamehosttable.h"
#include "store/journalopener.h"
#include "store/sqlitejournal.h"
#include "store/storeoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>

namespace {

// Waits for the window's first paint, then runs its task once the frame has
// gone out, and goes.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget &window, std::function<void()> then)
        : QObject(&window)
        , m_then(std::move(then))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                m_then();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
    bool m_painted = false;
};

// The scratch file holds the whole chat, private messages included: it goes
// in a folder of this console's own in the user's runtime folder, which
// nobody else may enter and which does not outlive the session.
std::unique_ptr<QTemporaryDir> makeScratchFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return nullptr;
    const QString ours = runtime + QStringLiteral("/hogtumble");
    QDir().mkdir(ours, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto folder = std::make_unique<QTemporaryDir>(ours + QStringLiteral("/console-XXXXXX"));
    return folder->isValid() ? std::move(folder) : nullptr;
}

QString scratchIn(const QTemporaryDir *folder)
{
    // The name stays the one the host knows.
    const QString name = QStringLiteral("temp.tmp");
    return folder ? folder->filePath(name) : name;
}

} // namespace

HostProgram::HostProgram(Wadapi &link, bool plainWords, ChatLink::Waiter waiter)
    : m_chat(
        link, waiter ? std::move(waiter) : [this](int milliseconds) { m_waiter.wait(milliseconds); })
    , m_scratchFolder(makeScratchFolder())
    , m_reader(m_chat, scratchIn(m_scratchFolder.get()))
    , m_plainWords(plainWords)
{
    // Door prizes can be drawn before the first throw seeds the generator; a
    // fixed start would name the same winner in every run.
    m_random.reseedFromTimeOfDay();
}

HostProgram::~HostProgram() = default;

void HostProgram::addOptions(QCommandLineParser &parser)
{
    parser.addOption({kPlainWordsOption,
                      QStringLiteral("Let players in any chat client play by private message to the host: "
                                     "register, roll and pass count as the card's presses, help and status "
                                     "are answered, and such players get their replies in words.")});
}

bool HostProgram::plainWordsRequested(const QCommandLineParser &parser)
{
    return parser.isSet(kPlainWordsOption);
}

QStringList HostProgram::openGames(const StoreOptions &options, const std::function<bool(const JournalGame &)> &ask)
{
    QStringList problems;
    JournalOpener::Opened opened = JournalOpener::open(options.path);
    m_journal = std::move(opened.journal);
    m_journal->setRoom(options.room);
    m_openProblem = opened.problem;
    if (!m_openProblem.isEmpty())
        problems.append(m_openProblem);
    if (std::optional<JournalGame> open = options.settleOpenGame(*m_journal, ask))
        m_resumeFrom = open->snapshot;
    else if (const QString error = m_journal->lastError(); !error.isEmpty())
        problems.append(error);
    return problems;
}

void HostProgram::openGamesSoon(const StoreOptions &options, std::function<bool(const JournalGame &)> ask,
                                std::function<void(const QString &)> problem)
{
    auto open = [this, options, ask = std::move(ask), problem = std::move(problem)] {
        // The question needs the program's input: the console stays out of
        // reach behind it all the same, as the question is modal.
        const auto askNow = [this, &ask](const JournalGame &game) {
            m_untilGamesOpen.reset();
            return ask && ask(game);
        };
        for (const QString &line : openGames(options, askNow)) {
            if (problem)
                problem(line);
        }
    };
    if (SqliteJournal::mayHoldUnendedGame(options.path))
        open();
    else
        m_openGamesLater = std::move(open);
}

bool HostProgram::start(QString *error)
{
    try {
        m_chat.openLink();
    } catch (const Wadapi::InitError &e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    m_window = std::make_unique<ConsoleWindow>(m_chat, m_reader, m_random);
    m_nightTable = std::make_unique<GameHostTable>(m_window->host());
    GameNight::Settings night = m_nightSettings;
    night.plainWords = m_plainWords;
    m_night = std::make_unique<GameNight>(*m_nightTable, NightTime::real(), night);
    m_nightTable->follow(*m_night);
    m_window->game().setPlainWords(m_plainWords);
    attachGames();
    m_window->recorder().setProblemHandler([this](const QString &problem) {
        if (m_onProblem)
            m_onProblem(problem);
        // Writing works again: the title goes back to what it said.
        m_window->setStoreStatus(problem.isEmpty() ? m_openProblem : problem);
    });
    // The console is the program: once it has closed its link, nothing the
    // program opened stays behind, and the event loop ends with status 0.
    QObject::connect(
        m_window.get(), &ConsoleWindow::closed, m_window.get(),
        [this] {
            for (const std::unique_ptr<QWidget> &companion : m_companions)
                companion->close();
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    // A press before the games file is open would play a step that is not
    // kept.
    if (m_openGamesLater)
        m_untilGamesOpen = std::make_unique<InputBlocker>();
    new FirstPaintWatch(*m_window, [this] {
        m_painted = true;
        if (std::function<void()> open = std::exchange(m_openGamesLater, {})) {
            // Closed already: nothing was played, nothing is to be kept.
            if (m_window->isVisible()) {
                open();
                attachGames();
            }
            m_untilGamesOpen.reset();
        }
        openWaiting();
    });
    m_window->show();
    return true;
}

void HostProgram::attachGames()
{
    m_window->recorder().setJournal(m_journal.get());
    if (m_resumeFrom) {
        m_window->restore(*std::exchange(m_resumeFrom, std::nullopt));
        // A game resumed in play: its turn clock starts now.
        m_night->actionEnded();
    }
    m_window->setStoreStatus(m_openProblem);
}

void HostProgram::openBeside(std::function<std::unique_ptr<QWidget>(ConsoleWindow &)> make)
{
    m_toOpen.push_back(std::move(make));
    if (m_painted)
        openWaiting();
}

void HostProgram::keepBeside(std::unique_ptr<QWidget> window)
{
    m_companions.push_back(std::move(window));
}

void HostProgram::openWaiting()
{
    // In the order asked for: each window finds those opened before it
    // already beside the console and stands beyond them.
    std::vector<std::function<std::unique_ptr<QWidget>(ConsoleWindow &)>> makers;
    makers.swap(m_toOpen);
    for (const auto &maker : makers) {
        // Closed already: nothing is to stand beside it any more.
        if (!m_window->isVisible())
            return;
        if (std::unique_ptr<QWidget> companion = maker(*m_window))
            m_companions.push_back(std::move(companion));
    }
    // The host's own window stays in sight of the host.
    WindowPlacement::keepConsoleAbove(*m_window, m_companions);
}
