// Turn flow: who plays, the round marker, the card, the bank.
#include "game.h"

#include "chatlink/chatlogreader.h"
#include "chatlink/numbertext.h"
#include "chatlink/pigshost.h"
#include "gametexts.h"
#include "gamewindow.h"
#include "randomsource.h"

#include <cmath>

using NumberText::floorOf;

Game::Game(PigsHost &host, ChatLogReader &reader, RandomSource &random, GameWindow &window)
    : m_host(host)
    , m_reader(reader)
    , m_random(random)
    , m_window(window)
{
}

QString Game::markerLine(qint64 round, const QString &playername)
{
    return GameTexts::kMarkerOpen % QString::number(round) % GameTexts::kMarkerPrompt % playername;
}

QString Game::cardMessage(const QString &pone, const QString &ptwo, const QString &playstate,
                          const QString &score)
{
    return GameTexts::kCardOpen % pone % GameTexts::kCardPig2 % ptwo % GameTexts::kCardState % playstate
        % GameTexts::kCardScore % score;
}

void Game::showRoll()
{
    m_window.showRoll(m_state.playername, m_state.RollTotal, m_state.Saved);
}

void Game::StartRound()
{
    // The wrap is judged by totalplayers, not by the length of the roster.
    const qint64 last = floorOf(m_state.totalplayers) - 1;
    qint64 next = floorOf(m_state.playernumber) + 1;
    if (last < next)
        next = 0;
    m_state.playername = m_roster.playerAt(next);
    m_state.playernumber = NumberText::of(next);
    m_state.Saved = m_roster.scoreAt(next);
    m_state.RollTotal = QStringLiteral("0");
    m_state.playerchoice = QStringLiteral("NONE");
    showRoll();
    createmarker();
}

void Game::createmarker()
{
    const qint64 round = floorOf(m_state.roundcounter) + 1;
    m_state.roundcounter = NumberText::of(round);
    const QString line = markerLine(round, m_state.playername);
    m_host.SayPublic(line);
    m_state.marker = line;
}

void Game::translatePS()
{
    const QString &ps = m_state.playstate;
    QString score;
    bool nextPlayer = false;
    if (ps == u"0" || ps == u"1") {
        score = m_state.bugfix;
        nextPlayer = true;
    } else if (ps == u"2") {
        score = m_state.RollTotal;
    } else if (ps == u"3") {
        score = m_state.Saved;
    } else {
        return;
    }
    m_host.SendEsp(m_state.playername, cardMessage(m_state.pone, m_state.ptwo, ps, score));
    if (nextPlayer)
        StartRound();
    else
        createmarker();
}

void Game::passturn()
{
    const qint64 roll = floorOf(m_state.RollTotal);
    m_state.RollTotal = QStringLiteral("0");
    m_state.playstate = QStringLiteral("0");
    const qint64 index = floorOf(m_state.playernumber);
    const qint64 total = roll + floorOf(m_roster.scoreAt(index));
    m_state.bugfix = NumberText::of(total);
    showRoll();
    m_host.SayPublic(m_state.playername % u" Saves " % NumberText::of(roll) % u" points.");
    // A turn that belongs to no roster entry (an empty roster) banks nowhere.
    m_roster.setScore(index, m_state.bugfix);
    const QString typed = m_window.alertAmount();
    if (const auto amount = NumberText::parseAmount(typed); amount && double(total) >= std::floor(*amount))
        m_host.SayPublic(u"ALERT: " % m_state.playername % u" has saved the required ammount: " % typed);
    translatePS();
}

void Game::startGame()
{
    if (m_window.easySelected())
        m_host.SayPublic(GameTexts::kEasyChosen.toString());
    if (m_window.normalSelected())
        m_host.SayPublic(GameTexts::kNormalChosen.toString());
    StartRound();
}

void Game::removePlayer(qsizetype k)
{
    if (k < 0 || k >= m_roster.size())
        return;
    m_roster.removeAt(k);
    m_state.totalplayers = NumberText::of(m_roster.size());
    m_window.showRoster(m_roster.plyrlist());
    const qint64 current = floorOf(m_state.playernumber);
    if (current < 0)
        return;
    if (k < current) {
        m_state.playernumber = NumberText::of(current - 1);
    } else if (k == current) {
        // The follower now stands at k; StartRound steps from just before it
        // and wraps to the first player when k was the last.
        m_state.playernumber = NumberText::of(current - 1);
        StartRound();
    }
}
