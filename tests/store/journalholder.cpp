// A second console on the same games file, for the tests that need another
// process: it holds the file until its standard input closes, or writes
// actions until it is killed.
//   journalholder hold FILE
//   journalholder write FILE
#include "store/sqlitejournal.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int hold(SqliteJournal &journal)
{
    GameState start;
    start.stage = GameState::Stage::Registration;
    start.players = {QStringLiteral("Held")};
    if (!journal.beginGame(start))
        return 1;
    std::printf("ready %lld\n", QCoreApplication::applicationPid());
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {}
    return 0;
}

// Every action is round i, banks i % 7 for player i % 3 and says so; the
// test checks that what the file holds after a kill adds up.
int write(SqliteJournal &journal)
{
    GameState s;
    s.stage = GameState::Stage::Gameplay;
    s.players = {QStringLiteral("Ada"), QStringLiteral("Bo"), QStringLiteral("Cy")};
    s.scores = {0, 0, 0};
    s.totalPlayers = 3;
    if (!journal.beginGame(s))
        return 1;
    std::printf("ready %lld\n", QCoreApplication::applicationPid());
    std::fflush(stdout);
    for (qint64 i = 1; i < 1000000; ++i) {
        const qsizetype seat = qsizetype(i % 3);
        s.roundCounter = i;
        s.currentPlayer = seat;
        s.currentName = s.players.at(seat);
        s.scores[seat] += i % 7;
        JournalEvent pass;
        pass.kind = JournalEvent::Kind::Pass;
        pass.player = s.currentName;
        pass.points = i % 7;
        pass.total = s.scores.at(seat);
        if (!journal.commitOutcome(s, pass))
            return 1;
        std::printf("c %lld\n", i);
        std::fflush(stdout);
        if (!journal.endAction())
            return 1;
        std::printf("e %lld\n", i);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    SqliteJournal journal;
    if (!journal.open(args.at(2))) {
        std::fprintf(stderr, "%s\n", qPrintable(journal.lastError()));
        return 1;
    }
    return args.at(1) == QLatin1StringView("hold") ? hold(journal) : write(journal);
}
