// The connect dialogs as a host or a player fills them in: what they start,
// what they remember, and where the password goes.
#include "connect/connectdialog.h"
#include "connect/secretstore.h"
#include "irc/ircoptions.h"
#include "irc/ircsettings.h"
#include "support/scratchhome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using Role = ConnectDialog::Role;

namespace {

// A keyring of the test's own: it keeps secrets in memory, or answers
// nothing at all, as a desktop without a keyring.
class FakeStore : public SecretStore
{
public:
    // The flag is fixed for the store's life: true is a working keyring, false one that answers
    // nothing.
    explicit FakeStore(bool answers)
        : m_answers(answers)
    {}
    bool available() const override { return m_answers; }
    // Calls done before returning. A key that was never kept and a keyring that does not answer
    // look the same to the caller: both give no value.
    void read(const QString &key, std::function<void(std::optional<QString>)> done) override
    {
        ++reads;
        done(m_answers && kept.contains(key) ? std::optional(kept.value(key)) : std::nullopt);
    }
    // Counts the call before looking at the flag, so a test can tell a dialog that never tried to
    // write from one whose write failed.
    void write(const QString &key, const QString &secret, std::function<void(bool)> done) override
    {
        ++writes;
        if (m_answers)
            kept.insert(key, secret);
        done(m_answers);
    }
    void remove(const QString &key) override { kept.remove(key); }

    // Open to the tests, which look here for the key a password was kept under.
    QHash<QString, QString> kept;
    int reads = 0;
    int writes = 0;

private:
    bool m_answers;
};

// Finds a widget by its object name and gives null when there is none, which is how a test shows
// that a dialog lacks a button.
template<typename T>
T *child(const ConnectDialog &d, const char *name)
{
    return d.findChild<T *>(QString::fromLatin1(name));
}

// Replaces what the field holds by way of key events, so the dialog reacts as it would to a user.
// An empty text just clears the field.
void type(const ConnectDialog &d, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(d, name);
    QVERIFY2(edit, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The dialog filled in as a user does: a key at a time, a click on TLS.
void fillIn(ConnectDialog &d, Role role, bool tls, const QString &password, bool remember,
            const QString &account = QString())
{
    type(d, "server", u"irc.example.net"_s);
    // The click lands near the left edge, on the box itself, since the middle of a wide check box
    // can lie past its label.
    if (tls)
        QTest::mouseClick(child<QCheckBox>(d, "tls"), Qt::LeftButton, {}, QPoint(5, 5));
    type(d, "channel", u"pigs"_s);
    type(d, "nick", role == Role::Host ? u"Hoster"_s : u"Amy"_s);
    if (role == Role::Player)
        type(d, "hostNick", u"Hoster"_s);
    type(d, "password", password);
    if (!account.isEmpty()) {
        type(d, "account", account);
        // Made from the server password but different from it, such as "acc-s3cret" beside
        // "s3cret", so a mix-up of the two would be noticed.
        type(d, "accountPassword", u"acc-"_s + password);
    }
    auto *keep = child<QCheckBox>(d, "rememberPassword");
    // Clicks only when the box differs from what is wanted, as a click on a box already right
    // would undo it. A box disabled for want of a keyring is left alone.
    if (keep->isChecked() != remember && keep->isEnabled())
        QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(5, 5));
}

// The link the program starts from what the dialog chose, the way the
// program makes it.
std::optional<IrcSettings> linkOf(const ConnectDialog::Choice &choice, Role role, QString *error)
{
    QCommandLineParser parser;
    IrcOptions::addTo(parser, role == Role::Host ? IrcOptions::Role::Host : IrcOptions::Role::Player);
    // Uses parse and not process, because process would end the test program on a bad option
    // instead of returning the error.
    if (!parser.parse(QStringList{u"hogtumble"_s} + choice.arguments(role))) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Starts empty, not as a copy of the system's environment, so a password set on the tester's
    // machine cannot get in. The passwords travel this way and not among the arguments.
    QProcessEnvironment env;
    if (!choice.password.isEmpty())
        env.insert(QString::fromLatin1(IrcOptions::kPasswordVariable), choice.password);
    if (!choice.accountPassword.isEmpty())
        env.insert(QString::fromLatin1(IrcOptions::kSaslPasswordVariable), choice.accountPassword);
    return IrcSettings::fromParser(parser, role == Role::Host ? IrcSettings::Role::Host : IrcSettings::Role::Player,
                                   error, env);
}

} // namespace

// Lets a Role be stored in a QVariant, which the role column of the test data needs.
Q_DECLARE_METATYPE(ConnectDialog::Role)

class TestConnectDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.isValid()); }
    void startsTheRoomEntered_data();
    void startsTheRoomEntered();
    void remembersTheRoomNotThePassword_data();
    void remembersTheRoomNotThePassword();
    void practiceInASimulatedRoom();
    void namesEverythingMissing();
    void saysWhyTheLastTryWasRefused();

