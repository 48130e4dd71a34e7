#pragma once

#include <QModelIndex>
#include <QWidget>

class CarRecord;
class QStandardItemModel;
class QTableView;

// The record table of the vehicle dialog: a field name and its value on each of seven rows.
class QCarDetailInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QCarDetailInfoWidget(QWidget *parent = nullptr);

    void SetCarRecord(const CarRecord &record);

    QTableView *TableView() const { return m_pTableView; }
    QStandardItemModel *Model() const { return m_pModel; }

public slots:
    // The full text of a cell the column may have cut short.
    void onToolTip(const QModelIndex &index);

private:
    QTableView *m_pTableView = nullptr;
    QStandardItemModel *m_pModel = nullptr;
};
