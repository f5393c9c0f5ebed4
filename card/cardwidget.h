#pragma once

#include <QWidget>

class PigPicture;
class QGroupBox;
class PlayerCard;
class QLabel;
class QPushButton;

// The card as its player sees it: the registration, the pigs of the turn as
// pictures, the running roll and the total, the prompt or what the card is
// waiting for, and the three buttons that send the tagged ESPs.
class CardWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CardWidget(PlayerCard &card, QWidget *parent = nullptr);

    QPushButton *registerButton() const { return m_register; }
    QPushButton *rollButton() const { return m_roll; }
    QPushButton *passButton() const { return m_pass; }
    PigPicture *pigOnePicture() const { return m_pigOnePicture; }
    PigPicture *pigTwoPicture() const { return m_pigTwoPicture; }

private:
    void refresh();
    QString promptText() const;
    QString registrationText() const;

    QString heading() const;
    QString noteText() const;

    PlayerCard &m_card;
    QGroupBox *m_box;
    QLabel *m_note;
    QLabel *m_registration;
    QLabel *m_prompt;
    PigPicture *m_pigOnePicture;
    PigPicture *m_pigTwoPicture;
    QLabel *m_pigOne;
    QLabel *m_pigTwo;
    QLabel *m_runningRoll;
    QLabel *m_total;
    QLabel *m_playstate;
    QPushButton *m_register;
    QPushButton *m_roll;
    QPushButton *m_pass;
};
