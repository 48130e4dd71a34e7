#pragma once

#include <QString>

// One Excel export of the page: the report kind decides the request and the file name.
// Kinds: 0 alarm messages, 2 shop questionnaire records, 3 inspection failure details,
// 4 region flow data, 5 data query, 6 vehicle station bindings.
struct ExportExcelParam
{
    QString token; // platform token
    QString body; // JSON text of the request body
    QString folder; // the chosen folder
    QString timeOffset; // value of the "timeOffset" header
    int kind = 0;
};
