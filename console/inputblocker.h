#pragma once

#include <QObject>

// While one of these lives, no mouse, key, wheel, touch or shortcut input
// reaches any widget of the program: it is thrown away, not put off, so a
// click made while the console is busy never acts later.
class InputBlocker : public QObject
{
public:
    InputBlocker();
    ~InputBlocker() override;

    static bool isInput(const QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
