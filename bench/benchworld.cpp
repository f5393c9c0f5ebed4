#include "benchworld.h"

BenchWorld::BenchWorld(const ChatGenerator::Chat &chat)
    : host(link, {})
    , reader(host, dir.filePath(QStringLiteral("temp.tmp")))
    , random([] { return 0.0; })
    , game(host, reader, random, window)
{
    host.openLink();
    link.setChatText(chat.bytes);
    game.state().playername = chat.playername;
    game.state().marker = chat.marker;
}

void BenchWorld::resetChoice()
{
    game.state().playerchoice = Choice::None;
}
