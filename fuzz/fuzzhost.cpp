// A game night on the host as careless and hostile players make it: the
// input is cut at its NUL bytes into pieces. The first piece is the chat text
// when the host takes registrations; each later piece is an event, by its
// first byte:
//   'n' OLD \x01 NEW    a member of the room renames
//   'm' SENDER \x01 TEXT a private message to the host arrives
//   'g'                 REGS again, while registration is open
//   'c'                 registration closes and the game starts
//   's'                 Skip Current Turn
//   'x' K               the roster tools remove the player K picks
//   anything else       the room says these lines (registration open: a
//                       REGS follows; in play: a press of PIGS)
// Plain words are on for an input of odd length. Pieces after the 48th are
// left out.
#include "fuzzcheck.h"
#include "fuzzworld.h"

#include "chatlink/cp1252.h"
#include "game/gametexts.h"
#include "host/gamehost.h"

#include <algorithm>

namespace {

const QString kHost = QStringLiteral("HostHog");
constexpr qsizetype kMaxPieces = 48;

struct HostWorld
{
    HostWorld()
        : chat(link, {})
        , reader(chat, FuzzWorld::scratchPath())
        , random([this] { return clock += 1.25; })
        , host(chat, reader, random)
    {
        link.setOwnAvatar(Cp1252::encode(kHost));
        // Answers go at once, as the lines of the game do.
        chat.setScheduler([](int, const std::function<void()> &step) { step(); });
        chat.openLink();
    }

    // The room shows the host's sends since the last call, as its client
    // would.
    void echo() { echoHostSends(link, echoed, kHost); }
    // The sends since the call with this index.
    QList<RecordingWadapi::Call> sendsFrom(qsizetype from) const
    {
        QList<RecordingWadapi::Call> out;
        const auto &calls = link.calls();
        for (qsizetype i = from; i < calls.size(); ++i) {
            if (calls[i].name == u"DapiCommunicate")
                out.append(calls[i]);
        }
        return out;
    }

    RecordingWadapi link;
    ChatLink chat;
    ChatLogReader reader;
    double clock = 0.0;
    TimeSeededRandom random;
    GameHost host;
    qsizetype echoed = 0;
};

std::pair<QString, QString> twoTexts(QByteArrayView piece)
{
    const QByteArrayView rest = piece.sliced(1);
    const qsizetype split = rest.indexOf('\x01');
    if (split < 0)
        return {Cp1252::decode(rest), QString()};
    return {Cp1252::decode(rest.first(split)), Cp1252::decode(rest.sliced(split + 1))};
}

void checkState(const GameHost &host)
{
    const GameState &s = host.state();
    const QStringList &players = s.plyrlist();
    FUZZ_CHECK(s.totalPlayers == players.size());
    // Each name once: one nick can answer for one seat only.
    for (qsizetype i = 0; i < players.size(); ++i)
        FUZZ_CHECK(players.indexOf(players[i]) == i);
    FUZZ_CHECK(quint8(s.playState) <= 3);
    FUZZ_CHECK(s.rollTotal >= 0);
    if (s.stage != GameState::Stage::Gameplay)
        return;
    FUZZ_CHECK(s.scorelist().size() == players.size());
    for (qint64 score : s.scorelist())
        FUZZ_CHECK(score >= 0);
    // The turn is the seat's, under the name that seat goes by now.
    FUZZ_CHECK(s.plyrlist().value(s.currentPlayer) == s.currentName || s.currentPlayer >= players.size());
}

// A press plays the current seat's step: only that seat's total moves, by
// the roll it banks, and its card goes to that player.
void press(HostWorld &w)
{
    const GameState before = w.host.state();
    const qsizetype from = w.link.calls().size();
    w.host.playStep();
    const GameState &after = w.host.state();
    FUZZ_CHECK(after.scorelist().size() == before.scorelist().size());
    for (qsizetype i = 0; i < std::min(after.scorelist().size(), before.scorelist().size()); ++i) {
        const qint64 moved = after.scorelist()[i] - before.scorelist()[i];
        if (i == before.currentPlayer)
            FUZZ_CHECK(moved == 0 || moved == before.rollTotal);
        else
            FUZZ_CHECK(moved == 0);
    }
    const QString cardOpen = GameTexts::kCardOpen.toString();
    for (const RecordingWadapi::Call &c : w.sendsFrom(from)) {
        if (c.mode == 2 && c.text.startsWith(cardOpen))
            FUZZ_CHECK(c.avatar == before.currentName);
    }
}

void startGame(HostWorld &w)
{
    w.host.closeRegistration();
    w.host.chooseOdds(w.random.next() < 0.5 ? GameState::Odds::Normal : GameState::Odds::Easy);
    w.host.startGame();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayList pieces = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    HostWorld w;
    w.host.game().setPlainWords(size % 2 == 1);
    w.host.startHosting();
    w.link.setChatText(pieces.front());
    w.host.takeRegistrations();
    w.echo();
    checkState(w.host);

    for (qsizetype p = 1; p < std::min(pieces.size(), kMaxPieces); ++p) {
        const QByteArray &piece = pieces[p];
        const bool inPlay = w.host.state().stage == GameState::Stage::Gameplay;
        const char op = piece.isEmpty() ? '\0' : piece.front();
        if (op == 'n') {
            const auto [oldName, newName] = twoTexts(piece);
            // Into a name another seat holds the rename is left out: the
            // roster would hold one nick for two seats, and which seat the
            // nick then speaks for is open.
            const qsizetype seat = w.host.state().plyrlist().indexOf(oldName);
            const qsizetype other = w.host.state().plyrlist().indexOf(newName);
            if (other < 0 || other == seat) {
                const GameState before = w.host.state();
                w.link.fireRename(Cp1252::encode(oldName), Cp1252::encode(newName));
                // The seat keeps its place and its total under the new nick.
                if (seat >= 0) {
                    FUZZ_CHECK(w.host.state().plyrlist().value(seat) == newName);
                    FUZZ_CHECK(w.host.state().scorelist() == before.scorelist());
                }
            }
        } else if (op == 'm') {
            const auto [sender, text] = twoTexts(piece);
            w.link.receivePrivateMessage(sender, text);
        } else if (op == 'g') {
            if (!inPlay)
                w.host.takeRegistrations();
        } else if (op == 'c') {
            if (!inPlay)
                startGame(w);
        } else if (op == 's') {
            if (inPlay)
                w.host.skipTurn();
        } else if (op == 'x') {
            const qsizetype players = w.host.state().plyrlist().size();
            if (inPlay && players > 0)
                w.host.removePlayer(piece.size() > 1 ? qsizetype(quint8(piece[1])) % players : 0);
        } else {
            w.link.appendChatLine(Cp1252::decode(piece));
            if (!inPlay) {
                w.host.takeRegistrations();
            } else {
                press(w);
            }
        }
        w.echo();
        checkState(w.host);
    }
    return 0;
}
