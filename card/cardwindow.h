#pragma once

#include <QWidget>

#include <optional>

class CardWidget;
class IrcPlayerLink;
class PlayerCard;
class QLabel;

// The players' program: a card on a real IRC room. What the host says and
// sends reaches the card; the card's ESPs go to the host.
class CardWindow : public QWidget
{
    Q_OBJECT
public:
    CardWindow(IrcPlayerLink &link, PlayerCard &card, QWidget *parent = nullptr);

    CardWidget *cardWidget() const { return m_cardWidget; }

protected:
    bool event(QEvent *e) override;

private:
    void showLink(bool up, const QString &detail);
    void fitHeight();

    IrcPlayerLink &m_link;
    PlayerCard &m_card;
    CardWidget *m_cardWidget;
    QLabel *m_status;
    // Set while a long text has made the window taller than it was.
    std::optional<int> m_heightBeforeGrowth;
};
