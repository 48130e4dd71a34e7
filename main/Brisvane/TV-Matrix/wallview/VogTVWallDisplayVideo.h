#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

namespace UICommonMdl {

// The video area of a window of the multi-document wall view: a native child window a player of
// the media library draws into. Qt paints it (its text) only while its updates are enabled.
class VogTVWallDisplayVideo : public QWidget
{
    Q_OBJECT
public:
    explicit VogTVWallDisplayVideo(QWidget *parent);

    void SetText(const QString &text);
    QString Text() const { return m_text; }
    // The native window a renderer draws into (made on first use).
    std::uintptr_t Handle();
    // Puts the native window at the area's place after a widget around it moved.
    void Place();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_text;
};

} // namespace UICommonMdl
