/*
 * Wires a whole game to a simulated room for the tests: options and a random source go in, the
 * game plays over the chat link, and tests read the result from the room's transcript.
 */
#include "roomworld.h"

// The game's initialiser dereferences the member random, which was filled from randomSource just
// before it.
RoomWorld::RoomWorld(RoomOptions options, std::unique_ptr<RandomSource> randomSource)
    : room(std::move(options))
    , chat(room, [](int) {})
    , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
    , random(std::move(randomSource))
    , window()
    , game(chat, reader, *random, window)
{
    chat.openLink();
}

RoomOptions RoomWorld::options(const QStringList &players, quint64 seed, const QString &person)
{
    RoomOptions o;
    o.players = players;
    o.seed = seed;
    o.person = person;
    return o;
}

std::unique_ptr<RandomSource> RoomWorld::steppingClock()
{
    // The readings run 1.25, 2.5, 3.75 and so on, starting over for each new source.
    return std::make_unique<TimeSeededRandom>([t = 0.0]() mutable { return t += 1.25; });
}

void RoomWorld::startGame(bool easy)
{
    game.takeRegistrations();
    game.closeRegistration();
    game.state().odds = easy ? GameState::Odds::Easy : GameState::Odds::Normal;
    game.startGame();
}

QStringList RoomWorld::hostSaid() const
{
    const QString prefix = room.options().hostName % u": ";
    QStringList out;
    for (const QString &line : lines()) {
        if (line.startsWith(prefix))
            out.append(line.sliced(prefix.size()));
    }
    return out;
}
