#pragma once

#include <QMetaType>
#include <QString>

// The shop inspection's recording record: what the page asked to record or upload, and the pane
// being recorded.
struct UploadFileInfo_t
{
    QString id; // the record id the page gave with "StartLocalRecord" or "UploadLocalFile"
    QString filePath; // the local file to upload
    QString reserved; // kept empty
    int reservedValue = 0; // kept at 0
    int recordWnd = -1; // the pane being recorded
    bool recording = false; // from a started recording until its finished status arrives
};

Q_DECLARE_METATYPE(UploadFileInfo_t)
