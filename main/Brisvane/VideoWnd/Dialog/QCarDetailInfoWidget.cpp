/*
 * Builds a two-column table, with fixed labels on the left and one vehicle record's values on the
 * right. The constructor creates the labels once; SetCarRecord then fills the second column and
 * can be called again for another record. Labels and values are paired by row number alone, so
 * both lists must keep the same order and length.
 */
#include "VideoWnd/Dialog/QCarDetailInfoWidget.h"

#include "VideoWnd/Dialog/CarRecord.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

QCarDetailInfoWidget::QCarDetailInfoWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("mTableWidget");
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_pTableView = new QTableView(this);
    m_pTableView->setObjectName("mTableView");
    m_pTableView->setStyleSheet("font-size:12px;\nbackground-color:transparent;\nborder-width:1px;\nborder-style:"
                                "solid;\nborder-color:#DBDBDB;");
    m_pTableView->setFrameShape(QFrame::NoFrame);
    m_pTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pTableView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableView->setTextElideMode(Qt::ElideRight);
    m_pTableView->setShowGrid(false);
    m_pTableView->setWordWrap(false);
    m_pTableView->setTabKeyNavigation(false);
    m_pTableView->horizontalHeader()->setMinimumSectionSize(10);
    m_pTableView->horizontalHeader()->setStretchLastSection(true);
    // Without tracking, the view reports an entered cell only while a mouse button is held, and
    // plain hovering would bring no tooltip.
    m_pTableView->setMouseTracking(true);
    layout->addWidget(m_pTableView);

    m_pModel = new QStandardItemModel(7, 2, this);
    m_pModel->setHorizontalHeaderLabels({ tr("Title"), tr("Detail") });
    const QStringList names { tr("CarNumber:"), tr("status:"), tr("storeType:"), tr("channelName:"),
        tr("stationNumber:"), tr("InputTime:"), tr("OutputTime:") };
    for (int row = 0; row < names.size(); ++row)
        m_pModel->setItem(row, 0, new QStandardItem(names.at(row)));
    // Set before the column is measured, since the titles to measure come from the model.
    m_pTableView->setModel(m_pModel);
    // 78 pixels, or the widest title where one needs more.
    m_pTableView->resizeColumnToContents(0);
    // A title column measured at 60 pixels becomes 78, one measured at 95 stays 95; the stretched
    // last column takes the rest.
    m_pTableView->setColumnWidth(0, qMax(78, m_pTableView->columnWidth(0)));
    connect(m_pTableView, &QTableView::entered, this, &QCarDetailInfoWidget::onToolTip);
}

void QCarDetailInfoWidget::SetCarRecord(const CarRecord &record)
{
    // The row labelled as the store's type shows the store's name.
    const QStringList values { record.plateNumber,
        QCoreApplication::translate("CarRecord", record.status.toUtf8().constData()), record.storeName,
        record.channelName, record.stationNumber, record.inText, record.outText };
    // The model owns its items and deletes the one it replaces, so an empty field clears the
    // previous record's text.
    for (int row = 0; row < values.size(); ++row)
        m_pModel->setItem(row, 1, new QStandardItem(values.at(row)));
}

void QCarDetailInfoWidget::onToolTip(const QModelIndex &index)
{
    // A cell without a value yields empty text, which hides the tooltip.
    QToolTip::showText(QCursor::pos(), index.data(Qt::DisplayRole).toString());
}
