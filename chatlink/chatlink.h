#pragma once

#include "wadapi.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The console's one channel to the room: public lines, ESPs, the chat text.
// Every send first waits the lag delay and repeats while the client reports
// status "6".
class ChatLink
{
public:
    // Blocks for the given milliseconds. The program's waiter keeps the window
    // painted; the tests' waiter only records what was asked.
    using Waiter = std::function<void(int milliseconds)>;
    // A member of the room now goes by another name.
    using RenameHandler = std::function<void(const QString &oldName, const QString &newName)>;
    // A private message to the host has arrived.
    using PrivateMessageHandler = std::function<void(const QString &sender, const QString &text)>;
    // Takes a send that is to wait: the console decides an action's whole
    // outcome and keeps it before the room hears a word of it.
    using SendHold = std::function<void(std::function<void()> send)>;
    // A text made as it goes out, after its lag wait: a line held by an
    // action names a player as they are called when it is said.
    using Text = std::function<QString()>;
    // A text that is the same whenever it goes out.
    static Text fixed(const QString &text);
    // Runs the step once the milliseconds have passed, from the event loop;
    // the program's uses a timer, a test's runs it when the test says.
    using Scheduler = std::function<void(int milliseconds, std::function<void()> step)>;

    static constexpr const char *kTitle = "Hogtumble";
    static constexpr int kMsPerDelayStep = 200;
    // A client that keeps answering "6", or stops answering after one, must
    // not wedge the window: one send is repeated at most this often.
    static constexpr int kMaxRepeats = 10;
    // Answers waiting in their lane at most; any beyond them are dropped.
    static constexpr qsizetype kMaxAnswers = 64;

    ChatLink(Wadapi &link, Waiter waiter);

    // Opens the link (InitDDE, DapiRegister) and listens for renames.
    // Throws Wadapi::InitError.
    void openLink();
    void closeLink();

    // The host's avatar says the text in the room.
    void sayPublic(const QString &text);
    // The text goes as an ESP to the avatar alone.
    void sendEsp(const QString &avatar, const QString &text);
    // The same, with the avatar and the text made as the line goes out.
    void sayPublic(Text text);
    void sendEsp(Text avatar, Text text);
    // The avatar made as the line goes out, the text fixed now.
    void sendEsp(Text avatar, const QString &text);
    // An answer to a question: an ESP in a lane of its own, which goes out a
    // lag delay later, and only when no line of the game waits, neither
    // held nor in the backend. The answer is made as it goes out, which may
    // be many lines of the game later, so it tells how things stand then; an
    // answer made empty is not sent. The same question from the same avatar
    // waiting already is not queued twice.
    void sendAnswer(const QString &avatar, const QString &question, Text answer);
    // An answer that is the same whenever it goes out.
    void sendAnswer(const QString &avatar, const QString &text);
    // Whoever made the waiting answers is going away.
    void dropAnswers() { m_answers.clear(); }
    void setScheduler(Scheduler scheduler) { m_schedule = std::move(scheduler); }
    qsizetype answersWaiting() const { return m_answers.size(); }

    // Asks the client for its whole chat text; it lands in chatText.
    void fetchAllText();

    // What the client reports: the status of the send under way, and its
    // whole chat text, which replaces the last one.
    void onStatus(const QByteArray &status);
    void onChatText(const QByteArray &chatText);
    // The names as the chat text shows them; the handler hears them decoded.
    void onRename(const QByteArray &oldName, const QByteArray &newName);
    void setRenameHandler(RenameHandler handler) { m_onRename = std::move(handler); }
    void onPrivateMessage(const QByteArray &sender, const QByteArray &text);
    void setPrivateMessageHandler(PrivateMessageHandler handler) { m_onPrivateMessage = std::move(handler); }
    // While set, sayPublic and sendEsp hand their send to it instead of
    // making it; the send, once run, goes out as it would have.
    void setSendHold(SendHold hold) { m_hold = std::move(hold); }

    // Reads a status the way the client's own number reader does: blanks,
    // tabs and line feeds are skipped anywhere, reading stops at the first
    // character that cannot continue the number, no number reads as 0, and
    // a number beyond a double as "inf" or "-inf".
    static QString readStatusNumber(const QString &text);

    const QString &lastStatus() const { return m_lastStatus; }
    // The last chat text the client delivered, "Text" before the first.
    // Decoded when first asked for: the readers work on the bytes, and a long
    // chat text is not widened on every press for nobody.
    const QString &chatText() const;
    // The same text as the bytes that crossed the link. Windows-1252 maps
    // every byte both ways, so these always encode chatText exactly.
    const QByteArray &chatTextBytes() const { return m_chatTextBytes; }
    // Lets go of the last chat text when the backend keeps its own and hands
    // it over again at the next fetch; chatText is then empty until that
    // fetch. A backend that keeps none keeps it here.
    void letGoOfChatText();

    // The name under which the host's own public lines stand in the chat
    // text, as the backend tells it now; empty when it cannot tell.
    QByteArray ownAvatar() const { return m_link.ownAvatar(); }
    bool keepsChatText() const { return m_link.keepsChatText(); }

    int delaySetting() const { return m_delaySetting; }
    void setDelaySetting(int value);

    bool isOpen() const { return m_open; }

private:
    void send(int mode, const Text &avatar, const Text &text);
    void communicate(int mode, const QString &avatar, const QString &text);
    void scheduleAnswer();
    void sendNextAnswer();

    Wadapi &m_link;
    Waiter m_wait;
    RenameHandler m_onRename;
    PrivateMessageHandler m_onPrivateMessage;
    SendHold m_hold;
    QString m_lastStatus;
    QByteArray m_chatTextBytes = QByteArrayLiteral("Text");
    mutable QString m_chatText;
    mutable bool m_textDecoded = false;
    int m_delaySetting = 1;
    bool m_open = false;
    // A line of the game is being sent (its lag wait included).
    bool m_sending = false;
    struct Answer
    {
        QString avatar, question;
        Text text;
    };
    QList<Answer> m_answers;
    bool m_answerScheduled = false;
    Scheduler m_schedule;
    // Lets a step scheduled on the program's timer know the link is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
