/*
 * Gathers what a host or a player must give to reach an IRC room and hands it over as a Choice
 * once the dialog is accepted. The fields are read back through entered(), and check() decides
 * from that whether Connect is enabled and what the notes say. Picking a recent room runs fill(),
 * whose passwords arrive later through callbacks from the SecretStore. connectNow() saves the room
 * before it accepts, while the practice button accepts without saving. The settings and the store
 * are held by reference, so both must outlive the dialog.
 */
#include "connectdialog.h"

#include "irc/ircoptions.h"
#include "joinhint.h"
#include "secretstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using IrcOptions::kPlainPort;
using IrcOptions::kTlsPort;

QLineEdit *field(const QString &name, const QString &placeholder)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

// Builds the widgets, connects them, then picks the newest room, in that order, so that the pick
// runs through the connected slots. m_recent is read once, which keeps it in step with the combo
// box.
ConnectDialog::ConnectDialog(Role role, QSettings &settings, SecretStore &secrets, QWidget *parent)
    : QDialog(parent)
    , m_role(role)
    , m_settings(settings)
    , m_secrets(secrets)
    , m_recent(RecentRooms(settings).rooms())
{
    setObjectName(QStringLiteral("connectDialog"));
    setWindowTitle(role == Role::Host ? QStringLiteral("Hogtumble: host a room")
                                      : QStringLiteral("Hogtumble card: join a room"));
    auto *layout = new QVBoxLayout(this);

    m_rooms = new QComboBox;
    m_rooms->setObjectName(QStringLiteral("recentRooms"));
    m_rooms->addItem(QStringLiteral("A new room"));
    for (const RoomEntry &room : std::as_const(m_recent))
        m_rooms->addItem(room.title());
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Recent rooms:"), m_rooms);
    m_server = field(QStringLiteral("server"), QStringLiteral("irc.example.net"));
    m_port = new QSpinBox;
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setRange(1, 65535);
    m_port->setValue(kPlainPort);
    m_tls = new QCheckBox(QStringLiteral("TLS (the server's certificate is always checked)"));
    m_tls->setObjectName(QStringLiteral("tls"));
    m_channel = field(QStringLiteral("channel"), QStringLiteral("#pigs"));
    m_nick =
        field(QStringLiteral("nick"),
              role == Role::Host ? QStringLiteral("the nick you host as") : QStringLiteral("your nick in the room"));
    form->addRow(QStringLiteral("Server:"), m_server);
    form->addRow(QStringLiteral("Port:"), m_port);
    form->addRow(QString(), m_tls);
    form->addRow(QStringLiteral("Channel:"), m_channel);
    form->addRow(QStringLiteral("Your nick:"), m_nick);
    if (role == Role::Player) {
        m_hostNick = field(QStringLiteral("hostNick"), QStringLiteral("the host's nick"));
        form->addRow(QStringLiteral("Host's nick:"), m_hostNick);
    }
    m_password = field(QStringLiteral("password"), QStringLiteral("only if the server asks for one"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Server password:"), m_password);
    // The services account, as --sasl-user names it.
    m_account = field(QStringLiteral("account"), QStringLiteral("a services account to log in to (SASL), if any"));
    form->addRow(QStringLiteral("Account:"), m_account);
    m_accountPassword = field(QStringLiteral("accountPassword"), QStringLiteral("the account's password"));
    m_accountPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Account password:"), m_accountPassword);
    m_remember = new QCheckBox(QStringLiteral("Keep the passwords in the desktop's keyring"));
    m_remember->setObjectName(QStringLiteral("rememberPassword"));
    form->addRow(QString(), m_remember);
    layout->addLayout(form);

    m_keyring = new QLabel;
    m_keyring->setObjectName(QStringLiteral("keyringNote"));
    m_keyring->setWordWrap(true);
    m_keyring->hide();
    layout->addWidget(m_keyring);
    m_joinHint = new QLabel;
    m_joinHint->setObjectName(QStringLiteral("joinHint"));
    m_joinHint->setWordWrap(true);
    m_joinHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_joinHint);
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    layout->addWidget(m_problem);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    m_connect = buttons->addButton(QStringLiteral("Connect"), QDialogButtonBox::AcceptRole);
    m_connect->setObjectName(QStringLiteral("connect"));
    m_connect->setDefault(true);
    if (role == Role::Host) {
        // Practice needs no room, so this button stays enabled while fields are missing. It skips
        // connectNow: nothing is remembered and no password is stored.
        auto *practice =
            buttons->addButton(QStringLiteral("Practice in a simulated room"), QDialogButtonBox::ActionRole);
        practice->setObjectName(QStringLiteral("practice"));
        connect(practice, &QPushButton::clicked, this, [this] {
            m_practice = true;
            accept();
        });
    }
    layout->addWidget(buttons);
    connect(m_connect, &QPushButton::clicked, this, &ConnectDialog::connectNow);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Index 0 is "A new room" and leaves the fields as they are; index 3 fills in m_recent[2].
    connect(m_rooms, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index > 0 && index <= m_recent.size())
            fill(m_recent[index - 1]);
    });
    connect(m_tls, &QCheckBox::toggled, this, [this](bool on) {
        // The usual port of the other kind goes with it; a port of one's own stays.
        if (m_port->value() == (on ? kPlainPort : kTlsPort))
            m_port->setValue(on ? kTlsPort : kPlainPort);
    });
    // The account and the passwords are not watched, as check neither asks for them nor shows
    // them. m_hostNick is null in a host's dialog.
    for (QLineEdit *edit : {m_server, m_channel, m_nick, m_hostNick}) {
        if (edit)
            connect(edit, &QLineEdit::textChanged, this, &ConnectDialog::check);
    }
    connect(m_port, &QSpinBox::valueChanged, this, &ConnectDialog::check);
    // Needed beside the port's signal: with a port of one's own the toggle changes no port, yet
    // the join line gains or loses its TLS option.
    connect(m_tls, &QCheckBox::toggled, this, &ConnectDialog::check);

    if (!m_recent.isEmpty())
        m_rooms->setCurrentIndex(1);
    if (m_recent.isEmpty() || !m_recent.first().rememberPassword) {
        // Asked once at the start, so the dialog can tell before the first
        // connect whether a password can be kept at all.
        QPointer<ConnectDialog> self(this);
        m_secrets.read(entered().secretKey(), [self](std::optional<QString>) {
            if (self)
                self->heardFromStore();
        });
    }
    // With no recent room nothing has emitted a change yet, so the button and the notes get their
    // first state here.
    check();
}

