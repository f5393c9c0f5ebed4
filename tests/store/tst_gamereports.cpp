/*
 * Checks the history and player reports by playing games with known numbers into a scratch file
 * and comparing what comes out, as a table, as CSV and as rows from the query. Most tests write
 * through a journal, then call the report command in this process with string streams; two start
 * the report program itself and look at its output and exit code. Expected times rest on the
 * fixture's clock, which moves one second per reading, so an added or dropped journal call in a
 * scripted game shifts them. Other tests feed files that are missing, empty, damaged or foreign,
 * and expect one plain message and no change on disk.
 */
#include "store/gamehistory.h"
#include "store/journalopener.h"
#include "store/journalschema.h"
#include "store/reportcommand.h"
#include "store/reportprinter.h"
#include "store/sqlitejournal.h"
#include "storefixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;
using Report = ReportCommand::Report;
using Format = ReportCommand::Format;

namespace {

// A reader of RFC 4180 text written for this test, independent of the
// printer: fields split on commas, quoted fields may hold commas, doubled
// quotes and line breaks, records end in CRLF.
std::optional<QList<QStringList>> readCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    // quoted is true between an opening and a closing quote. wasQuoted stays true until the field
    // ends, so that only a comma or a line end may follow the closing quote.
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote is looked for before a closing one, or the first of the pair would
            // end the field. In "say ""hi""" the last three quotes read as one quote of the text
            // and then the end.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            // A quote may open a field but not stand inside a bare one: a"b is refused.
            if (!field.isEmpty() || wasQuoted)
                return std::nullopt;
            quoted = wasQuoted = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r') {
            // A carriage return outside quotes counts only as the first half of CRLF; the line
            // feed is skipped here, so the branch below sees only lone ones.
            if (i + 1 >= text.size() || text.at(i + 1) != u'\n')
                return std::nullopt;
            ++i;
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            wasQuoted = false;
        } else if (c == u'\n') {
            return std::nullopt;
        } else {
            if (wasQuoted)
                return std::nullopt;
            field += c;
        }
    }
    // The last record needs its CRLF too, so a text cut off in the middle of a record is refused.
    // An empty text gives an empty list, not a failure.
    if (quoted || !field.isEmpty() || !record.isEmpty())
        return std::nullopt;
    return records;
}

// Holds a comma and quotes, so in CSV it must be quoted as a whole and have its inner quotes
// doubled: "Ham, ""the"" Pig". The table prints it as it stands.
const QString kOddName = u"Ham, \"the\" Pig"_s;

} // namespace

// Each test function, and each row of a data-driven one, gets a fixture of its own through init()
// and cleanup(). Tests can therefore reuse the same file name, and the clock starts over each
// time.
class TestGameReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void historyOfKnownGames();
    void playersOfKnownGames();
    void csvParsesBack_data();
    void csvParsesBack();
    void csvField_data();
    void csvField();
    void csvTimesAsQtWritesThem_data();
    void csvTimesAsQtWritesThem();
    void emptyFileSaysNoGamesYet_data();
    void emptyFileSaysNoGamesYet();
    void missingFileIsAnError();
    void unreadableFileSaysWhy_data();
    void unreadableFileSaysWhy();
    void aReadThatFailsSaysSoInTheProgramsWords_data();
    void aReadThatFailsSaysSoInTheProgramsWords();
    void runsAsAProcessWithoutADisplay();
    void theProgramOfItsOwnAnswersEveryCommandLine_data();
    void theProgramOfItsOwnAnswersEveryCommandLine();
    void readsWhileAConsolePlays();
    void gamesWithoutATurnCountNowhere_data();
    void gamesWithoutATurnCountNowhere();

private:
    // Two games whose numbers are known: the first won by Ada and ended,
    // the second still open.
    void playKnownGames(const QString &path);
    // Runs one report in this process and returns its exit status, with standard output and
    // standard error caught in two strings. The zone is fixed to UTC, so the expected times do not
    // depend on the machine.
    int run(Report report, Format format, const QString &path, QString *out, QString *err);

    std::unique_ptr<StoreFixture> m_fx;
};

void TestGameReports::init()
{
    m_fx = std::make_unique<StoreFixture>();
}

