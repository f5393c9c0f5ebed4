#include "storefixture.h"

#include <QSqlQuery>
#include <QVariant>

StoreFixture::StoreFixture()
    : clock(QDateTime(QDate(2026, 12, 24), QTime(20, 0), Qt::UTC))
{}

QString StoreFixture::file(const QString &name) const
{
    return filePath(name);
}

QDateTime StoreFixture::tick()
{
    clock = clock.addSecs(1);
    return clock;
}

GameSnapshot StoreFixture::snapshot(GameSnapshot::Stage stage)
{
    GameSnapshot s;
    s.stage = stage;
    s.players = {QStringLiteral("Hamlet"), QStringLiteral("O'Brien"), QStringLiteral("Truffle")};
    s.totalPlayers = 3;
    if (stage >= GameSnapshot::Stage::Odds)
        s.scores = {12, 0, 40};
    if (stage == GameSnapshot::Stage::Gameplay) {
        s.fixShown = true;
        s.currentPlayer = 2;
        s.currentName = QStringLiteral("Truffle");
        s.roundCounter = 17;
        s.rollTotal = 25;
        s.saved = 40;
        s.lastBankTotal = 12;
        s.pigOne = 2;
        s.pigTwo = 3;
        s.valueOne = 5;
        s.valueTwo = 10;
        s.playState = GameSnapshot::PlayState::Rolled;
        s.choice = GameSnapshot::Choice::Roll;
    }
    if (stage >= GameSnapshot::Stage::Odds)
        s.odds = GameSnapshot::Odds::Easy;
    s.alertAmount = QStringLiteral(" 99.5");
    s.delay = 13;
    s.doorPrizeWinners = {QStringLiteral("Truffle")};
    return s;
}

JournalEvent StoreFixture::throwEvent(const QString &player, int pigOne, int pigTwo, qint64 points, qint64 rollTotal)
{
    JournalEvent e;
    e.kind = JournalEvent::Kind::Throw;
    e.player = player;
    e.pigOne = pigOne;
    e.pigTwo = pigTwo;
    e.points = points;
    e.rollTotal = rollTotal;
    return e;
}

JournalEvent StoreFixture::passEvent(const QString &player, qint64 points, qint64 total, bool alert)
{
    JournalEvent e;
    e.kind = JournalEvent::Kind::Pass;
    e.player = player;
    e.points = points;
    e.total = total;
    e.raisedAlert = alert;
    return e;
}

QVariant StoreFixture::scalar(const QString &path, const QString &sql)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture-scalar"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-scalar"));
    return value;
}
