#pragma once

#include "KeltoLogic/KeltoLogicTypes.h"

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <memory>

class QTWNDINFO_BASE;
class QTSCREENTSHOW_INFO;

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

// A screen cell of the composition canvas: it holds its screen's record and turns the user's
// mouse into requests for the canvas, which moves and snaps the cells. Only a drag on the cell's
// 10-pixel border resizes it directly. It is also where decoder outputs dragged from the
// organisation tree (or walls from the TV-wall tree) are dropped.
class QWidgetResize : public QWidget
{
    Q_OBJECT
public:
    enum State
    {
        StateIdle = 0,
        StateMoving = 2,
        StateResizing = 3
    };

    explicit QWidgetResize(QWidget *parent = nullptr);
    ~QWidgetResize() override;

    void SetLogic(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization);
    // The cell's record (null until one is set).
    virtual QTSCREENTSHOW_INFO *GetInfo();
    const QTSCREENTSHOW_INFO *GetInfo() const { return m_pInfo.get(); }
    // Keeps only the type, id and selection of the given record.
    virtual void SetInfo(const QTWNDINFO_BASE &info);
    virtual void SetCornerRect(int x, int y, int width, int height);
    // Painting hook over the cell's inner rectangle; draws nothing here.
    virtual void PaintGrip(int x, int y, int width, int height);

    void SetDisplayName(const QString &name);
    QString DisplayName() const { return m_strDisplayName; }
    bool TipFlag() const { return m_bTipFlag; }
    // The record's binding to an output of a decoder, and its cancelling; the caption follows.
    void SetBinding(const QString &deviceName, const QString &outputName, long deviceId, int output);
    void ClearBinding();
    QRect GetPressGeometry() const { return m_rcPress; }
    int BindStep() const { return m_nBindStep; }
    int State() const { return m_nState; }

    // The text with line feeds inserted wherever a line runs wider than 0.9 of the width.
    static QString WrapName(const QString &text, const QFontMetrics &metrics, int width);
    // A "TVWallTree-DragDrop" text: name and two numbers with exactly three lines; otherwise an
    // empty name and -1, -1.
    static void ParseWallTreeText(const QString &text, QString *name, long *first, long *second);

signals:
    void sgnHandleWnd(int HandleType, int nWndId, QPoint pointWnd, int buttonType, bool bCtrlPressed);
    void sgnMoveWnd(int nType, int nWndId, QPoint point, bool bCtrlPressed = false);
    void sgnBindDevice(int nWndId, QString strDevice, QString strChannel, long device, long channel);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    int WndId() const;
    bool IsResizable() const;
    void UpdateTipFlag();
    void UpdateZones();
    // Refreshes the display name from the record and takes the focus after a binding change.
    void ShowBindingChange();

    std::unique_ptr<QTSCREENTSHOW_INFO> m_pInfo;
    int m_nBindStep = 0;
    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrgLogic = nullptr;

private:
    // Binds from a channel the organisation knows; nothing for an id it does not know.
    void DropChannel(qint64 channelId);

    int m_nState = StateIdle;
    int m_nEdges = 0;
    QRect m_rcPress;
    QPoint m_ptLast;
    QRect m_rcCorner;
    QMap<qint64, KeltoLogic::DeviceInfo_t> m_mapDevices; // by the whole 64-bit id
    QString m_strDisplayName;
    bool m_bTipFlag = false;
};
