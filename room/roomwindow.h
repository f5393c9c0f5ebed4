#pragma once

#include <QWidget>

class CardWidget;
class ChatView;
class SimulatedRoom;

// The simulated room as a chat client shows it: the chat text as it grows
// and, when the person at the keyboard plays, their player card.
class RoomWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RoomWindow(SimulatedRoom &room, QWidget *parent = nullptr);

    ChatView *chatView() const { return m_chat; }
    // Null when the person only watches.
    CardWidget *cardWidget() const { return m_card; }

private:
    ChatView *m_chat;
    CardWidget *m_card = nullptr;
};
