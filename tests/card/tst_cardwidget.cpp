#include "card/cardwidget.h"
#include "card/playercard.h"
#include "game/game.h"
#include "game/gametexts.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kPlayer = QStringLiteral("Truffle");
const QString kHost = QStringLiteral("Host");

QString labelText(const CardWidget &w, const char *name)
{
    const auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

} // namespace

class TestCardWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void buttonsSendTheTags_data();
    void buttonsSendTheTags();
    void showsTheLatestCard_data();
    void showsTheLatestCard();
    void choosingOnlyWhenAsked();
    void showsRegistration();
};

void TestCardWidget::buttonsSendTheTags_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Register") << QStringLiteral("register") << GameTexts::kRegistrationTag.toString();
    QTest::newRow("ROLL") << QStringLiteral("roll") << GameTexts::kRollTag.toString();
    QTest::newRow("PASS") << QStringLiteral("pass") << GameTexts::kPassTag.toString();
}

void TestCardWidget::buttonsSendTheTags()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    PlayerCard card(kPlayer, kHost);
    CardWidget w(card);
    w.show();
    card.hearPublic(kHost, Game::markerLine(1, kPlayer));
    QSignalSpy sent(&card, &PlayerCard::espToHost);
    auto *b = w.findChild<QPushButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(), text);
}

void TestCardWidget::showsTheLatestCard_data()
{
    QTest::addColumn<int>("one");
    QTest::addColumn<int>("two");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("score");
    QTest::addColumn<QString>("pigOne");
    QTest::addColumn<QString>("pigTwo");
    QTest::addColumn<QString>("playstate");

    QTest::newRow("passed") << 0 << 1 << 0 << QStringLiteral("55") << QStringLiteral("Side") << QStringLiteral("Back")
                            << QStringLiteral("passed");
    QTest::newRow("pigged out") << 5 << 0 << 1 << QStringLiteral("0") << QStringLiteral("Other Side")
                                << QStringLiteral("Side") << QStringLiteral("pigged out");
    QTest::newRow("rolled") << 2 << 3 << 2 << QStringLiteral("25") << QStringLiteral("Trotter")
                            << QStringLiteral("Snout") << QStringLiteral("rolled");
    QTest::newRow("no choice") << 4 << 4 << 3 << QStringLiteral("40") << QStringLiteral("Leaning")
                               << QStringLiteral("Leaning") << QStringLiteral("no choice yet");
    QTest::newRow("no score sent") << 3 << 2 << 3 << QString() << QStringLiteral("Snout") << QStringLiteral("Trotter")
                                   << QStringLiteral("no choice yet");
}

void TestCardWidget::showsTheLatestCard()
{
    QFETCH(int, one);
    QFETCH(int, two);
    QFETCH(int, state);
    QFETCH(QString, score);
    QFETCH(QString, pigOne);
    QFETCH(QString, pigTwo);
    QFETCH(QString, playstate);

    PlayerCard card(kPlayer, kHost);
    CardWidget w(card);
    QCOMPARE(labelText(w, "pigOne"), QStringLiteral("-"));
    // An earlier card must not show through.
    card.hearEsp(kHost, Game::cardMessage(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("99")));
    card.hearEsp(kHost, Game::cardMessage(QString::number(one), QString::number(two), QString::number(state), score));
    QCOMPARE(labelText(w, "pigOne"), pigOne);
    QCOMPARE(labelText(w, "pigTwo"), pigTwo);
    QCOMPARE(labelText(w, "playstate"), playstate);
    QCOMPARE(labelText(w, "score"), score.isEmpty() ? QStringLiteral("-") : score);
}

void TestCardWidget::choosingOnlyWhenAsked()
{
    PlayerCard card(kPlayer, kHost);
    CardWidget w(card);
    w.show();
    QSignalSpy sent(&card, &PlayerCard::espToHost);
    auto clickBoth = [&] {
        QTest::mouseClick(w.rollButton(), Qt::LeftButton);
        QTest::mouseClick(w.passButton(), Qt::LeftButton);
    };

    clickBoth();
    QCOMPARE(sent.count(), 0);

    card.hearPublic(kHost, Game::markerLine(4, kPlayer));
    QVERIFY(w.rollButton()->isEnabled());
    QVERIFY(w.passButton()->isEnabled());
    QCOMPARE(labelText(w, "prompt"), QStringLiteral("Round 4: choose ROLL or PASS"));
    clickBoth();
    QCOMPARE(sent.count(), 2);

    card.hearEsp(kHost, Game::cardMessage(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("10")));
    QVERIFY(!w.rollButton()->isEnabled());
    clickBoth();
    QCOMPARE(sent.count(), 2);
}

void TestCardWidget::showsRegistration()
{
    PlayerCard card(kPlayer, kHost);
    CardWidget w(card);
    QCOMPARE(labelText(w, "registration"), QStringLiteral("Not registered"));
    QVERIFY(w.registerButton()->isEnabled());
    card.hearEsp(kHost, GameTexts::kConfirmation % kPlayer);
    QCOMPARE(labelText(w, "registration"), QStringLiteral("Registered"));
    card.hearPublic(kHost, GameTexts::kRegistrationsClosed.toString());
    QVERIFY(!w.registerButton()->isEnabled());
}

QTEST_MAIN(TestCardWidget)
#include "tst_cardwidget.moc"
