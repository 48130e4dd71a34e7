#pragma once

#include <QGraphicsWidget>
#include <QIcon>
#include <QList>
#include <QString>

class QGraphicsPixmapItem;

namespace UICommonMdl {

// The title bar along the top of a wall window: its number text and, from the right, the window's
// buttons. It follows the window's width; the window decides what it shows.
class VogTVWallNormalTitleItem : public QGraphicsWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 24;
    // Between two buttons, and between the last button and the right end.
    static constexpr int kButtonGap = 3;

    // A child of the window; it follows the window's geometry from the start.
    explicit VogTVWallNormalTitleItem(QGraphicsWidget *window);

    void SetText(const QString &text);
    QString GetText() const { return m_text; }
    void SetIcon(const QIcon &icon) { m_icon = icon; }
    QIcon GetIcon() const { return m_icon; }
    // A button of the row; the first one added sits rightmost.
    void AddButton(QGraphicsPixmapItem *button);
    QList<QGraphicsPixmapItem *> Buttons() const { return m_buttons; }
    void SetShowNum(bool show);
    bool IsShowNum() const { return m_showNum; }
    // Whether the buttons that fit are shown; the layout is applied at once.
    void SetButtonsVisible(bool visible);
    bool IsButtonsVisible() const { return m_buttonsVisible; }

    // Where the number text goes: after the title icon's width, up to the first button of the
    // row when it is shown, else to the bar's right.
    QRectF TextRect() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

public slots:
    // The window's geometry changed: the bar takes its width and lays its buttons out again.
    void OnGeometryChanged();

private:
    void LayoutButtons();

    QString m_text;
    QIcon m_icon;
    QList<QGraphicsPixmapItem *> m_buttons;
    bool m_showNum = false;
    bool m_buttonsVisible = true;
    int m_iconWidth = 0;
};

} // namespace UICommonMdl
