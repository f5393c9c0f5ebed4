#pragma once

#include "game/roomlistener.h"

#include <QWidget>

#include <functional>

class ChatView;
class QLabel;
class QLineEdit;
class QPushButton;

// The channel as the console hears it: public lines, arrivals, departures
// and renames, and the private lines to and from the host marked as such;
// and a line to say something in the channel as the host. The console's own
// window stays as it is: this is a window of its own.
class ChatWindow : public QWidget, public RoomListener
{
    Q_OBJECT
public:
    // Says a line in the channel, as the host.
    using Say = std::function<void(const QString &text)>;

    // Starts with the lines the chat text holds so far.
    ChatWindow(const QStringList &lines, const QString &channel, Say say, QWidget *parent = nullptr);

    // A line of the chat text as the link took it.
    void addLine(const QString &line);

    // How a line of the transcript reads here.
    static QString shown(const QString &line);
    // Why the host may not say this in the channel, or empty: a line the
    // cards or the console would take for the game's own.
    static QString refusal(const QString &text);
    // The lines shown at most; the oldest go first.
    static constexpr int kShownLines = 5000;

    void linkStateChanged(const QString &text) override;

private:
    void sayLine();

    Say m_say;
    ChatView *m_text;
    QLineEdit *m_line;
    QPushButton *m_send;
    QLabel *m_status;
    QString m_linkState;
};
