#pragma once

#include <QProxyStyle>

// The platform's style with the group box of the design under Fusion: the
// caption sits on the frame's top line, which runs through the caption's
// middle and stops either side of it, as the window's layout assumes. Fusion
// would put the caption above a line about a caption's height lower, and
// the controls placed for the other look would cross it.
//
// The frame is drawn with lines rather than from Fusion's picture of it.
// Reading that picture, the first image of the run, makes Qt look through
// every image format plugin it has, which cost the start of the console
// more than any of its own windows. The lines give the same pixels within a
// few levels.
class ConsoleStyle : public QProxyStyle
{
public:
    ConsoleStyle();
    // Takes ownership of base, as QProxyStyle does.
    explicit ConsoleStyle(QStyle *base);

    // SC_GroupBoxFrame is the rectangle whose edges are the frame's line.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    bool isFusion() const;
};