void TestGameReports::cleanup()
{
    m_fx.reset();
}

void TestGameReports::playKnownGames(const QString &path)
{
    SqliteJournal::Options options;
    // The journal takes its times from the fixture. In the expected CSV the first game starts at
    // 20:00:02 and ends at 20:00:08, six readings later: five outcomes and the close. The second
    // game then starts at 20:00:09.
    options.clock = [this] { return m_fx->tick(); };
    SqliteJournal journal(options);
    QVERIFY(journal.open(path));

    // A Pig Out carries no points, and the scores in the state stay as they were when it is
    // committed.
    auto pigOut = [](const QString &player) {
        JournalEvent e;
        e.kind = JournalEvent::Kind::PigOut;
        e.player = player;
        e.pigOne = 0;
        e.pigTwo = 5;
        return e;
    };
    GameState s;
    s.stage = GameState::Stage::Registration;
    s.players = {u"Ada"_s, u"Bo"_s, kOddName};
    QVERIFY(journal.beginGame(s));
    s.stage = GameState::Stage::Gameplay;
    s.scores = {0, 0, 0};
    // The amount Ada reaches with her last bank, which is the one passed with the alert raised.
    s.alertAmount = u"40"_s;
    JournalEvent odds;
    odds.kind = JournalEvent::Kind::OddsChosen;
    // The last counter value committed is what the history shows as rounds here, because the game
    // began with the counter at 0: 9 for this game, 6 for the next.
    s.roundCounter = 1;
    QVERIFY(journal.commitOutcome(s, odds));
    s.scores = {15, 0, 0};
    s.roundCounter = 3;
    QVERIFY(journal.commitOutcome(s, StoreFixture::passEvent(u"Ada"_s, 15, 15)));
    s.roundCounter = 5;
    QVERIFY(journal.commitOutcome(s, pigOut(u"Bo"_s)));
    s.scores = {15, 0, 9};
    s.roundCounter = 7;
    QVERIFY(journal.commitOutcome(s, StoreFixture::passEvent(kOddName, 9, 9)));
    s.scores = {40, 0, 9};
    s.roundCounter = 9;
    // Banks 25 on top of 15, for a total of 40. The raised alert is what lets closeConsole() end
    // this game, and Ada wins it.
    QVERIFY(journal.commitOutcome(s, StoreFixture::passEvent(u"Ada"_s, 25, 40, true)));
    QVERIFY(journal.closeConsole());
    QVERIFY(!journal.hasGame());

    // A fresh state, so that no score, counter or alert amount of the first game leaks into the
    // second.
    s = GameState();
    s.stage = GameState::Stage::Registration;
    s.players = {u"Ada"_s, u"Bo"_s};
    QVERIFY(journal.beginGame(s));
    s.stage = GameState::Stage::Gameplay;
    s.scores = {0, 0};
    s.roundCounter = 2;
    QVERIFY(journal.commitOutcome(s, pigOut(u"Ada"_s)));
    s.scores = {0, 30};
    s.roundCounter = 4;
    QVERIFY(journal.commitOutcome(s, StoreFixture::passEvent(u"Bo"_s, 30, 30)));
    s.roundCounter = 6;
    QVERIFY(journal.commitOutcome(s, pigOut(u"Ada"_s)));
    // Closed before any alert: the game stays open.
    QVERIFY(journal.closeConsole());
    QVERIFY(journal.hasGame());
}

int TestGameReports::run(Report report, Format format, const QString &path, QString *out, QString *err)
{
    QTextStream outStream(out);
    QTextStream errStream(err);
    return ReportCommand::run(report, format, path, outStream, errStream, QTimeZone::utc());
}

void TestGameReports::historyOfKnownGames()
{
    playKnownGames(m_fx->file());
    QString out, err;
    // The game that started last comes first, and within a game the highest score comes first. An
    // open game has no winner, so its column shows a dash although Bo leads with 30.
    QCOMPARE(run(Report::History, Format::Table, m_fx->file(), &out, &err), 0);
    QCOMPARE(err, QString());
    // The clock starts at 20:00:00 and each reading adds a second.
    const QString expected =
        u"Started           Ended             Players  Rounds  Winner  Final scores\n"
        "2026-12-24 20:00  not ended               2       6  -       Bo 30, Ada 0\n"
        "2026-12-24 20:00  2026-12-24 20:00        3       9  Ada     Ada 40, Ham, \"the\" Pig 9, Bo 0\n"_s;
    QCOMPARE(out, expected);
}