void ConnectDialog::fill(const RoomEntry &room)
{
    m_server->setText(room.server);
    // TLS goes before the port, because its toggled slot may swap the usual ports. A TLS room kept
    // on kPlainPort would end up on kTlsPort if the port were set first.
    m_tls->setChecked(room.tls);
    m_port->setValue(room.port);
    m_channel->setText(room.channel);
    m_nick->setText(room.nick);
    if (m_hostNick)
        m_hostNick->setText(room.hostNick);
    m_account->setText(room.account);
    // Emptied so that the last room's passwords do not carry over, and because the callbacks below
    // fill only an empty field.
    m_password->clear();
    m_accountPassword->clear();
    m_remember->setChecked(room.rememberPassword);
    if (!room.rememberPassword)
        return;
    // The keyring answers later; by then the host may have picked another
    // room, or closed the dialog.
    const QString key = room.secretKey();
    QPointer<ConnectDialog> self(this);
    m_secrets.read(key, [self, key](std::optional<QString> secret) {
        if (!self)
            return;
        self->heardFromStore();
        // Compared with the fields as they stand now: a changed server, port or nick drops the
        // secret, while a changed channel does not, as the key leaves it out. A password typed in
        // the meantime stays.
        if (secret && self->entered().secretKey() == key && self->m_password->text().isEmpty())
            self->m_password->setText(*secret);
    });
    if (room.account.isEmpty())
        return;
    const QString accountKey = room.accountKey();
    m_secrets.read(accountKey, [self, accountKey](std::optional<QString> secret) {
        if (self && secret && self->entered().accountKey() == accountKey && self->m_accountPassword->text().isEmpty())
            self->m_accountPassword->setText(*secret);
    });
}

// Belongs in a read's callback, since available() tells of the last call. If the store answers
// again later, the box is enabled but stays unticked.
void ConnectDialog::heardFromStore()
{
    const bool answers = m_secrets.available();
    m_keyring->setText(answers ? QString() : kNoKeyring);
    m_keyring->setVisible(!answers);
    m_remember->setEnabled(answers);
    if (!answers)
        m_remember->setChecked(false);
}

QString ConnectDialog::keyringNote() const
{
    return m_keyring->text();
}

