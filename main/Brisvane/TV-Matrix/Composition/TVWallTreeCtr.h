#pragma once

#include "KeltoLogic/KeltoLogicTypes.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class Ui_TVWallTreeCtr;
class QTreeWidgetEx;

namespace KeltoLogic {
class IVideoWallLogic;
}

// A kit control listing the TV walls of the wall module under one root "TV Wall", from which a
// wall is dragged onto a composition cell. The client does not place it anywhere yet.
class TVWallTreeCtr : public QWidget
{
    Q_OBJECT
public:
    explicit TVWallTreeCtr(QWidget *parent = nullptr);
    ~TVWallTreeCtr() override;

    void SetLogic(KeltoLogic::IVideoWallLogic *wallLogic);
    // Adds a root with the module's walls under it; earlier roots stay. Nothing without a module.
    void Refresh();
    QTreeWidgetEx *Tree() const;

private:
    std::unique_ptr<Ui_TVWallTreeCtr> m_pUi;
    std::vector<KeltoLogic::VideoWallSingleWall_t> m_walls;
    std::vector<std::int64_t> m_deviceIds; // the module's second list, not read
    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
};
