#include "cardwindow.h"

#include "cardwidget.h"
#include "irc/ircplayerlink.h"
#include "playercard.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

CardWindow::CardWindow(IrcPlayerLink &link, PlayerCard &card, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
    , m_card(card)
    , m_cardWidget(new CardWidget(card, this))
    , m_status(new QLabel(this))
{
    m_status->setObjectName(QStringLiteral("linkStatus"));
    // The reason a link went down can be long (a server's name, the
    // socket's own words): it wraps inside the card's width rather than
    // widening the window.
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy = m_status->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    m_status->setSizePolicy(policy);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_cardWidget);
    layout->addWidget(m_status);

    // The window is the context: the link and the card may outlive it.
    connect(&link, &IrcPlayerLink::hostSaidPublicly, this,
            [this](const QString &text) { m_card.hearPublic(m_link.hostNick(), text); });
    connect(&link, &IrcPlayerLink::hostSentEsp, this,
            [this](const QString &text) { m_card.hearEsp(m_link.hostNick(), text); });
    connect(&card, &PlayerCard::espToHost, this, [this](const QString &text) {
        if (!m_link.sendEsp(text)) {
            m_card.sendFailed();
            m_status->setText(tr("Too much is waiting to be sent; try again in a moment."));
        }
    });
    connect(&link, &IrcPlayerLink::linkStateChanged, this, &CardWindow::showLink);
    using Presence = PlayerCard::HostPresence;
    connect(&link, &IrcPlayerLink::hostListed, this,
            [this](bool present) { m_card.setHostPresence(present ? Presence::Present : Presence::Absent); });
    connect(&link, &IrcPlayerLink::hostArrived, this, [this] { m_card.setHostPresence(Presence::Present); });
    connect(&link, &IrcPlayerLink::hostLeft, this, [this] { m_card.setHostPresence(Presence::Left); });
    // Out of the room, the card cannot tell where the host is.
    connect(&link, &IrcPlayerLink::linkStateChanged, this, [this](bool up, const QString &detail) {
        if (!up)
            m_card.setHostPresence(Presence::Unknown);
        m_card.setLink(up, detail);
    });
    m_card.setLink(link.isUp());
    connect(&link, &IrcPlayerLink::loginRefused, this, [this](const QString &why) {
        m_card.setLoginRefused(why);
        m_status->setText(tr("The login was refused, and the card does not try again: %1. Start the card again "
                             "with the right account and password.")
                              .arg(why));
    });
    connect(&link.connection(), &IrcConnection::ownNickChanged, &card, &PlayerCard::setPlayer);
    // The room may rename the player while the link stays up.
    connect(&link.connection(), &IrcConnection::ownNickChanged, this, [this] { showLink(m_link.isUp(), QString()); });
    showLink(link.isUp(), QString());
}

void CardWindow::showLink(bool up, const QString &detail)
{
    const QString who = m_card.player();
    setWindowTitle(up ? tr("Hogtumble card - %1").arg(who) : tr("Hogtumble card - %1 (link down)").arg(who));
    m_status->setText(up ? tr("In the room as %1; the host is %2.").arg(who, m_link.hostNick())
                         : (detail.isEmpty() ? tr("Connecting...") : tr("Link down: %1").arg(detail)));
}

bool CardWindow::event(QEvent *e)
{
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize)
        fitHeight();
    return handled;
}

void CardWindow::fitHeight()
{
    if (!isVisible())
        return;
    // A window does not grow by itself for a label that wraps onto more
    // lines; left alone, the card's rows would be squeezed under the text.
    const int needed = layout()->totalHeightForWidth(width());
    if (height() < needed && !m_heightBeforeGrowth)
        m_heightBeforeGrowth = height();
    // Raising the minimum also makes the window that tall.
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
    if (m_heightBeforeGrowth && needed <= *m_heightBeforeGrowth) {
        // The long text is gone: back to the height the window had before.
        const int before = *m_heightBeforeGrowth;
        m_heightBeforeGrowth.reset();
        resize(width(), before);
    }
}
