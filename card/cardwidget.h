#pragma once

#include <QWidget>

class PlayerCard;
class QLabel;
class QPushButton;

// The card as its player sees it: the latest card message spelled out, the
// registration, the prompt, and the three buttons that send the tagged ESPs.
class CardWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CardWidget(PlayerCard &card, QWidget *parent = nullptr);

    QPushButton *registerButton() const { return m_register; }
    QPushButton *rollButton() const { return m_roll; }
    QPushButton *passButton() const { return m_pass; }

private:
    void refresh();

    PlayerCard &m_card;
    QLabel *m_registration;
    QLabel *m_prompt;
    QLabel *m_pigOne;
    QLabel *m_pigTwo;
    QLabel *m_playstate;
    QLabel *m_score;
    QPushButton *m_register;
    QPushButton *m_roll;
    QPushButton *m_pass;
};
