// Taking registrations and closing them.
#include "game.h"

#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "gamedisplay.h"
#include "gametexts.h"

void Game::heardPrivateMessage(const QString &sender, const QString &text)
{
    if (!m_state.registrationOpen() || m_unscannedRegistrations.size() >= kMaxUnscannedRegistrations)
        return;
    const QByteArray line = Cp1252::encode(QString(EspLine::kPrefix % sender % u": " % text));
    const auto esp = EspBytes::parse(QByteArrayView(line));
    if (!esp || !esp->sender)
        return;
    if (esp->trimmed.contains(RoomTexts::registrationTagBytes())
        || (m_plainWords && PlainWords::wordOf(*esp) == PlainWords::Word::Register))
        m_unscannedRegistrations.insert(sender);
}

void Game::collectRegistrations()
{
    m_reader.readChatLog();
    // What came before the fetch is read now; what comes while the
    // confirmations go out is for the next scan.
    m_unscannedRegistrations.clear();
    const LineList &lines = m_reader.lines();
    if (m_plainWords)
        m_words.noteFetch(lines, m_state.registrationOpen());
    // Said after the fetch: answers to this call count at the next press.
    m_chat.sayPublic(GameTexts::kCallForRegistrations.toString());
    if (m_plainWords)
        m_chat.sayPublic(PlainWords::callLine(hostNick()));

    m_avylist.clear();
    QStringList names;
    // Under the name each kept player goes by now.
    for (const QString &kept : std::as_const(m_keptRegistrations))
        names.append(m_renamedFrom.value(kept, kept));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto esp = EspBytes::parse(lines.bytesAt(i));
        if (!esp || !esp->sender)
            continue;
        const bool tagged = esp->trimmed.contains(RoomTexts::registrationTagBytes());
        const bool word = !tagged && m_plainWords && PlainWords::wordOf(*esp) == PlainWords::Word::Register;
        if (tagged || word) {
            const QString sender = Cp1252::decode(*esp->sender);
            m_avylist.append(sender);
            names.append(m_renamedFrom.value(sender, sender));
            if (m_plainWords)
                noteWords(names.constLast(), word);
        }
    }
    m_reader.doneReading();
    m_roster.rebuild(std::move(names));
    m_window.showRoster(m_roster.plyrlist());

    // Each to the seat: a rename may come in while a send waits.
    for (qsizetype seat = 0; seat < m_roster.size(); ++seat) {
        const ChatLink::Text name = seatName(seat);
        if (m_plainWords && m_words.repliesInWords(m_roster.plyrlist().at(seat)))
            m_chat.sendEsp(name, [this, name] { return PlainWords::confirmation(name(), hostNick()); });
        else
            m_chat.sendEsp(name, [name]() -> QString { return GameTexts::kConfirmation % name(); });
    }
    m_state.totalPlayers = m_roster.size();
    if (m_plainWords)
        answerQuestions();
}

void Game::answerArrivals()
{
    if (!m_plainWords)
        return;
    m_reader.readChatLog();
    m_words.noteFetch(m_reader.lines(), m_state.registrationOpen());
    answerQuestions();
}

QString Game::hostNick() const
{
    return Cp1252::decode(m_chat.ownAvatar());
}

void Game::answerQuestions()
{
    const QList<PlainWords::Request> requests = m_words.takeRequests();
    for (const PlainWords::Request &r : requests) {
        // Made as the answer goes out: while it waits behind the game's own
        // lines the turn and the scores move on.
        ChatLink::Text answer;
        switch (r.word) {
        case PlainWords::Word::Help:
            answer = [this] { return PlainWords::helpText(hostNick()); };
            break;
        case PlainWords::Word::Status:
            answer = [this] { return PlainWords::statusText(m_state, m_winner); };
            break;
        case PlainWords::Word::Register:
            answer = [this, sender = r.sender] { return PlainWords::lateRegistration(m_roster.indexOf(sender) >= 0); };
            break;
        case PlainWords::Word::Roll:
        case PlainWords::Word::Pass:
            continue;
        }
        m_chat.sendAnswer(r.sender, QString::number(int(r.word)), std::move(answer));
    }
}

void Game::takeRegistrations()
{
    collectRegistrations();
    m_window.registrationsTaken();
}

void Game::closeRegistration()
{
    m_chat.sayPublic(GameTexts::kRegistrationsClosed.toString());
    m_roster.resetScores();
    m_state.stage = GameState::Stage::Odds;
}
