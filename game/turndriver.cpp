// The PIGS button: read the current player's choice and play it.
#include "game.h"

#include "chatlink/bytesearch.h"
#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/linewatch.h"
#include "chatlink/textline.h"
#include "gamedisplay.h"
#include "gametexts.h"

#include <QScopeGuard>

namespace {

// Whether the host said the line, as far as the prefix tells.
bool hostSaid(QByteArrayView line, const QByteArray &hostPrefix)
{
    return hostPrefix.isEmpty() || line.startsWith(hostPrefix);
}

// Whether a kept line is a marker line, by the rule below.
bool isMarkerLine(QByteArrayView line, const QByteArray &marker, const QByteArray &hostPrefix)
{
    return hostSaid(line, hostPrefix) && line.contains(marker);
}

// The marker line, a null view when there is none. The marker is looked
// for as bytes of the chat text. With the host's own public prefix ("Name: ")
// known, only the host's public lines count: anyone in the room can repeat
// the marker's text, publicly or by ESP, and would otherwise cancel the
// choice the player has made. Without it, any line counts. The last such line
// is the marker line, unless the host has since left the name of the prefix:
// whoever takes the name next can say lines under it too, but only after the
// host's own, so then the first is.
QByteArrayView findMarkerLine(const LineList &lines, const std::optional<QByteArray> &marker,
                              const QByteArray &hostPrefix, bool nameLeft, qsizetype before = -1)
{
    if (!marker)
        return {};
    if (marker->isEmpty()) {
        for (qsizetype line = lines.size() - 1; line >= 0; --line) {
            if (hostSaid(lines.bytesAt(line), hostPrefix))
                return lines.bytesAt(line);
        }
        return {};
    }
    // An occurrence that is not wholly inside a kept line is passed over.
    auto markerLine = [&](qsizetype at) {
        const QByteArrayView line = lines.keptLineHolding(at, marker->size());
        return !line.isNull() && hostSaid(line, hostPrefix) ? line : QByteArrayView();
    };
    const QByteArrayView text(lines.bytes());
    if (nameLeft && !hostPrefix.isEmpty()) {
        for (qsizetype at = ByteSearch::indexOf(text, *marker, 0); at >= 0;
             at = ByteSearch::indexOf(text, *marker, at + 1)) {
            if (const QByteArrayView line = markerLine(at); !line.isNull())
                return line;
        }
        return {};
    }
    // Backwards from the end, so the usual press, whose marker is among the
    // last lines, reads only those; after a flood the transcript keeps the
    // marker among its first lines, and the scan for the rare byte passes
    // over the rest at the speed of memory.
    for (qsizetype end = before < 0 ? text.size() : before; end > 0;) {
        const qsizetype at = ByteSearch::lastIndexOf(text, *marker, end);
        if (at < 0)
            return {};
        if (const QByteArrayView line = markerLine(at); !line.isNull())
            return line;
        end = at;
    }
    return {};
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
    // The tags count anywhere in the line, the words only as the whole
    // message.
    if (esp.trimmed.contains(RoomTexts::passTagBytes()))
        return ChoiceHeard{Choice::Pass, false};
    if (esp.trimmed.contains(RoomTexts::rollTagBytes()))
        return ChoiceHeard{Choice::Roll, false};
    if (plainWords) {
        const std::optional<PlainWords::Word> word = PlainWords::wordOf(esp);
        if (word == PlainWords::Word::Roll || word == PlainWords::Word::Pass)
            return ChoiceHeard{word == PlainWords::Word::Pass ? Choice::Pass : Choice::Roll, true};
    }
    return std::nullopt;
}

std::optional<Game::ChoiceHeard> Game::choiceOf(QByteArrayView line, const QByteArray &name) const
{
    const auto esp = EspBytes::parse(line);
    if (!esp || !esp->sender || *esp->sender != name)
        return std::nullopt;
    return choiceIn(*esp, m_plainWords);
}

void Game::readPlayerChoice()
{
    // The lines are read as the bytes they came in: a name the code page
    // cannot hold sent none of them.
    const std::optional<QByteArray> name = Cp1252::encodeExactly(m_state.currentName);
    const std::optional<QByteArray> marker = Cp1252::encodeExactly(m_state.marker);
    // The prefix is the host's name when it said the marker, not its name
    // now: after a rename of the host in between, the marker line would go
    // unfound, every earlier choice of the player would count, and whoever
    // held the host's new name before could have said the marker under it.
    // Only a marker the game did not say, or said unknown to the backend,
    // falls back to the name now.
    auto hostPrefix = [this] {
        const QByteArray own = m_markerSaidAs.isEmpty() ? m_chat.ownAvatar() : m_markerSaidAs;
        return own.isEmpty() ? QByteArray() : own + ": ";
    };
    // The step before in this turn said the lines that end in the marker
    // while the player could answer them: a choice sent after the press
    // read the chat text and before the marker went out answers the marker,
    // and counts as one sent after it. Only where that step's marker line
    // still stands in the text, before the marker line, under the same name.
    std::optional<QByteArray> previous;
    if (m_previousMarker && m_previousSaidAs == m_markerSaidAs && !m_markerNameLeft)
        previous = Cp1252::encodeExactly(*m_previousMarker);
    if (previous && previous->isEmpty())
        previous.reset();
    if (m_plainWords || !name || (marker && marker->isEmpty())) {
        m_reader.readChatLog();
        const auto done = qScopeGuard([this] { m_reader.doneReading(); });
        const LineList &lines = m_reader.lines();
        if (m_plainWords)
            m_words.noteFetch(lines, m_state.registrationOpen());
        if (!name)
            return;
        const QByteArray prefix = hostPrefix();
        auto offsetOf = [&](QByteArrayView line) { return line.data() - lines.bytes().data(); };
        QByteArrayView from = findMarkerLine(lines, marker, prefix, m_markerNameLeft);
        if (!from.isNull() && previous) {
            if (const QByteArrayView line = findMarkerLine(lines, previous, prefix, false, offsetOf(from));
                !line.isNull())
                from = line;
        }
        for (qsizetype i = from.isNull() ? 0 : lines.lineAtOffset(offsetOf(from)); i < lines.size(); ++i) {
            const std::optional<ChoiceHeard> heard = choiceOf(lines.bytesAt(i), *name);
            if (!heard)
                continue;
            m_state.choice = heard->choice;
            if (m_plainWords)
                noteWords(m_state.currentName, heard->inWords);
        }
        return;
    }
    // Without words only a line holding a tag can choose, and the last one
    // at or after the marker line does. The reader hands over the lines
    // holding a tag or the marker from the last back, while it checks the
    // text, so that the look ends at the last line that tells: after a
    // flood the marker stands among the first lines, and the text is then
    // not crossed again for it.
    class ChoiceWatch : public LineWatch
    {
    public:
        ChoiceWatch(const Game &game, const QByteArray &name, const std::optional<QByteArray> &marker,
                    const std::optional<QByteArray> &previous, std::function<QByteArray()> hostPrefix, bool nameLeft)
            : m_game(game)
            , m_name(name)
            , m_marker(marker)
            , m_previous(previous)
            , m_hostPrefix(std::move(hostPrefix))
            , m_nameLeft(nameLeft)
        {}
        QList<Needle> needles() override
        {
            m_choice.reset();
            m_markerAfter = false;
            m_pastMarker = false;
            m_previousSeen = false;
            // Asked once the text has come: the host's name may have changed
            // with it.
            m_prefix = m_hostPrefix();
            m_firstMarker = m_nameLeft && !m_prefix.isEmpty();
            const QByteArray esp = EspBytes::kPrefix.toByteArray();
            QList<Needle> n{{RoomTexts::passTagBytes(), esp}, {RoomTexts::rollTagBytes(), esp}};
            if (m_marker)
                n.append({*m_marker, m_prefix});
            if (m_marker && m_previous && !m_firstMarker)
                n.append({*m_previous, m_prefix});
            return n;
        }
        bool seen(QByteArrayView line) override
        {
            const bool marker = m_marker && isMarkerLine(line, *m_marker, m_prefix);
            if (m_pastMarker) {
                // Between the marker line and the step before's: the last
                // choice counts once that step's marker line stands before
                // it.
                if (!m_choice) {
                    if (const std::optional<ChoiceHeard> heard = m_game.choiceOf(line, m_name))
                        m_choice = heard->choice;
                }
                if (isMarkerLine(line, *m_previous, m_prefix)) {
                    m_previousSeen = true;
                    return false;
                }
                return true;
            }
            if (!m_choice) {
                if (const std::optional<ChoiceHeard> heard = m_game.choiceOf(line, m_name)) {
                    // The last line that chose. The last marker line is this
                    // one or one before it, and so is the first when this is
                    // one: the choice counts. The first marker line may
                    // otherwise still come before it, or after it.
                    m_choice = heard->choice;
                    if (!m_firstMarker || marker) {
                        m_markerAfter = false;
                        return false;
                    }
                    return true;
                }
                // The last marker line, with no choice after it.
                if (marker && !m_firstMarker) {
                    m_pastMarker = m_previous.has_value();
                    return m_pastMarker;
                }
                m_markerAfter = m_markerAfter || marker;
                return true;
            }
            // A first marker line before the choice: it counts. Without one,
            // it counts when there is no marker line at all.
            if (marker) {
                m_markerAfter = false;
                return false;
            }
            return true;
        }
        // The choice heard, once the look is over.
        std::optional<Choice> choice() const
        {
            if (m_pastMarker)
                return m_previousSeen ? m_choice : std::nullopt;
            return m_choice && !m_markerAfter ? m_choice : std::nullopt;
        }

    private:
        const Game &m_game;
        const QByteArray &m_name;
        const std::optional<QByteArray> &m_marker;
        const std::optional<QByteArray> &m_previous;
        std::function<QByteArray()> m_hostPrefix;
        const bool m_nameLeft;
        QByteArray m_prefix;
        // The marker line is the first one, not the last.
        bool m_firstMarker = false;
        std::optional<Choice> m_choice;
        bool m_markerAfter = false;
        // Past the marker line, looking for the step before's.
        bool m_pastMarker = false;
        bool m_previousSeen = false;
    } watch(*this, *name, marker, previous, hostPrefix, m_markerNameLeft);
    m_reader.readChatLog(&watch);
    m_reader.doneReading();
    if (const std::optional<Choice> choice = watch.choice())
        m_state.choice = *choice;
}
