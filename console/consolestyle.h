#pragma once

#include <QProxyStyle>

// The platform's style with one change: under Fusion a group box's frame is
// drawn with lines rather than from Fusion's picture of it. Reading that
// picture, the first image of the run, makes Qt look through every image
// format plugin it has, which cost the start of the console more than any
// of its own windows. The lines give the same pixels within a few levels.
class ConsoleStyle : public QProxyStyle
{
public:
    ConsoleStyle();
    // Takes ownership of base, as QProxyStyle does.
    explicit ConsoleStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
