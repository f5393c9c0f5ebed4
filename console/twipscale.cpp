/*
 * Converts twips to pixels with one factor per axis, rounded to the nearest: at 96 dpi, 100 twips
 * give 6.67, so 7.
 */
#include "twipscale.h"

#include <QPaintDevice>

#include <cmath>

TwipScale::TwipScale(double dpiX, double dpiY)
    : m_x(dpiX / kTwipsPerInch)
    , m_y(dpiY / kTwipsPerInch)
{}

TwipScale::TwipScale(const QPaintDevice &device)
    : TwipScale(device.logicalDpiX(), device.logicalDpiY())
{}

int TwipScale::x(int twips) const
{
    return int(std::lround(twips * m_x));
}

int TwipScale::y(int twips) const
{
    return int(std::lround(twips * m_y));
}
