#include "roomwindow.h"

#include "card/cardwidget.h"
#include "simulatedroom.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>

RoomWindow::RoomWindow(SimulatedRoom &room, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(u"Hogtumble room (seed " % QString::number(room.options().seed) % u")");
    m_chat = new QPlainTextEdit(this);
    m_chat->setObjectName(QStringLiteral("chat"));
    m_chat->setReadOnly(true);
    m_chat->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    for (const QString &line : room.transcript().lines())
        m_chat->appendPlainText(line);
    connect(&room.transcript(), &Transcript::lineAdded, m_chat, &QPlainTextEdit::appendPlainText);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_chat, 1);
    if (PlayerCard *card = room.personCard()) {
        m_card = new CardWidget(*card, this);
        layout->addWidget(m_card, 0, Qt::AlignTop);
    }
    resize(720, 480);
}
