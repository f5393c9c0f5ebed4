#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class Game;

// The host's tools for the roster: the two listings and the fixes that repair
// a game in progress. The fixes list is the roster itself, as it stands; the
// tools keep only its selection and the enabled state of the fixes.
class RosterTools : public QObject
{
    Q_OBJECT
public:
    // Takes an effect that is to come after the lines said so far: the
    // fixes change the list's selection and their buttons once their lines
    // are out. Unset, effects come at once.
    using Later = std::function<void(std::function<void()> effect)>;

    explicit RosterTools(Game &game, QObject *parent = nullptr);
    void setLater(Later later) { m_later = std::move(later); }

    // Said in the room: the count and the names; the names with their scores.
    void listPlayers();
    void listScores();

    // The fixes panel opens: its selection is cleared.
    void fillFixList();
    // Entry k of the fixes list becomes the one the fixes act on, and the
    // fixes are enabled.
    void selectFix(qsizetype k);
    // No entry is selected any more; the enabled state stays as it was.
    void clearFixSelection();

    void skipTurn();
    void removeSelected();
    void reregisterSelected();
    // Takes roster entry k out with the line that says so, as Remove Player
    // does for the selected entry.
    void removePlayer(qsizetype k);

    const QStringList &fixList() const;
    // -1 when nothing is selected.
    qsizetype fixSelection() const { return m_selected; }
    // The name selected in the fixes list, as the player is called now;
    // empty when none is.
    QString selectedName() const { return hasSelection() ? fixList().at(m_selected) : QString(); }
    // The one enabled state of "Remove Player" and "Re-register Player".
    bool fixActionsEnabled() const { return m_fixActionsEnabled; }

Q_SIGNALS:
    // The selection or the enabled state changed.
    void fixesChanged();

private:
    bool hasSelection() const { return m_selected >= 0 && m_selected < fixList().size(); }
    void later(std::function<void()> effect);
    // Once the fix's lines are out: the fixes disabled, and the selection
    // gone with the entry removed.
    void settleFix(bool clearSelection);

    Game &m_game;
    Later m_later;
    qsizetype m_selected = -1;
    bool m_fixActionsEnabled = false;
};
