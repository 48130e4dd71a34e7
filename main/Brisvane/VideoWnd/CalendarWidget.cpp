/*
 * Builds the row of buttons, month label, day strip and pop-up calendar and keeps them on one
 * date, which GetDate reads from the strip. SetDate refills the strip at once and leaves the
 * choice of the cell to setCalendarIndex, which a timer calls 100 ms later. Choices come back as
 * signals: the strip's through calendarBarTimeChanged, the pop-up's through
 * calendarPopDialogTimeChanged, and both are passed on by the row's own signals. A month step arms
 * the strip before it sets the date, so that the delayed selection is announced.
 */
#include "VideoWnd/CalendarWidget.h"

#include "CommonModule/LocalConfig.h"
#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/CalendarBar.h"
#include "VogGUI/VogDateTimeCalendar.h"
#include "VogGUI/VogPushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

namespace {
const QString kDayFormat = QStringLiteral("yyyy.MM.dd");
// The wait between a date change and the choice of its cell, shared by SetDate and moveToIndex.
const int kSelectDelayMs = 100;

// The names are compared exactly, case included; every other name, an empty one too, gets the last
// colour.
QColor BarColorFor(const QString &program)
{
    if (program == QLatin1String("NimbrelCommunity"))
        return QColor(QStringLiteral("#3d7eff"));
    if (program == QLatin1String("NimbrelSeravo"))
        return QColor(QStringLiteral("#f23838"));
    return QColor(QStringLiteral("#2b58f9"));
}
} // namespace

// The children have this row as parent, so Qt deletes them with it. The signals are connected
// before the first SetDate, and the skin is read last.
CalendarWidget::CalendarWidget(QWidget *parent)
    : QWidget(parent)
    , m_backBtn(new VogGUI::VogPushButton(this))
    , m_previousBtn(new VogGUI::VogPushButton(this))
    , m_monthLabel(new QLabel(this))
    , m_bar(new CalendarBar(this))
    , m_nextBtn(new VogGUI::VogPushButton(this))
    , m_calendar(new VogGUI::VogDateTimeCalendar(this))
{
    setObjectName(QStringLiteral("CalendarWidget"));
    // These two colours hold only until BarColorFor's colour replaces them further down.
    m_bar->setBarColorStart(QColor(24, 189, 155));
    m_bar->setBarColorEnd(QColor(26, 188, 156));
    connect(m_bar, &CalendarBar::mousePreseeed, this, &CalendarWidget::timerBarPressed);
    connect(
        m_bar, &CalendarBar::currentItemChanged, this, &CalendarWidget::calendarBarTimeChanged, Qt::UniqueConnection);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(0);

    // The next button may shrink with the row; the other two keep their 30 x 30.
    SetUpButton(m_backBtn, QStringLiteral("backBtn"), tr("Live"), tr("open real play"), &CalendarWidget::startRealPlay);
    SetUpButton(m_nextBtn, QStringLiteral("nextBtn"), QStringLiteral(">"), tr("open next month record"),
        &CalendarWidget::showNextMonth);
    // This must follow SetUpButton, which fixes the minimum and the maximum at 30 x 30; the
    // maximum stays.
    m_nextBtn->setMinimumSize(0, 0);
    SetUpButton(m_previousBtn, QStringLiteral("previousBtn"), QStringLiteral("<"), tr("open previous month record"),
        &CalendarWidget::showPreMonth);

    m_monthLabel->setObjectName(QStringLiteral("monthLabel"));
    // 28 is the row's height of 30 less the layout's margin of 1 above and below.
    m_monthLabel->setFixedSize(30, 28);
    m_monthLabel->setAlignment(Qt::AlignCenter);

    // Read once, so that midnight passing meanwhile cannot give the pop-up and the strip different
    // days.
    const QDate today = QDate::currentDate();
    m_calendar->setMaximumSize(110, 30);
    m_calendar->setToolTip(tr("calendar search"));
    m_calendar->SetSelDate(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59, 59)));
    m_calendar->setText(today.toString(kDayFormat));
    m_calendar->OnlyShowStartCalendar();
    connect(m_calendar, &VogGUI::VogDateTimeCalendar::SgnQueryRecord, this,
        &CalendarWidget::calendarPopDialogTimeChanged, Qt::UniqueConnection);
    connect(m_calendar, &VogGUI::VogDateTimeCalendar::SgnEndYearMonthChanged, this,
        &CalendarWidget::onStartYearMonthChanged, Qt::UniqueConnection);
    connect(m_calendar, &VogGUI::VogDateTimeCalendar::SgnCalendarShow, this, &CalendarWidget::onCalendarShow,
        Qt::UniqueConnection);

    layout->addWidget(m_backBtn);
    layout->addWidget(m_previousBtn);
    layout->addWidget(m_monthLabel);
    // Only the strip has a stretch factor, so it takes the width that the other widgets leave.
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_nextBtn);
    layout->addWidget(m_calendar);
    setFixedHeight(30);

    // The strip is not armed here, so today's cell is chosen without an announcement.
    SetDate(today);

    setBgColorStart(Qt::white);
    setBgColorEnd(Qt::white);
    const QColor bar = BarColorFor(LocalConfig::Instance()->GetProgram());
    setBarColorStart(bar);
    setBarColorEnd(bar);
    setTextNormalColor(QColor(QStringLiteral("#2E2C2C")));
    setTextSelectColor(Qt::white);
    setTextFutureColor(QColor(QStringLiteral("#a0a2a4")));

    // The sheet is looked up by the object name, which therefore has to be set before this.
    const QString style = SkinStyleSheet::Read(objectName());
    if (!style.isEmpty())
        setStyleSheet(style);
}