private:
    // Puts the file in the scratch home. The tests use different names, so none reads what another
    // one saved.
    QString settingsFile(const char *name) const { return m_home.filePath(QString::fromLatin1(name)); }
    ScratchHome m_home;
};

void TestConnectDialog::startsTheRoomEntered_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("account");
    QTest::newRow("host") << Role::Host << false << QString() << QString();
    QTest::newRow("host with TLS and a password") << Role::Host << true << u"s3cret"_s << QString();
    QTest::newRow("host with an account") << Role::Host << true << u"s3cret"_s << u"pigboss"_s;
    QTest::newRow("player") << Role::Player << false << QString() << QString();
    QTest::newRow("player with TLS and a password") << Role::Player << true << u"s3cret"_s << QString();
    QTest::newRow("player with an account") << Role::Player << false << u"s3cret"_s << u"amy"_s;
}

// Checks the whole way from typed fields to a link: the dialog's choice becomes arguments and
// environment, and the settings read back from those must match what was typed.
void TestConnectDialog::startsTheRoomEntered()
{
    QFETCH(Role, role);
    QFETCH(bool, tls);
    QFETCH(QString, password);
    QFETCH(QString, account);
    // The body runs again for each row with the same file name. Without this, a later row would
    // open with the room saved by the one before.
    QFile::remove(settingsFile("start.conf"));
    QSettings settings(settingsFile("start.conf"), QSettings::IniFormat);
    FakeStore store(true);
    ConnectDialog d(role, settings, store);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    fillIn(d, role, tls, password, false, account);
    // The port follows TLS as long as it is the usual one.
    QCOMPARE(child<QSpinBox>(d, "port")->value(), tls ? 6697 : 6667);
    QTest::mouseClick(child<QPushButton>(d, "connect"), Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));

    QString error;
    const std::optional<IrcSettings> link = linkOf(d.choice(), role, &error);
    QVERIFY2(link, qPrintable(error));
    QCOMPARE(link->host, u"irc.example.net"_s);
    QCOMPARE(link->port, quint16(tls ? 6697 : 6667));
    QCOMPARE(link->tls, tls);
    // Typed as "pigs": the # is added on the way.
    QCOMPARE(link->channel, u"#pigs"_s);
    QCOMPARE(link->nick, role == Role::Host ? u"Hoster"_s : u"Amy"_s);
    // A host has no other host to name, so the field stays empty for that role.
    QCOMPARE(link->hostNick, role == Role::Host ? QString() : u"Hoster"_s);
    QCOMPARE(link->password, password.toUtf8());
    QCOMPARE(link->saslAccount, account);
    // For the rows with an account this is "acc-s3cret"; with no account there must be no account
    // password either.
    QCOMPARE(link->saslPassword, account.isEmpty() ? QByteArray() : (u"acc-"_s + password).toUtf8());
    // The host's dialog shows how players join, the words too when they may
    // play by words.
    if (role == Role::Host) {
        // With TLS the two places become "6697" and " --tls", giving "irc.example.net:6697 --tls
        // --channel pigs"; without it, "6667" and nothing. No password appears in the line.
        const QString line = u"Players join with: hogtumble-card --irc irc.example.net:%1%2 --channel pigs --nick "
                             u"YOURNICK --host Hoster"_s.arg(tls ? 6697 : 6667)
                                 .arg(tls ? u" --tls"_s : QString());
        QCOMPARE(d.commandLine(), line);
        QCOMPARE(child<QLabel>(d, "joinHint")->text(), line);
        d.setPlainWords(true);
        QVERIFY(child<QLabel>(d, "joinHint")
                    ->text()
                    .startsWith(line
                                + u"\nor from any chat client, by private "
                                  u"message to Hoster: register to join"_s));
    }
    // The player's dialog shows the same room as a command line.
    if (role == Role::Player)
        QCOMPARE(d.commandLine(),
                 u"Players join with: hogtumble-card --irc irc.example.net:%1%2 --channel pigs "
                 u"--nick Amy --host Hoster"_s.arg(tls ? 6697 : 6667)
                     .arg(tls ? u" --tls"_s : QString()));
}