// Checks, keyring keys, the join line and the saved room share these trimmed values. The passwords
// are not among them; connectNow and choice take those as typed, blanks included.
RoomEntry ConnectDialog::entered() const
{
    RoomEntry room;
    room.server = m_server->text().trimmed();
    room.port = m_port->value();
    room.tls = m_tls->isChecked();
    room.channel = IrcOptions::channelName(m_channel->text().trimmed());
    room.nick = m_nick->text().trimmed();
    if (m_hostNick)
        room.hostNick = m_hostNick->text().trimmed();
    room.account = m_account->text().trimmed();
    // A box disabled for want of a keyring counts as unticked.
    room.rememberPassword = m_remember->isChecked() && m_remember->isEnabled();
    return room;
}

// For a host, the nick entered is the one players must name as host, and the player's nick is left
// empty so that the line shows YOURNICK.
QString ConnectDialog::commandLine() const
{
    const RoomEntry room = entered();
    JoinHint::Room hint;
    hint.server = room.server % u':' % QString::number(room.port);
    hint.channel = room.channel;
    hint.tls = room.tls;
    hint.hostNick = m_role == Role::Host ? room.nick : room.hostNick;
    hint.playerNick = m_role == Role::Player ? room.nick : QString();
    return JoinHint::forRoom(hint, m_role == Role::Host && m_plainWords);
}

void ConnectDialog::setPlainWords(bool on)
{
    m_plainWords = on;
    check();
}

void ConnectDialog::setRefusal(const QString &why)
{
    m_refusal = why;
    check();
}

void ConnectDialog::check()
{
    const RoomEntry room = entered();
    QStringList missing;
    if (room.server.isEmpty())
        missing.append(QStringLiteral("the server"));
    if (room.channel.isEmpty())
        missing.append(QStringLiteral("the channel"));
    if (room.nick.isEmpty())
        missing.append(QStringLiteral("your nick"));
    if (m_role == Role::Player && room.hostNick.isEmpty())
        missing.append(QStringLiteral("the host's nick"));
    m_connect->setEnabled(missing.isEmpty());
    if (missing.isEmpty()) {
        QString why = m_refusal;
        // The sentence sets its own full stop after the reason: "Nick in use." gives "The last try
        // did not connect: Nick in use. Correct it and connect again."
        if (why.endsWith(u'.'))
            why.chop(1);
        m_problem->setText(
            why.isEmpty() ? QString() : u"The last try did not connect: " % why % u". Correct it and connect again.");
    } else {
        const QString last = missing.takeLast();
        m_problem->setText(u"To connect, give " % (missing.isEmpty() ? last : missing.join(u", ") % u" and " % last)
                           % u'.');
    }
    m_joinHint->setText(missing.isEmpty() ? commandLine() : QString());
}

// Nothing here waits for the store: writes and removals may finish after the dialog has closed, so
// they cannot hold up the connect.
void ConnectDialog::connectNow()
{
    const RoomEntry room = entered();
    RecentRooms(m_settings).remember(room);
    const std::pair<QString, QString> secrets[] = {{room.secretKey(), m_password->text()},
                                                   {room.accountKey(), m_accountPassword->text()}};
    // For each password: with the box ticked, a typed one is written if the store answers, and an
    // empty field leaves the kept one alone. With the box unticked, the kept one is removed.
    for (const auto &[key, secret] : secrets) {
        if (room.rememberPassword && !secret.isEmpty() && m_secrets.available())
            m_secrets.write(key, secret, [](bool) {});
        else if (!room.rememberPassword)
            m_secrets.remove(key);
    }
    accept();
}

// An option and its value are separate entries, so values need no shell quoting here. The
// passwords are left out; the caller takes them from the Choice.
QStringList ConnectDialog::Choice::arguments(Role role) const
{
    if (practice)
        return {};
    QStringList args{u"--" % IrcOptions::kIrc,     room.server % u':' % QString::number(room.port),
                     u"--" % IrcOptions::kChannel, room.channel,
                     u"--" % IrcOptions::kNick,    room.nick};
    if (room.tls)
        args.append(u"--" % IrcOptions::kTls);
    if (!room.account.isEmpty())
        args << u"--" % IrcOptions::kSaslUser << room.account;
    if (role == Role::Player)
        args << u"--" % IrcOptions::kHostNick << room.hostNick;
    return args;
}

// Reads the widgets as they stand, so call it after the dialog is accepted. For practice the room
// and passwords keep their defaults, whatever was typed.
ConnectDialog::Choice ConnectDialog::choice() const
{
    Choice c;
    c.practice = m_practice;
    if (!m_practice) {
        c.room = entered();
        c.password = m_password->text();
        c.accountPassword = m_accountPassword->text();
    }
    return c;
}
