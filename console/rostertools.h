#pragma once

#include <QObject>
#include <QStringList>

class Game;

// The host's tools for the roster: the two listings and the fixes that repair
// a game in progress. The fixes work on the fixes list, a copy of the roster taken
// each time the fixes panel opens.
class RosterTools : public QObject
{
    Q_OBJECT
public:
    explicit RosterTools(Game &game, QObject *parent = nullptr);

    // Said in the room: the count and the names; the names with their scores.
    void listPlayers();
    void listScores();

    // Copies the roster into the fixes list and clears its selection.
    void fillFixList();
    // Entry k of the fixes list becomes the one the fixes act on, and the
    // fixes are enabled.
    void selectFix(qsizetype k);
    // No entry is selected any more; the enabled state stays as it was.
    void clearFixSelection();

    void skipTurn();
    void removeSelected();
    void reregisterSelected();

    const QStringList &fixList() const { return m_fixList; }
    // -1 when nothing is selected.
    qsizetype fixSelection() const { return m_selected; }
    // The name selected in the fixes list; empty when none is.
    QString selectedName() const { return hasSelection() ? m_fixList.at(m_selected) : QString(); }
    // The one enabled state of "Remove Player" and "Re-register Player".
    bool fixActionsEnabled() const { return m_fixActionsEnabled; }

Q_SIGNALS:
    // The fixes list, its selection or the enabled state changed.
    void fixesChanged();

private:
    bool hasSelection() const { return m_selected >= 0 && m_selected < m_fixList.size(); }
    void setFixActionsEnabled(bool enabled);

    Game &m_game;
    QStringList m_fixList;
    qsizetype m_selected = -1;
    bool m_fixActionsEnabled = false;
};
