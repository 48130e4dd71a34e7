/*
 * Creates the tree, the label and the search bar as children of the given widget and places them
 * by fixed coordinates, without a layout, so they do not follow when that widget is resized.
 */
#include "TV-Matrix/Composition/Ui_TVWallTreeCtr.h"

#include "TV-Matrix/Composition/QTreeWidgetEx.h"

#include <QFrame>
#include <QLabel>
#include <QTreeWidgetItem>

void Ui_TVWallTreeCtr::setupUi(QWidget *TVWallTreeCtr)
{
    // A name the caller gave beforehand is kept.
    if (TVWallTreeCtr->objectName().isEmpty())
        TVWallTreeCtr->setObjectName(QStringLiteral("TVWallTreeCtr"));
    TVWallTreeCtr->resize(274, 692);
    TVWallTreeCtr->setWindowTitle(QStringLiteral("TVWallTreeCtr"));

    m_tvwallTreeCtr = new QTreeWidgetEx(TVWallTreeCtr);
    m_tvwallTreeCtr->setObjectName(QStringLiteral("m_tvwallTreeCtr"));
    m_tvwallTreeCtr->setGeometry(18, 99, 211, 583);
    auto *header = new QTreeWidgetItem;
    header->setText(0, QStringLiteral("1"));
    // The tree takes ownership of the header item.
    m_tvwallTreeCtr->setHeaderItem(header);
    m_tvwallTreeCtr->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_tvwallTreeCtr->setFrameShape(QFrame::NoFrame);
    m_tvwallTreeCtr->setLineWidth(1);
    m_tvwallTreeCtr->setAttribute(Qt::WA_TranslucentBackground);

    m_labelMultiTVWall = new QLabel(TVWallTreeCtr);
    m_labelMultiTVWall->setObjectName(QStringLiteral("m_labelMultiTVWall"));
    m_labelMultiTVWall->setGeometry(10, 60, 251, 30);
    m_labelMultiTVWall->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(103,107,112);}"));

    m_pSearchTVWallBar = new QWidget(TVWallTreeCtr);
    m_pSearchTVWallBar->setObjectName(QStringLiteral("m_pSearchTVWallBar"));
    // Lies over the top of the tree, which spans y 99 to 681; as the later sibling it is stacked
    // above it.
    m_pSearchTVWallBar->setGeometry(20, 100, 178, 30);
    m_pSearchTVWallBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}
