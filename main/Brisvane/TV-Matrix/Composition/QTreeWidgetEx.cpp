/*
 * A tree whose current item can be dragged out as a three-line text. startDrag builds the text
 * through DragData and DragText, paints a small picture of icon and name, and runs the drag until
 * it ends. The receiving side is QWidgetResize, whose ParseWallTreeText takes the same three lines
 * apart, so both must change together.
 */
#include "TV-Matrix/Composition/QTreeWidgetEx.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>

const char *const QTreeWidgetEx::kMimeType = "TVWallTree-DragDrop";

QTreeWidgetEx::QTreeWidgetEx(QWidget *parent)
    : QTreeWidget(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    QPalette colours = palette();
    colours.setBrush(QPalette::All, QPalette::Base, QBrush(QColor(42, 46, 51), Qt::SolidPattern));
    setPalette(colours);
}

QString QTreeWidgetEx::DragText(const QTreeWidgetItem *item)
{
    if (!item)
        return QString();
    // The receiving cell splits at line feeds and needs exactly three parts; the device id keeps
    // only its low 32 bits in this format.
    const auto number = [item](int role) { return QString::number(quint32(item->data(0, role).toLongLong())); };
    // A line feed left in the name would make a fourth part and the receiver would reject the
    // text. An id of 4294967301 is written as 5, and -1 as 4294967295.
    QString name = item->text(0);
    name.remove(QLatin1Char('\n'));
    return name + QLatin1Char('\n') + number(Qt::UserRole) + QLatin1Char('\n') + number(Qt::UserRole + 1);
}

QMimeData *QTreeWidgetEx::DragData(const QTreeWidgetItem *item)
{
    auto *data = new QMimeData;
    data->setData(QLatin1String(kMimeType), DragText(item).toUtf8());
    return data;
}

void QTreeWidgetEx::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *item = currentItem();
    if (!item)
        return;
    auto *drag = new QDrag(this);
    // The drag takes over the mime data, so it is not deleted here.
    drag->setMimeData(DragData(item));
    // 20 pixels for the icon plus the width of the text, so the picture is not empty even for an
    // item without text.
    QPixmap picture(fontMetrics().horizontalAdvance(item->text(0)) + 20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(QRect(0, 0, 20, 20), item->icon(0).pixmap(20, 20, QIcon::Normal, QIcon::Off));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(20, 20), item->text(0));
    // Painting has to end before the pixmap is handed to the drag.
    painter.end();
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(10, 25));
    drag->exec(Qt::MoveAction);
}
