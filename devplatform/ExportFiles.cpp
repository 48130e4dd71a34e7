/*
 * Makes workbooks, JPEG pictures and ZIP packages and returns each as a string of bytes. A
 * report's rows come from SheetOf and go through Table, which also takes rows from other callers.
 * The workbook and ZIP libraries write to a named file, so both routes make a private temporary
 * file, close the library's handle, read the bytes back and remove the file, in that order.
 * Pictures are drawn and encoded in memory, and the package is filled with them. A failed workbook
 * or package is an empty string, with the reason in 'error' when the caller passed one.
 */
#include "ExportFiles.h"

#include "DemoShop.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace devplatform {

namespace {

using Row = ExportFiles::Row;

struct Sheet
{
    std::string name;
    Row head;
    std::vector<Row> rows;
};

// A local time as a spreadsheet shows it: "2024-06-01 10:05", or the day alone.
std::string LocalText(std::time_t when, const char *format = "%Y-%m-%d %H:%M")
{
    // localtime_r fills this local structure, where localtime would share one between the worker
    // threads.
    std::tm local {};
    localtime_r(&when, &local);
    // The text and its terminator must fit here: the default format needs 17 bytes, and a result
    // that does not fit leaves the buffer's content undefined.
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The latest moment at that hour of the day that is not later than 'now', 'daysBack' days before.
std::time_t AtHour(std::time_t now, int hour, int daysBack)
{
    std::tm local {};
    localtime_r(&now, &local);
    // With hour 7 and daysBack 0, 10:05 on 1 June gives 07:00 the same day, but 06:30 gives 07:00
    // on 31 May.
    const bool passed = local.tm_hour >= hour;
    local.tm_hour = hour;
    local.tm_min = 0;
    local.tm_sec = 0;
    // The day may become 0 or negative here; mktime carries it into the month before.
    local.tm_mday -= daysBack + (passed ? 0 : 1);
    // Lets mktime find out whether summer time holds on the target day; today's flag could move
    // the result by an hour.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Every date in the sheets is a date: a workbook is read later, when "today" means another day.
Sheet SheetOf(ExportFiles::Report report, std::time_t now)
{
    constexpr std::time_t kDay = 24 * 3600;
    switch (report) {
    case ExportFiles::Report::CaptureFailures:
        // The daily capture task runs at 07:00.
        return { "Capture failures", { "Time", "Shop", "Camera", "Reason" },
            { { LocalText(AtHour(now, 7, 0)), "Harbour Street", "Stock room", "Device offline" },
                { LocalText(AtHour(now, 7, 1)), "Harbour Street", "Car park", "No picture in time" } } };
    case ExportFiles::Report::RegionFlow:
        return { "Region flow", { "Region", "Visitors", "Passers-by", "Entry rate" },
            { { "North", "1284", "5210", "24.6%" }, { "Harbour", "932", "3120", "29.9%" } } };
    case ExportFiles::Report::DataQuery:
        return { "Data query", { "Day", "Shop", "Visitors" },
            { { LocalText(now - 3 * kDay, "%Y-%m-%d"), "Harbour Street", "412" },
                { LocalText(now - 2 * kDay, "%Y-%m-%d"), "Harbour Street", "388" },
                { LocalText(now - kDay, "%Y-%m-%d"), "Harbour Street", "455" } } };
    case ExportFiles::Report::CarStations:
        return { "Stations", { "Station", "Camera", "Bound" },
            { { "Bay 1", "Car park", "yes" }, { "Bay 2", "Car park", "no" } } };
    case ExportFiles::Report::Questionnaire: {
        // The inspections Reports lists.
        Sheet sheet { "Patrol records", { "Date", "Shop", "Inspector", "Score" }, {} };
        // The inspections count in milliseconds and the sheet in seconds. The widening comes
        // before the multiplication, so the product is not limited to the width of time_t.
        for (const DemoShop::Inspection &inspection : DemoShop::Inspections(std::int64_t(now) * 1000))
            sheet.rows.push_back({ LocalText(std::time_t(inspection.timeMs / 1000)), inspection.shop,
                inspection.inspector, std::to_string(inspection.score) });
        return sheet;
    }
    // These figures are literals, so a change to the demo inspections has to be repeated here by
    // hand.
    case ExportFiles::Report::StoreRanking:
        // The chain's two shops, scored by the inspections Reports lists.
        return { "Shop ranking", { "Rank", "Shop", "Average score", "Inspections" },
            { { "1", "Harbour Street", "91.7", "3" }, { "2", "Quay Road", "87", "1" } } };
    // Leaves the switch for the return below it, which is also what a report without a case of its
    // own would get.
    case ExportFiles::Report::ShopReport:
        break;
    }
    return { "Shop report", { "Item", "Value" },
        { { "Shop", "Harbour Street" }, { "Cameras", "6" }, { "Online", "5" }, { "Alarms this week", "4" } } };
}

// A plain decimal figure ("412", "91.7") or a share ("24.6%"), and nothing else ("Bay 1", "09:12").
bool Figure(const std::string &text, double &number, bool &share)
{
    // For "24.6%" the share flag is set and the number becomes 24.6; the caller does the division
    // by 100.
    share = !text.empty() && text.back() == '%';
    const std::string digits = share ? text.substr(0, text.size() - 1) : text;
    // Refuses a lone "%", a second point as in "1.2.3", and a point at either end. A sign is no
    // digit, so "-3" stays text. On refusal 'number' is untouched, but 'share' may already be set.
    if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string::npos
        || digits.find('.') != digits.rfind('.') || digits.front() == '.' || digits.back() == '.')
        return false;
    number = std::strtod(digits.c_str(), nullptr);
    return true;
}

// A new empty file of our own in the temporary folder; empty when none could be made.
std::string PrivateTemporaryFile()
{
    const char *tmp = std::getenv("TMPDIR");
    const std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/devplatform-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return std::string();
    // The libraries open the file by name, so only the name is kept. The empty file stays behind
    // to hold it, and the caller must remove it.
    close(fd);
    return name.data();
}

// False only when the file cannot be opened; an empty file gives true and no bytes.
bool ReadFile(const std::string &path, std::string &bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

std::string ExportFiles::Workbook(Report report, std::string *error, std::time_t madeAt)
{
    const Sheet sheet = SheetOf(report, madeAt ? madeAt : std::time(nullptr));
    return Table(sheet.name, sheet.head, sheet.rows, error);
}

std::string ExportFiles::Table(
    const std::string &sheetName, const Row &head, const std::vector<Row> &rows, std::string *error)
{
    // The library writes to a file: a private one in the temporary folder, read back and removed.
    const std::string path = PrivateTemporaryFile();
    if (path.empty()) {
        if (error)
            *error = "no temporary file";
        return std::string();
    }

    const Sheet sheet { sheetName, head, rows };
    lxw_workbook *workbook = workbook_new(path.c_str());
    // The library refuses some sheet names, such as one longer than 31 characters, and then
    // returns null.
    lxw_worksheet *worksheet = workbook ? workbook_add_worksheet(workbook, sheet.name.c_str()) : nullptr;
    if (!worksheet) {
        // Closing is also what frees the workbook, and it may still write to the path, so the
        // removal comes after it.
        if (workbook)
            workbook_close(workbook);
        std::remove(path.c_str());
        if (error)
            *error = "cannot make the workbook";
        return std::string();
    }
    // Formats belong to the workbook and are freed with it.
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    for (size_t column = 0; column < sheet.head.size(); ++column) {
        worksheet_write_string(worksheet, 0, lxw_col_t(column), sheet.head[column].c_str(), bold);
        worksheet_set_column(worksheet, lxw_col_t(column), lxw_col_t(column), 22, nullptr);
    }
    // Figures are numbers in the sheet, so that a spreadsheet sums and sorts them; a share keeps
    // its percent sign as the cell's format.
    lxw_format *percent = workbook_add_format(workbook);
    format_set_num_format(percent, "0.0%");
    for (size_t row = 0; row < sheet.rows.size(); ++row) {
        for (size_t column = 0; column < sheet.rows[row].size(); ++column) {
            const std::string &text = sheet.rows[row][column];
            double number = 0;
            bool share = false;
            // "24.6%" is stored as 0.246 and shown as 24.6% by its format, "412" is stored as the
            // number 412, and "Bay 1" stays text. Rows are moved down by one because row 0 holds
            // the head.
            if (Figure(text, number, share))
                worksheet_write_number(worksheet, lxw_row_t(row + 1), lxw_col_t(column), share ? number / 100 : number,
                    share ? percent : nullptr);
            else
                worksheet_write_string(worksheet, lxw_row_t(row + 1), lxw_col_t(column), text.c_str(), nullptr);
        }
    }
    // The file is put together only now, so it cannot be read earlier. The worksheet and formats
    // are gone after this call, whether it succeeds or not.
    const lxw_error closed = workbook_close(workbook);
    std::string bytes;
    const bool read = closed == LXW_NO_ERROR && ReadFile(path, bytes);
    // Removed on success and failure alike, once the bytes are in memory.
    std::remove(path.c_str());
    if (!read) {
        if (error)
            *error = closed == LXW_NO_ERROR ? "cannot read the workbook" : lxw_strerror(closed);
        return std::string();
    }
    return bytes;
}

std::string ExportFiles::Snapshot(int index, int width, int height)
{
    // A shop front: sky, street, a window with goods and a door, shifted a little per picture.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(70, 110, 170));
    sky.setColorAt(1, QColor(170, 190, 210));
    // A new QImage has undefined pixels; the sky covers all of them before anything else is drawn.
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(0, height * 3 / 4, width, height / 4), QColor(90, 90, 95));
    // Index 3 at width 640 gives a shift of 48, so the front starts at 128 and is 384 wide. The
    // shift repeats every 5 pictures and the colours of the goods every 6, so a picture comes back
    // after 30.
    const int shift = (index % 5) * width / 40;
    const QRect front(width / 8 + shift, height / 4, width * 3 / 4 - 2 * shift, height / 2);
    painter.fillRect(front, QColor(150, 80, 60));
    painter.fillRect(QRect(front.left() + front.width() / 10, front.top() + front.height() / 4, front.width() / 2,
                         front.height() / 2),
        QColor(210, 230, 240));
    // The goods stand a tenth of the front apart and are a fourteenth wide, which leaves gaps: on
    // a front of 480, steps of 48 and widths of 34. The hue is wrapped because fromHsv takes at
    // most 359.
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRect(front.left() + front.width() / 8 + i * front.width() / 10,
                             front.top() + front.height() / 2, front.width() / 14, front.height() / 5),
            QColor::fromHsv((index * 60 + i * 45) % 360, 180, 200));
    // One third down plus two thirds high brings the door to the foot of the front: at height 360
    // both end at 270, where the street begins.
    painter.fillRect(QRect(front.right() - front.width() / 4, front.top() + front.height() / 3, front.width() / 6,
                         front.height() * 2 / 3),
        QColor(60, 40, 30));
    // Drawing must be finished before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 85);
    return bytes.toStdString();
}

std::string ExportFiles::SnapshotPackage(int count, std::string *error, std::time_t madeAt)
{
    // Each picture is dated when it was drawn, in local time as ZIP readers show it.
    std::tm local {};
    const std::time_t when = madeAt ? madeAt : std::time(nullptr);
    localtime_r(&when, &local);
    const std::string path = PrivateTemporaryFile();
    zipFile zip = path.empty() ? nullptr : zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        std::remove(path.c_str());
        if (error)
            *error = "cannot make the package";
        return std::string();
    }
    bool written = true;
    // The first failure ends the loop. A count of 0 or less adds no entries, and the archive is
    // still closed and returned.
    for (int i = 0; i < count && written; ++i) {
        const std::string name = "snapshot-" + std::to_string(i + 1) + ".jpg";
        const std::string picture = Snapshot(i);
        // Zeroed so that its ready-made DOS date stays 0, which makes minizip use the tmz_date
        // fields.
        zip_fileinfo info {};
        info.tmz_date.tm_sec = uInt(local.tm_sec);
        info.tmz_date.tm_min = uInt(local.tm_min);
        info.tmz_date.tm_hour = uInt(local.tm_hour);
        info.tmz_date.tm_mday = uInt(local.tm_mday);
        info.tmz_date.tm_mon = uInt(local.tm_mon);
        // tm_year counts from 1900, so 124 becomes 2024; the month counts from 0 in both
        // structures.
        info.tmz_date.tm_year = uInt(local.tm_year + 1900);
        written = zipOpenNewFileInZip64(
                      zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, picture.data(), unsigned(picture.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first so that it runs even after a failed entry: it frees the handle, and it
    // writes the central directory without which the file is no archive.
    written = zipClose(zip, nullptr) == ZIP_OK && written;
    std::string bytes;
    written = written && ReadFile(path, bytes);
    std::remove(path.c_str());
    if (!written) {
        if (error)
            *error = "cannot write the package";
        return std::string();
    }
    return bytes;
}

// Stem "report" and extension "xlsx" give "report_2024-06-01_10_05_00.xlsx". Here a madeAt of 0 is
// the epoch itself, not the present moment.
std::string ExportFiles::StampedName(const std::string &stem, const std::string &extension, std::time_t madeAt)
{
    std::tm local {};
    localtime_r(&madeAt, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H_%M_%S", &local);
    return stem + "_" + stamp + "." + extension;
}

} // namespace devplatform
