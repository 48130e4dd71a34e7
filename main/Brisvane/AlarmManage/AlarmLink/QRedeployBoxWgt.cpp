/*
 * Builds and filters the pop-up list of user names from which a redeployment target is picked.
 * SetUserList stores the names, Filter turns them into clickable rows, and a press on a row
 * travels through OnSelected to the box's own sgnSelected. Rows created once stay in m_rows for
 * reuse, while m_shownRows holds just those now in the layout, keyed by name. New names take
 * effect at the next Filter call.
 */
#include "AlarmManage/AlarmLink/QRedeployBoxWgt.h"

#include "AlarmManage/AlarmLink/QRedeployWgt.h"
#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/StyledBackground.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

QRedeployBoxWgt::QRedeployBoxWgt(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(129, 201);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea_2"));
    scroll->setMaximumWidth(205);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    contents->resize(110, 199);
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_8"));
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    auto *rowsWidget = new QWidget(contents);
    rowsWidget->setObjectName(QStringLiteral("widget_7"));
    auto *rowsLayout = new QVBoxLayout(rowsWidget);
    rowsLayout->setObjectName(QStringLiteral("verticalLayout_11"));
    rowsLayout->setSpacing(0);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_pRedeployList = new QVBoxLayout();
    m_pRedeployList->setObjectName(QStringLiteral("redeployList"));
    m_pRedeployList->setSpacing(0);
    m_pRedeployList->setContentsMargins(0, 0, 0, 0);
    rowsLayout->addLayout(m_pRedeployList);
    // The expanding spacer sits below the nested row layout, so a few rows stay packed at the top
    // instead of spreading over the whole height.
    rowsLayout->addSpacerItem(new QSpacerItem(20, 245, QSizePolicy::Minimum, QSizePolicy::Expanding));
    contentsLayout->addWidget(rowsWidget);
    scroll->setWidget(contents);
    outer->addWidget(scroll);
    // The object name must be set before the next line, which uses it to look up the style sheet.
    setObjectName(QStringLiteral("QRedeployBoxWgt"));
    setStyleSheet(SkinStyleSheet::Read(objectName()));
}

QRedeployWgt *QRedeployBoxWgt::MakeRow(const QString &text)
{
    auto *row = new QRedeployWgt(this, text);
    row->setWindowFlags(row->windowFlags() | Qt::FramelessWindowHint);
    row->setMinimumHeight(30);
    return row;
}

// Takes the shown rows out of the layout, collects the matches and puts them back. An empty text
// matches every name. With "Till1", "till2" and "Atill", the text "till" leaves out "Till1" for
// its capital T and shows "Atill" before "till2", since QMap sorts upper case first.
void QRedeployBoxWgt::Filter(const QString &text)
{
    for (QRedeployWgt *row : qAsConst(m_shownRows)) {
        m_pRedeployList->removeWidget(row);
        row->hide();
    }
    m_shownRows.clear();
    for (const QString &name : qAsConst(m_userNames)) {
        if (!text.isEmpty() && !name.contains(text, Qt::CaseSensitive))
            continue;
        QRedeployWgt *row = nullptr;
        // The lookup by name keeps a second filtering from building, and connecting, another row
        // for a user who already has one.
        for (QRedeployWgt *made : qAsConst(m_rows)) {
            if (made->GetName() == name) {
                row = made;
                break;
            }
        }
        if (!row) {
            row = MakeRow(name);
            connect(row, &QRedeployWgt::sgnSelected, this, &QRedeployBoxWgt::OnSelected);
            m_rows.append(row);
        }
        m_shownRows.insert(name, row);
    }
    if (m_shownRows.isEmpty()) {
        // This row is made once and kept out of m_rows, so Clear hides it but does not delete it,
        // and the pointer stays usable.
        if (!m_bNoMatchCreated) {
            // Its press leads nowhere: it is not connected.
            m_pNoMatch = MakeRow(tr("no such item"));
            m_bNoMatchCreated = true;
        }
        m_shownRows.insert(tr("no such item"), m_pNoMatch);
    }
    for (QRedeployWgt *row : qAsConst(m_shownRows)) {
        m_pRedeployList->addWidget(row);
        row->show();
    }
}

void QRedeployBoxWgt::Clear()
{
    for (QRedeployWgt *row : qAsConst(m_shownRows)) {
        m_pRedeployList->removeWidget(row);
        row->hide();
    }
    m_shownRows.clear();
    // Deletion is deferred because Clear may be reached from a row's own press, whose handler
    // still uses the row after emitting.
    for (QRedeployWgt *row : qAsConst(m_rows))
        row->deleteLater();
    m_rows.clear();
    m_userNames.clear();
}

void QRedeployBoxWgt::OnSelected(const QString &userName)
{
    // Hidden before the signal goes out, so receivers already find the list closed.
    hide();
    emit sgnSelected(userName);
}

void QRedeployBoxWgt::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    PaintStyledBackground(this, painter);
}
