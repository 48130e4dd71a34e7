#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QMovie;

// The native child window of a pane into which the media library's player draws. While no
// stream plays it shows the idle logo or a status text; while a stream opens, a loading
// animation, optionally over a still picture of the previous stream.
class PlayVideo : public QWidget
{
    Q_OBJECT
public:
    explicit PlayVideo(QWidget *parent = nullptr);

    void SetText(const QString &text);
    QString Text() const { return m_text; }
    void Refresh();
    void SetLogo(const QPixmap &logo) { m_logo = logo; }
    void SetBackgroundColor(const QColor &colour, bool repaint);
    void SetLogoVisible(bool visible) { m_bLogoVisible = visible; }
    bool IsLogoVisible() const { return m_bLogoVisible; }
    bool IsLoading() const { return m_bLoading; }
    // Starts or ends the loading animation; 'picture' is a still shown over the surface
    // meanwhile. Ending it deletes that picture when it is a temporary file of the application.
    void SetVideoLoading(bool loading, const QString &picture);

    // What the loading overlay currently shows (for the views' status checks).
    QLabel *LoadingLabel() const { return m_pLoadingLabel; }
    QLabel *PictureLabel() const { return m_pPictureLabel; }
    int PaintCount() const { return m_nPaints; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceLoadingLabel();

    QColor m_textColour { 120, 121, 127 };
    QString m_text;
    bool m_bTextPresent = false;
    QPixmap m_logo;
    QColor m_background;
    int m_nMinFontSize = 10;
    QLabel *m_pLoadingLabel = nullptr;
    QMovie *m_pLoadingMovie = nullptr;
    QLabel *m_pPictureLabel = nullptr;
    bool m_bLoading = false;
    bool m_bLogoVisible = true;
    int m_nPaints = 0;
};
