// The PIGS button: read the current player's choice and play it.
#include "game.h"

#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "gametexts.h"
#include "gamewindow.h"

namespace {

// The index of the last line that holds the marker, 0 when none does. The
// marker is looked for as bytes of the chat text.
qsizetype lastMarkerLine(const LineList &lines, const std::optional<QByteArray> &marker)
{
    if (lines.isEmpty() || !marker)
        return 0;
    if (marker->isEmpty())
        return lines.size() - 1;
    // Searching the whole buffer backwards finds the last line in one pass; an
    // occurrence that is not wholly inside a kept line is passed over.
    const QByteArrayView text(lines.bytes());
    for (qsizetype from = text.size();;) {
        const qsizetype at = text.lastIndexOf(*marker, from);
        if (at < 0)
            return 0;
        const qsizetype line = lines.lineAtOffset(at);
        if (line >= 0 && lines.lineAtOffset(at + marker->size() - 1) == line)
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
}

void Game::readPlayerChoice()
{
    static const QByteArray passTag = Cp1252::encode(GameTexts::kPassTag);
    static const QByteArray rollTag = Cp1252::encode(GameTexts::kRollTag);
    m_reader.readChatLog();
    const LineList &lines = m_reader.lines();
    // The lines are read as the bytes they came in: a name the code page
    // cannot hold sent none of them.
    const std::optional<QByteArray> name = Cp1252::encodeExactly(m_state.playername);
    if (!name)
        return;
    const qsizetype count = lines.size();
    for (qsizetype i = lastMarkerLine(lines, Cp1252::encodeExactly(m_state.marker)); i < count; ++i) {
        const auto esp = EspBytes::parse(lines.bytesAt(i));
        if (!esp || !esp->sender || *esp->sender != *name)
            continue;
        if (esp->trimmed.contains(passTag))
            m_state.playerchoice = Choice::Pass;
        else if (esp->trimmed.contains(rollTag))
            m_state.playerchoice = Choice::Roll;
    }
}
