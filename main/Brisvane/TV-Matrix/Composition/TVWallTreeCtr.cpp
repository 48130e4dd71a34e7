/*
 * Fills a tree with one root and a red item for each wall the wall module reports. SetLogic only
 * stores the module, so Refresh has to be called after it to show the walls; each item carries its
 * device id and wall id as item data.
 */
#include "TV-Matrix/Composition/TVWallTreeCtr.h"

#include "TV-Matrix/Composition/QTreeWidgetEx.h"
#include "TV-Matrix/Composition/Ui_TVWallTreeCtr.h"

#include "KeltoLogic/IVideoWallLogic.h"

#include <QPixmap>
#include <QTreeWidgetItem>

TVWallTreeCtr::TVWallTreeCtr(QWidget *parent)
    : QWidget(parent)
    , m_pUi(new Ui_TVWallTreeCtr)
{
    m_pUi->setupUi(this);
    Refresh();
}

// Defined here, where Ui_TVWallTreeCtr is complete: the unique_ptr in the header could not delete
// a class that is merely declared.
TVWallTreeCtr::~TVWallTreeCtr() = default;

void TVWallTreeCtr::SetLogic(KeltoLogic::IVideoWallLogic *wallLogic) { m_pWallLogic = wallLogic; }

QTreeWidgetEx *TVWallTreeCtr::Tree() const { return m_pUi->m_tvwallTreeCtr; }

void TVWallTreeCtr::Refresh()
{
    if (!m_pWallLogic)
        return;
    m_pWallLogic->GetAllWalls(m_walls, m_deviceIds);
    QPixmap picture;
    picture.load(QStringLiteral("./skin/theme1/tv-matrix/TVWallWall.png"), "PNG");

    auto *root = new QTreeWidgetItem;
    root->setText(0, tr("TV Wall"));
    root->setIcon(0, QIcon(QStringLiteral("./Skin/theme1/devmanage/newgroup.ico")));
    root->setForeground(0, Qt::black);
    Tree()->insertTopLevelItem(0, root);
    root->setExpanded(true);
    // Cuts the second 16-pixel frame, x 16 to 31, from the picture; when that failed to load, the
    // items get an empty icon.
    const QIcon wallIcon(picture.isNull() ? QPixmap() : picture.copy(16, 0, 16, 16));
    for (const KeltoLogic::VideoWallSingleWall_t &wall : m_walls) {
        auto *item = new QTreeWidgetItem(root);
        item->setIcon(0, wallIcon);
        item->setText(0, QString::fromStdString(wall.strName));
        item->setForeground(0, QColor(220, 0, 0));
        item->setData(0, Qt::UserRole, qint64(wall.iDeviceId));
        item->setData(0, Qt::UserRole + 1, wall.iWallId);
    }
    root->setBackground(0, QColor(47, 51, 55, 160));
}
