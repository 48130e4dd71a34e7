#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// One result of an object-storage upload, passed by value in CAliOSSUploader's signal.
struct UploadResult_t
{
    QString id; // the id given to CAliOSSUploader::Upload
    QString fileURL; // the private link (state 2 only)
    int state = 0; // 1 progress, 2 finished with the link, 3 failed
    qint64 fileSize = 0; // progress: bytes to send in total
    qint64 currSize = 0; // progress: bytes sent so far
};

Q_DECLARE_METATYPE(UploadResult_t)