void TestGameReports::playersOfKnownGames()
{
    // The journal is opened again on the finished file to give the query a connection; the report
    // further down opens the same file by itself while this one is still open.
    playKnownGames(m_fx->file());
    SqliteJournal journal;
    QVERIFY(journal.open(m_fx->file()));
    QString why;
    const std::optional<QList<GameHistory::PlayerRow>> rows = GameHistory::players(journal.database(), &why);
    QVERIFY2(rows, qPrintable(why));
    // Checked before the loop, which reads as many rows as are expected.
    QCOMPARE(rows->size(), 3);
    struct Expected
    {
        QString player;
        qint64 games, wins, banked, banks, pigOuts, best;
        double average;
    };
    // Added up from the two games. Ada banked 15 and 25: 40 points in 2 banks, an average of 20, a
    // best turn of 25, and both her Pig Outs fall in the second game. Bo's only Pig Out is in the
    // first game and his only bank, 30, in the second. The third player sat in the first game
    // alone.
    const QList<Expected> expected = {
        {u"Ada"_s, 2, 1, 40, 2, 2, 25, 20.0},
        {u"Bo"_s, 2, 0, 30, 1, 1, 30, 30.0},
        {kOddName, 1, 0, 9, 1, 0, 9, 9.0},
    };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Rows are matched by position, so the order of the players is tested along with their
        // numbers.
        const GameHistory::PlayerRow &row = rows->at(i);
        const Expected &e = expected.at(i);
        QCOMPARE(row.player, e.player);
        QCOMPARE(row.games, e.games);
        QCOMPARE(row.wins, e.wins);
        QCOMPARE(row.pointsBanked, e.banked);
        QCOMPARE(row.banks, e.banks);
        QCOMPARE(row.pigOuts, e.pigOuts);
        QCOMPARE(row.bestTurn, e.best);
        // A player without a bank has no average; -1 stands in for that, and no expected average
        // is negative.
        QCOMPARE(row.averageBank().value_or(-1), e.average);
    }
    QString out, err;
    QCOMPARE(run(Report::Players, Format::Table, m_fx->file(), &out, &err), 0);
    QCOMPARE(out,
             u"Player          Games  Wins  Points banked  Average bank  Pig Outs  Best turn\n"
             "Ada                 2     1             40          20.0         2         25\n"
             "Bo                  2     0             30          30.0         1         30\n"
             "Ham, \"the\" Pig      1     0              9           9.0         0          9\n"_s);
}

void TestGameReports::csvParsesBack_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<QList<QStringList>>("expected");
    // Unlike the table, CSV gives times with seconds and offset, and leaves the end and the winner
    // of an open game empty instead of writing words or a dash.
    QTest::newRow("history")
        << Report::History
        << QList<QStringList>{
               {u"Started"_s, u"Ended"_s, u"Players"_s, u"Rounds"_s, u"Winner"_s, u"Final scores"_s},
               {u"2026-12-24T20:00:09+00:00"_s, QString(), u"2"_s, u"6"_s, QString(), u"Bo 30, Ada 0"_s},
               {u"2026-12-24T20:00:02+00:00"_s, u"2026-12-24T20:00:08+00:00"_s, u"3"_s, u"9"_s, u"Ada"_s,
                u"Ada 40, "_s + kOddName + u" 9, Bo 0"_s},
           };
    QTest::newRow("players") << Report::Players
                             << QList<QStringList>{
                                    {u"Player"_s, u"Games"_s, u"Wins"_s, u"Points banked"_s, u"Average bank"_s,
                                     u"Pig Outs"_s, u"Best turn"_s},
                                    {u"Ada"_s, u"2"_s, u"1"_s, u"40"_s, u"20.0"_s, u"2"_s, u"25"_s},
                                    {u"Bo"_s, u"2"_s, u"0"_s, u"30"_s, u"30.0"_s, u"1"_s, u"30"_s},
                                    {kOddName, u"1"_s, u"0"_s, u"9"_s, u"9.0"_s, u"0"_s, u"9"_s},
                                };
}