void TestConnectDialog::remembersTheRoomNotThePassword_data()
{
    QTest::addColumn<bool>("keyring");
    QTest::addColumn<bool>("remember");
    QTest::newRow("kept in the keyring") << true << true;
    QTest::newRow("not to be kept") << true << false;
    // Remembering is asked for here too, but it cannot be granted: the box is disabled.
    QTest::newRow("no keyring answers") << false << true;
}

// Two dialogs share one settings file and one store. The first is filled in and closed, the file
// is read as plain bytes, and the second must offer the same room.
void TestConnectDialog::remembersTheRoomNotThePassword()
{
    QFETCH(bool, keyring);
    QFETCH(bool, remember);
    const QString path = settingsFile("remember.conf");
    QFile::remove(path);
    FakeStore store(keyring);
    // The account password is "acc-" and this, so one search of the file for this text covers
    // both.
    const QString password = u"pig-pen-42"_s;
    {
        // Settings and dialog live in this inner block, because a QSettings writes its changes out
        // at the latest when it is destroyed, and the file is read right after.
        QSettings settings(path, QSettings::IniFormat);
        ConnectDialog d(Role::Player, settings, store);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        fillIn(d, Role::Player, true, password, remember, u"amy"_s);
        QTest::mouseClick(child<QPushButton>(d, "connect"), Qt::LeftButton);
        QCOMPARE(d.choice().password, password);
    }
    // The settings file holds the room and never the password.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("irc.example.net"));
    QVERIFY2(!text.contains(password.toUtf8()), text.constData());
    // The account name may be saved. The search minds case, so the nick "Amy" does not satisfy it.
    QVERIFY(text.contains("amy"));
    // The key is made of nick, server and port, so the same nick on another server has its own
    // entry.
    QCOMPARE(store.kept.contains(u"Amy@irc.example.net:6697"_s), keyring && remember);

    // The next start offers it, filled in.
    QSettings settings(path, QSettings::IniFormat);
    ConnectDialog again(Role::Player, settings, store);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // Two entries after a single room was entered, so the count is not simply the number of rooms.
    QCOMPARE(child<QComboBox>(again, "recentRooms")->count(), 2);
    QCOMPARE(child<QLineEdit>(again, "server")->text(), u"irc.example.net"_s);
    QCOMPARE(child<QSpinBox>(again, "port")->value(), 6697);
    QVERIFY(child<QCheckBox>(again, "tls")->isChecked());
    QCOMPARE(child<QLineEdit>(again, "channel")->text(), u"#pigs"_s);
    QCOMPARE(child<QLineEdit>(again, "nick")->text(), u"Amy"_s);
    QCOMPARE(child<QLineEdit>(again, "hostNick")->text(), u"Hoster"_s);
    // The password comes back only from a keyring that kept it; with none
    // it is asked for each time, and the dialog says why.
    QCOMPARE(child<QLineEdit>(again, "password")->text(), keyring && remember ? password : QString());
    QCOMPARE(child<QLineEdit>(again, "account")->text(), u"amy"_s);
    QCOMPARE(child<QLineEdit>(again, "accountPassword")->text(),
             keyring && remember ? u"acc-"_s + password : QString());
    if (!keyring) {
        QCOMPARE(again.keyringNote(), ConnectDialog::kNoKeyring);
        // A widget counts as visible only while its window is shown, which is why the dialog was
        // shown and waited for first.
        QVERIFY(child<QLabel>(again, "keyringNote")->isVisible());
        QVERIFY(!child<QCheckBox>(again, "rememberPassword")->isEnabled());
        // The dialog did not even try to write, though the row asked it to remember.
        QCOMPARE(store.writes, 0);
    } else {
        QVERIFY(!child<QLabel>(again, "keyringNote")->isVisible());
    }
}

