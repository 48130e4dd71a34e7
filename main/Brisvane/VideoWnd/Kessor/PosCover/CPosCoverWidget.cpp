#include "VideoWnd/Kessor/PosCover/CPosCoverWidget.h"

#include "CommonModule/SkinStyleSheet.h"
#include "vbl/DPrintLog.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCoverWidth = 280;
constexpr int kCoverHeight = 320;
// The text area ends this much above the cover's (and so the pane's) bottom.
constexpr int kTextAreaShortfall = 80;
constexpr int kRightMargin = 20;
constexpr int kTopMargin = 40;

const char *const kClearBackground = "background-color: rgba(255, 255, 255, 0);";

QVBoxLayout *VerticalLayout(QWidget *owner, const char *name, int spacing, int margin)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setObjectName(name);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
}

} // namespace

CPosCoverWidget::CPosCoverWidget(QWidget *parent)
    : QWidget(parent)
{
    m_pPosCoverWgt = new QWidget(this);
    BuildForm();
    m_pPosCoverWgt->setObjectName("Kessor/PosCover/m_PosCoverWgt");

    FollowAncestors();
    setFixedSize(kCoverWidth, kCoverHeight);
    setObjectName("Kessor/PosCover/CPosCoverWidget");
    ensurePolished();

    m_pScrollArea->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{border: none;background:rgba(0,0,0,0);width:6px;margin: 6px 0 6px 0;}"
                       "QScrollBar::handle:vertical{background: rgba(100,100,100,60%);min-height: 0px;min-width:6px;"
                       "max-width:6px;border-radius:3px;}\t"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background-color:rgba(0,0,0,0);}"
                       "\t"
                       "QScrollBar::up-arrow:vertical,QScrollBar::down-arrow:vertical{border:none;background:none;"
                       "min-width:0px;max-width:0px;min-height:0px;max-height:0px;}"));

    // Linked once: a link per text would run the close as many times as texts came.
    m_pHideTimer = new QTimer;
    connect(m_pHideTimer, &QTimer::timeout, this, &CPosCoverWidget::HidePosInfoWgt);

    setStyleSheet(SkinStyleSheet::Read(objectName()));
}

CPosCoverWidget::~CPosCoverWidget() { delete m_pHideTimer; }

void CPosCoverWidget::BuildForm()
{
    QWidget *form = m_pPosCoverWgt;
    form->resize(253, 87);
    form->setToolTipDuration(1);
    form->setStyleSheet(kClearBackground);
    form->setWindowTitle(tr("Form"));
    QVBoxLayout *outer = VerticalLayout(form, "verticalLayout_3", 6, 9);

    m_pScrollArea = new QScrollArea(form);
    m_pScrollArea->setObjectName("scrollArea");
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setLineWidth(1);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setWidgetResizable(true);

    auto *contents = new QWidget();
    contents->setObjectName("scrollAreaWidgetContents");
    contents->setGeometry(0, 0, 235, 69);
    contents->setAutoFillBackground(false);
    contents->setStyleSheet(kClearBackground);
    QVBoxLayout *inner = VerticalLayout(contents, "verticalLayout", 0, 0);

    auto *goods = new QWidget(contents);
    goods->setObjectName("GoodDetaileWgt");
    goods->setStyleSheet(kClearBackground);
    auto *row = new QHBoxLayout(goods);
    row->setObjectName("horizontalLayout");
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);

    m_pPosInfo = new QLabel(goods);
    m_pPosInfo->setObjectName("lbPosInfo");
    m_pPosInfo->setAutoFillBackground(false);
    m_pPosInfo->setStyleSheet("background-color: rgba(55, 57, 61, 85%);");
    m_pPosInfo->setWordWrap(false);
    row->addWidget(m_pPosInfo);

    // The box is as high as its lines (up to the text area), not the whole area.
    inner->addWidget(goods, 0, Qt::AlignTop);
    m_pScrollArea->setWidget(contents);
    outer->addWidget(m_pScrollArea);
    // The box's edges decide what of the cover shows.
    for (QWidget *shaping : { static_cast<QWidget *>(m_pPosInfo), contents, m_pScrollArea->viewport() })
        shaping->installEventFilter(this);
}

