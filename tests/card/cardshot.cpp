// Not a test: draws a player card in the middle of a turn and saves the
// picture. scripts/screenshot runs it under Xvfb.
#include "card/cardwidget.h"
#include "card/playercard.h"
#include "game/game.h"
#include "game/gametexts.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: cardshot OUTPUT.png\n", stderr);
        return 2;
    }
    const QString host = QStringLiteral("Hoster");
    const QString player = QStringLiteral("Hamlet");
    PlayerCard card(player, host);
    CardWidget widget(card);
    // Hamlet starts a turn at 40, rolls a Snouter and a Razorback, and is
    // asked again.
    card.hearEsp(host, GameTexts::kConfirmation % player);
    card.hearPublic(host, GameTexts::kRegistrationsClosed.toString());
    card.hearPublic(host, Game::markerLine(7, player));
    card.hearEsp(
        host, Game::cardMessage(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("40")));
    card.hearPublic(host, Game::markerLine(8, player));
    card.hearEsp(
        host, Game::cardMessage(QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("15")));
    card.hearPublic(host, Game::markerLine(9, player));
    widget.show();
    if (!widget.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cardshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
