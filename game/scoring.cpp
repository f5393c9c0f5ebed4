// Scoring one throw.
#include "game.h"

#include "chatlink/numbertext.h"
#include "chatlink/pigshost.h"
#include "gamewindow.h"

namespace {

// -1 for a text that is no position code.
int positionOf(const QString &code)
{
    if (code.size() != 1 || code[0] < u'0' || code[0] > u'5')
        return -1;
    return code[0].unicode() - u'0';
}

int pointsOf(int position)
{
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

void Game::Score()
{
    const int one = positionOf(m_state.pone);
    const int two = positionOf(m_state.ptwo);
    const int pointsOne = pointsOf(one);
    const int pointsTwo = pointsOf(two);
    m_state.valueOne = QString::number(pointsOne);
    m_state.ValueTwo = QString::number(pointsTwo);

    int bonus = 0;
    QString label;
    bool piggedOut = false;
    if (m_state.pone == m_state.ptwo) {
        const Double d = doubleOf(one);
        bonus = d.bonus;
        label = QString::fromUtf16(d.label);
    }
    if ((one == Side && two == OtherSide) || (one == OtherSide && two == Side)) {
        bonus = 0;
        label = QStringLiteral("Pig Out. ");
        piggedOut = true;
    }

    QString points;
    if (piggedOut) {
        m_state.RollTotal = QStringLiteral("0");
        points = QStringLiteral("0");
        m_state.playstate = QStringLiteral("1");
    } else {
        const int throwPoints = bonus + pointsOne + pointsTwo;
        m_state.RollTotal = NumberText::of(NumberText::floorOf(m_state.RollTotal) + throwPoints);
        points = QString::number(throwPoints);
    }
    showRoll();
    m_host.SayPublic(m_state.playername % u" rolls " % label % points % u" Points");
    if (!piggedOut)
        m_host.SayPublic(m_state.playername % u" can save " % m_state.RollTotal % u" Points by Passing the pigs.");
    translatePS();
}
