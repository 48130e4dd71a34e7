/*
 * Puts a cloud failure before the user as a notice, looking up the text by the result's error
 * code.
 */
#include "PtzCtrl/NewPtzCtrl/PtzCloudFailure.h"

#include "CommonModule/ErrorCodeTable.h"
#include "PtzCtrl/NewPtzCtrl/IPtzControlListener.h"

#include <QCoreApplication>

void ShowPtzCloudFailure(IPtzControlListener *listener, const PtzControlParam &param)
{
    // A result other than -1 shows nothing, nor does a missing listener.
    if (param.result != -1 || !listener)
        return;
    listener->ShowInformation(QCoreApplication::translate("CPtzCtrlManager", "Notice"),
        ErrorCodeTable::Instance()->GetShownMessage(QString::fromStdString(param.strErrorCode)), 1024);
}