void TestConnectDialog::practiceInASimulatedRoom()
{
    QSettings settings(settingsFile("practice.conf"), QSettings::IniFormat);
    FakeStore store(true);
    ConnectDialog d(Role::Host, settings, store);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *practice = child<QPushButton>(d, "practice");
    QVERIFY(practice);
    QCOMPARE(practice->text(), u"Practice in a simulated room"_s);
    QTest::mouseClick(practice, Qt::LeftButton);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(d.choice().practice);
    // Practice adds no arguments at all, so the program is given no server or channel to connect
    // to.
    QCOMPARE(d.choice().arguments(Role::Host), QStringList());
    // A player's dialog has no such choice.
    ConnectDialog player(Role::Player, settings, store);
    // Looked up without showing the dialog: the button must not exist, which is stricter than
    // being hidden.
    QVERIFY(!child<QPushButton>(player, "practice"));
}

// The sentence under the fields is rebuilt as they are typed in, and the connect button is enabled
// once nothing is missing. A player needs four fields.
void TestConnectDialog::namesEverythingMissing()
{
    QSettings settings(settingsFile("missing.conf"), QSettings::IniFormat);
    FakeStore store(true);
    ConnectDialog d(Role::Player, settings, store);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *connect = child<QPushButton>(d, "connect");
    QVERIFY(!connect->isEnabled());
    QCOMPARE(child<QLabel>(d, "problem")->text(),
             u"To connect, give the server, the channel, your nick and the host's nick."_s);
    type(d, "server", u"irc.example.net"_s);
    type(d, "nick", u"Amy"_s);
    // The two still missing keep their order from the full list and are now joined by "and", with
    // no comma.
    QCOMPARE(child<QLabel>(d, "problem")->text(), u"To connect, give the channel and the host's nick."_s);
    type(d, "channel", u"pigs"_s);
    type(d, "hostNick", u"Hoster"_s);
    QVERIFY(connect->isEnabled());
    QCOMPARE(child<QLabel>(d, "problem")->text(), QString());
}

void TestConnectDialog::saysWhyTheLastTryWasRefused()
{
    QSettings settings(settingsFile("refused.conf"), QSettings::IniFormat);
    FakeStore store(true);
    ConnectDialog d(Role::Host, settings, store);
    // The reason is given before the dialog is shown and must survive the typing below, which
    // changes the same label.
    d.setRefusal(
        u"irc.example.net refused the login to the account \"Host\" (SASL PLAIN): SASL authentication failed."_s);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // What is missing comes first; once the room is whole, why it was refused.
    QCOMPARE(child<QLabel>(d, "problem")->text(), u"To connect, give the server, the channel and your nick."_s);
    type(d, "server", u"irc.example.net"_s);
    type(d, "channel", u"pigs"_s);
    type(d, "nick", u"Host"_s);
    // No password has been typed, and the button is enabled all the same: a password is not among
    // the things required.
    QVERIFY(child<QPushButton>(d, "connect")->isEnabled());
    // The reason is set between a lead and a closing advice. It brings its own full stop, so none
    // is added.
    QCOMPARE(child<QLabel>(d, "problem")->text(),
             u"The last try did not connect: irc.example.net refused the login to the account \"Host\" (SASL PLAIN): "
             u"SASL authentication failed. Correct it and connect again."_s);
}

QTEST_MAIN(TestConnectDialog)
#include "tst_connectdialog.moc"
