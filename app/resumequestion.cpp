/*
 * Puts a game left open into words and asks whether to take it up again. wording() builds the text
 * and the button labels from the journal's game without opening a window; ask() shows them in a
 * modal box and turns the button pressed into a bool. A winner changes the labels but not the
 * meaning of the answer: true still keeps the game.
 */
#include "resumequestion.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

QString when(const QDateTime &time, const QLocale &locale, const QTimeZone &zone)
{
    return locale.toString(time.toTimeZone(zone), QLocale::ShortFormat);
}

QString players(const GameState &s)
{
    if (s.players.isEmpty())
        return QStringLiteral("Nobody has registered yet.");
    // Totals exist from the close of registration on.
    if (s.scores.isEmpty())
        return u"Registered: " % s.players.join(QStringLiteral(", ")) % u'.';
    QStringList standing;
    // Seat i pairs a name with its total: A with 30 and B with 45 give "Players: A 30, B 45."
    for (qsizetype i = 0; i < s.players.size(); ++i)
        standing.append(s.players[i] % u' ' % QString::number(s.scoreAt(i)));
    return u"Players: " % standing.join(QStringLiteral(", ")) % u'.';
}

} // namespace

ResumeQuestion::Wording ResumeQuestion::wording(const JournalGame &game, const QLocale &locale, const QTimeZone &zone)
{
    const GameState &s = game.snapshot;
    Wording w;
    w.text = u"A game begun " % when(game.started, locale, zone)
        % (game.room.isEmpty() ? QString() : u" in " % game.room) % u" was never ended.";

    QStringList detail{players(s)};
    if (s.stage == GameState::Stage::Gameplay) {
        QString round = u"Last round: " % QString::number(s.roundCounter);
        // Without a valid time the sentence stops at the number, as in "Last round: 3."
        if (game.lastPlayed.isValid())
            round += u", played " % when(game.lastPlayed, locale, zone);
        detail.append(round % u'.');
    } else {
        detail.append(QStringLiteral("Not in play yet."));
    }
    if (game.winner.isEmpty()) {
        detail.append(QStringLiteral("Resume it, or start a new game?"));
        w.resume = QStringLiteral("Resume");
        w.newGame = QStringLiteral("New game");
    } else {
        // A winner removed since has no total to name.
        const qsizetype seat = s.players.indexOf(game.winner);
        // indexOf gives -1 for a name not found, so both bounds are checked before scores is
        // indexed.
        const QString with =
            seat >= 0 && seat < s.scores.size() ? u" with " % QString::number(s.scores[seat]) : QString();
        detail.append(u"Won by " % game.winner % with % u" — end it, or go on?");
        w.resume = QStringLiteral("Go on");
        w.newGame = QStringLiteral("End it");
    }
    w.detail = detail.join(u' ');
    return w;
}

bool ResumeQuestion::ask(const JournalGame &game, QWidget *parent)
{
    const Wording w = wording(game);
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QStringLiteral("Hogtumble"));
    box.setText(w.text);
    box.setInformativeText(w.detail);
    QPushButton *resume = box.addButton(w.resume, QMessageBox::AcceptRole);
    box.addButton(w.newGame, QMessageBox::DestructiveRole);
    box.setDefaultButton(resume);
    // Escape and the close box count as this button, so ending the game takes a press of the other
    // one.
    box.setEscapeButton(resume);
    box.exec();
    // No button at all also counts as resume.
    return box.clickedButton() == resume || box.clickedButton() == nullptr;
}