void CalendarWidget::SetUpButton(
    QPushButton *button, const QString &name, const QString &text, const QString &tip, void (CalendarWidget::*slot)())
{
    button->setObjectName(name);
    button->setFixedSize(30, 30);
    button->setText(text);
    button->setToolTip(tip);
    // Bound to pressed rather than clicked, so the action starts as the button goes down, without
    // waiting for the release.
    connect(button, &QPushButton::pressed, this, slot);
}

void CalendarWidget::SetDate(const QDate &date)
{
    // An invalid date has month 0, which would read before the start of the month table; the row
    // keeps its old date instead.
    if (!date.isValid())
        return;
    m_bar->clearItem();
    m_bar->setDate(date);
    // The month number and its suffix, as one text per month so that a translation can name it.
    static const char *const kMonths[] = { QT_TR_NOOP("1月"), QT_TR_NOOP("2月"), QT_TR_NOOP("3月"), QT_TR_NOOP("4月"),
        QT_TR_NOOP("5月"), QT_TR_NOOP("6月"), QT_TR_NOOP("7月"), QT_TR_NOOP("8月"), QT_TR_NOOP("9月"),
        QT_TR_NOOP("10月"), QT_TR_NOOP("11月"), QT_TR_NOOP("12月") };
    // Months count from 1 and the table from 0, so December reads entry 11.
    m_monthLabel->setText(tr(kMonths[date.month() - 1]));
    // While the pop-up is open, its selection and text are left as the user has them.
    if (!m_calendar->isVogCalendarExVisible())
        SelectWholeDay(date);
    m_bar->setItems(CalendarBar::itemsForMonth(date));
    // The slot reads the strip's date when the timer fires, so after two quick changes both calls
    // choose the day of the later one. The timer is dropped if the row is destroyed first.
    QTimer::singleShot(kSelectDelayMs, this, &CalendarWidget::setCalendarIndex);
}

QDate CalendarWidget::GetDate() const { return m_bar->getDate(); }

void CalendarWidget::setCalendarIndex()
{
    // Cells count from 0: the 15th is cell 14.
    m_bar->setCurrentIndex(m_bar->getDate().day() - 1);
    m_bar->update();
}

void CalendarWidget::moveToIndex(int) { QTimer::singleShot(kSelectDelayMs, this, &CalendarWidget::setCalendarIndex); }

void CalendarWidget::moveToNext() { m_bar->moveNext(); }

void CalendarWidget::moveToPre() { m_bar->movePrevious(); }

void CalendarWidget::moveToFirst() { m_bar->moveFirst(); }

void CalendarWidget::moveToLast() { m_bar->moveLast(); }

