#pragma once

#include <QObject>
#include <QPointer>

namespace UICommonMdl {

class VogTVWallNormalWnd;
class VogTVWallOperateWnd;

// What the wall view facade keeps: its view mode and the view of mode 0 (null until that mode
// is chosen).
class VogTVWallOperateWndPrivate : public QObject
{
    Q_OBJECT
public:
    explicit VogTVWallOperateWndPrivate(VogTVWallOperateWnd *facade);

    // The view the operations go to in mode 0; null in any other mode and before it exists.
    VogTVWallNormalWnd *NormalView() const;

    VogTVWallOperateWnd *q = nullptr;
    QPointer<VogTVWallNormalWnd> normalView;
    int viewMode = 0;
};

} // namespace UICommonMdl
