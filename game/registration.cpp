// Taking registrations and closing them.
#include "game.h"

#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/pigshost.h"
#include "chatlink/textline.h"
#include "gametexts.h"
#include "gamewindow.h"

void Game::collectRegistrations()
{
    m_reader.readChatLog();
    // Said after the fetch: answers to this call count at the next press.
    m_host.sayPublic(GameTexts::kCallForRegistrations.toString());

    static const QByteArray tag = Cp1252::encode(GameTexts::kRegistrationTag);
    m_avylist.clear();
    const LineList &lines = m_reader.lines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto esp = EspBytes::parse(lines.bytesAt(i));
        if (esp && esp->sender && esp->trimmed.contains(tag))
            m_avylist.append(Cp1252::decode(*esp->sender));
    }
    QStringList names = m_avylist;
    for (QString &name : names)
        name = m_renamedFrom.value(name, name);
    m_roster.rebuild(std::move(names));
    m_window.showRoster(m_roster.plyrlist());

    // A copy: a rename may come in while a send waits and change the roster.
    const QStringList players = m_roster.plyrlist();
    for (const QString &player : players)
        m_host.sendEsp(player, GameTexts::kConfirmation % player);
    m_state.totalplayers = m_roster.size();
}

void Game::takeRegistrations()
{
    collectRegistrations();
    m_window.enableContinueToOdds();
}

void Game::closeRegistration()
{
    m_host.sayPublic(GameTexts::kRegistrationsClosed.toString());
    m_roster.resetScores();
}
