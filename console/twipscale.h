#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QPaintDevice;

// The window is designed in twips, 1/1440 inch: 15 to a pixel at 96 dpi, and
// proportionally more pixels on a screen of higher logical dpi.
class TwipScale
{
public:
    static constexpr double kTwipsPerInch = 1440.0;

    TwipScale(double dpiX, double dpiY);
    explicit TwipScale(const QPaintDevice &device);

    int x(int twips) const;
    int y(int twips) const;
    QPoint point(int left, int top) const { return {x(left), y(top)}; }
    QSize size(int width, int height) const { return {x(width), y(height)}; }
    QRect rect(int left, int top, int width, int height) const { return {point(left, top), size(width, height)}; }

private:
    double m_x;
    double m_y;
};