void CPosCoverWidget::UpdateMask()
{
    // Only the box shows: the cover is a window as high as the pane, and the rest of it, clear
    // where a compositor blends it, would otherwise cover the pane and the view's tool bar below
    // it (drawn dark without one).
    QWidget *viewport = m_pScrollArea->viewport();
    const QRect box(m_pPosInfo->mapTo(this, QPoint(0, 0)), m_pPosInfo->size());
    const QRect visible(viewport->mapTo(this, QPoint(0, 0)), viewport->size());
    const QRect shown = box & visible;
    setMask(shown.isEmpty() ? QRegion(0, 0, 1, 1) : QRegion(shown));
}

void CPosCoverWidget::FollowAncestors()
{
    for (QObject *ancestor = parent(); ancestor; ancestor = ancestor->parent()) {
        ancestor->removeEventFilter(this);
        ancestor->installEventFilter(this);
    }
}

void CPosCoverWidget::UpDateUIInfo(QString text)
{
    if (m_pHideTimer->isActive())
        m_pHideTimer->stop();
    m_pHideTimer->start(kHideAfterMs);
    m_pPosInfo->setText(text);
    vbl::DPrintLog::instance()->Log("Kessor\\PosCoverWidget", __LINE__, "CPosCoverWidget::UpDateUIInfo", "",
        vbl::DPrintLog::LevelProgress, "posInfoname:%s\n", text.toLocal8Bit().constData());
    // The label's new size reaches the scroll range only once the layouts ran.
    m_pPosInfo->adjustSize();
    if (QWidget *contents = m_pScrollArea->widget())
        contents->adjustSize();
    QScrollBar *bar = m_pScrollArea->verticalScrollBar();
    bar->setValue(bar->maximum());
}

bool CPosCoverWidget::IsHideTimerActive() const { return m_pHideTimer->isActive(); }

int CPosCoverWidget::HideTimerRemaining() const { return m_pHideTimer->remainingTime(); }

QString CPosCoverWidget::Text() const { return m_pPosInfo->text(); }

void CPosCoverWidget::HidePosInfoWgt()
{
    emit sgnClosePoscoversSatus();
    if (m_pHideTimer->isActive())
        m_pHideTimer->stop();
    close();
}

void CPosCoverWidget::Reposition()
{
    QWidget *pane = parentWidget();
    if (!pane)
        return;
    move(pane->mapToGlobal(QPoint(pane->width() - width() - kRightMargin, kTopMargin)));
}

bool CPosCoverWidget::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Polish:
        setFixedWidth(width());
        m_pPosCoverWgt->setFixedWidth(width());
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        break;
    }
    return QWidget::event(e);
}

bool CPosCoverWidget::eventFilter(QObject *watched, QEvent *e)
{
    if ((e->type() == QEvent::Resize || e->type() == QEvent::Move)
        && (watched == m_pPosInfo || watched == m_pScrollArea->widget() || watched == m_pScrollArea->viewport())) {
        UpdateMask();
        return false;
    }
    if (watched == parent()) {
        switch (e->type()) {
        case QEvent::Resize: {
            const int height = static_cast<QResizeEvent *>(e)->size().height();
            if (height > 0)
                setFixedHeight(height);
            Reposition();
            break;
        }
        case QEvent::Hide:
        case QEvent::HideToParent:
            hide();
            break;
        default:
            break;
        }
    }
    if (e->type() == QEvent::ParentChange)
        FollowAncestors();
    else if (e->type() == QEvent::Move)
        Reposition();
    return false;
}

void CPosCoverWidget::leaveEvent(QEvent *e) { Q_UNUSED(e); }

void CPosCoverWidget::paintEvent(QPaintEvent *e)
{
    Q_UNUSED(e);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CPosCoverWidget::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_pPosCoverWgt->setFixedHeight(qMax(0, e->size().height() - kTextAreaShortfall));
}

void CPosCoverWidget::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    Reposition();
    // A box that comes up while a modal dialog holds the user (the ticket dialog over the till's
    // pane) stays under it, as a window manager keeps the modal dialog on top: the dialog goes up
    // again once the box is on screen.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != window())
        QTimer::singleShot(0, modal, [modal] { modal->raise(); });
}