void TestGameReports::csvParsesBack()
{
    QFETCH(Report, report);
    QFETCH(QList<QStringList>, expected);
    playKnownGames(m_fx->file());
    QString out, err;
    QCOMPARE(run(report, Format::Csv, m_fx->file(), &out, &err), 0);
    const std::optional<QList<QStringList>> records = readCsv(out);
    // The whole text is shown on failure, since a reader that refuses it gives no record to
    // compare.
    QVERIFY2(records, qPrintable(out));
    QCOMPARE(*records, expected);
}

void TestGameReports::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << u"Truffle 9"_s << u"Truffle 9"_s;
    // Nothing in, nothing out: an empty text does not become a pair of quotes.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << u"a,b"_s << u"\"a,b\""_s;
    // The inner quotes are doubled and the whole is wrapped in one more pair, so a text with two
    // quotes comes out with six.
    QTest::newRow("quote") << u"say \"hi\""_s << u"\"say \"\"hi\"\"\""_s;
    QTest::newRow("line feed") << u"a\nb"_s << u"\"a\nb\""_s;
    QTest::newRow("carriage return") << u"a\rb"_s << u"\"a\rb\""_s;
    // A spreadsheet runs these as formulas: a leading apostrophe makes them text.
    QTest::newRow("hyperlink formula") << u"=HYPERLINK(\"http://evil.invalid\",\"x\")"_s
                                       << u"\"'=HYPERLINK(\"\"http://evil.invalid\"\",\"\"x\"\")\""_s;
    // The apostrophe alone does not call for quotes; those are added only when the text holds a
    // comma, a quote or a line break.
    QTest::newRow("plus") << u"+1"_s << u"'+1"_s;
    QTest::newRow("minus") << u"-2+3"_s << u"'-2+3"_s;
    QTest::newRow("at") << u"@SUM(1)"_s << u"'@SUM(1)"_s;
    QTest::newRow("tab") << u"\tx"_s << u"'\tx"_s;
    // Both rules at once: the apostrophe goes in front of the carriage return, and the quotes go
    // around the two.
    QTest::newRow("leading carriage return") << u"\rx"_s << u"\"'\rx\""_s;
    // Only the first character decides. A sign further in is left alone, or ordinary names would
    // be altered.
    QTest::newRow("formula sign inside") << u"a=b+c"_s << u"a=b+c"_s;
}

void TestGameReports::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(ReportPrinter::csvField(text), field);
}

// Picks offsets and dates where arithmetic by hand goes wrong most easily: negative offsets with
// minutes, a change of day or year, and the end of February in a leap year.
void TestGameReports::csvTimesAsQtWritesThem_data()
{
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<QDateTime>("when");
    // The 250 milliseconds must vanish, because Qt::ISODate writes whole seconds: 12:00:05.
    const QDateTime noon(QDate(2026, 12, 25), QTime(12, 0, 5, 250), QTimeZone::utc());
    QTest::newRow("UTC") << QTimeZone::utc() << noon;
    QTest::newRow("the system's zone") << QTimeZone::systemTimeZone() << noon;
    // A negative offset that is not a whole hour: noon becomes 08:30:05-03:30, where the minutes
    // must keep their distance from zero and not be rounded to another hour.
    QTest::newRow("half an hour behind") << QTimeZone(-(3 * 3600 + 1800)) << noon;
    QTest::newRow("45 minutes ahead") << QTimeZone(5 * 3600 + 2700) << noon;
    // 03:59:59 on 1 January 2027 is 17:59:59 on 31 December 2026 in this zone, so day, month and
    // year all step back.
    QTest::newRow("ten hours behind, the day before")
        << QTimeZone(-10 * 3600) << QDateTime(QDate(2027, 1, 1), QTime(3, 59, 59), QTimeZone::utc());
    // The other direction: 22:00 on 31 December plus 13:45 is 11:45 on 1 January 2027.
    QTest::newRow("ahead into the next year")
        << QTimeZone(13 * 3600 + 2700) << QDateTime(QDate(2026, 12, 31), QTime(22, 0), QTimeZone::utc());
    QTest::newRow("a leap day") << QTimeZone(3600) << QDateTime(QDate(2028, 2, 29), QTime(0, 0), QTimeZone::utc());
}

