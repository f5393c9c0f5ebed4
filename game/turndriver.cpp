// The PIGS button: read the current player's choice and play it.
#include "game.h"

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "gamedisplay.h"
#include "gametexts.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstring>

#include <string.h> // memrchr

namespace {

// The byte of needle a chat text holds least often, as an index into it: a
// byte outside ASCII where there is one, since chatter is mostly ASCII. The
// searches below run a library scan for it, which passes over the text many
// times faster than a search for the whole needle.
qsizetype rareByteAt(QByteArrayView needle)
{
    for (qsizetype i = 0; i < needle.size(); ++i) {
        if (static_cast<unsigned char>(needle[i]) >= 0x80)
            return i;
    }
    return 0;
}

// Where needle next stands in text at or after from; -1 for nowhere.
qsizetype nextIndexOf(QByteArrayView text, QByteArrayView needle, qsizetype from)
{
    const qsizetype k = rareByteAt(needle);
    const char rare = needle[k];
    const char *s = text.data();
    for (qsizetype at = from + k; at + needle.size() - k <= text.size();) {
        const void *hit = std::memchr(s + at, rare, size_t(text.size() - at));
        if (!hit)
            return -1;
        const qsizetype p = static_cast<const char *>(hit) - s;
        if (p + needle.size() - k > text.size())
            return -1;
        if (std::memcmp(s + p - k, needle.data(), size_t(needle.size())) == 0)
            return p - k;
        at = p + 1;
    }
    return -1;
}

// Where needle last begins in text before end; -1 for nowhere.
qsizetype lastIndexOfBefore(QByteArrayView text, QByteArrayView needle, qsizetype end)
{
    const qsizetype k = rareByteAt(needle);
    const unsigned char rare = static_cast<unsigned char>(needle[k]);
    const char *s = text.data();
    // Candidates for the rare byte lie in [k, limit).
    for (qsizetype limit = std::min(end, text.size() - needle.size() + 1) + k; limit > k;) {
        const void *hit = ::memrchr(s + k, rare, size_t(limit - k));
        if (!hit)
            return -1;
        const qsizetype p = static_cast<const char *>(hit) - s;
        if (std::memcmp(s + p - k, needle.data(), size_t(needle.size())) == 0)
            return p - k;
        limit = p;
    }
    return -1;
}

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
        for (qsizetype at = nextIndexOf(text, *marker, 0); at >= 0; at = nextIndexOf(text, *marker, at + 1)) {
            if (const qsizetype line = lines.lineAtOffset(at); isMarkerLine(at, line))
                return line;
        }
        return 0;
    }
    // Backwards from the end, so the usual press, whose marker is among the
    // last lines, reads only those; after a flood the transcript keeps the
    // marker among its first lines, and the scan for the rare byte passes
    // over the rest at the speed of memory.
    for (qsizetype end = text.size(); end > 0;) {
        const qsizetype at = lastIndexOfBefore(text, *marker, end);
        if (at < 0)
            return 0;
        if (const qsizetype line = lines.lineAtOffset(at); isMarkerLine(at, line))
            return line;
        end = at;
    }
    return 0;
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

std::optional<Game::ChoiceHeard> Game::choiceIn(const EspBytes &esp, bool plainWords)
{
    static const QByteArray passTag = Cp1252::encode(GameTexts::kPassTag);
    static const QByteArray rollTag = Cp1252::encode(GameTexts::kRollTag);
    // The tags count anywhere in the line, the words only as the whole
    // message.
    if (esp.trimmed.contains(passTag))
        return ChoiceHeard{Choice::Pass, false};
    if (esp.trimmed.contains(rollTag))
        return ChoiceHeard{Choice::Roll, false};
    if (plainWords) {
        const std::optional<PlainWords::Word> word = PlainWords::wordOf(esp);
        if (word == PlainWords::Word::Roll || word == PlainWords::Word::Pass)
            return ChoiceHeard{word == PlainWords::Word::Pass ? Choice::Pass : Choice::Roll, true};
    }
    return std::nullopt;
}

void Game::readPlayerChoice()
{
    static const QByteArray passTag = Cp1252::encode(GameTexts::kPassTag);
    static const QByteArray rollTag = Cp1252::encode(GameTexts::kRollTag);
    m_reader.readChatLog();
    const auto done = qScopeGuard([this] { m_reader.doneReading(); });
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
    auto readLine = [&](QByteArrayView line) {
        const auto esp = EspBytes::parse(line);
        if (!esp || !esp->sender || *esp->sender != *name)
            return;
        const std::optional<ChoiceHeard> heard = choiceIn(*esp, m_plainWords);
        if (!heard)
            return;
        m_state.choice = heard->choice;
        if (m_plainWords)
            m_words.noteChoice(m_state.currentName, heard->inWords);
    };
    if (m_plainWords || start >= count) {
        for (qsizetype i = start; i < count; ++i)
            readLine(lines.bytesAt(i));
        return;
    }
    // Without words only a line holding a tag can choose: after a flood the
    // marker stands among the first lines, and looking at the tags alone
    // spares a look at every line of chatter after it.
    const QByteArrayView text(lines.bytes());
    const qsizetype from = lines.bytesAt(start).data() - text.data();
    // Both tags in the order they stand, each line once. They begin with
    // the same rare byte, so one scan for it finds both.
    const bool oneScan = rareByteAt(passTag) == 0 && rareByteAt(rollTag) == 0 && passTag[0] == rollTag[0];
    qsizetype nextPass = -1, nextRoll = -1;
    if (!oneScan) {
        nextPass = nextIndexOf(text, passTag, from);
        nextRoll = nextIndexOf(text, rollTag, from);
    }
    const char *s = text.data();
    for (qsizetype at = from;;) {
        if (oneScan) {
            const void *hit = std::memchr(s + at, passTag[0], size_t(text.size() - at));
            if (!hit)
                break;
            at = static_cast<const char *>(hit) - s;
            const QByteArrayView rest = text.sliced(at);
            if (!rest.startsWith(passTag) && !rest.startsWith(rollTag)) {
                ++at;
                continue;
            }
        } else {
            if (nextPass < 0 && nextRoll < 0)
                break;
            if (nextRoll < 0 || (nextPass >= 0 && nextPass < nextRoll)) {
                at = nextPass;
                nextPass = nextIndexOf(text, passTag, at + 1);
            } else {
                at = nextRoll;
                nextRoll = nextIndexOf(text, rollTag, at + 1);
            }
        }
        // Read once, however many tags it holds: the next look starts at
        // its end.
        const QByteArrayView line = lines.lineAround(at);
        readLine(line);
        at = line.data() - s + line.size();
        if (!oneScan) {
            while (nextPass >= 0 && nextPass < at)
                nextPass = nextIndexOf(text, passTag, nextPass + 1);
            while (nextRoll >= 0 && nextRoll < at)
                nextRoll = nextIndexOf(text, rollTag, nextRoll + 1);
        }
    }
}
