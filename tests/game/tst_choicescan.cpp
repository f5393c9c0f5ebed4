// The press without plain words reads the player's choice from the lines the
// reader hands over while it checks the text, from the last back. Here it is
// held to the plain reading: every line cut, the marker line found by its
// rule, then every line after it read in order.
#include "support/testworld.h"

#include "chatlink/cp1252.h"
#include "chatlink/linelist.h"
#include "chatlink/textline.h"
#include "game/gametexts.h"

#include <QTest>

namespace {

const QByteArray kRoll = Cp1252::encode(GameTexts::kRollTag);
const QByteArray kPass = Cp1252::encode(GameTexts::kPassTag);

// The choice the plain reading leaves, by the rules of the press: from the
// marker line on, or from the last line before it that holds the marker of
// the step before, when there is one.
Choice plainReading(const QByteArray &text, const QByteArray &name, const QByteArray &marker,
                    const QByteArray &previous, const QByteArray &hostPrefix, bool firstMarker, Choice before)
{
    LineList lines;
    lines.assign(text);
    auto holds = [&](qsizetype i, const QByteArray &needle) {
        const QByteArrayView line = lines.bytesAt(i);
        return (hostPrefix.isEmpty() || line.startsWith(hostPrefix)) && line.contains(needle);
    };
    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (holds(i, marker)) {
            start = i;
            if (firstMarker)
                break;
        }
    }
    if (start >= 0 && !previous.isEmpty() && !firstMarker) {
        for (qsizetype i = start - 1; i >= 0; --i) {
            if (holds(i, previous)) {
                start = i;
                break;
            }
        }
    }
    start = std::max<qsizetype>(start, 0);
    Choice choice = before;
    for (qsizetype i = start; i < lines.size(); ++i) {
        const auto esp = EspBytes::parse(lines.bytesAt(i));
        if (!esp || !esp->sender || *esp->sender != name)
            continue;
        if (esp->trimmed.contains(kPass))
            choice = Choice::Pass;
        else if (esp->trimmed.contains(kRoll))
            choice = Choice::Roll;
    }
    return choice;
}

// A chat text of the lines that matter to a press and of chatter, with
// every kind of line end, in an order the seed sets; long texts cross
// several of the reader's pieces.
QByteArray chatText(qsizetype bytes, quint32 seed, const QByteArray &marker, const QByteArray &previous)
{
    const QList<QByteArray> lines = {
        "Host: " + marker,
        "Host: " + marker + " again",
        "Mal: " + marker,
        "ESP from Mal: " + marker,
        "Host: " + previous,
        "Host: " + previous + " " + marker,
        "Mal: " + previous,
        "ESP from Truffle: " + kPass + " " + previous,
        "ESP from Truffle: " + kRoll,
        "ESP from Truffle: " + kPass,
        "ESP from Truffle: " + kRoll + " " + marker,
        "   ESP from   Truffle  : go " + kRoll + "  ",
        "ESP from Truffle " + kPass,
        "ESP from truffle: " + kPass,
        "ESP from Bacon: " + kRoll,
        "Truffle: " + kPass,
        "Bacon: ESP from Truffle: " + kRoll,
        "Host: Register now for " + kPass,
        "Nibbles: I think you send " + kRoll + " to roll",
        "Grunt: lol",
        "      ",
        "",
    };
    // The tags and the marker only now and then, chatter mostly.
    const QList<QByteArray> ends = {"\r\n", "\r", "\n", "\n\r\n"};
    QByteArray t;
    for (quint32 r = seed; t.size() < bytes;) {
        r = r * 1103515245u + 12345u;
        const quint32 pick = (r >> 8) % 1000;
        t += pick < 40 ? lines[qsizetype(pick) % (lines.size() - 3)] : lines[lines.size() - 3 + qsizetype(pick % 3)];
        r = r * 1103515245u + 12345u;
        t += ends[qsizetype(r >> 16) % ends.size()];
    }
    return t;
}

} // namespace

class TestChoiceScan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameAsThePlainReading_data();
    void sameAsThePlainReading();
};

void TestChoiceScan::sameAsThePlainReading_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("hostKnown");
    QTest::addColumn<bool>("nameLeft");
    QTest::addColumn<bool>("askedAgain");
    for (const qsizetype bytes : {qsizetype(60), qsizetype(400), qsizetype(3000), 3 * ChatLogReader::kScratchPiece}) {
        for (quint32 seed = 1; seed <= (bytes > 10000 ? 2u : 12u); ++seed) {
            for (const bool hostKnown : {false, true}) {
                for (const bool nameLeft : {false, true}) {
                    for (const bool askedAgain : {false, true}) {
                        QTest::addRow("%lld bytes, seed %u%s%s%s", qlonglong(bytes), seed,
                                      hostKnown ? ", host known" : "", nameLeft ? ", host's name left" : "",
                                      askedAgain ? ", asked again" : "")
                            << bytes << seed << hostKnown << nameLeft << askedAgain;
                    }
                }
            }
        }
    }
}

void TestChoiceScan::sameAsThePlainReading()
{
    QFETCH(qsizetype, bytes);
    QFETCH(quint32, seed);
    QFETCH(bool, hostKnown);
    QFETCH(bool, nameLeft);
    QFETCH(bool, askedAgain);
    const QString marker = Game::markerLine(3, QStringLiteral("Truffle"));
    const QString previous = Game::markerLine(2, QStringLiteral("Truffle"));
    const QByteArray text = chatText(bytes, seed, Cp1252::encode(marker), Cp1252::encode(previous));
    // With plain words the press reads every line in order instead; the
    // text holds no word, so both readings must agree with the plain one.
    for (const auto &[before, words] :
         {std::pair{Choice::None, false}, std::pair{Choice::Roll, false}, std::pair{Choice::Pass, false},
          std::pair{Choice::None, true}, std::pair{Choice::Roll, true}}) {
        TestWorld w;
        w.game.setPlainWords(words);
        w.link.setOwnAvatar(hostKnown ? "Host" : "");
        w.game.state().currentName = QStringLiteral("Truffle");
        // Said under the host's name, which it then leaves; asked again, the
        // marker follows the one of the step before.
        w.game.sayRoundMarker();
        if (askedAgain) {
            w.game.state().marker = previous;
            w.game.state().playState = PlayState::NoChoiceYet;
            w.game.sendCardAndMoveOn();
        }
        if (nameLeft)
            w.chat.onRename("Host", "Host_");
        w.game.state().marker = marker;
        w.game.state().choice = before;
        w.link.setChatText(text);
        w.game.readPlayerChoice();
        QCOMPARE(w.game.state().choice,
                 plainReading(text, "Truffle", Cp1252::encode(marker), askedAgain ? Cp1252::encode(previous) : "",
                              hostKnown ? "Host: " : "", hostKnown && nameLeft, before));
    }
}

QTEST_APPLESS_MAIN(TestChoiceScan)
#include "tst_choicescan.moc"
