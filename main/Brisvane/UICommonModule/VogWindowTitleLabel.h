#pragma once

#include <QLabel>

namespace UICommonMdl {

// A label that paints a title of its own (apart from QLabel::text, which stays empty), or its
// picture when it has one. With horizontal centring, a title narrower than the label is centred
// on the centre of the parent widget (a title bar), so that it sits in the middle of the bar
// whatever lies beside the label; when that would run past the label's right or left edge it is
// aligned to that edge instead. Without a parent it centres in the label itself.
class VogWindowTitleLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VogWindowTitleLabel(QWidget *parent = nullptr);

    void SetTitle(const QString &title);
    QString GetTitle() const { return m_strTitle; }

    // Where a content of the given width goes in the label, and the drawing flags it takes.
    QRect ContentRect(int contentWidth, int *flags) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_strTitle;
};

} // namespace UICommonMdl
