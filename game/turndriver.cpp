// The PIGS button: read the current player's choice and play it.
#include "game.h"

#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/pigshost.h"
#include "chatlink/textline.h"
#include "gametexts.h"
#include "gamewindow.h"

namespace {

// The index of the last marker line, 0 when there is none. The marker is
// looked for as bytes of the chat text. With the host's own public prefix
// ("Name: ") known, only the host's public lines count: anyone in the room
// can repeat the marker's text, publicly or by ESP, and would otherwise
// cancel the choice the player has made. Without it, any line counts.
qsizetype lastMarkerLine(const LineList &lines, const std::optional<QByteArray> &marker,
                         const QByteArray &hostPrefix)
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
    // Searching the whole buffer backwards finds the last line in one pass; an
    // occurrence that is not wholly inside a kept line is passed over.
    const QByteArrayView text(lines.bytes());
    for (qsizetype from = text.size();;) {
        const qsizetype at = text.lastIndexOf(*marker, from);
        if (at < 0)
            return 0;
        const qsizetype line = lines.lineAtOffset(at);
        if (line >= 0 && lines.lineAtOffset(at + marker->size() - 1) == line && hostSaid(line))
            return line;
        if (at == 0)
            return 0;
        from = at - 1;
    }
}

} // namespace

void Game::playStep()
{
    m_window.showFixButton();
    readPlayerChoice();
    switch (m_state.playerchoice) {
    case Choice::None:
        m_state.playstate = PlayState::NoChoiceYet;
        sendCardAndMoveOn();
        break;
    case Choice::Roll:
        m_state.playstate = PlayState::Rolled;
        // Two tests, not one choice: with neither option selected the press
        // ends here.
        if (m_window.normalSelected())
            throwNormalOdds();
        if (m_window.easySelected())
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
    const std::optional<QByteArray> name = Cp1252::encodeExactly(m_state.playername);
    if (!name)
        return;
    const qsizetype count = lines.size();
    const QByteArray own = m_host.ownAvatar();
    const QByteArray hostPrefix = own.isEmpty() ? QByteArray() : own + ": ";
    for (qsizetype i = lastMarkerLine(lines, Cp1252::encodeExactly(m_state.marker), hostPrefix); i < count; ++i) {
        const auto esp = EspBytes::parse(lines.bytesAt(i));
        if (!esp || !esp->sender || *esp->sender != *name)
            continue;
        if (esp->trimmed.contains(passTag) || esp->trimmed.contains(rollTag)) {
            m_state.playerchoice = esp->trimmed.contains(passTag) ? Choice::Pass : Choice::Roll;
            if (m_plainWords)
                m_words.noteChoice(m_state.playername, false);
        } else if (m_plainWords) {
            const std::optional<PlainWords::Word> word = PlainWords::wordOf(*esp);
            if (word == PlainWords::Word::Roll || word == PlainWords::Word::Pass) {
                m_state.playerchoice = word == PlainWords::Word::Pass ? Choice::Pass : Choice::Roll;
                m_words.noteChoice(m_state.playername, true);
            }
        }
    }
}
