/*
 * Builds a foldable bar with a round direction pad and turns mouse presses on the pad into start
 * and stop signals for a camera move. Mouse events of the pad reach eventFilter; PressAt maps the
 * point to a sector and emits sgnPtzBtnClick with action 1, and Release emits action 2 for the
 * direction that was started. m_nStartedDirection holds the running move, -1 for none, while the
 * pad's "ptzStatus" property selects its look. Folding runs through the state of the title's check
 * box, whether the click lands on the title button or on the strip.
 */
#include "VideoWnd/QPtzWnd.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Half of the pad's fixed 132 pixels: a pad of another size needs another centre, or the sectors
// shift against its picture.
const int kCentre = 66;
// The check box in the middle reaches 24 pixels from the centre to each side, so the ring starts a
// little outside it.
const int kInnerRadius = 27;
const int kOuterRadius = 64;
const qint64 kDebounceMs = 300;

const char kTitleStyle[] = "QWidget#widgetTitle{ background-color:#ffffff;border: 1px solid #ddd;}";
const char kDisabledTitleStyle[] = "QWidget#widgetTitle{ background-color:#DCDCDC;border: 1px solid #ddd;}";

} // namespace

QPtzWnd::QPtzWnd(QWidget *parent)
    : QWidget(parent)
    , m_lastPress(QDateTime::currentDateTime())
    , m_lastRelease(m_lastPress)
{
    BuildForm();
    m_pLabelTitle->setText(tr("Cloud head operation"));
    m_pLabelTitle->setStyleSheet(
        "QLabel{background:transparent; font-family: 'Microsoft YaHei'; font-size: 14px; color: #2e2c2c;}");
    m_pWidgetTitle->setStyleSheet(kTitleStyle);
    m_pWidgetClient->setStyleSheet("QWidget#widgetClient{border-left: 1px solid #ddd;border-right: 1px solid #ddd;}");

    // Created after the form, so it lies over the title strip and takes its clicks. It is 205 wide
    // while the bar may grow to 235; presses on the strip beyond it come through eventFilter.
    m_pTitleBtn = new QPushButton(this);
    m_pTitleBtn->move(0, 0);
    m_pTitleBtn->setFixedSize(205, 36);
    m_pTitleBtn->setStyleSheet("QPushButton{ background-color:none; border:none;}");
    connect(m_pTitleBtn, &QPushButton::clicked, this, &QPtzWnd::OnTitleBtnClicked);

    SetPadStatus(0);

    // Positions 0 to 7 stand for speeds 1 to 8. The start value is set before the connect, so
    // m_nSpeed and the number label must already hold the matching 4.
    m_pSlider->setRange(0, 7);
    m_pSlider->setPageStep(1);
    m_pSlider->setValue(3);
    connect(m_pSlider, &QSlider::valueChanged, this, &QPtzWnd::OnSliderValueChanged);
    connect(m_pChkShow, &QCheckBox::stateChanged, this, &QPtzWnd::OnShow);
    connect(m_pBtnCenter, &QCheckBox::stateChanged, this, &QPtzWnd::OnLocationCheckBoxChanged);

    SetPadVisible(false);

    // The check boxes, the slider and the title button are left out on purpose of the filter's
    // design: it swallows presses and releases, and these controls need theirs.
    for (QObject *watched : std::initializer_list<QObject *> {
             m_pLabelTitle, m_pPtzBg, m_pLabelStep, m_pLabelNum, m_pWidgetTitle, m_pWidgetClient, this })
        watched->installEventFilter(this);
    setObjectName("QPtzWnd");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QPtzWnd::~QPtzWnd() = default;

void QPtzWnd::BuildForm()
{
    resize(205, 243);
    setMinimumWidth(205);
    setMaximumWidth(235);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_pWidgetTitle = new QWidget(this);
    m_pWidgetTitle->setObjectName("widgetTitle");
    m_pWidgetTitle->setFixedHeight(36);
    auto *titleRow = new QHBoxLayout(m_pWidgetTitle);
    // Replaces the right margin and keeps the style's defaults on the other sides.
    titleRow->setContentsMargins(
        titleRow->contentsMargins().left(), titleRow->contentsMargins().top(), 9, titleRow->contentsMargins().bottom());
    m_pLabelTitle = new QLabel(m_pWidgetTitle);
    m_pLabelTitle->setObjectName("labelTitle");
    m_pLabelTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pLabelTitle->setMargin(2);
    m_pLabelTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pChkShow = new QCheckBox(m_pWidgetTitle);
    m_pChkShow->setObjectName("chkShow");
    titleRow->addWidget(m_pLabelTitle);
    titleRow->addWidget(m_pChkShow);
    column->addWidget(m_pWidgetTitle);

    m_pWidgetClient = new QWidget(this);
    m_pWidgetClient->setObjectName("widgetClient");
    m_pWidgetClient->setMinimumWidth(204);
    auto *client = new QVBoxLayout(m_pWidgetClient);
    client->setContentsMargins(
        client->contentsMargins().left(), 9, client->contentsMargins().right(), client->contentsMargins().bottom());
    auto *padRow = new QHBoxLayout;
    m_pPtzBg = new QWidget(m_pWidgetClient);
    m_pPtzBg->setObjectName("wgtPtzBg");
    m_pPtzBg->setFixedSize(132, 132);
    m_pBtnCenter = new QCheckBox(m_pPtzBg);
    m_pBtnCenter->setObjectName("btnCenter");
    m_pBtnCenter->setGeometry(42, 42, 48, 48);
    m_pBtnCenter->setFixedSize(48, 48);
    m_pBtnCenter->setIconSize(QSize(48, 48));
    padRow->addStretch();
    padRow->addWidget(m_pPtzBg);
    padRow->addStretch();
    client->addLayout(padRow);

    auto *speedRow = new QHBoxLayout;
    speedRow->setSpacing(0);
    speedRow->setContentsMargins(5, 3, 5, speedRow->contentsMargins().bottom());
    m_pLabelStep = new QLabel(tr("step"), m_pWidgetClient);
    m_pLabelStep->setObjectName("labelStep");
    m_pLabelStep->setFixedWidth(30);
    m_pSlider = new QSlider(Qt::Horizontal, m_pWidgetClient);
    m_pSlider->setObjectName("btnPTZSlider");
    m_pSlider->setFixedSize(110, 21);
    m_pLabelNum = new QLabel("4", m_pWidgetClient);
    m_pLabelNum->setObjectName("labelNum");
    m_pLabelNum->setFixedWidth(10);
    speedRow->addWidget(m_pLabelStep);
    speedRow->addWidget(m_pSlider);
    speedRow->addWidget(m_pLabelNum);
    client->addLayout(speedRow);
    column->addWidget(m_pWidgetClient);
}

void QPtzWnd::SetPadVisible(bool visible)
{
    // The step's number goes with its slider: a folded bar shows its title only.
    m_pPtzBg->setVisible(visible);
    m_pLabelStep->setVisible(visible);
    m_pSlider->setVisible(visible);
    m_pLabelNum->setVisible(visible);
}

void QPtzWnd::SetShow(bool shown)
{
    m_bShow = shown;
    const QSignalBlocker quiet(m_pChkShow); // the caller answers sgnShow: do not report it back
    m_pChkShow->setChecked(shown);
    SetPadVisible(shown);
}

// Runs for user clicks and for OnTitleBtnClicked, but not for SetShow, which blocks the check
// box's signals and does the folding itself.
void QPtzWnd::OnShow(int state)
{
    m_bShow = state == Qt::Checked;
    SetPadVisible(m_bShow);
    emit sgnShow(m_bShow);
}

void QPtzWnd::OnTitleBtnClicked(bool checked)
{
    Q_UNUSED(checked);
    // Toggling the check box is enough: its stateChanged brings OnShow, which folds the pad and
    // reports it.
    m_pChkShow->setChecked(!m_pChkShow->isChecked());
}

void QPtzWnd::OnSliderValueChanged(int value)
{
    // Slider position 3 gives speed 4. Nothing is emitted here, so a new speed goes out with the
    // next start or stop.
    m_nSpeed = value + 1;
    m_pLabelNum->setText(QString::number(m_nSpeed));
}

// Switches between the four-way and the eight-way pad. A move that is running keeps its
// m_nStartedDirection, so the button's release still stops the direction that was started.
void QPtzWnd::OnVideoChange(const QString &kind)
{
    m_bFourDirection = kind == QLatin1String("ombrik");
    SetPadStatus(IdleStatus());
}

void QPtzWnd::OnSetPtzDisabled(bool disabled)
{
    m_pWidgetTitle->setStyleSheet(disabled ? kDisabledTitleStyle : kTitleStyle);
    m_pTitleBtn->setToolTip(disabled ? tr("Playing Record, Cannot operate cloud head") : tr("Cloud head operation"));
    m_pTitleBtn->setEnabled(!disabled);
}

void QPtzWnd::OnLocationCheckBoxChanged(int state) { emit sgnLocalEnabled(state != Qt::Unchecked); }

// A style sheet looks at a dynamic property when the widget is polished, so a new value shows only
// after the unpolish and polish pair.
void QPtzWnd::SetPadStatus(int status)
{
    m_pPtzBg->setProperty("ptzStatus", status);
    m_pPtzBg->style()->unpolish(m_pPtzBg);
    m_pPtzBg->style()->polish(m_pPtzBg);
    m_pPtzBg->update();
}

bool QPtzWnd::PadPressed() const
{
    const int status = m_pPtzBg->property("ptzStatus").toInt();
    // 0 and 9 are the idle values of the two pad kinds, as IdleStatus gives them; pressed sectors
    // use 1 to 8 or 10 to 13.
    return status != 0 && status != 9;
}

bool QPtzWnd::InRing(const QPoint &point)
{
    // Compares squares to do without a root; both edges are outside. The point (66, 26) gives dx 0
    // and dy -40, so 1600, which lies between 729 and 4096 and is in the ring.
    const int dx = point.x() - kCentre, dy = point.y() - kCentre;
    const int squared = dx * dx + dy * dy;
    return squared > kInnerRadius * kInnerRadius && squared < kOuterRadius * kOuterRadius;
}

// Turns the point into an angle, 0 to the right and 90 at the top, and looks up its sector. For
// (66, 26) the angle is 90, which gives { 0, 1 } on the eight-way pad and { 0, 10 } on the
// four-way one. The ring test comes first and also keeps the length from being zero in the
// division.
QPtzWnd::Sector QPtzWnd::SectorAt(const QPoint &point) const
{
    if (!InRing(point))
        return {};
    const int dx = point.x() - kCentre, dy = point.y() - kCentre;
    // Tested on the integers, since a computed angle may land just beside 45 and fall into a
    // sector.
    if (m_bFourDirection && std::abs(dx) == std::abs(dy))
        return {}; // exactly on a diagonal boundary
    const double length = std::sqrt(double(dx * dx + dy * dy));
    double theta = std::acos(dx / length) * 180.0 / M_PI;
    if (dy > 0)
        theta = -theta; // below the centre (screen y grows downwards)

    auto between = [theta](double low, double high) { return theta > low && theta < high; };
    if (m_bFourDirection) {
        if (between(-45, 45))
            return { 3, 11 };
        if (between(45, 135))
            return { 0, 10 };
        // The left sector spans the jump from 180 to -180, so it needs two half-open tests instead
        // of one range.
        if (theta > 135 || theta < -135)
            return { 2, 13 };
        if (between(-135, -45))
            return { 1, 12 };
        return {};
    }
    // Directions 0 to 3 are up, down, left and right, and 4 to 7 the diagonals, while the status
    // counts clockwise from 1 at the top. The point (96, 96) has the angle -45 and gives { 7, 4 },
    // down and right.
    if (between(-22.5, 22.5))
        return { 3, 3 };
    if (between(22.5, 67.5))
        return { 6, 2 };
    if (between(67.5, 112.5))
        return { 0, 1 };
    if (between(112.5, 157.5))
        return { 4, 8 };
    if (theta > 157.5 || theta < -157.5)
        return { 2, 7 };
    if (between(-157.5, -112.5))
        return { 5, 6 };
    if (between(-112.5, -67.5))
        return { 1, 5 };
    if (between(-67.5, -22.5))
        return { 7, 4 };
    return {};
}

void QPtzWnd::PressAt(const QPoint &point)
{
    const Sector sector = SectorAt(point);
    if (sector.direction < 0)
        return;
    // A press can come while another direction is still running, when that move's release was not
    // seen here.
    if (m_nStartedDirection >= 0 && m_nStartedDirection != sector.direction)
        emit sgnPtzBtnClick(m_nStartedDirection, 2, m_nSpeed); // never leave a move running unseen
    SetPadStatus(sector.status);
    m_nStartedDirection = sector.direction;
    emit sgnPtzBtnClick(sector.direction, 1, m_nSpeed);
}

void QPtzWnd::Release()
{
    if (m_nStartedDirection < 0)
        return;
    const int direction = m_nStartedDirection;
    // Cleared before the signal goes out, so a slot that leads back here finds no running move and
    // no second stop is sent.
    m_nStartedDirection = -1;
    SetPadStatus(IdleStatus());
    emit sgnPtzBtnClick(direction, 2, m_nSpeed);
}

bool QPtzWnd::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::MouseButtonPress:
    // Qt delivers the second press of a quick pair as a double click, so the pad treats both
    // alike. The title strip takes the plain press only, and a double click toggles it once.
    case QEvent::MouseButtonDblClick:
        if (watched == m_pPtzBg) {
            const QDateTime now = QDateTime::currentDateTime();
            // Measured from the last accepted press, which counts even when it hit no sector. A
            // press dropped here starts nothing.
            if (m_lastPress.msecsTo(now) > kDebounceMs) {
                m_pressPoint = static_cast<QMouseEvent *>(event)->pos();
                PressAt(m_pressPoint);
                m_lastPress = now;
            }
        } else if (watched == m_pWidgetTitle && type == QEvent::MouseButtonPress) {
            OnTitleBtnClicked(false);
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (watched == m_pPtzBg) {
            const QDateTime now = QDateTime::currentDateTime();
            // A release that ends a running move always counts: dropping it would leave the
            // camera turning after a quick press and release.
            if (m_nStartedDirection >= 0) {
                Release();
                m_lastRelease = now;
            } else if (m_lastRelease.msecsTo(now) > kDebounceMs) {
                // No move is running, for example because the pointer left the ring and came back
                // before the button was let go. A stop is then sent for the sector under the
                // pointer.
                const Sector sector = SectorAt(static_cast<QMouseEvent *>(event)->pos());
                if (sector.direction >= 0) {
                    SetPadStatus(IdleStatus());
                    emit sgnPtzBtnClick(sector.direction, 2, m_nSpeed);
                }
                m_lastRelease = now;
            }
        }
        return true;
    case QEvent::MouseMove:
        // Leaving the ring, outwards or into the middle, ends the move at once instead of waiting
        // for the button.
        if (watched == m_pPtzBg && PadPressed() && !InRing(static_cast<QMouseEvent *>(event)->pos()))
            Release();
        return false;
    // Once the window loses activation the button's release may never arrive, so the move ends
    // here. Further watched widgets that get the same event find the pad idle.
    case QEvent::WindowDeactivate:
        if (PadPressed())
            Release();
        return false;
    case QEvent::HoverEnter:
        m_pLabelTitle->setFocus();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void QPtzWnd::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
