#include "ircbackend.h"

#include "chatlink/cp1252.h"
#include "chatlink/transcript.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Private explanations kept in memory at most; past it, nobody more is told.
constexpr qsizetype kMaxExplained = 1000;

} // namespace

IrcBackend::IrcBackend(IrcSettings settings, Transcript &transcript, QObject *parent)
    : QObject(parent)
    , m_link(hostSettings(std::move(settings)), this)
    , m_transcript(transcript)
    , m_accounts([this](const QString &nick) { return IrcText::fold(nick, m_link.caseMapping()); })
{
    if (m_link.settings().scrollback > 0)
        m_transcript.setMaxLines(m_link.settings().scrollback);

    connect(&m_link, &IrcConnection::linkUp, this, &IrcBackend::reportUp);
    connect(&m_link, &IrcConnection::noteChanged, this, [this] {
        if (m_link.isUp())
            reportUp();
    });
    connect(&m_link, &IrcConnection::linkDown, this, [this](const QString &why) {
        // Before the first link is up, a failure ends the start with its
        // own message.
        if (m_opened)
            tell(u"link down: " % why);
        Q_EMIT linkStateChanged(false, why);
    });

    // The same account and password would be refused again all evening, and
    // the services may lock the account for the knocking. A link lost for
    // any other reason is made again as ever. At the start, the refusal ends
    // the start with its own message.
    connect(&m_link, &IrcConnection::loginRefused, this, [this](const QString &why) {
        if (!m_opened)
            return;
        m_link.stop();
        tell(u"the login was refused, and the console does not try it again: " % why
             % u"; close the console and start it again with --resume and the right account and password");
    });
    connect(&m_link, &IrcConnection::publicMessage, this,
            [this](const QString &nick, const QString &text) { m_transcript.addPublic(nick, text); });
    connect(&m_link, &IrcConnection::privateMessage, this, &IrcBackend::onPrivateMessage);
    connect(&m_link, &IrcConnection::memberAccountChanged, this, &IrcBackend::accountSeen);
    connect(&m_link, &IrcConnection::action, this, [this](const QString &nick, const QString &text, bool) {
        m_transcript.addEvent(Transcript::cleanName(nick) % u' ' % text);
    });
    connect(&m_link, &IrcConnection::memberJoined, this,
            [this](const QString &nick) { m_transcript.addEvent(Transcript::cleanName(nick) % u" has joined"); });
    auto because = [](const QString &reason) { return reason.isEmpty() ? QString() : u" (" % reason % u')'; };
    connect(&m_link, &IrcConnection::memberParted, this, [this, because](const QString &nick, const QString &reason) {
        m_transcript.addEvent(Transcript::cleanName(nick) % u" has left" % because(reason));
    });
    connect(&m_link, &IrcConnection::memberQuit, this, [this, because](const QString &nick, const QString &reason) {
        m_transcript.addEvent(Transcript::cleanName(nick) % u" has quit" % because(reason));
    });
    connect(&m_link, &IrcConnection::memberKicked, this,
            [this, because](const QString &nick, const QString &by, const QString &reason) {
                m_transcript.addEvent(Transcript::cleanName(nick) % u" was kicked by " % Transcript::cleanName(by)
                                      % because(reason));
            });
    connect(&m_link, &IrcConnection::memberRenamed, this, [this](const QString &from, const QString &to) {
        if (m_link.isMe(to) || m_accounts.renamed(from, to, m_link.accountOf(to))) {
            rename(from, to);
            return;
        }
        // Someone without the account takes a player's nick: the game must
        // not hand them what is the player's.
        m_transcript.addEvent(Transcript::cleanName(from) % u" is now known as " % Transcript::cleanName(to));
    });
}

void IrcBackend::rename(const QString &from, const QString &to)
{
    const QString oldName = Transcript::cleanName(from);
    const QString newName = Transcript::cleanName(to);
    m_transcript.addEvent(oldName % u" is now known as " % newName);
    if (m_onRename)
        m_onRename(Cp1252::encode(oldName), Cp1252::encode(newName));
}

void IrcBackend::accountSeen(const QString &nick, const QString &account)
{
    const auto back = m_accounts.accountSeen(
        nick, account, [this, &account](const QString &old) { return m_link.accountOf(old) == account; });
    if (back)
        rename(back->from, back->to);
}

void IrcBackend::onPrivateMessage(const QString &nick, const QString &text)
{
    // The game knows names in Windows-1252: a nick it cannot hold would be
    // read as another ("?" for each such character), and two players could
    // become one.
    if (!Cp1252::encodeExactly(Transcript::cleanName(nick))) {
        explain(nick,
                QStringLiteral("Your nick has characters that this game cannot write (it writes names in "
                               "Windows-1252), so nothing you send counts: change to a nick of plain letters to "
                               "play."));
        return;
    }
    const std::optional<QString> account = m_link.accountOf(nick);
    if (account)
        accountSeen(nick, *account);
    if (!m_accounts.mayUse(nick, account)) {
        explain(nick,
                u"The nick " % nick % u" belongs to a player logged in to the account " % m_accounts.claimOf(nick)
                    % u", so nothing you send under it counts: log in to that account, or take another nick.");
        return;
    }
    if (account)
        m_accounts.claim(nick, *account);
    m_transcript.addEspReceived(nick, text);
    if (m_onPrivateMessage)
        m_onPrivateMessage(Cp1252::encode(Transcript::cleanName(nick)), Cp1252::encode(Transcript::cleanText(text)));
}

