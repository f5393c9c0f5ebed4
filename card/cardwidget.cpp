/*
 * Shows a PlayerCard as labels, two pig pictures and three buttons, and passes the player's clicks
 * back to it. The widget keeps no game state of its own: a click calls a slot of the card, and the
 * card's changed signal runs refresh(), which reads the whole card again and rewrites the texts,
 * the pictures and the buttons' state. The wording comes from small const methods that test the
 * card's conditions in order of precedence, the first match winning. The card is held by reference
 * and has to outlive the widget.
 */
#include "cardwidget.h"

#include "pigpicture.h"
#include "playercard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name lets a style sheet or findChild() reach the label; selectable text lets the
// player copy what it shows.
QLabel *valueLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton *button(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    return b;
}

// A pig's picture with its position's name under it.
QVBoxLayout *pigTile(PigPicture *picture, QLabel *name)
{
    // The tile has no parent yet; addLayout() in the constructor hands it to the row of pigs,
    // which then owns it.
    name->setAlignment(Qt::AlignHCenter);
    auto *tile = new QVBoxLayout;
    tile->setSpacing(2);
    tile->addWidget(picture, 0, Qt::AlignHCenter);
    tile->addWidget(name);
    return tile;
}

// Keeps an unknown value apart from a real zero: nothing reads "-", 0 reads "0".
QString number(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

// The reason is shown only while the button is disabled; enabling it clears the tooltip, so an old
// reason cannot linger.
void enableSaying(QPushButton *button, bool enabled, const QString &why)
{
    button->setEnabled(enabled);
    button->setToolTip(enabled ? QString() : why);
}

} // namespace

// Widgets are children of the box and the box is a child of this widget, so Qt's parent ownership
// deletes them all. Every label and button refresh() touches has to be created before the call at
// the end.
CardWidget::CardWidget(PlayerCard &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    auto *box = new QGroupBox(this);
    m_box = box;
    m_note = valueLabel(QStringLiteral("note"), box);
    m_note->setWordWrap(true);
    m_registration = valueLabel(QStringLiteral("registration"), box);
    m_prompt = valueLabel(QStringLiteral("prompt"), box);
    m_prompt->setWordWrap(true);
    // The prompt of a turn takes one line or two ("your ROLL stands: …"),
    // and changes as the host answers, just when the player reaches for a
    // button: room for two keeps the buttons where they are.
    m_prompt->setMinimumHeight(2 * m_prompt->fontMetrics().lineSpacing());
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pigOnePicture = new PigPicture(box);
    m_pigOnePicture->setObjectName(QStringLiteral("pigOnePicture"));
    m_pigTwoPicture = new PigPicture(box);
    m_pigTwoPicture->setObjectName(QStringLiteral("pigTwoPicture"));
    m_pigOne = valueLabel(QStringLiteral("pigOne"), box);
    m_pigTwo = valueLabel(QStringLiteral("pigTwo"), box);
    m_runningRoll = valueLabel(QStringLiteral("runningRoll"), box);
    m_total = valueLabel(QStringLiteral("total"), box);
    m_playstate = valueLabel(QStringLiteral("playstate"), box);

    auto *pigs = new QHBoxLayout;
    pigs->addLayout(pigTile(m_pigOnePicture, m_pigOne));
    pigs->addLayout(pigTile(m_pigTwoPicture, m_pigTwo));

    // The running roll and the banked total side by side, each its own field.
    auto *points = new QHBoxLayout;
    points->addWidget(new QLabel(QStringLiteral("This turn:"), box));
    points->addWidget(m_runningRoll, 1);
    points->addWidget(new QLabel(QStringLiteral("Total:"), box));
    points->addWidget(m_total, 1);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Play state:"), m_playstate);

    m_register = button(QStringLiteral("Register"), QStringLiteral("register"), box);
    m_roll = button(QStringLiteral("ROLL"), QStringLiteral("roll"), box);
    m_pass = button(QStringLiteral("PASS"), QStringLiteral("pass"), box);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_register);
    buttons->addWidget(m_roll);
    buttons->addWidget(m_pass);

    auto *inner = new QVBoxLayout(box);
    inner->addWidget(m_note);
    inner->addWidget(m_registration);
    inner->addLayout(pigs);
    inner->addLayout(points);
    inner->addLayout(form);
    inner->addWidget(m_prompt);
    inner->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);

    connect(m_register, &QPushButton::clicked, &m_card, &PlayerCard::sendRegistration);
    connect(m_roll, &QPushButton::clicked, &m_card, &PlayerCard::sendRoll);
    connect(m_pass, &QPushButton::clicked, &m_card, &PlayerCard::sendPass);
    // The signal reports later changes only, so the first refresh is made by hand; without it the
    // labels would stay blank until the card next changed.
    connect(&m_card, &PlayerCard::changed, this, &CardWidget::refresh);
    refresh();
}

// With Amy asked for and Amy_ given, the title reads "Player card: Amy_ (Amy was taken)".
QString CardWidget::heading() const
{
    QString text = u"Player card: " % m_card.player();
    if (m_card.playsUnderAnotherName())
        text += u" (" % m_card.requestedPlayer() % u" was taken)";
    return text;
}

QString CardWidget::noteText() const
{
    if (!m_card.playsUnderAnotherName())
        return {};
    return u"The nick " % m_card.requestedPlayer() % u" was taken, so the room knows you as " % m_card.player()
        % u": the host registers and prompts you under that name.";
}

