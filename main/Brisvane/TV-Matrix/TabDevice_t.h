#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

// One decoder as the decoder page holds it: in the page's list of the store's decoders, in the
// rows of its table and in the queued signals that carry the organisation module's reports to
// the GUI thread (registered as "TabDevice_t").
struct TabDevice_t
{
    QString strWebDataId; // the web page's record id; empty until the page names it
    std::int64_t iDevID = -1; // the organisation module's device id
    QString strName;
    QString strIP;
    int iType = 0; // the organisation's device kind
    QString strModel;
    int iPort = -1;
    // Numbers of video inputs, video outputs, alarm inputs and alarm outputs joined by "/".
    QString strChanNum;
    bool bOnline = false;
    QString strSerialNumber;
    QString strReserved; // never filled
    QString strUser;
    QString strPassword;
};

Q_DECLARE_METATYPE(TabDevice_t)
