#include "cardwidget.h"

#include "playercard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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

} // namespace

CardWidget::CardWidget(PlayerCard &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    auto *box = new QGroupBox(u"Player card: " % card.player(), this);
    m_registration = valueLabel(QStringLiteral("registration"), box);
    m_prompt = valueLabel(QStringLiteral("prompt"), box);
    m_prompt->setWordWrap(true);
    m_pigOne = valueLabel(QStringLiteral("pigOne"), box);
    m_pigTwo = valueLabel(QStringLiteral("pigTwo"), box);
    m_playstate = valueLabel(QStringLiteral("playstate"), box);
    m_score = valueLabel(QStringLiteral("score"), box);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Pig 1:"), m_pigOne);
    form->addRow(QStringLiteral("Pig 2:"), m_pigTwo);
    form->addRow(QStringLiteral("Play state:"), m_playstate);
    form->addRow(QStringLiteral("Score:"), m_score);

    m_register = button(QStringLiteral("Register"), QStringLiteral("register"), box);
    m_roll = button(QStringLiteral("ROLL"), QStringLiteral("roll"), box);
    m_pass = button(QStringLiteral("PASS"), QStringLiteral("pass"), box);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_register);
    buttons->addWidget(m_roll);
    buttons->addWidget(m_pass);

    auto *inner = new QVBoxLayout(box);
    inner->addWidget(m_registration);
    inner->addLayout(form);
    inner->addWidget(m_prompt);
    inner->addLayout(buttons);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);

    connect(m_register, &QPushButton::clicked, &m_card, &PlayerCard::sendRegistration);
    connect(m_roll, &QPushButton::clicked, &m_card, &PlayerCard::sendRoll);
    connect(m_pass, &QPushButton::clicked, &m_card, &PlayerCard::sendPass);
    connect(&m_card, &PlayerCard::changed, this, &CardWidget::refresh);
    refresh();
}

void CardWidget::refresh()
{
    m_registration->setText(m_card.isRegistered() ? QStringLiteral("Registered") : QStringLiteral("Not registered"));
    m_prompt->setText(m_card.isPrompted()
                          ? u"Round " % QString::number(m_card.round()) % u": choose ROLL or PASS"
                          : QStringLiteral("Waiting for your turn"));
    const auto &card = m_card.lastCard();
    const QString none = QStringLiteral("-");
    m_pigOne->setText(card ? CardTexts::positionName(card->pigOne) : none);
    m_pigTwo->setText(card ? CardTexts::positionName(card->pigTwo) : none);
    m_playstate->setText(card ? CardTexts::playstateName(card->playstate) : none);
    m_score->setText(card && card->score ? QString::number(*card->score) : none);
    m_register->setEnabled(m_card.registrationOpen());
    // The console reads a choice only after the marker that asks for it.
    m_roll->setEnabled(m_card.isPrompted());
    m_pass->setEnabled(m_card.isPrompted());
}
