/*
 * Shows a room that is already built: the chat view follows the transcript by signal, and a card
 * stands beside it only if the room has one for the person.
 */
#include "roomwindow.h"

#include "card/cardwidget.h"
#include "chatwindow/chatview.h"
#include "simulatedroom.h"

#include <QHBoxLayout>

RoomWindow::RoomWindow(SimulatedRoom &room, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(u"Hogtumble room (seed " % QString::number(room.options().seed) % u")");
    m_chat = new ChatView(this);
    m_chat->setObjectName(QStringLiteral("chat"));
    // Lines written before the window existed, such as the joins, raise no signal for it, so they
    // are copied first.
    for (const QString &line : room.transcript().lines())
        m_chat->addLine(line);
    connect(&room.transcript(), &Transcript::lineAdded, m_chat, &ChatView::addLine);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_chat, 1);
    if (PlayerCard *card = room.personCard()) {
        m_card = new CardWidget(*card, this);
        layout->addWidget(m_card, 0, Qt::AlignTop);
    }
    resize(720, 480);
}
