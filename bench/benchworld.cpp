/*
 * Opens the link, loads the generated text into it, then sets the game's state to that text's
 * turn; clearing the choice lets one world be pressed again.
 */
#include "benchworld.h"

BenchWorld::BenchWorld(const ChatGenerator::Chat &generated)
    : chat(link, {})
    , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
    , random([] { return 0.0; })
    , game(chat, reader, random, window)
{
    chat.openLink();
    link.setChatText(generated.bytes);
    game.state().odds = GameState::Odds::Easy;
    game.state().currentName = generated.currentName;
    game.state().marker = generated.marker;
}

void BenchWorld::resetChoice()
{
    game.state().choice = Choice::None;
}
