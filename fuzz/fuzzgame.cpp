// A whole evening in the room: the input is cut at its NUL bytes into pieces
// of chat text. The first piece is there when the host takes registrations;
// every later piece is what the room says after the host's last lines, and
// each is followed by a press of PIGS, or, for a piece that starts with "\x01",
// the removal of the player its second byte picks. Pieces after the 32nd are
// left out.
#include "fuzzcheck.h"
#include "fuzzworld.h"
#include "reference.h"

#include "chatlink/cp1252.h"
#include "game/gametexts.h"

#include <algorithm>

namespace {

const QString kHost = QStringLiteral("HostHog");

void checkRoster(const Roster &roster)
{
    const QStringList &p = roster.plyrlist();
    for (qsizetype i = 1; i < p.size(); ++i) {
        FUZZ_CHECK(!Roster::lessThan(p[i], p[i - 1]));
        FUZZ_CHECK(p[i] != p[i - 1]);
    }
    for (const QString &name : p)
        FUZZ_CHECK(!name.contains(u':'));
}

void checkState(const Game &game, bool started)
{
    const GameState &s = game.state();
    auto isPoints = [](int p) { return p == 0 || p == 5 || p == 10 || p == 15; };
    FUZZ_CHECK(quint8(s.playState) <= 3);
    FUZZ_CHECK(s.choice == Choice::None || s.choice == Choice::Roll || s.choice == Choice::Pass);
    FUZZ_CHECK(s.pigOne >= Side && s.pigOne <= OtherSide && s.pigTwo >= Side && s.pigTwo <= OtherSide);
    FUZZ_CHECK(isPoints(s.valueOne) && isPoints(s.valueTwo));
    FUZZ_CHECK(s.rollTotal >= 0);
    FUZZ_CHECK(s.totalPlayers == game.roster().size());
    checkRoster(game.roster());
    if (!started)
        return;
    // The turn belongs to the roster entry playernumber names, and its marker
    // names that player.
    FUZZ_CHECK(game.roster().playerAt(s.currentPlayer).value_or(QString()) == s.currentName);
    FUZZ_CHECK(s.marker == Game::markerLine(s.roundCounter, s.currentName));
    FUZZ_CHECK(game.roster().scorelist().size() == game.roster().size());
    for (qint64 score : game.roster().scorelist())
        FUZZ_CHECK(score >= 0);
}

// The lines the console scanned; the chatlog target holds their split to the
// plain rule, so here they serve as the scans' input.
QStringList chatLines(FuzzWorld &world)
{
    return world.reader.lines().toStringList();
}

// Every piece costs a fetch through the scratch file; past this many an input
// teaches little that a shorter one does not.
constexpr qsizetype kMaxPieces = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayList pieces = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0');
    FuzzWorld world;
    world.game.state().odds = size % 2 == 1 ? GameState::Odds::Normal : GameState::Odds::Easy;

    world.link.setChatText(pieces.front());
    world.game.takeRegistrations();
    {
        const QStringList lines = chatLines(world);
        const QStringList found = Reference::registrations(lines);
        FUZZ_CHECK(world.game.avylist() == found);
        for (const QString &name : found)
            FUZZ_CHECK(world.game.roster().plyrlist().contains(name));
        for (const QString &name : world.game.roster().plyrlist())
            FUZZ_CHECK(found.contains(name));
        checkState(world.game, false);
        // The call for registrations, then one confirmation per player in
        // roster order.
        const QStringList sends = world.link.sends();
        const QStringList &roster = world.game.roster().plyrlist();
        FUZZ_CHECK(sends.size() == roster.size() + 1);
        FUZZ_CHECK(sends.value(0) == u"SAY " % GameTexts::kCallForRegistrations);
        for (qsizetype i = 0; i < roster.size() && i + 1 < sends.size(); ++i)
            FUZZ_CHECK(sends[i + 1] == u"ESP " % roster[i] % u": " % GameTexts::kConfirmation % roster[i]);
    }
    world.game.closeRegistration();
    world.game.startGame();
    world.echoSends(kHost);
    checkState(world.game, true);

    for (qsizetype p = 1; p < std::min(pieces.size(), kMaxPieces); ++p) {
        const QByteArray &piece = pieces[p];
        if (piece.startsWith('\x01')) {
            const qsizetype players = world.game.roster().size();
            world.game.removePlayer(piece.size() > 1 ? qsizetype(quint8(piece[1])) % (players + 1) : 0);
        } else {
            world.link.appendChatLine(Cp1252::decode(piece));
            const Choice before = world.game.state().choice;
            world.game.readPlayerChoice();
            const GameState &s = world.game.state();
            FUZZ_CHECK(s.choice == Reference::choiceAfter(chatLines(world), s.marker, s.currentName, before));
            world.game.playStep();
        }
        world.echoSends(kHost);
        checkState(world.game, true);
    }
    return 0;
}
