#include "benchworld.h"

BenchWorld::BenchWorld(const ChatGenerator::Chat &chat)
    : chat(link, {})
    , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
    , random([] { return 0.0; })
    , game(chat, reader, random, window)
{
    chat.openLink();
    link.setChatText(chat.bytes);
    game.state().odds = GameState::Odds::Easy;
    game.state().currentName = chat.currentName;
    game.state().marker = chat.marker;
}

void BenchWorld::resetChoice()
{
    game.state().choice = Choice::None;
}
