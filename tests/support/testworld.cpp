#include "testworld.h"

#include "game/gametexts.h"

TestWorld::TestWorld()
    : host(link, [this](int ms) { waits.append(ms); })
    , reader(host, dir.filePath(QStringLiteral("temp.tmp")))
    , game(host, reader, random, window)
{
    host.openLink();
}

void TestWorld::startWith(const QStringList &players, bool easyOdds)
{
    for (const QString &p : players)
        link.appendChatLine(esp(p, GameTexts::kRegistrationTag.toString()));
    game.REGSbutton();
    game.closeRegistration();
    window.easy = easyOdds;
    window.normal = !easyOdds;
    game.startGame();
    link.clearCalls();
    waits.clear();
}

void TestWorld::scriptEasyThrow(int pigOne, int pigTwo)
{
    random.append({(pigOne + 0.5) / 6.0, (pigTwo + 0.5) / 6.0});
}

QString TestWorld::esp(const QString &sender, const QString &message)
{
    return u"ESP from " % sender % u": " % message;
}
