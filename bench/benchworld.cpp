#include "benchworld.h"

BenchWorld::BenchWorld(const ChatGenerator::Chat &text)
    : chat(link, {})
    , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
    , random([] { return 0.0; })
    , game(chat, reader, random, window)
{
    chat.openLink();
    link.setChatText(text.bytes);
    game.state().playername = text.playername;
    game.state().marker = text.marker;
}

void BenchWorld::resetChoice()
{
    game.state().playerchoice = Choice::None;
}
