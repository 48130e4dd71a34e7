/*
 * Lays a clear and a search button over the right end of a line edit and turns its text into
 * sgnSearchText. Typing, SetText and clearing all pass through the edit's textChanged, so
 * OnLineEditChanged is where the clear button is toggled and the search started. The search button
 * goes straight to OnSearch.
 */
#include "PtzCtrl/SearchBox.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

SearchBox::SearchBox(QWidget *parent)
    : QWidget(parent)
{
    m_pLineEdit = new QLineEdit(this);
    m_pLineEdit->setObjectName("searchEdit");
    m_pLineEdit->setFixedSize(160, 24);
    m_pLineEdit->setPlaceholderText(tr("search"));

    auto *searchButton = new QPushButton(m_pLineEdit);
    searchButton->setObjectName("btnSearch");
    searchButton->setFixedSize(16, 16);
    searchButton->setCursor(Qt::PointingHandCursor);
    searchButton->setToolTip(tr("search"));

    m_pClearButton = new QPushButton(m_pLineEdit);
    m_pClearButton->setObjectName("m_pClearButton");
    m_pClearButton->setFixedSize(14, 14);
    m_pClearButton->setCursor(Qt::PointingHandCursor);
    m_pClearButton->hide();

    connect(m_pLineEdit, &QLineEdit::textChanged, this, &SearchBox::OnLineEditChanged);
    connect(m_pClearButton, &QPushButton::clicked, this, &SearchBox::OnClear);
    connect(searchButton, &QPushButton::clicked, this, &SearchBox::OnSearch);

    auto *inside = new QHBoxLayout(m_pLineEdit);
    inside->setSpacing(0);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addStretch();
    inside->addWidget(m_pClearButton);
    inside->addSpacing(2);
    inside->addWidget(searchButton);
    inside->addSpacing(5);
    // Typed text never runs under the two buttons.
    const QMargins text = m_pLineEdit->textMargins();
    // The layout takes 14 + 2 + 16 + 5 = 37 pixels at the right end; the margin of 16 + 23 = 39
    // covers that with 2 to spare. Resizing a button or spacing means adjusting the 23.
    m_pLineEdit->setTextMargins(text.left(), text.top(), searchButton->width() + 23, text.bottom());

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pLineEdit);

    setObjectName("SearchBox");
    // The object name is the key for the style lookup, so it has to be set first.
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
    m_pLineEdit->show();
}

// Setting the text already shown emits no textChanged, so no search follows.
void SearchBox::SetText(const QString &text) { m_pLineEdit->setText(text); }

void SearchBox::SetEditFixedSize(const QSize &size) { m_pLineEdit->setFixedSize(size); }

QString SearchBox::Text() const { return m_pLineEdit->text(); }

void SearchBox::OnSearch() { emit sgnSearchText(m_pLineEdit->text()); }

void SearchBox::OnLineEditChanged(const QString &text)
{
    m_pClearButton->setVisible(!text.isEmpty());
    OnSearch();
}

// Clearing fires textChanged, which hides this button and emits a search with empty text.
void SearchBox::OnClear() { m_pLineEdit->clear(); }

// A QWidget subclass gets its style sheet background and border only if it draws PE_Widget itself.
void SearchBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