// The CSV's times are made by hand for speed: the same text as Qt's ISO form.
void TestGameReports::csvTimesAsQtWritesThem()
{
    QFETCH(QTimeZone, zone);
    QFETCH(QDateTime, when);
    // Only the start is set. The missing end, winner and scores print as empty fields and the two
    // counts as 0, which gives the commas in the expected line.
    GameHistory::GameRow open;
    open.started = when;
    GameHistory::GameRow ended = open;
    // An end with other hours and seconds than the start, so a line that repeated the start would
    // not match: 12:00:05 becomes 17:00:12.
    ended.ended = when.addSecs(3600 * 5 + 7);
    const QString started = when.toTimeZone(zone).toString(Qt::ISODate);
    QCOMPARE(ReportPrinter::historyCsvLine(open, zone), started + u",,0,0,,\r\n"_s);
    QCOMPARE(ReportPrinter::historyCsvLine(ended, zone),
             started + u',' + ended.ended.toTimeZone(zone).toString(Qt::ISODate) + u",0,0,,\r\n"_s);
}

void TestGameReports::emptyFileSaysNoGamesYet_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<bool>("create");
    QTest::newRow("history, no file") << Report::History << false;
    QTest::newRow("players, no file") << Report::Players << false;
    QTest::newRow("history, new file") << Report::History << true;
    QTest::newRow("players, new file") << Report::Players << true;
}

void TestGameReports::emptyFileSaysNoGamesYet()
{
    QFETCH(Report, report);
    QFETCH(bool, create);
    // Where the program keeps its games, no file is no games yet.
    const QString path = JournalOpener::defaultPath();
    // A guard: the default path must lie in the scratch home, or the test would read, and with
    // create set even write, the games of whoever runs it.
    QVERIFY(path.startsWith(m_fx->path()));
    // The block ends the journal's life before the reports run, leaving a file with a schema but
    // no game.
    if (create) {
        SqliteJournal::Options options;
        options.makeFolder = true;
        SqliteJournal journal(options);
        QVERIFY(journal.open(path));
    }
    QString out, err;
    // In a table the message is the answer and goes to standard output. In CSV, below, it goes to
    // standard error, so that a program reading the output gets a header and no stray line.
    QCOMPARE(run(report, Format::Table, path, &out, &err), 0);
    QCOMPARE(out, u"no games yet\n"_s);
    QCOMPARE(err, QString());
    // The stream adds to the end of the string, so the table's text has to go before the next run.
    out.clear();
    QCOMPARE(run(report, Format::Csv, path, &out, &err), 0);
    const std::optional<QList<QStringList>> records = readCsv(out);
    QVERIFY(records);
    QCOMPARE(records->size(), 1); // the header alone
    QCOMPARE(err, u"no games yet\n"_s);
    // Reading never makes a file.
    QCOMPARE(QFile::exists(path), create);
}

// A file named on the command line that is not there is a mistake, not an
// empty history.
void TestGameReports::missingFileIsAnError()
{
    // Neither the folder nor the file is there. The path is not the default one, which is why the
    // answer is an error with status 1 and not "no games yet".
    const QString path = m_fx->file(u"typo/x.sqlite"_s);
    for (Format format : {Format::Table, Format::Csv}) {
        QString out, err;
        QCOMPARE(run(Report::History, format, path, &out, &err), 1);
        QCOMPARE(out, QString());
        QCOMPARE(err, u"the games file "_s + path + u" does not exist; name another file with --data FILE\n"_s);
    }
    // A failed read must not leave behind the folder it was pointed at.
    QVERIFY(!QFileInfo::exists(m_fx->file(u"typo"_s)));
}

void TestGameReports::unreadableFileSaysWhy_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QByteArray noise(8192, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << noise << u"is damaged or is not a games file"_s;
    // This content and the one below are only marks: the test builds a real database for them
    // instead of writing these bytes.
    QTest::newRow("newer schema") << QByteArray("newer") << u"was written by a newer Hogtumble (schema version 7"_s;
    QTest::newRow("someone else's database") << QByteArray("other") << u"is not a games file"_s;
}

