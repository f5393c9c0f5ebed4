// Not a test: draws the console in the middle of a game, with the players
// panel open, and saves the picture. scripts/screenshot runs it under Xvfb.
#include "consoleworld.h"

#include "console/consolestyle.h"
#include "game/gametexts.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The look of the program itself.
    QApplication::setStyle(new ConsoleStyle);
    if (argc != 2) {
        std::fputs("usage: consoleshot OUTPUT.png\n", stderr);
        return 2;
    }
    ConsoleWorld world;
    world.registerPlayers({QStringLiteral("Truffle"), QStringLiteral("Hamlet"), QStringLiteral("Wilbur")});
    bool ok = world.toGameplay();
    // Hamlet, first on the roster, rolls a Snouter and a Razorback.
    world.espToHost(QStringLiteral("Hamlet"), GameTexts::kRollTag);
    world.random.appendEasyThrow(3, 1);
    ok = ok && world.click(QStringLiteral("PIGSbutton")) && world.click(QStringLiteral("showextra"));
    if (!ok) {
        std::fputs("consoleshot: could not click through to the game\n", stderr);
        return 1;
    }
    if (!world.window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "consoleshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
