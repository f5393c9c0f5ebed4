/*
 * Carries lines from the console to a Wadapi backend and brings status, renames, private messages
 * and chat text back. A line of the game goes through send, which waits, makes the text and calls
 * communicate; that repeats the call as long as onStatus has left "6" in m_lastStatus. Answers
 * queue in m_answers and leave one per scheduled step, held back by m_sending, m_hold, m_open and
 * the backend's unwritten lines. Chat text is stored as bytes and decoded on demand.
 */
#include "chatlink.h"

#include "cp1252.h"
#include "numbertext.h"

#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

ChatLink::ChatLink(Wadapi &link, Waiter waiter)
    : m_link(link)
    , m_wait(std::move(waiter))
{
    // The step from scheduleAnswer holds a bare this. m_alive goes with the link, so a timer that
    // fires afterwards finds the weak pointer expired and drops the step.
    m_schedule = [alive = std::weak_ptr<bool>(m_alive)](int ms, std::function<void()> step) {
        QTimer::singleShot(ms, [alive, step = std::move(step)] {
            if (!alive.expired())
                step();
        });
    };
}

void ChatLink::openLink()
{
    // The client's second callback tells the console nothing it uses.
    m_link.InitDDE(
        kTitle, [this](const QByteArray &s) { onStatus(s); }, [](const QByteArray &, int, const QByteArray &) {},
        [this](const QByteArray &t) { onChatText(t); });
    m_link.DapiRegister(kTitle);
    m_link.setRenameCallback([this](const QByteArray &o, const QByteArray &n) { onRename(o, n); });
    m_link.setPrivateMessageCallback([this](const QByteArray &s, const QByteArray &t) { onPrivateMessage(s, t); });
    // Set last: if InitDDE throws, the link still counts as closed and closeLink does nothing.
    m_open = true;
}

void ChatLink::closeLink()
{
    if (!m_open)
        return;
    m_open = false;
    m_link.setRenameCallback({});
    m_link.setPrivateMessageCallback({});
    m_link.DapiUnregister(kTitle);
    m_link.KillDDE();
}

ChatLink::Text ChatLink::fixed(const QString &text)
{
    return [text] { return text; };
}

void ChatLink::sayPublic(const QString &text)
{
    sayPublic(fixed(text));
}

void ChatLink::sendEsp(const QString &avatar, const QString &text)
{
    sendEsp(fixed(avatar), fixed(text));
}

void ChatLink::sendEsp(Text avatar, const QString &text)
{
    sendEsp(std::move(avatar), fixed(text));
}

void ChatLink::sayPublic(Text text)
{
    // Static, because a held send uses it after this call has returned.
    static const Text noAvatar = [] { return QString(); };
    if (m_hold)
        m_hold([this, text = std::move(text)] { send(0, noAvatar, text); });
    else
        send(0, noAvatar, text);
}

void ChatLink::sendEsp(Text avatar, Text text)
{
    if (m_hold)
        m_hold([this, avatar = std::move(avatar), text = std::move(text)] { send(2, avatar, text); });
    else
        send(2, avatar, text);
}

void ChatLink::send(int mode, const Text &avatar, const Text &text)
{
    {
        // Restores the former value rather than false, so a send begun during another's wait does
        // not clear the flag for the outer one.
        const QScopedValueRollback sending(m_sending, true);
        // Read now: the host may have moved the slider since the last send.
        if (m_wait)
            m_wait(m_delaySetting * kMsPerDelayStep);
        // Made now: a rename may have come in while the line waited.
        communicate(mode, avatar(), text());
    }
    // sendNextAnswer gives up without a new step while m_sending is set, so this call sets the
    // answers going again.
    if (!m_hold)
        scheduleAnswer();
}

void ChatLink::sendAnswer(const QString &avatar, const QString &question, Text answer)
{
    // Only avatar and question are compared; the answer queued first stays, and the new one is
    // dropped.
    const bool waiting = std::any_of(m_answers.cbegin(), m_answers.cend(),
                                     [&](const Answer &a) { return a.avatar == avatar && a.question == question; });
    if (m_answers.size() >= kMaxAnswers || waiting)
        return;
    m_answers.append(Answer{avatar, question, std::move(answer)});
    scheduleAnswer();
}