QString CardWidget::registrationText() const
{
    // Being registered outranks a registration still awaiting its answer, so a registered player
    // who sends again goes on reading "Registered".
    if (m_card.isRegistered())
        return QStringLiteral("Registered");
    if (m_card.awaiting() == PlayerCard::Awaiting::Registration)
        return QStringLiteral("Registration sent — waiting for the host");
    if (m_card.registrationKnown())
        return QStringLiteral("Not registered");
    // Started, or renamed, while the host may hold the player: only the
    // host's next word to the card tells. One line, as the others: the
    // buttons below stay where they are when the host answers.
    if (m_card.gameUnderWay())
        return QStringLiteral("Not known yet if you play this game");
    return QStringLiteral("Not known yet whether you are registered");
}

// Tests run from the outermost obstacle inwards: link, host, an answer still awaited, then the
// turn. A ROLL awaiting its answer when the link drops therefore shows the link's text, not "ROLL
// sent".
QString CardWidget::promptText() const
{
    if (!m_card.linkUp()) {
        if (m_card.loginRefused())
            return QStringLiteral("The login was refused: the card is not in the room");
        // The reason itself may be long; the link's own status line shows it.
        return m_card.linkDownReason().isEmpty()
            ? QStringLiteral("Not in the room yet: ROLL and PASS wait for the link")
            : QStringLiteral("The link is down: ROLL and PASS wait until it is back");
    }
    switch (m_card.hostPresence()) {
    case PlayerCard::HostPresence::Left:
        return QStringLiteral("the host has left the room");
    case PlayerCard::HostPresence::Absent:
        return u"the host " % m_card.host() % u" is not in the room";
    // An unknown presence is treated like a present host, here and for the buttons in refresh():
    // only a host known to be gone holds the player back.
    case PlayerCard::HostPresence::Unknown:
    case PlayerCard::HostPresence::Present:
        break;
    }
    switch (m_card.awaiting()) {
    case PlayerCard::Awaiting::Roll:
        return QStringLiteral("ROLL sent — waiting for the host");
    case PlayerCard::Awaiting::Pass:
        return QStringLiteral("PASS sent — waiting for the host");
    case PlayerCard::Awaiting::Nothing:
    // A pending registration has its own line in registrationText(), so it does not hide the turn
    // here.
    case PlayerCard::Awaiting::Registration:
        break;
    }
    if (!m_card.isPrompted())
        return QStringLiteral("Waiting for your turn");
    const QString round = u"Round " % QString::number(m_card.round()) % u": ";
    // While a ROLL stands the player is still prompted, but PASS is the only choice left;
    // refresh() disables ROLL to match.
    if (m_card.rollStands())
        return round % u"your ROLL stands: the host rolls again at each step until you PASS";
    return round % u"choose ROLL or PASS";
}

// Rewrites everything from the card on each change instead of tracking what changed, so the order
// in which changes arrive does not matter. It only reads the card.
void CardWidget::refresh()
{
    m_box->setTitle(heading());
    m_note->setText(noteText());
    // A hidden label takes no room in the layout, so a card under its requested name shows no gap
    // at the top.
    m_note->setVisible(m_card.playsUnderAnotherName());
    m_registration->setText(registrationText());
    m_registration->setToolTip(
        m_card.registrationKnown() || m_card.isRegistered()
            ? QString()
            : QStringLiteral("The host confirms its players at each call for registrations, and tells you at your "
                             "turn; a registration sent during a game counts at the host's next call"));
    m_prompt->setText(promptText());
    const auto &pigs = m_card.pigs();
    const QString none = QStringLiteral("-");
    // Both pigs come from one optional, so they appear and vanish together: without a throw the
    // pictures get no position and the names read "-".
    m_pigOnePicture->setPosition(pigs ? std::optional(pigs->one) : std::nullopt);
    m_pigTwoPicture->setPosition(pigs ? std::optional(pigs->two) : std::nullopt);
    m_pigOne->setText(pigs ? CardTexts::positionName(pigs->one) : none);
    m_pigTwo->setText(pigs ? CardTexts::positionName(pigs->two) : none);
    m_runningRoll->setText(number(m_card.runningRoll()));
    // A card that came in during a game has heard no total: 0 would be a
    // guess, and a wrong one for a player with points.
    m_total->setText(m_card.totalKnown() ? number(m_card.total()) : QStringLiteral("not known yet"));
    m_total->setToolTip(m_card.totalKnown() ? QString()
                                            : QStringLiteral("The host tells your total in its card at your turn"));
    // Empty until a card message has been read; after that a play state of 2, for example, reads
    // "rolled".
    const auto &card = m_card.lastCard();
    m_playstate->setText(card ? CardTexts::playstateName(card->playstate) : none);

    // Whatever is sent while the host is away, or the link is down, goes to
    // nobody.
    const bool hostAway = m_card.hostPresence() == PlayerCard::HostPresence::Left
        || m_card.hostPresence() == PlayerCard::HostPresence::Absent;
    // Stays empty while nothing holds the buttons, and so doubles as the flag below. The link is
    // tested before the host, so a dropped link is the reason given when both apply.
    QString heldBy;
    if (!m_card.linkUp())
        heldBy = QStringLiteral("The link to the room is down");
    else if (hostAway)
        heldBy = QStringLiteral("The host is not in the room");
    const bool held = !heldBy.isEmpty();
    // A hold outranks closed registration in the tooltip, since it stops the button whether or not
    // registration is open.
    enableSaying(m_register, m_card.registrationOpen() && !held,
                 held ? heldBy : QStringLiteral("Registration is closed"));
    // The console reads a choice only after the marker that asks for it.
    const QString notAsked = held ? heldBy : QStringLiteral("Not your turn");
    enableSaying(m_roll, m_card.isPrompted() && !held && !m_card.rollStands(),
                 m_card.rollStands() ? QStringLiteral("Your ROLL stands until you PASS") : notAsked);
    // Unlike ROLL, PASS ignores a standing ROLL, because passing is how the player ends one.
    enableSaying(m_pass, m_card.isPrompted() && !held, notAsked);
}
