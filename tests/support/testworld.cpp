#include "testworld.h"

#include "game/gametexts.h"

TestWorld::TestWorld()
    : game(chat, reader, random, window)
{
    window.sendsSoFar = [this] { return link.sends().size(); };
}

void TestWorld::startWith(const QStringList &players, bool easyOdds)
{
    for (const QString &p : players)
        link.appendChatLine(esp(p, GameTexts::kRegistrationTag.toString()));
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
