// What a player card reads from the host: card messages, round markers and
// registration confirmations, as Windows-1252 text. The card takes only what
// the console writes, so whatever it accepts the console's own writer must
// give back exactly.
#include "fuzzcheck.h"

#include "card/cardtexts.h"
#include "chatlink/cp1252.h"
#include "game/game.h"
#include "game/gametexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = Cp1252::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    if (const auto card = CardTexts::parseCardMessage(text)) {
        FUZZ_CHECK(card->pigOne >= 0 && card->pigOne <= 5 && card->pigTwo >= 0 && card->pigTwo <= 5);
        FUZZ_CHECK(card->playstate >= 0 && card->playstate <= 3);
        FUZZ_CHECK(Game::cardMessage(QString::number(card->pigOne), QString::number(card->pigTwo),
                                     QString::number(card->playstate),
                                     card->score ? QString::number(*card->score) : QString())
                   == text);
    }
    if (const auto marker = CardTexts::parseMarker(text)) {
        FUZZ_CHECK(marker->round >= 1);
        FUZZ_CHECK(Game::markerLine(marker->round, marker->player) == text);
    }
    if (const auto name = CardTexts::parseConfirmation(text))
        FUZZ_CHECK(GameTexts::kConfirmation % *name == text);

    // And the other way: what the console writes, the card reads back.
    if (size >= 4) {
        const int one = data[0] % 6, two = data[1] % 6, state = data[2] % 4;
        const qint64 score = qint64(data[3]) - 128;
        const auto card = CardTexts::parseCardMessage(Game::cardMessage(
            QString::number(one), QString::number(two), QString::number(state), QString::number(score)));
        FUZZ_CHECK(card && card->pigOne == one && card->pigTwo == two && card->playstate == state
                   && card->score == score);
        const auto marker = CardTexts::parseMarker(Game::markerLine(1 + data[3], text));
        FUZZ_CHECK(marker && marker->round == 1 + data[3] && marker->player == text);
        FUZZ_CHECK(CardTexts::parseConfirmation(QString(GameTexts::kConfirmation % text)) == text);
    }
    return 0;
}