void IrcBackend::explain(const QString &nick, const QString &why)
{
    const QString key = IrcText::fold(nick, m_link.caseMapping());
    if (m_explained.contains(key) || m_explained.size() >= kMaxExplained)
        return;
    // Speaking Windows-1252, a nick it cannot hold would be written with a
    // "?" in it: the answer would go to someone else.
    if (m_link.settings().encoding == IrcText::Encoding::Cp1252 && !Cp1252::encodeExactly(nick))
        return;
    m_explained.insert(key);
    m_link.sendMessage(nick, why);
}

IrcBackend::~IrcBackend() = default;

void IrcBackend::tell(const QString &line)
{
    if (m_status && line != m_told)
        m_status(line);
    m_told = line;
}

void IrcBackend::reportUp()
{
    const QString note = m_link.note();
    tell(u"in " % m_link.settings().channel % u" as " % m_link.nick() % (note.isEmpty() ? QString() : u": " % note));
    Q_EMIT linkStateChanged(true, note);
}

IrcSettings IrcBackend::hostSettings(IrcSettings settings)
{
    // The players' cards send to the nick they were given: hosting under
    // another from the start would hand their game to whoever holds it.
    settings.nickMustBeFree = true;
    return settings;
}

void IrcBackend::InitDDE(const char *, StatusCallback onStatus, IgnoredCallback, TextCallback onText)
{
    m_onStatus = std::move(onStatus);
    m_onText = std::move(onText);

    QEventLoop loop;
    QString failure;
    std::optional<QDeadlineTimer> throttledUntil;
    const auto up = connect(&m_link, &IrcConnection::linkUp, &loop, &QEventLoop::quit);
    const auto down = connect(&m_link, &IrcConnection::linkDown, &loop, [&](const QString &why) {
        // A throttle lets the same client in a little later: the start
        // waits for it, a while, instead of ending.
        if (m_link.throttled()) {
            if (!throttledUntil)
                throttledUntil = QDeadlineTimer(m_link.settings().throttleRetryMs);
            if (!throttledUntil->hasExpired()) {
                tell(why % u"; trying again in " % QString::number(m_link.reconnectDelayMs() / 1000.0, 'f', 1)
                     % u" s (for up to " % QString::number(m_link.settings().throttleRetryMs / 1000) % u" s)");
                return;
            }
        }
        failure = why;
        loop.quit();
    });
    // The link's own login timeout ends the wait; this one only guards it.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &loop, [&] {
        failure = QStringLiteral("the IRC server did not answer in time");
        loop.quit();
    });
    guard.start(m_link.settings().loginTimeoutMs + m_link.settings().throttleRetryMs + m_link.settings().backoffMaxMs
                + 5000);
    // A host at a terminal sees at once that something is under way, and
    // what holds it up when it takes long.
    tell(u"connecting to " % m_link.where() % u" \u2026");
    QTimer patience;
    connect(&patience, &QTimer::timeout, this, [this] {
        if (const QString what = m_link.waitingFor(); !what.isEmpty())
            tell(u"still waiting for " % what);
    });
    patience.start(m_link.settings().patienceMs);
    m_link.start();
    if (!m_link.isUp())
        loop.exec();
    disconnect(up);
    disconnect(down);
    if (!m_link.isUp()) {
        m_link.stop();
        throw InitError(failure.toStdString());
    }
    m_opened = true;
}

QByteArray IrcBackend::ownAvatar() const
{
    return Cp1252::encode(Transcript::cleanName(m_link.nick()));
}

void IrcBackend::DapiRegister(const char *) {}

void IrcBackend::DapiGetAllText(const char *)
{
    if (m_onText)
        m_onText(m_transcript.bytes());
}

bool IrcBackend::isNick(const QString &name)
{
    if (name.isEmpty() || QStringView(u"#&+!:").contains(name.front()))
        return false;
    for (QChar c : name) {
        // A blank or a comma would name more than one receiver.
        if (c == u' ' || c == u',' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void IrcBackend::DapiCommunicate(const char *, int mode, const char *avatar, const char *text)
{
    const QString message = Cp1252::decode(QByteArrayView(text ? text : ""));
    const QString to = Cp1252::decode(QByteArrayView(avatar ? avatar : ""));
    bool queued = true;
    if (message.isEmpty()) {
        // IRC has no empty line to say.
    } else if (mode == 0) {
        queued = m_link.sendMessage(m_link.settings().channel, message);
        if (queued) {
            // The nick the server gave may not be the one asked for.
            if (m_link.nick() != m_ownName) {
                m_ownName = m_link.nick();
                m_transcript.setOwnName(m_ownName);
            }
            m_transcript.addPublic(m_link.nick(), message);
        }
    } else if (mode == 2 && isNick(to)) {
        queued = m_link.sendMessage(to, message);
        if (queued)
            m_transcript.addEspSent(to, message);
    }
    if (m_onStatus)
        m_onStatus(queued ? QByteArrayLiteral("0") : QByteArrayLiteral("6"));
}

void IrcBackend::DapiUnregister(const char *) {}

void IrcBackend::KillDDE()
{
    if (m_link.isUp() && m_link.backlog() > 0) {
        QEventLoop loop;
        connect(&m_link, &IrcConnection::backlogCleared, &loop, &QEventLoop::quit);
        connect(&m_link, &IrcConnection::linkDown, &loop, &QEventLoop::quit);
        QTimer::singleShot(m_link.settings().drainTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    m_link.stop(QStringLiteral("Hogtumble has closed"));
}