void ChatLink::sendAnswer(const QString &avatar, const QString &text)
{
    // The text stands in as its own question, so the same text to the same avatar waits only once.
    sendAnswer(avatar, text, fixed(text));
}

void ChatLink::scheduleAnswer()
{
    if (m_answerScheduled || m_answers.isEmpty() || !m_schedule)
        return;
    // Set before the call, so a scheduler that runs the step at once does not leave the flag
    // stuck.
    m_answerScheduled = true;
    m_schedule(m_delaySetting * kMsPerDelayStep, [this] {
        m_answerScheduled = false;
        sendNextAnswer();
    });
}

void ChatLink::sendNextAnswer()
{
    // A line of the game waits: the answers wait for the game to say it.
    // Whatever lets it out asks for the answers again.
    if (m_answers.isEmpty() || m_sending || m_hold || !m_open)
        return;
    // Nothing here announces that the backend has caught up, so the lane looks again after another
    // delay.
    if (m_link.unwrittenLines() > 0) {
        scheduleAnswer();
        return;
    }
    while (!m_answers.isEmpty()) {
        // Taken out before its text is made, so a text that changes the queue does no harm to this
        // loop. Empty answers cost no delay: if the first two of three come out empty, the third
        // goes out in this same step.
        const Answer answer = m_answers.takeFirst();
        if (const QString text = answer.text(); !text.isEmpty()) {
            communicate(2, answer.avatar, text);
            break;
        }
    }
    scheduleAnswer();
}

void ChatLink::communicate(int mode, const QString &avatar, const QString &text)
{
    const QByteArray avatarBytes = Cp1252::encode(avatar);
    const QByteArray textBytes = Cp1252::encode(text);
    // One call and up to ten repeats, eleven in all, with no lag wait between them.
    for (int call = 0; call <= kMaxRepeats; ++call) {
        m_link.DapiCommunicate(kTitle, mode, avatarBytes.constData(), textBytes.constData());
        if (m_lastStatus != u"6")
            break;
    }
}

void ChatLink::fetchAllText()
{
    m_link.DapiGetAllText(kTitle);
}

void ChatLink::onStatus(const QByteArray &status)
{
    // Reduced to the plain number, so that a 6 with blanks around it still matches in communicate.
    m_lastStatus = readStatusNumber(Cp1252::decode(status));
}

void ChatLink::onChatText(const QByteArray &chatText)
{
    m_chatTextBytes = chatText;
    m_textDecoded = false;
}

void ChatLink::onRename(const QByteArray &oldName, const QByteArray &newName)
{
    if (m_onRename)
        m_onRename(Cp1252::decode(oldName), Cp1252::decode(newName));
}

void ChatLink::letGoOfChatText()
{
    if (!m_link.keepsChatText())
        return;
    m_chatTextBytes = QByteArray();
    m_chatText = QString();
    // The empty string already matches the empty bytes, so there is nothing left to decode.
    m_textDecoded = true;
}

void ChatLink::onPrivateMessage(const QByteArray &sender, const QByteArray &text)
{
    if (m_onPrivateMessage)
        m_onPrivateMessage(Cp1252::decode(sender), Cp1252::decode(text));
}

const QString &ChatLink::chatText() const
{
    if (!m_textDecoded) {
        // Decodes into the old string, whose buffer may be reused, so a reference returned earlier
        // shows the new text from here on.
        Cp1252::decode(m_chatTextBytes, m_chatText);
        m_textDecoded = true;
    }
    return m_chatText;
}

QString ChatLink::readStatusNumber(const QString &text)
{
    return NumberText::decimalText(NumberText::leadingNumber(text));
}

void ChatLink::setDelaySetting(int value)
{
    // With 200 ms a step, the wait lies between 200 and 5000 ms; 0 becomes 1 and 40 becomes 25.
    m_delaySetting = std::clamp(value, 1, 25);
}
