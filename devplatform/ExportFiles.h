#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace devplatform {

// The files devplatform's export services hand out, made on demand from the demo shop's data:
// report workbooks (real .xlsx files, written with libxlsxwriter), demo snapshots (JPEG
// pictures of a shop scene) and ZIP packages of the snapshots. Safe on the server's worker
// threads.
//
// The packages are written with minizip, the zip library under libxlsxwriter, and not with
// QuaZip: QuaZip carries its own copy of minizip under the same function names with other
// arguments, so a process that loads both has libxlsxwriter call into QuaZip's copy and crash.
// For the same reason no program that links this library may link QuaZip.
class ExportFiles
{
public:
    // The reports devplatform knows; each is a workbook with a header row and the demo rows.
    enum class Report
    {
        CaptureFailures,
        RegionFlow,
        DataQuery,
        CarStations,
        Questionnaire,
        StoreRanking,
        ShopReport, // the Downloads page's shop report
    };

    // The workbook's bytes, its dates as of 'madeAt' (now when 0); empty, with a reason, when it
    // could not be made.
    static std::string Workbook(Report report, std::string *error = nullptr, std::time_t madeAt = 0);
    // A workbook of one sheet: a bold header row, then the rows as texts.
    using Row = std::vector<std::string>;
    static std::string Table(
        const std::string &sheetName, const Row &head, const std::vector<Row> &rows, std::string *error = nullptr);
    // Demo snapshot 'index' (0, 1, 2, ... each a little different) as JPEG bytes.
    static std::string Snapshot(int index, int width = 640, int height = 360);
    // A ZIP package of the first 'count' demo snapshots, "snapshot-1.jpg" and on, each dated at
    // 'madeAt' (now when 0); empty, with a reason, when it could not be made.
    static std::string SnapshotPackage(int count = 3, std::string *error = nullptr, std::time_t madeAt = 0);
    // The name the platform gives an exported file: "stem_yyyy-MM-dd_hh_mm_ss.extension" in local
    // time, as the client names its reports.
    static std::string StampedName(const std::string &stem, const std::string &extension, std::time_t madeAt);
};

} // namespace devplatform
