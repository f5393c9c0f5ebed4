/*
 * Drives a game through its chat link: players' ESPs go in as chat lines, throws as scripted
 * draws, and what the game says is gathered per press.
 */
#include "testworld.h"

#include "game/gametexts.h"

// window is declared before game, so it is already built when game takes it.
TestWorld::TestWorld(ChatLink::Waiter waiter)
    : ChatWorld(std::move(waiter))
    , game(chat, reader, random, window)
{
    window.sendsSoFar = [this] { return link.sends().size(); };
}

void TestWorld::startWith(const QStringList &players, bool easyOdds)
{
    for (const QString &p : players)
        link.appendChatLine(esp(p, GameTexts::kRegistrationTag.toString()));
    // Registrations are read from the chat before closing, and the odds are set before the game
    // starts.
    game.takeRegistrations();
    game.closeRegistration();
    game.state().odds = easyOdds ? GameState::Odds::Easy : GameState::Odds::Normal;
    game.startGame();
    link.clearCalls();
    waits.clear();
}

QString TestWorld::markerSaid(qint64 round, const QString &name)
{
    return u"SAY " % Game::markerLine(round, name);
}

namespace {

QString pressLine(qsizetype index)
{
    return u"-- press " % QString::number(index + 1);
}

} // namespace

QStringList TestWorld::play(const QList<Press> &presses)
{
    QStringList heard;
    for (qsizetype i = 0; i < presses.size(); ++i) {
        const Press &press = presses.at(i);
        if (!press.sender.isEmpty())
            link.appendChatLine(esp(press.sender, press.message));
        // Queued before playStep(), which draws from them.
        if (press.pigOne >= 0)
            random.appendEasyThrow(press.pigOne, press.pigTwo);
        game.playStep();
        heard.append(pressLine(i));
        heard.append(echoSaid());
    }
    return heard;
}

QStringList TestWorld::heardIn(const QList<Press> &presses)
{
    QStringList heard;
    for (qsizetype i = 0; i < presses.size(); ++i) {
        // The same heading as in play(), counted from 1, so a difference shows at its press.
        heard.append(pressLine(i));
        heard.append(presses.at(i).said);
    }
    return heard;
}