void TestGameReports::unreadableFileSaysWhy()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_fx->file();
    if (content == "newer") {
        // A later Hogtumble stamps its files as every games file is stamped.
        QVERIFY(StoreFixture::runSql(path,
                                     {u"PRAGMA application_id = "_s + QString::number(JournalSchema::kApplicationId),
                                      u"CREATE TABLE schema_version (version INTEGER)"_s,
                                      u"INSERT INTO schema_version VALUES (7)"_s}));
    } else if (content == "other") {
        // A sound SQLite database without the games file's application id: it can be opened, yet
        // must be turned down.
        QVERIFY(StoreFixture::runSql(path, {u"CREATE TABLE recipes (name TEXT)"_s}));
    } else {
        // The block closes the file, so all bytes are on the disk before the hash is taken.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QByteArray hash = StoreFixture::hashOf(path);
    // An unreadable file hashes to an empty value, and two empty values would compare equal at the
    // end and prove nothing.
    QVERIFY(!hash.isEmpty());
    for (Report report : {Report::History, Report::Players}) {
        QString out, err;
        QCOMPARE(run(report, Format::Table, path, &out, &err), 1);
        QCOMPARE(out, QString());
        QVERIFY2(err.contains(message), qPrintable(err));
        // Exactly one line break: the message is a single line, with nothing from the database
        // after it.
        QCOMPARE(err.count(u'\n'), 1);
    }
    // Refusing the file twice must not have changed a byte of it.
    QCOMPARE(StoreFixture::hashOf(path), hash);
}

void TestGameReports::aReadThatFailsSaysSoInTheProgramsWords_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<Format>("format");
    QTest::newRow("history") << Report::History << Format::Table;
    QTest::newRow("history as CSV") << Report::History << Format::Csv;
    QTest::newRow("players") << Report::Players << Format::Table;
    QTest::newRow("players as CSV") << Report::Players << Format::Csv;
}

// A file that opens as a games file and fails while it is read: one line in
// the program's name, and what the host can do, never the database's words.
void TestGameReports::aReadThatFailsSaysSoInTheProgramsWords()
{
    QFETCH(Report, report);
    QFETCH(Format, format);
    const QString path = m_fx->file();
    playKnownGames(path);
    // Dropped only after the games are written, so the file still carries its stamp and version
    // and passes as a games file until a query asks for the players.
    QVERIFY(StoreFixture::runSql(path, {u"DROP TABLE game_players"_s}));
    QString out, err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // Called directly because run() above passes no prefix, and the prefix is part of what is
    // tested.
    QCOMPARE(ReportCommand::run(report, format, path, outStream, errStream, QTimeZone::utc(), u"hogtumble: "_s), 1);
    QCOMPARE(err,
             u"hogtumble: cannot read the games file "_s + path
                 + u": reading it failed; try again, or name another file with --data FILE\n"_s);
}

void TestGameReports::runsAsAProcessWithoutADisplay()
{
    playKnownGames(m_fx->file());
    QProcess report;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables a program that needs a display would fail to start; this one has to
    // finish with status 0.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    report.setProcessEnvironment(env);
    report.start(QString::fromLocal8Bit(HOGSTORE_REPORT), {u"--stats"_s, u"--csv"_s, u"--data"_s, m_fx->file()});
    QVERIFY(report.waitForFinished(30000));
    // Checked first, since the exit code means nothing after a crash.
    QCOMPARE(report.exitStatus(), QProcess::NormalExit);
    QCOMPARE(report.exitCode(), 0);
    const std::optional<QList<QStringList>> records = readCsv(QString::fromUtf8(report.readAllStandardOutput()));
    QVERIFY(records);
    // The header and three players. The last has the odd name, which must survive the quoting and
    // the pipe.
    QCOMPARE(records->size(), 4);
    QCOMPARE(records->at(3).first(), kOddName);
}

