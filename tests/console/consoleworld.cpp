/*
 * Drives the console window with mouse events at real widget positions and with lines added to the
 * chat text, so a test goes through the window's own handlers. The controls are looked up by
 * object name, and a control that is missing or off show makes the click fail instead of being
 * forced. The stage walks build on one another, so each expects a window that still stands at its
 * first stage. The link's call record and the list of waits fill up as the window acts, until
 * forgetSends() empties both.
 */
#include "consoleworld.h"

#include "game/gametexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

// The base comes first, so chat, reader and random exist before the window takes them. A window
// that is not exposed in time brings a warning, and the test goes on.
ConsoleWorld::ConsoleWorld(ChatLink::Waiter waiter)
    : ChatWorld(std::move(waiter))
    , window(chat, reader, random)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("the console window was never exposed");
}

bool ConsoleWorld::click(const QString &name)
{
    QWidget *w = find(name);
    if (!w || !w->isVisible())
        return false;
    QPoint at = w->rect().center();
    // The click must land on the round button, not on empty space to the
    // right of a short caption.
    if (auto *radio = qobject_cast<QRadioButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        at = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

bool ConsoleWorld::clickAll(const QStringList &names)
{
    for (const QString &name : names) {
        if (!click(name)) {
            qWarning("could not click %s", qPrintable(name));
            return false;
        }
    }
    return true;
}

// Rows count from 0: with three entries 0 to 2 pass, and 3 or -1 is refused before any position is
// asked for. The click goes to the viewport because visualRect() counts from its corner.
bool ConsoleWorld::clickEntry(const QString &list, int row)
{
    auto *w = find<QListView>(list);
    if (!w || !w->isVisible() || row < 0 || row >= w->model()->rowCount())
        return false;
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, entryCentre(w, row));
    return true;
}

QStringList entriesOf(const QListView *list)
{
    QStringList out;
    const QAbstractItemModel *model = list->model();
    for (int i = 0; i < model->rowCount(); ++i)
        out.append(model->index(i, list->modelColumn()).data().toString());
    return out;
}

QPoint entryCentre(const QListView *list, int row)
{
    return list->visualRect(list->model()->index(row, list->modelColumn())).center();
}

// The scroll bar's own option filler is protected, so the option is built by hand from the same
// values. At the maximum the click still lands and the result is true.
bool ConsoleWorld::stepSliderRight()
{
    auto *bar = find<QScrollBar>(QStringLiteral("HScroll1"));
    if (!bar || !bar->isVisible())
        return false;
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect arrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, arrow.center());
    return true;
}

void ConsoleWorld::registerPlayers(const QStringList &players)
{
    for (const QString &p : players)
        espToHost(p, GameTexts::kRegistrationTag);
}

void ConsoleWorld::espToHost(const QString &sender, QStringView message)
{
    link.appendChatLine(esp(sender, message.toString()));
}

bool ConsoleWorld::toRegistration()
{
    return click(QStringLiteral("START"));
}

bool ConsoleWorld::toOdds()
{
    return toRegistration() && click(QStringLiteral("REGSbutton")) && click(QStringLiteral("Command7"));
}

bool ConsoleWorld::toGameplay(bool easy)
{
    return toOdds() && click(easy ? QStringLiteral("easy") : QStringLiteral("normal"))
        && click(QStringLiteral("Command8"));
}

QStringList ConsoleWorld::shown(const QStringList &names) const
{
    QStringList on;
    for (const QString &name : names) {
        if (QWidget *c = find(name); c && c->isVisible())
            on.append(name);
    }
    return on;
}

void ConsoleWorld::forgetSends()
{
    link.clearCalls();
    waits.clear();
}

bool clickButton(const QWidget *window, const QString &name)
{
    auto *b = window->findChild<QAbstractButton *>(name);
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// The zero timer fires once exec() runs, so the close happens inside the loop. A guard that has
// fired is no longer active, which is how inTime tells a normal end from exit 99.
LoopEnd closeAndRunLoop(QWidget *window)
{
    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    LoopEnd end;
    end.status = QApplication::exec();
    end.inTime = guard.isActive();
    return end;
}
