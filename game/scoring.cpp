// Scoring one throw.
#include "game.h"

#include "chatlink/chatlink.h"

namespace {

// -1 for a number that is no position code.
int positionOf(int code)
{
    return code >= Side && code <= OtherSide ? code : -1;
}

int pointsOf(int position)
{
    // Indexed by position, so no code that positionOf lets through may exceed 5.
    static constexpr int kPoints[] = {0, 5, 5, 10, 15, 0};
    return position < 0 ? 0 : kPoints[position];
}

struct Double
{
    int bonus;
    const char16_t *label;
};

Double doubleOf(int position)
{
    switch (position) {
    case Side:
    case OtherSide:
        return {1, u"A Sider! "};
    case Back:
        return {10, u"Double Razorback! "};
    case Trotter:
        return {10, u"Double Trotter! "};
    case Snout:
        return {20, u"A Double Snouter! "};
    case Leaning:
        return {30, u"A Double Leaner! "};
    default:
        return {0, u""};
    }
}

} // namespace

// Works from the two codes finishThrow stored. The bonus comes on top of both pigs' own points: a
// bonus of 10 with 5 points per pig scores 20.
void Game::scoreThrow()
{
    const int one = positionOf(m_state.pigOne);
    const int two = positionOf(m_state.pigTwo);
    const int pointsOne = pointsOf(one);
    const int pointsTwo = pointsOf(two);
    m_state.valueOne = pointsOne;
    m_state.valueTwo = pointsTwo;

    int bonus = 0;
    QString label;
    bool piggedOut = false;
    // Raw codes are compared, so two equal unknown codes get here too; doubleOf then sees -1 and
    // gives no bonus and no label.
    if (m_state.pigOne == m_state.pigTwo) {
        const Double d = doubleOf(one);
        bonus = d.bonus;
        label = QString::fromUtf16(d.label);
    }
    if ((one == Side && two == OtherSide) || (one == OtherSide && two == Side)) {
        bonus = 0;
        label = QStringLiteral("Pig Out. ");
        piggedOut = true;
    }

    int points = 0;
    // Taken before rollTotal is cleared, since reportStep tells the player what was lost.
    m_lostRoll = piggedOut ? m_state.rollTotal : 0;
    if (piggedOut) {
        m_state.rollTotal = 0;
        m_state.playState = PlayState::PiggedOut;
    } else {
        points = bonus + pointsOne + pointsTwo;
        m_state.rollTotal += points;
    }
    m_throwLabel = label;
    m_throwPoints = points;
    showRoll();
    const ChatLink::Text name = currentPlayerName();
    m_chat.sayPublic([name, label, points]() -> QString {
        return name() % u" rolls " % label % QString::number(points) % u" Points";
    });
    // The roll is captured by value, so a line that waits to go out still names the total of this
    // throw.
    if (!piggedOut) {
        m_chat.sayPublic([name, roll = m_state.rollTotal]() -> QString {
            return name() % u" can save " % QString::number(roll) % u" Points by Passing the pigs.";
        });
    }
    // Comes last: after a Pig Out it starts the next turn, which replaces the current player the
    // lines above speak of.
    sendCardAndMoveOn();
}