void TestGameReports::theProgramOfItsOwnAnswersEveryCommandLine_data()
{
    QTest::addColumn<QStringList>("args"); // {copy} is a file in the test's folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // the start of standard output, or all of standard error
    // Follows each usage error. Such errors end with status 2, while a file that cannot be read
    // ends with 1.
    const QString hint = u"\nTry 'hogstore-report --help' for more information.\n"_s;
    QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Usage: "_s;
    QTest::newRow("nothing asked") << QStringList{} << 2
                                   << u"hogstore-report: --history, --stats or --backup is needed"_s + hint;
    QTest::newRow("an unknown option") << QStringList{u"--bogus"_s} << 2
                                       << u"hogstore-report: --bogus is no option"_s + hint;
    QTest::newRow("a word") << QStringList{u"--stats"_s, u"games"_s} << 2
                            << u"hogstore-report: \"games\" is no option"_s + hint;
    // No text is set for a backup; the proof is the copy itself, whose games are counted at the
    // end of the test.
    QTest::newRow("a backup") << QStringList{u"--backup"_s, u"{copy}"_s} << 0 << QString();
}

// The reports' own program says what it takes, and does what the console's
// options do without a console.
void TestGameReports::theProgramOfItsOwnAnswersEveryCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, said);
    playKnownGames(m_fx->file());
    const QString copy = m_fx->file(u"copy.sqlite"_s);
    args.replaceInStrings(u"{copy}"_s, copy);
    QProcess report;
    // The games file is named on every command line, even the wrong ones, so the program never
    // turns to the default path.
    report.start(QString::fromLocal8Bit(HOGSTORE_REPORT), args + QStringList{u"--data"_s, m_fx->file()});
    QVERIFY(report.waitForFinished(30000));
    QCOMPARE(report.exitStatus(), QProcess::NormalExit);
    QCOMPARE(report.exitCode(), status);
    const QString out = QString::fromUtf8(report.readAllStandardOutput());
    const QString err = QString::fromUtf8(report.readAllStandardError());
    if (status == 0) {
        QVERIFY2(out.startsWith(said), qPrintable(out));
        QCOMPARE(err, QString());
    } else {
        // The complaint must match in full, and standard output must stay empty, so a script
        // cannot take an error for a report.
        QCOMPARE(err, said);
        QCOMPARE(out, QString());
    }
    if (args.contains(u"--backup"_s))
        QCOMPARE(StoreFixture::scalar(copy, u"SELECT COUNT(*) FROM games"_s).toInt(), 2);
}

void TestGameReports::readsWhileAConsolePlays()
{
    // Stays open through the whole test: the report has to read beside a connection that has a
    // game under way.
    SqliteJournal journal;
    QVERIFY(journal.open(m_fx->file()));
    GameState s = StoreFixture::snapshot();
    QVERIFY(journal.beginGame(s));
    s.scores = {12, 30, 40};
    QVERIFY(journal.commitOutcome(s, StoreFixture::passEvent(u"O'Brien"_s, 30, 30)));
    QString out, err;
    QCOMPARE(run(Report::Players, Format::Csv, m_fx->file(), &out, &err), 0);
    const std::optional<QList<QStringList>> records = readCsv(out);
    // The count is tested first, as the next check reads the second record.
    QVERIFY2(records && records->size() == 4, qPrintable(out + err));
    // The only bank recorded is O'Brien's 30, so he comes first, though Truffle has the higher
    // score in the snapshot, 40.
    QCOMPARE(records->at(1).mid(0, 4), (QStringList{u"O'Brien"_s, u"1"_s, u"0"_s, u"30"_s}));
    // The console goes on writing after the report.
    QVERIFY(journal.commitOutcome(s, StoreFixture::passEvent(u"Hamlet"_s, 0, 12)));
}

