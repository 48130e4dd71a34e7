#pragma once

#include <QProxyStyle>

// The plan bar's vertical tabs: flat 90 x 47 cells with their text centred, bold and on a grey fill
// when selected, on white otherwise.
class CustomTabStyle : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int kTabWidth = 90;
    static constexpr int kTabHeight = 47;

    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(
        ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;
};
