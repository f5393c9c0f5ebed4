// The PIGS button: read the current player's choice and play it.
#include "game.h"

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "gamedisplay.h"
#include "gametexts.h"

namespace {

// The index of the marker line, 0 when there is none. The marker is looked
// for as bytes of the chat text. With the host's own public prefix ("Name: ")
// known, only the host's public lines count: anyone in the room can repeat
// the marker's text, publicly or by ESP, and would otherwise cancel the
// choice the player has made. Without it, any line counts. The last such line
// is the marker line, unless the host has since left the name of the prefix:
// whoever takes the name next can say lines under it too, but only after the
// host's own, so then the first is.
qsizetype findMarkerLine(const LineList &lines, const std::optional<QByteArray> &marker, const QByteArray &hostPrefix,
                         bool nameLeft)
{
    if (lines.isEmpty() || !marker)
        return 0;
    auto hostSaid = [&](qsizetype line) { return hostPrefix.isEmpty() || lines.bytesAt(line).startsWith(hostPrefix); };
    if (marker->isEmpty()) {
        for (qsizetype line = lines.size() - 1; line >= 0; --line) {
            if (hostSaid(line))
                return line;
        }
        return 0;
    }
    // An occurrence that is not wholly inside a kept line is passed over.
    auto isMarkerLine = [&](qsizetype at, qsizetype line) {
        return line >= 0 && lines.lineAtOffset(at + marker->size() - 1) == line && hostSaid(line);
    };
    const QByteArrayView text(lines.bytes());
    if (nameLeft && !hostPrefix.isEmpty()) {
        for (qsizetype at = text.indexOf(*marker); at >= 0; at = text.indexOf(*marker, at + 1)) {
            if (const qsizetype line = lines.lineAtOffset(at); isMarkerLine(at, line))
                return line;
        }
        return 0;
    }
    // Searching the whole buffer backwards finds the last line in one pass.
    for (qsizetype from = text.size();;) {
        const qsizetype at = text.lastIndexOf(*marker, from);
        if (at < 0)
            return 0;
        if (const qsizetype line = lines.lineAtOffset(at); isMarkerLine(at, line))
            return line;
        if (at == 0)
            return 0;
        from = at - 1;
    }
}

} // namespace

void Game::playStep()
{
    m_state.fixShown = true;
    m_window.fixesInReach();
    readPlayerChoice();
    switch (m_state.choice) {
    case Choice::None:
        m_state.playState = PlayState::NoChoiceYet;
        sendCardAndMoveOn();
        break;
    case Choice::Roll:
        m_state.playState = PlayState::Rolled;
        // Two tests, not one choice: with neither option selected the press
        // ends here.
        if (m_state.odds == GameState::Odds::Normal)
            throwNormalOdds();
        if (m_state.odds == GameState::Odds::Easy)
            throwEasyOdds();
        break;
    case Choice::Pass:
        bankRoll();
        break;
    }
    if (m_plainWords)
        answerQuestions();
}

void Game::readPlayerChoice()
{
    static const QByteArray passTag = Cp1252::encode(GameTexts::kPassTag);
    static const QByteArray rollTag = Cp1252::encode(GameTexts::kRollTag);
    m_reader.readChatLog();
    const LineList &lines = m_reader.lines();
    if (m_plainWords)
        m_words.noteFetch(lines, !m_registrationClosed);
    // The lines are read as the bytes they came in: a name the code page
    // cannot hold sent none of them.
    const std::optional<QByteArray> name = Cp1252::encodeExactly(m_state.currentName);
    if (!name)
        return;
    const qsizetype count = lines.size();
    // The prefix is the host's name when it said the marker, not its name
    // now: after a rename of the host in between, the marker line would go
    // unfound, every earlier choice of the player would count, and whoever
    // held the host's new name before could have said the marker under it.
    // Only a marker the game did not say, or said unknown to the backend,
    // falls back to the name now.
    const QByteArray own = m_markerSaidAs.isEmpty() ? m_chat.ownAvatar() : m_markerSaidAs;
    const QByteArray hostPrefix = own.isEmpty() ? QByteArray() : own + ": ";
    const qsizetype start = findMarkerLine(lines, Cp1252::encodeExactly(m_state.marker), hostPrefix, m_markerNameLeft);
    for (qsizetype i = start; i < count; ++i) {
        const auto esp = EspBytes::parse(lines.bytesAt(i));
        if (!esp || !esp->sender || *esp->sender != *name)
            continue;
        std::optional<Choice> choice;
        bool inWords = false;
        if (esp->trimmed.contains(passTag)) {
            choice = Choice::Pass;
        } else if (esp->trimmed.contains(rollTag)) {
            choice = Choice::Roll;
        } else if (m_plainWords) {
            const std::optional<PlainWords::Word> word = PlainWords::wordOf(*esp);
            if (word == PlainWords::Word::Roll || word == PlainWords::Word::Pass) {
                choice = word == PlainWords::Word::Pass ? Choice::Pass : Choice::Roll;
                inWords = true;
            }
        }
        if (!choice)
            continue;
        m_state.choice = *choice;
        if (m_plainWords)
            m_words.noteChoice(m_state.currentName, inWords);
    }
}