void TestGameReports::gamesWithoutATurnCountNowhere_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("expected");
    // Three games were begun before the one still in registration, and only the third is listed.
    // It has no winner because it was ended by the next game and not by an alert.
    QTest::newRow("history") << Report::History << Format::Table
                             << u"Started           Ended             Players  Rounds  Winner  Final scores\n"
                                "2026-12-24 20:00  2026-12-24 20:00        2       3  -       Ada 12, Bo 0\n"_s;
    // The third game's start is the eighth reading of the clock and its end the eleventh, taken
    // when the next game begins.
    QTest::newRow("history as CSV")
        << Report::History << Format::Csv
        << u"Started,Ended,Players,Rounds,Winner,Final scores\r\n"
           "2026-12-24T20:00:08+00:00,2026-12-24T20:00:11+00:00,2,3,,\"Ada 12, Bo 0\"\r\n"_s;
    QTest::newRow("players") << Report::Players << Format::Table
                             << u"Player  Games  Wins  Points banked  Average bank  Pig Outs  Best turn\n"
                                "Ada         1     0             12          12.0         0         12\n"
                                "Bo          1     0              0             -         0          0\n"_s;
    // Bo played but never banked, so he is listed with an empty average, where the table has a
    // dash. Cy and Dee were only registered and do not appear.
    QTest::newRow("players as CSV") << Report::Players << Format::Csv
                                    << u"Player,Games,Wins,Points banked,Average bank,Pig Outs,Best turn\r\n"
                                       "Ada,1,0,12,12.0,0,12\r\n"
                                       "Bo,1,0,0,,0,0\r\n"_s;
}

// A game nobody played a turn of (a bank or a Pig Out) is no game played:
// left in registration, or ended after a throw and a skip. Only the game of
// a turn is listed and counted, by every report alike.
void TestGameReports::gamesWithoutATurnCountNowhere()
{
    QFETCH(Report, report);
    QFETCH(Format, format);
    QFETCH(QString, expected);
    {
        SqliteJournal::Options options;
        // As in playKnownGames(), each journal call below counts for the expected times.
        options.clock = [this] { return m_fx->tick(); };
        SqliteJournal journal(options);
        QVERIFY(journal.open(m_fx->file()));
        GameState s;
        s.stage = GameState::Stage::Registration;
        s.players = {u"Ada"_s, u"Cy"_s};
        QVERIFY(journal.beginGame(s));
        JournalEvent regs;
        regs.kind = JournalEvent::Kind::Registration;
        // A registration is an outcome but no turn, so the first game does not count.
        QVERIFY(journal.commitOutcome(s, regs));

        // The next game begins: the one before ends as New game ends it.
        s.players = {u"Ada"_s, u"Bo"_s};
        QVERIFY(journal.beginGame(s));
        s.stage = GameState::Stage::Gameplay;
        s.scores = {0, 0};
        s.roundCounter = 1;
        JournalEvent odds;
        odds.kind = JournalEvent::Kind::OddsChosen;
        QVERIFY(journal.commitOutcome(s, odds));
        s.roundCounter = 2;
        // Five points thrown and then lost to the skip: nothing is banked and nobody pigs out, so
        // the second game does not count either.
        QVERIFY(journal.commitOutcome(s, StoreFixture::throwEvent(u"Ada"_s, 2, 3, 5, 5)));
        JournalEvent skip;
        skip.kind = JournalEvent::Kind::Skip;
        skip.player = u"Ada"_s;
        s.roundCounter = 3;
        QVERIFY(journal.commitOutcome(s, skip));

        s.stage = GameState::Stage::Registration;
        s.scores = {};
        // The counter runs on from the game before. Rounds are counted from its value at the start
        // of the game: 6 at the last bank less 3 here gives the 3 in the report.
        s.roundCounter = 3;
        QVERIFY(journal.beginGame(s));
        s.stage = GameState::Stage::Gameplay;
        s.scores = {0, 0};
        s.roundCounter = 4;
        QVERIFY(journal.commitOutcome(s, odds));
        s.scores = {12, 0};
        s.roundCounter = 6;
        // The one bank in the file, and the turn that makes the third game count.
        QVERIFY(journal.commitOutcome(s, StoreFixture::passEvent(u"Ada"_s, 12, 12)));

        // Registration open for the game after it, still to be played.
        s = GameState();
        s.stage = GameState::Stage::Registration;
        s.players = {u"Dee"_s};
        // Also ends the third game, with the last reading of the clock the report shows.
        QVERIFY(journal.beginGame(s));
    }
    QString out, err;
    QCOMPARE(run(report, format, m_fx->file(), &out, &err), 0);
    QCOMPARE(err, QString());
    QCOMPARE(out, expected);
}

// Runs the tests with a QCoreApplication, so they need no display either.
QTEST_GUILESS_MAIN(TestGameReports)
#include "tst_gamereports.moc"
