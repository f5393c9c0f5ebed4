#pragma once

#include <QObject>
#include <QStringList>

class Game;

// The host's tools for the roster: the two listings and the fixes that repair
// a game in progress. The fixes work on fixlist, a copy of the roster taken
// each time the fixes panel opens.
class RosterTools : public QObject
{
    Q_OBJECT
public:
    explicit RosterTools(Game &game, QObject *parent = nullptr);

    // "List Players" and "List Scores".
    void Command3();
    void scores();

    void fillFixlist();
    // A click on entry k of fixlist.
    void fixlistClicked(qsizetype k);

    void Skip();
    void Remove();
    void Resend();

    const QStringList &fixlist() const { return m_fixlist; }
    // -1 when nothing is selected.
    qsizetype fixSelection() const { return m_selected; }
    // The one enabled state of "Remove Player" and "Re-register Player".
    bool fixActionsEnabled() const { return m_fixActionsEnabled; }

Q_SIGNALS:
    // fixlist, its selection or the enabled state changed.
    void fixesChanged();

private:
    bool hasSelection() const { return m_selected >= 0 && m_selected < m_fixlist.size(); }
    void setFixActionsEnabled(bool enabled);

    Game &m_game;
    QStringList m_fixlist;
    qsizetype m_selected = -1;
    bool m_fixActionsEnabled = false;
};