void CalendarWidget::setBgColorStart(const QColor &color) { m_bar->setBgColorStart(color); }

void CalendarWidget::setBgColorEnd(const QColor &color) { m_bar->setBgColorEnd(color); }

void CalendarWidget::setBarColorStart(const QColor &color) { m_bar->setBarColorStart(color); }

void CalendarWidget::setBarColorEnd(const QColor &color) { m_bar->setBarColorEnd(color); }

void CalendarWidget::setTextNormalColor(const QColor &color) { m_bar->setTextNormalColor(color); }

void CalendarWidget::setTextSelectColor(const QColor &color) { m_bar->setTextSelectColor(color); }

void CalendarWidget::setTextFutureColor(const QColor &color) { m_bar->setTextFutureColor(color); }

void CalendarWidget::SelectWholeDay(const QDate &date)
{
    m_calendar->SetSelDate(QDateTime(date, QTime(0, 0)), QDateTime(date, QTime(23, 59, 59)));
    m_calendar->setText(date.toString(kDayFormat));
}

// The two months are tested separately: if the pop-up shows the same month on both sides, the day
// is marked on both, and if it shows the month on neither, the mark is dropped.
void CalendarWidget::SetRecordDate(int year, int month, int day, bool hasRecord)
{
    // The months the pop-up shows, which are those of the chosen range until the user turns the
    // page; marks for the month turned to must land too.
    const QDate start = m_calendar->StartShownMonth();
    const QDate end = m_calendar->EndShownMonth();
    if (year == start.year() && month == start.month())
        m_calendar->SetStartRecordDate(year, month, day, hasRecord);
    if (year == end.year() && month == end.month())
        m_calendar->SetEndRecordDate(year, month, day, hasRecord);
}

void CalendarWidget::ClearRecord() { m_calendar->ClearRecord(); }

void CalendarWidget::SetSmallScreen(bool small) { m_bar->setSmallScreen(small); }

bool CalendarWidget::IsSmallScreen() const { return m_bar->isSmallScreen(); }

void CalendarWidget::SetBackButtonHidden(bool hidden) { m_backBtn->setHidden(hidden); }

// The arguments are ignored and the strip's date gives the day, so the strip has to hold the new
// date before it emits. Listeners get the day's midnight.
void CalendarWidget::calendarBarTimeChanged(int, QString)
{
    const QDate date = m_bar->getDate();
    SelectWholeDay(date);
    emit sgncalendarBarTimeChanged(QDateTime(date, QTime(0, 0)));
}

void CalendarWidget::calendarPopDialogTimeChanged(QDateTime &time)
{
    // Set here because SetDate does not touch the pop-up's text while the pop-up is open.
    m_calendar->setText(time.toString(kDayFormat));
    SetDate(time.date());
    emit sgncalendarPopDialogTimeChanged(time);
}

void CalendarWidget::ShowMonthOf(const QDate &date)
{
    // Armed first, because the selection comes only with SetDate's timer and has to find the flag
    // set.
    m_bar->armNotify();
    SetDate(date);
}

void CalendarWidget::showNextMonth()
{
    // addMonths shortens the day where the month is shorter, but only its year and month are used:
    // 31 January gives 28 or 29 February, and the row moves to 1 February.
    const QDate next = GetDate().addMonths(1);
    ShowMonthOf(QDate(next.year(), next.month(), 1));
}

void CalendarWidget::showPreMonth()
{
    // Going back lands on the last day of the month, the one next to the month just left: from 15
    // March 2024 the row moves to 29 February 2024.
    const QDate previous = GetDate().addMonths(-1);
    ShowMonthOf(QDate(previous.year(), previous.month(), previous.daysInMonth()));
}

void CalendarWidget::startRealPlay() { emit sgnStartRealPlay(); }

void CalendarWidget::timerBarPressed() { emit sgnTimerBarPressed(); }

void CalendarWidget::onStartYearMonthChanged(int year, int month) { emit sgnStartYearMonthChanged(year, month); }

void CalendarWidget::onCalendarShow() { emit SgnCalendarShow(); }

void CalendarWidget::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not paint a style sheet's background by itself; drawing PE_Widget
    // does it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
