<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AlarmMessageFlow</name>
    <message>
        <source>You have an event message,please check it at the message center!</source>
        <translation>You have an event message, please check it in the message centre!</translation>
    </message>
    <message>
        <source>You have an alarm message,please check it at the message center!</source>
        <translation>You have an alarm message, please check it in the message centre!</translation>
    </message>
    <message>
        <source>You have an modification message,please check it at the my modification!</source>
        <translation>You have a rectification message, please check it under My Rectifications!</translation>
    </message>
    <message>
        <source>You have an modification message,please check it at the message center!</source>
        <translation>You have a rectification message, please check it in the message centre!</translation>
    </message>
</context>
<context>
    <name>AlarmRecordManager</name>
    <message>
        <source>No Video Record</source>
        <translation>No recording</translation>
    </message>
    <message>
        <source>Client Memory Exhaustion!</source>
        <translation>The client is out of memory!</translation>
    </message>
    <message>
        <source>Failed to Resume!</source>
        <translation>Failed to resume!</translation>
    </message>
    <message>
        <source>Failed to Pause!</source>
        <translation>Failed to pause!</translation>
    </message>
    <message>
        <source>sorry! this record not support download</source>
        <translation>Sorry, this recording cannot be downloaded!</translation>
    </message>
    <message>
        <source>no video In the time!</source>
        <translation>No recording at this time!</translation>
    </message>
    <message>
        <source>%1: the recording from %2 to %3</source>
        <translation>%1: the recording from %2 to %3</translation>
    </message>
</context>
<context>
    <name>AlarmVideoManager</name>
    <message>
        <source>Request timeout!</source>
        <translation>Request timed out!</translation>
    </message>
    <message>
        <source>session exceed the time limit，please login again</source>
        <translation>The session has expired, please log in again</translation>
    </message>
</context>
<context>
    <name>Brisvane</name>
    <message>
        <source>Brisvane</source>
        <translation>Brisvane</translation>
    </message>
    <message>
        <source>DefaultGroup</source>
        <translation>Default Group</translation>
    </message>
    <message>
        <source>DefaultRegion</source>
        <translation>Default Region</translation>
    </message>
    <message>
        <source>Alarm In</source>
        <translation>Alarm In</translation>
    </message>
    <message>
        <source>Alarm Out</source>
        <translation>Alarm Out</translation>
    </message>
    <message>
        <source>Door</source>
        <translation>Door</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>are you sure to exit application?</source>
        <translation>Are you sure you want to exit the application?</translation>
    </message>
    <message>
        <source>Failed to open manual!</source>
        <translation>Failed to open the manual!</translation>
    </message>
</context>
<context>
    <name>CAlarmMenuDlg</name>
    <message>
        <source>Message management</source>
        <translation>Message Management</translation>
    </message>
    <message>
        <source>alarm Message</source>
        <translation>Alarm Messages</translation>
    </message>
    <message>
        <source>evaluate Message</source>
        <translation>Inspection Messages</translation>
    </message>
    <message>
        <source>reform Message</source>
        <translation>Rectification Messages</translation>
    </message>
    <message>
        <source>hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>alarm</source>
        <translation>alarm</translation>
    </message>
    <message>
        <source>event</source>
        <translation>event</translation>
    </message>
    <message>
        <source>reform</source>
        <translation>rectification</translation>
    </message>
    <message>
        <source>close edge concealment</source>
        <translation>Stop hiding at the edge</translation>
    </message>
    <message>
        <source>open edge concealment</source>
        <translation>Hide at the edge</translation>
    </message>
    <message>
        <source>close Top level dispaly</source>
        <translation>Stop keeping on top</translation>
    </message>
    <message>
        <source>open Top level dispaly</source>
        <translation>Keep on top</translation>
    </message>
    <message>
        <source>close alarm sound</source>
        <translation>Turn off alarm sound</translation>
    </message>
    <message>
        <source>open alarm sound</source>
        <translation>Turn on alarm sound</translation>
    </message>
    <message>
        <source>close alarm link</source>
        <translation>Turn off alarm linkage</translation>
    </message>
    <message>
        <source>open alarm link</source>
        <translation>Turn on alarm linkage</translation>
    </message>
    <message>
        <source>No Inspection Records Permissions.</source>
        <translation>No permission for inspection records.</translation>
    </message>
    <message>
        <source>No Center Info Permissions.</source>
        <translation>No permission for the information centre.</translation>
    </message>
</context>
<context>
    <name>CAlarmSuspendDlg</name>
    <message>
        <source>No Center Info Permissions.</source>
        <translation>No permission for the information centre.</translation>
    </message>
    <message>
        <source>No Inspection Records Permissions.</source>
        <translation>No permission for inspection records.</translation>
    </message>
    <message>
        <source>&lt;font color = &quot;#EE4949&quot;&gt;very important&lt;/font&gt;</source>
        <translation>&lt;font color = &quot;#EE4949&quot;&gt;very important&lt;/font&gt;</translation>
    </message>
    <message>
        <source>&lt;font color = &quot;#EE4949&quot;&gt;important&lt;/font&gt;</source>
        <translation>&lt;font color = &quot;#EE4949&quot;&gt;important&lt;/font&gt;</translation>
    </message>
    <message>
        <source>&lt;font color = &quot;#EE4949&quot;&gt;normal&lt;/font&gt;</source>
        <translation>&lt;font color = &quot;#EE4949&quot;&gt;normal&lt;/font&gt;</translation>
    </message>
    <message>
        <source>&lt;font color = &quot;#EE4949&quot;&gt;common&lt;/font&gt;</source>
        <translation>&lt;font color = &quot;#EE4949&quot;&gt;common&lt;/font&gt;</translation>
    </message>
    <message>
        <source>&lt;font color = &quot;#EE4949&quot;&gt;not urgent&lt;/font&gt;</source>
        <translation>&lt;font color = &quot;#EE4949&quot;&gt;not urgent&lt;/font&gt;</translation>
    </message>
    <message>
        <source>New event message(</source>
        <translation>Event (</translation>
    </message>
    <message>
        <source>)</source>
        <translation>)</translation>
    </message>
    <message>
        <source>need to be deal with it.</source>
        <translation> to handle.</translation>
    </message>
    <message>
        <source>New reform message,</source>
        <translation>Rectification</translation>
    </message>
    <message>
        <source>New system message,</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>You have</source>
        <translation>Unread:</translation>
    </message>
    <message>
        <source>&lt;font color = &quot;#EE4949&quot;&gt;%1&lt;/font&gt;</source>
        <translation>&lt;font color = &quot;#EE4949&quot;&gt;%1&lt;/font&gt;</translation>
    </message>
    <message numerus="yes">
        <source>unread messages.</source>
        <translation>
            <numerusform>.</numerusform>
            <numerusform>s.</numerusform>
        </translation>
    </message>
    <message>
        <source>,</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>CCarRecordManager</name>
    <message>
        <source>No Video Record</source>
        <translation>No recording</translation>
    </message>
</context>
<context>
    <name>CCommonBasis</name>
    <message>
        <source>Failed to open folder %1!</source>
        <translation>The folder %1 could not be opened: no file manager took it.</translation>
    </message>
</context>
<context>
    <name>CCommonExportTaskManager</name>
    <message>
        <source>you have new file download task,please check for it!</source>
        <translation>You have a new file download task, please check it!</translation>
    </message>
    <message>
        <source>Fail to export File!</source>
        <translation>Failed to export the file!</translation>
    </message>
    <message>
        <source>Please select the path</source>
        <translation>Please select the path</translation>
    </message>
</context>
<context>
    <name>CDeviceConfigure</name>
    <message>
        <source>DevTiming failed item %1</source>
        <translation>Device time failures %1</translation>
    </message>
    <message>
        <source>Video stream failed item %1</source>
        <translation>Video stream failures %1</translation>
    </message>
    <message>
        <source>Set DevTiming</source>
        <translation>Set Device Time</translation>
    </message>
    <message>
        <source>Set video stream</source>
        <translation>Set Video Stream</translation>
    </message>
    <message>
        <source>Seting video stream info %1</source>
        <translation>Setting the video streams... %1</translation>
    </message>
    <message>
        <source>Seted devtiming %1</source>
        <translation>Setting the device time finished. %1</translation>
    </message>
    <message>
        <source>Seting devtiming %1</source>
        <translation>Setting the device time... %1</translation>
    </message>
    <message>
        <source>Device is offline!</source>
        <translation>Device is offline!</translation>
    </message>
    <message>
        <source>Don&apos;t get P2p port!</source>
        <translation>Could not get the P2P port!</translation>
    </message>
    <message>
        <source>UnKnow Msg!</source>
        <translation>Unknown message!</translation>
    </message>
    <message>
        <source>Failed to set ntp info, errorcode = %1</source>
        <translation>Failed to set the NTP settings, error code %1</translation>
    </message>
    <message>
        <source>Failed to set ipc info, errorcode = %1</source>
        <translation>Failed to set the camera settings, error code %1</translation>
    </message>
    <message>
        <source>Failed to set encode info, errorcode = %1</source>
        <translation>Failed to set the encoding settings, error code %1</translation>
    </message>
    <message>
        <source>UserName or Password is error!</source>
        <translation>Wrong user name or password!</translation>
    </message>
    <message>
        <source>Login timeout!</source>
        <translation>Login timed out!</translation>
    </message>
    <message>
        <source>Repeat login!</source>
        <translation>Already logged in!</translation>
    </message>
    <message>
        <source>Account lockout!</source>
        <translation>The account is locked!</translation>
    </message>
    <message>
        <source>Account push heilist!</source>
        <translation>The account is blacklisted!</translation>
    </message>
    <message>
        <source>The system is busy and the resources are insufficient!</source>
        <translation>The system is busy and the resources are insufficient!</translation>
    </message>
    <message>
        <source>Child connection failed!</source>
        <translation>Sub-connection failed!</translation>
    </message>
    <message>
        <source>Primary connection failed!</source>
        <translation>Primary connection failed!</translation>
    </message>
    <message>
        <source>Maximum number of connections exceeded!</source>
        <translation>Maximum number of connections exceeded!</translation>
    </message>
    <message>
        <source>Only 3G Protocol is supported!</source>
        <translation>Only the third-generation protocol is supported!</translation>
    </message>
    <message>
        <source>The device does not insert the U shield or the U shield information is wrong!</source>
        <translation>No USB key in the device, or the USB key information is wrong!</translation>
    </message>
    <message>
        <source>The client IP address does not have login permission!</source>
        <translation>The client IP address does not have login permission!</translation>
    </message>
    <message>
        <source>Device account is not initialized, unable to login!</source>
        <translation>The device account is not initialised, cannot log in!</translation>
    </message>
    <message>
        <source>Login restricted!</source>
        <translation>Login restricted!</translation>
    </message>
    <message>
        <source>The device only supports high security level login!</source>
        <translation>The device only supports high security level login!</translation>
    </message>
    <message>
        <source>The device password is out of validity!</source>
        <translation>The device password has expired!</translation>
    </message>
    <message>
        <source>Failed nums:</source>
        <translation>Devices failed: </translation>
    </message>
    <message>
        <source>Success to set devtiming</source>
        <translation>Device time set</translation>
    </message>
    <message>
        <source>Success to set video stream</source>
        <translation>Video stream set</translation>
    </message>
    <message>
        <source>Failed to create failed item file</source>
        <translation>could not be written</translation>
    </message>
    <message>
        <source>Failed to mkdir!</source>
        <translation>Failed to create the folder!</translation>
    </message>
    <message>
        <source>Failed to open device configuration page,please try again,especially first try</source>
        <translation>Failed to open the device configuration page, please try again (a first try often fails)</translation>
    </message>
    <message>
        <source>Failed to set devtiming, %1</source>
        <translation>The time was not set on every device; the list of them: %1</translation>
    </message>
    <message>
        <source>Failed to set video stream, %1</source>
        <translation>The video stream was not set on every device; the list of them: %1</translation>
    </message>
    <message>
        <source>Failed to open device configuration page in the browser!</source>
        <translation>The device&apos;s settings page could not be opened: no web browser took it.</translation>
    </message>
</context>
<context>
    <name>CDownloadAlarmExcel</name>
    <message>
        <source>报警消息</source>
        <translation>Alarm Messages</translation>
    </message>
    <message>
        <source>考评问卷</source>
        <translation>Patrol Records</translation>
    </message>
    <message>
        <source>抓拍失败详情表</source>
        <translation>Failed Capture Details</translation>
    </message>
    <message>
        <source>区域客流详情表</source>
        <translation>Regional Passenger Flow Details</translation>
    </message>
    <message>
        <source>数据查询详情表</source>
        <translation>Data Query Details</translation>
    </message>
    <message>
        <source>工位绑定</source>
        <translation>Station Bindings</translation>
    </message>
</context>
<context>
    <name>CDownloadConfig</name>
    <message>
        <source>Fail to export Excel!</source>
        <translation>Failed to export the Excel file!</translation>
    </message>
</context>
<context>
    <name>CHttpUploader</name>
    <message>
        <source>Fail to HttpUploader!</source>
        <translation>Upload failed!</translation>
    </message>
</context>
<context>
    <name>CPicDlg</name>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>are you sure to exit export?</source>
        <translation>Are you sure you want to stop the export?</translation>
    </message>
</context>
<context>
    <name>CPosCoverWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>CPtzCtrlManager</name>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>CPtzP2pLogin</name>
    <message>
        <source>login timeout</source>
        <translation>Login timed out.</translation>
    </message>
    <message>
        <source>the account has logged in.</source>
        <translation>The account is already logged in.</translation>
    </message>
    <message>
        <source>the account has locked.</source>
        <translation>The account is locked.</translation>
    </message>
    <message>
        <source>account number blacklisted.</source>
        <translation>The account is blacklisted.</translation>
    </message>
    <message>
        <source>insufficient resources,busy system.</source>
        <translation>Insufficient resources, the system is busy.</translation>
    </message>
    <message>
        <source>subconnection error</source>
        <translation>Sub-connection error.</translation>
    </message>
    <message>
        <source>primary connection error</source>
        <translation>Primary connection error.</translation>
    </message>
    <message>
        <source>exceeding the maximum number of connections.</source>
        <translation>The maximum number of connections is exceeded.</translation>
    </message>
    <message>
        <source>supoort for only three generations of protocols</source>
        <translation>Only the third-generation protocol is supported.</translation>
    </message>
    <message>
        <source>not inserted U disk or U disk informaiton error.</source>
        <translation>No USB key inserted, or the USB key information is wrong.</translation>
    </message>
    <message>
        <source>client ip no authority.</source>
        <translation>The client IP address has no login permission.</translation>
    </message>
    <message>
        <source>the device is not initialized and cannot login.</source>
        <translation>The device is not initialised and cannot log in.</translation>
    </message>
</context>
<context>
    <name>CTicketsLinkVideo</name>
    <message>
        <source>TicketDetaileInfo</source>
        <translation>Ticket Details</translation>
    </message>
</context>
<context>
    <name>CTopToolbar</name>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>HelpCenter</source>
        <translation>Help Centre</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>CVideoInspectShopManager</name>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>When the store is editing and switching to other stores, the information will be lost. Please confirm whether to switch?</source>
        <translation>Switching to another shop while this one is being edited loses the changes. Switch anyway?</translation>
    </message>
    <message>
        <source>The current page is the first page!</source>
        <translation>The current page is the first page!</translation>
    </message>
    <message>
        <source>The current page is the last page!</source>
        <translation>The current page is the last page!</translation>
    </message>
    <message>
        <source>There is currently no channel to play. Please play the channel first!!</source>
        <translation>No channel is playing. Please play a channel first!</translation>
    </message>
    <message>
        <source>Failed to SnapPictrue!</source>
        <translation>Failed to take the snapshot!</translation>
    </message>
    <message>
        <source>Failed to Start Local Record!</source>
        <translation>Failed to start local recording!</translation>
    </message>
    <message>
        <source>15s Timeout,auto stop record!</source>
        <translation>15 s passed: recording stopped automatically!</translation>
    </message>
    <message>
        <source>auto stop record!</source>
        <translation>Recording stopped automatically!</translation>
    </message>
</context>
<context>
    <name>CVideoWndToolBar</name>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>CloseVideo</source>
        <translation>Close Video</translation>
    </message>
    <message>
        <source>QuickPlayBack</source>
        <translation>Quick Playback</translation>
    </message>
    <message>
        <source>turn back to menu</source>
        <translation>Back to the menu</translation>
    </message>
</context>
<context>
    <name>CalendarWidget</name>
    <message>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>open real play</source>
        <translation>Open live view</translation>
    </message>
    <message>
        <source>open next month record</source>
        <translation>Next month&apos;s recordings</translation>
    </message>
    <message>
        <source>open previous month record</source>
        <translation>Previous month&apos;s recordings</translation>
    </message>
    <message>
        <source>calendar search</source>
        <translation>Search the calendar</translation>
    </message>
    <message>
        <source>1月</source>
        <translation>Jan</translation>
    </message>
    <message>
        <source>2月</source>
        <translation>Feb</translation>
    </message>
    <message>
        <source>3月</source>
        <translation>Mar</translation>
    </message>
    <message>
        <source>4月</source>
        <translation>Apr</translation>
    </message>
    <message>
        <source>5月</source>
        <translation>May</translation>
    </message>
    <message>
        <source>6月</source>
        <translation>Jun</translation>
    </message>
    <message>
        <source>7月</source>
        <translation>Jul</translation>
    </message>
    <message>
        <source>8月</source>
        <translation>Aug</translation>
    </message>
    <message>
        <source>9月</source>
        <translation>Sep</translation>
    </message>
    <message>
        <source>10月</source>
        <translation>Oct</translation>
    </message>
    <message>
        <source>11月</source>
        <translation>Nov</translation>
    </message>
    <message>
        <source>12月</source>
        <translation>Dec</translation>
    </message>
</context>
<context>
    <name>CarRecord</name>
    <message>
        <source>进行中</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>Completed</translation>
    </message>
</context>
<context>
    <name>CirclePlanEditDlg</name>
    <message>
        <source>ALL tasks</source>
        <translation>All tasks</translation>
    </message>
    <message>
        <source>All plans</source>
        <translation>All plans</translation>
    </message>
    <message>
        <source>Configure Circle Display plan</source>
        <translation>Configure tour plans</translation>
    </message>
    <message>
        <source>Do you have any other rounds or plans in progress? Are you sure to stop the task and execute a new round plan</source>
        <translation>Another tour or plan is in progress. Stop it and start the new tour plan?</translation>
    </message>
    <message>
        <source>Do you have any other rounds or plans in progress? Are you sure to stop the task and execute a new round task</source>
        <translation>Another tour or plan is in progress. Stop it and start the new tour task?</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>ClientVersionCheck</name>
    <message>
        <source>Get client version network timeout!</source>
        <translation>The version check timed out!</translation>
    </message>
</context>
<context>
    <name>CruiseWidget</name>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Is currently cruising, please stop cruising first!</source>
        <translation>A cruise is running, please stop it first!</translation>
    </message>
    <message>
        <source> Are you sure to delete cruise? </source>
        <translation>Are you sure you want to delete the cruise?</translation>
    </message>
    <message>
        <source>Eidt Cruise</source>
        <translation>Edit Cruise</translation>
    </message>
</context>
<context>
    <name>DecodeDevWidget</name>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>store informaiton error!</source>
        <translation>Shop information error!</translation>
    </message>
    <message>
        <source>The device already exists!</source>
        <translation>The device already exists!</translation>
    </message>
    <message>
        <source>Fail to synchronize background decoder data,please try to again!</source>
        <translation>Failed to synchronise the decoder data, please try again!</translation>
    </message>
    <message>
        <source>Add device %1 failed!</source>
        <translation>Add device %1 failed!</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Delete device %1 failed!</source>
        <translation>Delete device %1 failed!</translation>
    </message>
    <message>
        <source>Modify device %1 failed!</source>
        <translation>Modify device %1 failed!</translation>
    </message>
    <message>
        <source>Please select a store and add a decoder!</source>
        <translation>Please select a shop and add a decoder!</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Are you sure to delete the device?</source>
        <translation>Are you sure you want to delete the device?</translation>
    </message>
    <message>
        <source>Are you sure to manual logout this device?</source>
        <translation>Are you sure you want to log this device out manually?</translation>
    </message>
    <message>
        <source>Are you sure to manual login this device?</source>
        <translation>Are you sure you want to log this device in manually?</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Password Error</source>
        <translation>Bad pass</translation>
    </message>
    <message>
        <source>User Does Not Exist</source>
        <translation>Bad user</translation>
    </message>
    <message>
        <source>Offline(Timeout)</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <source>Reloggin Failed</source>
        <translation>Login fail</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>Offline(Blacklist)</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>System Is Busy</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>Can Not Find the Network Host</source>
        <translation>No host</translation>
    </message>
    <message>
        <source>Maxconnect</source>
        <translation>Full</translation>
    </message>
    <message>
        <source>Not Support</source>
        <translation>Unsupp.</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Manual Logout</source>
        <translation>Log Out</translation>
    </message>
    <message>
        <source>Manual Login</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>IPC</source>
        <translation>IPC</translation>
    </message>
    <message>
        <source>DVR</source>
        <translation>DVR</translation>
    </message>
    <message>
        <source>NVR</source>
        <translation>NVR</translation>
    </message>
    <message>
        <source>HCVR</source>
        <translation>HCVR</translation>
    </message>
    <message>
        <source>Encoder</source>
        <translation>Encoder</translation>
    </message>
    <message>
        <source>Media Server</source>
        <translation>Media Server</translation>
    </message>
    <message>
        <source>NVD</source>
        <translation>NVD</translation>
    </message>
    <message>
        <source>Matrix</source>
        <translation>Matrix</translation>
    </message>
    <message>
        <source>Big Screen</source>
        <translation>Big Screen</translation>
    </message>
    <message>
        <source>Door Station</source>
        <translation>Door Station</translation>
    </message>
    <message>
        <source>Access Control</source>
        <translation>Access Control</translation>
    </message>
    <message>
        <source>Alarm Host</source>
        <translation>Alarm Host</translation>
    </message>
    <message>
        <source>Attendance</source>
        <translation>Attendance</translation>
    </message>
    <message>
        <source>PC-NVR</source>
        <translation>PC-NVR</translation>
    </message>
    <message>
        <source>Thermal Camera</source>
        <translation>Thermal Imager</translation>
    </message>
    <message>
        <source>Video Input:</source>
        <translation>Video Input:</translation>
    </message>
    <message>
        <source>Video Output:</source>
        <translation>Video Output:</translation>
    </message>
    <message>
        <source>Alarm Input:</source>
        <translation>Alarm Input:</translation>
    </message>
    <message>
        <source>Alarm Output:</source>
        <translation>Alarm Output:</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>DevName</source>
        <translation>Device Name</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Device Type</source>
        <translation>Device Type</translation>
    </message>
    <message>
        <source>Device Model</source>
        <translation>Device Model</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Channel Nums</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Online Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Record Status</source>
        <translation>Record Status</translation>
    </message>
    <message>
        <source>Disk Status</source>
        <translation>Disk Status</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>Mac</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Password Error,left %1 times!</source>
        <translation>Wrong password, %1 tries left!</translation>
    </message>
    <message>
        <source>Cash Machine</source>
        <translation>Cash Machine</translation>
    </message>
    <message>
        <source>This shop has no decoders yet.
Add one with &quot;Add&quot;.</source>
        <translation>This shop has no decoders yet.
Add one with &quot;Add&quot;.</translation>
    </message>
    <message>
        <source>Pick a shop in the list to see its decoders.</source>
        <translation>Pick a shop in the list to see its decoders.</translation>
    </message>
</context>
<context>
    <name>DevInfoDlg</name>
    <message>
        <source>Device Infomation</source>
        <translation>Device Information</translation>
    </message>
    <message>
        <source>Device login account error,please re-enter!</source>
        <translation>The device asks for its login account.</translation>
    </message>
    <message>
        <source>DeviceID:</source>
        <translation>Device ID:</translation>
    </message>
    <message>
        <source>Account:</source>
        <translation>Account:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>User name or password cannot be empty!</source>
        <translation>User name and password must not be empty!</translation>
    </message>
</context>
<context>
    <name>EditPicturePageCalls</name>
    <message>
        <source>Edit Picture</source>
        <translation>Edit Picture</translation>
    </message>
</context>
<context>
    <name>ErrorCodeTable</name>
    <message>
        <source>未定义错误</source>
        <translation>Undefined error</translation>
    </message>
    <message>
        <source>请求错误</source>
        <translation>Request error</translation>
    </message>
    <message>
        <source>设备10秒超时</source>
        <translation>The device did not answer within 10 seconds</translation>
    </message>
    <message>
        <source>操作失败</source>
        <translation>Operation failed</translation>
    </message>
    <message>
        <source>参数错误</source>
        <translation>Invalid parameter</translation>
    </message>
    <message>
        <source>请求地址不存在</source>
        <translation>The request address does not exist</translation>
    </message>
    <message>
        <source>SDK版本过低，请升级</source>
        <translation>The SDK version is too old, please upgrade</translation>
    </message>
    <message>
        <source>接口调用次数超出限制</source>
        <translation>Too many calls of this interface</translation>
    </message>
    <message>
        <source>应用不存在或未审核通过</source>
        <translation>The application does not exist or has not been approved</translation>
    </message>
    <message>
        <source>请求方法不支持</source>
        <translation>Request method not supported</translation>
    </message>
    <message>
        <source>服务器内部错误，请稍后重试</source>
        <translation>Internal server error, please try again later</translation>
    </message>
    <message>
        <source>权限不足，无法执行此操作</source>
        <translation>Not enough rights for this operation</translation>
    </message>
    <message>
        <source>数据不存在</source>
        <translation>The data does not exist</translation>
    </message>
    <message>
        <source>操作过于频繁，请稍后重试</source>
        <translation>Too many operations, please try again later</translation>
    </message>
    <message>
        <source>录像查询失败</source>
        <translation>Recording search failed</translation>
    </message>
    <message>
        <source>获取播放地址失败</source>
        <translation>Could not get the play address</translation>
    </message>
    <message>
        <source>播放地址已过期</source>
        <translation>The play address has expired</translation>
    </message>
    <message>
        <source>不支持该协议类型</source>
        <translation>Protocol not supported</translation>
    </message>
    <message>
        <source>此时间段无录像产生</source>
        <translation>No recording in this time span</translation>
    </message>
    <message>
        <source>录像文件不存在</source>
        <translation>The recording file does not exist</translation>
    </message>
    <message>
        <source>套件token无效或已过期</source>
        <translation>The suite token is invalid or has expired</translation>
    </message>
    <message>
        <source>签名异常</source>
        <translation>Signature error</translation>
    </message>
    <message>
        <source>应用ID不存在</source>
        <translation>The application ID does not exist</translation>
    </message>
    <message>
        <source>时间戳已过期</source>
        <translation>The timestamp has expired</translation>
    </message>
    <message>
        <source>nonce已被使用</source>
        <translation>The nonce has been used already</translation>
    </message>
    <message>
        <source>签名参数缺失</source>
        <translation>Signature parameters missing</translation>
    </message>
    <message>
        <source>token不能为空</source>
        <translation>The token must not be empty</translation>
    </message>
    <message>
        <source>token已过期或不存在，请重新获取token</source>
        <translation>The token has expired or does not exist, please get a new token</translation>
    </message>
    <message>
        <source>token无效</source>
        <translation>Invalid token</translation>
    </message>
    <message>
        <source>刷新token已过期</source>
        <translation>The refresh token has expired</translation>
    </message>
    <message>
        <source>用户未绑定手机号</source>
        <translation>The user has no bound mobile number</translation>
    </message>
    <message>
        <source>手机号已被其他账号绑定</source>
        <translation>The mobile number is bound to another account</translation>
    </message>
    <message>
        <source>获取token失败</source>
        <translation>Could not get a token</translation>
    </message>
    <message>
        <source>设备已被其他账号绑定</source>
        <translation>The device is bound to another account</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>The device does not exist</translation>
    </message>
    <message>
        <source>设备未绑定</source>
        <translation>The device is not bound</translation>
    </message>
    <message>
        <source>设备已被当前账号绑定</source>
        <translation>The device is already bound to this account</translation>
    </message>
    <message>
        <source>设备序列号不正确</source>
        <translation>Wrong device serial number</translation>
    </message>
    <message>
        <source>设备验证码错误</source>
        <translation>Wrong device verification code</translation>
    </message>
    <message>
        <source>设备离线</source>
        <translation>The device is offline</translation>
    </message>
    <message>
        <source>设备不在线，无法执行此操作</source>
        <translation>The device is offline, the operation cannot be done</translation>
    </message>
    <message>
        <source>设备响应超时</source>
        <translation>The device did not answer in time</translation>
    </message>
    <message>
        <source>设备不支持该功能</source>
        <translation>The device does not support this function</translation>
    </message>
    <message>
        <source>设备通道不存在</source>
        <translation>The device channel does not exist</translation>
    </message>
    <message>
        <source>设备正忙，请稍后重试</source>
        <translation>The device is busy, please try again later</translation>
    </message>
    <message>
        <source>设备已被分享，无法重复分享</source>
        <translation>The device is shared already and cannot be shared again</translation>
    </message>
    <message>
        <source>设备分享不存在</source>
        <translation>The device share does not exist</translation>
    </message>
    <message>
        <source>设备密码不能为空</source>
        <translation>The device password must not be empty</translation>
    </message>
    <message>
        <source>设备密码错误</source>
        <translation>Wrong device password</translation>
    </message>
    <message>
        <source>设备密码已被锁定，请稍后重试</source>
        <translation>The device password is locked, please try again later</translation>
    </message>
    <message>
        <source>设备已收藏</source>
        <translation>The device is a favourite already</translation>
    </message>
    <message>
        <source>设备未收藏</source>
        <translation>The device is not a favourite</translation>
    </message>
    <message>
        <source>收藏数量已达上限</source>
        <translation>The number of favourites is at its limit</translation>
    </message>
    <message>
        <source>设备处于休眠状态</source>
        <translation>The device is asleep</translation>
    </message>
    <message>
        <source>设备唤醒失败</source>
        <translation>The device could not be woken</translation>
    </message>
    <message>
        <source>设备视频已加密</source>
        <translation>The device video is encrypted</translation>
    </message>
    <message>
        <source>设备视频未加密</source>
        <translation>The device video is not encrypted</translation>
    </message>
    <message>
        <source>设备加密密码错误</source>
        <translation>Wrong device encryption password</translation>
    </message>
    <message>
        <source>设备升级中，请稍后重试</source>
        <translation>The device is upgrading, please try again later</translation>
    </message>
    <message>
        <source>设备固件已是最新版本</source>
        <translation>The device firmware is up to date</translation>
    </message>
    <message>
        <source>设备存储卡不存在</source>
        <translation>The device has no storage card</translation>
    </message>
    <message>
        <source>设备存储卡格式化失败</source>
        <translation>Formatting the device storage card failed</translation>
    </message>
    <message>
        <source>设备配置失败</source>
        <translation>Device configuration failed</translation>
    </message>
    <message>
        <source>获取设备能力集失败</source>
        <translation>Could not get the device abilities</translation>
    </message>
    <message>
        <source>设备名称已存在</source>
        <translation>The device name exists already</translation>
    </message>
    <message>
        <source>设备数量已达上限</source>
        <translation>The number of devices is at its limit</translation>
    </message>
    <message>
        <source>设备不属于当前用户</source>
        <translation>The device does not belong to this user</translation>
    </message>
    <message>
        <source>不支持该设备型号</source>
        <translation>Device model not supported</translation>
    </message>
    <message>
        <source>设备参数错误</source>
        <translation>Invalid device parameter</translation>
    </message>
    <message>
        <source>设备通道数量已达上限</source>
        <translation>The number of device channels is at its limit</translation>
    </message>
    <message>
        <source>设备已被禁用</source>
        <translation>The device is disabled</translation>
    </message>
    <message>
        <source>设备未激活</source>
        <translation>The device is not activated</translation>
    </message>
    <message>
        <source>设备人脸库不存在</source>
        <translation>The device face library does not exist</translation>
    </message>
    <message>
        <source>设备人脸库已存在</source>
        <translation>The device face library exists already</translation>
    </message>
    <message>
        <source>设备人脸库数量已达上限</source>
        <translation>The number of device face libraries is at its limit</translation>
    </message>
    <message>
        <source>人脸图片不符合要求</source>
        <translation>The face picture does not meet the requirements</translation>
    </message>
    <message>
        <source>人脸数据同步失败</source>
        <translation>Face data synchronisation failed</translation>
    </message>
    <message>
        <source>设备人脸库已满</source>
        <translation>The device face library is full</translation>
    </message>
    <message>
        <source>设备抓拍失败</source>
        <translation>Device snapshot failed</translation>
    </message>
    <message>
        <source>设备重启失败</source>
        <translation>Device restart failed</translation>
    </message>
    <message>
        <source>设备时间同步失败</source>
        <translation>Device time synchronisation failed</translation>
    </message>
    <message>
        <source>设备解绑失败</source>
        <translation>Unbinding the device failed</translation>
    </message>
    <message>
        <source>请求超时</source>
        <translation>Request timed out</translation>
    </message>
    <message>
        <source>设备配网失败</source>
        <translation>Device network setup failed</translation>
    </message>
    <message>
        <source>当前设备默认云存储套餐已到期，操作失败</source>
        <translation>The default cloud storage plan of this device has expired, the operation failed</translation>
    </message>
    <message>
        <source>当前设备无默认云存储套餐，操作失败</source>
        <translation>This device has no default cloud storage plan, the operation failed</translation>
    </message>
    <message>
        <source>当前使用的云存储套餐不是默认云存储套餐，操作失败</source>
        <translation>The cloud storage plan in use is not the default one, the operation failed</translation>
    </message>
    <message>
        <source>云存储套餐未开通</source>
        <translation>Cloud storage plan not opened</translation>
    </message>
    <message>
        <source>云存储套餐已过期</source>
        <translation>The cloud storage plan has expired</translation>
    </message>
    <message>
        <source>云存储套餐不存在</source>
        <translation>The cloud storage plan does not exist</translation>
    </message>
    <message>
        <source>云存储套餐已开通，无需重复开通</source>
        <translation>The cloud storage plan is open already</translation>
    </message>
    <message>
        <source>云存储套餐不支持该设备</source>
        <translation>The cloud storage plan does not support this device</translation>
    </message>
    <message>
        <source>云存储套餐通道数不足</source>
        <translation>The cloud storage plan has too few channels</translation>
    </message>
    <message>
        <source>云存储套餐转移失败</source>
        <translation>Moving the cloud storage plan failed</translation>
    </message>
    <message>
        <source>短信发送次数超出限制</source>
        <translation>Too many text messages sent</translation>
    </message>
    <message>
        <source>短信发送过于频繁，请稍后重试</source>
        <translation>Text messages sent too often, please try again later</translation>
    </message>
    <message>
        <source>当前方法有误，不是透传接口方法</source>
        <translation>Wrong method: not a pass-through interface method</translation>
    </message>
    <message>
        <source>透传接口参数错误</source>
        <translation>Invalid pass-through interface parameter</translation>
    </message>
    <message>
        <source>透传接口调用失败</source>
        <translation>Pass-through interface call failed</translation>
    </message>
    <message>
        <source>云录像未找到</source>
        <translation>Cloud recording not found</translation>
    </message>
    <message>
        <source>该视频直播已存在</source>
        <translation>This live broadcast exists already</translation>
    </message>
    <message>
        <source>该视频直播不存在</source>
        <translation>This live broadcast does not exist</translation>
    </message>
    <message>
        <source>视频直播已结束</source>
        <translation>The live broadcast has ended</translation>
    </message>
    <message>
        <source>生成视频直播地址失败</source>
        <translation>Could not make the live broadcast address</translation>
    </message>
    <message>
        <source>视频直播数量已达上限</source>
        <translation>The number of live broadcasts is at its limit</translation>
    </message>
    <message>
        <source>视频直播已暂停</source>
        <translation>The live broadcast is paused</translation>
    </message>
    <message>
        <source>视频直播权限不足</source>
        <translation>Not enough rights for the live broadcast</translation>
    </message>
    <message>
        <source>定时拉取模式下，拉取的时间点不能在定时录像计划时间内。</source>
        <translation>In timed pull mode the pull time must not lie within a timed recording plan.</translation>
    </message>
    <message>
        <source>云录像计划不存在</source>
        <translation>The cloud recording plan does not exist</translation>
    </message>
    <message>
        <source>云录像计划已存在</source>
        <translation>The cloud recording plan exists already</translation>
    </message>
    <message>
        <source>云录像计划时间段冲突</source>
        <translation>The cloud recording plan times overlap</translation>
    </message>
    <message>
        <source>云录像计划数量已达上限</source>
        <translation>The number of cloud recording plans is at its limit</translation>
    </message>
    <message>
        <source>授权角色已经存在</source>
        <translation>The authorised role exists already</translation>
    </message>
    <message>
        <source>授权角色不存在</source>
        <translation>The authorised role does not exist</translation>
    </message>
    <message>
        <source>角色名称不能为空</source>
        <translation>The role name must not be empty</translation>
    </message>
    <message>
        <source>角色正在使用，无法删除</source>
        <translation>The role is in use and cannot be deleted</translation>
    </message>
    <message>
        <source>角色数量已达上限</source>
        <translation>The number of roles is at its limit</translation>
    </message>
    <message>
        <source>用户授权已存在</source>
        <translation>The user authorisation exists already</translation>
    </message>
    <message>
        <source>用户授权不存在</source>
        <translation>The user authorisation does not exist</translation>
    </message>
    <message>
        <source>不能授权给自己</source>
        <translation>You cannot authorise yourself</translation>
    </message>
    <message>
        <source>授权设备不存在</source>
        <translation>The authorised device does not exist</translation>
    </message>
    <message>
        <source>授权已过期</source>
        <translation>The authorisation has expired</translation>
    </message>
    <message>
        <source>授权数量已达上限</source>
        <translation>The number of authorisations is at its limit</translation>
    </message>
    <message>
        <source>设备分组名称已经存在</source>
        <translation>The device group name exists already</translation>
    </message>
    <message>
        <source>设备分组不存在</source>
        <translation>The device group does not exist</translation>
    </message>
    <message>
        <source>设备分组数量已达上限</source>
        <translation>The number of device groups is at its limit</translation>
    </message>
    <message>
        <source>用户不存在</source>
        <translation>The user does not exist</translation>
    </message>
    <message>
        <source>用户已存在</source>
        <translation>The user exists already</translation>
    </message>
    <message>
        <source>P2P鉴权接口，鉴权ID 已过期</source>
        <translation>P2P authentication: the authentication ID has expired</translation>
    </message>
    <message>
        <source>P2P鉴权失败，鉴权ID无效</source>
        <translation>P2P authentication failed: invalid authentication ID</translation>
    </message>
    <message>
        <source>没有设备权限</source>
        <translation>No rights for the device</translation>
    </message>
    <message>
        <source>未绑定综治员</source>
        <translation>No public safety officer bound</translation>
    </message>
    <message>
        <source>设备本地无存储介质</source>
        <translation>The device has no local storage</translation>
    </message>
    <message>
        <source>配件不存在</source>
        <translation>The accessory does not exist</translation>
    </message>
    <message>
        <source>配件已被绑定</source>
        <translation>The accessory is bound already</translation>
    </message>
    <message>
        <source>开发者剩余接入数不足</source>
        <translation>The developer has too few connections left</translation>
    </message>
    <message>
        <source>开发者带宽不足</source>
        <translation>The developer has too little bandwidth</translation>
    </message>
    <message>
        <source>开发者流量不足</source>
        <translation>The developer has too little traffic left</translation>
    </message>
    <message>
        <source>开发者接入数已达上限</source>
        <translation>The developer connections are at their limit</translation>
    </message>
    <message>
        <source>开发者带宽或流量已用尽</source>
        <translation>The developer bandwidth or traffic is used up</translation>
    </message>
    <message>
        <source>人脸库不存在</source>
        <translation>The face library does not exist</translation>
    </message>
    <message>
        <source>人脸库已存在</source>
        <translation>The face library exists already</translation>
    </message>
    <message>
        <source>未检测到人脸</source>
        <translation>No face found</translation>
    </message>
    <message>
        <source>检测到多张人脸</source>
        <translation>More than one face found</translation>
    </message>
    <message>
        <source>人脸图片质量不合格</source>
        <translation>The face picture quality is too low</translation>
    </message>
    <message>
        <source>人脸库数量已达上限</source>
        <translation>The number of face libraries is at its limit</translation>
    </message>
    <message>
        <source>人脸数量已达上限</source>
        <translation>The number of faces is at its limit</translation>
    </message>
    <message>
        <source>用户未登陆</source>
        <translation>The user is not logged in</translation>
    </message>
    <message>
        <source>用户名或密码错误</source>
        <translation>Wrong user name or password</translation>
    </message>
    <message>
        <source>修改手机号频次已达上限</source>
        <translation>The mobile number was changed too often</translation>
    </message>
    <message>
        <source>调用接口次数超过限制，同一个套餐24小时内只能解绑一次</source>
        <translation>Too many calls: a plan can be unbound only once in 24 hours</translation>
    </message>
    <message>
        <source>存储套餐解绑失败</source>
        <translation>Unbinding the storage plan failed</translation>
    </message>
    <message>
        <source>非法请求</source>
        <translation>Illegal request</translation>
    </message>
    <message>
        <source>未授权的请求</source>
        <translation>Unauthorised request</translation>
    </message>
    <message>
        <source>禁止访问</source>
        <translation>Access forbidden</translation>
    </message>
    <message>
        <source>请求的资源不存在</source>
        <translation>The requested resource does not exist</translation>
    </message>
    <message>
        <source>请求超时，网络异常，导致拉流断开</source>
        <translation>Request timed out: a network fault broke the stream</translation>
    </message>
    <message>
        <source>服务器内部错误</source>
        <translation>Internal server error</translation>
    </message>
    <message>
        <source>设备断开链接</source>
        <translation>The device disconnected</translation>
    </message>
    <message>
        <source>建立设备链接失败</source>
        <translation>Could not connect to the device</translation>
    </message>
    <message>
        <source>设备不在线</source>
        <translation>The device is not online</translation>
    </message>
    <message>
        <source>设备通道不在线</source>
        <translation>The device channel is not online</translation>
    </message>
    <message>
        <source>拉流失败，设备无码流</source>
        <translation>Pulling the stream failed: the device sends no stream</translation>
    </message>
    <message>
        <source>网络不通</source>
        <translation>The network cannot be reached</translation>
    </message>
    <message>
        <source>客户端内部错误，一般代码逻辑错误</source>
        <translation>Internal client error</translation>
    </message>
    <message>
        <source>客户端密钥和服务端密钥不一致</source>
        <translation>The client key and the server key differ</translation>
    </message>
    <message>
        <source>请求失败</source>
        <translation>Request failed</translation>
    </message>
    <message>
        <source>用户鉴权失败</source>
        <translation>User authentication failed</translation>
    </message>
    <message>
        <source>通道不存在</source>
        <translation>The channel does not exist</translation>
    </message>
    <message>
        <source>设备正忙</source>
        <translation>The device is busy</translation>
    </message>
    <message>
        <source>请求过于频繁</source>
        <translation>Too many requests</translation>
    </message>
    <message>
        <source>国标心跳超时</source>
        <translation>GB/T 28181 heartbeat timed out</translation>
    </message>
    <message>
        <source>国标设备未注册</source>
        <translation>GB/T 28181 device not registered</translation>
    </message>
    <message>
        <source>国标设备离线</source>
        <translation>GB/T 28181 device offline</translation>
    </message>
    <message>
        <source>国标通道不存在</source>
        <translation>GB/T 28181 channel does not exist</translation>
    </message>
    <message>
        <source>国标设备邀请失败</source>
        <translation>GB/T 28181 device invitation failed</translation>
    </message>
    <message>
        <source>国标设备请求超时</source>
        <translation>GB/T 28181 device request timed out</translation>
    </message>
    <message>
        <source>国标设备拒绝请求</source>
        <translation>GB/T 28181 device refused the request</translation>
    </message>
    <message>
        <source>国标设备媒体流传输失败</source>
        <translation>GB/T 28181 device media stream failed</translation>
    </message>
    <message>
        <source>国标设备目录查询失败</source>
        <translation>GB/T 28181 device catalogue query failed</translation>
    </message>
    <message>
        <source>国标设备录像查询失败</source>
        <translation>GB/T 28181 device recording search failed</translation>
    </message>
    <message>
        <source>国标设备控制失败</source>
        <translation>GB/T 28181 device control failed</translation>
    </message>
    <message>
        <source>国标设备注册认证失败</source>
        <translation>GB/T 28181 device registration failed</translation>
    </message>
    <message>
        <source>国标平台级联失败</source>
        <translation>GB/T 28181 platform cascade failed</translation>
    </message>
    <message>
        <source>其他错误</source>
        <translation>Other error</translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
</context>
<context>
    <name>ExportPageCalls</name>
    <message>
        <source>Please select the path</source>
        <translation>Please select the path</translation>
    </message>
    <message>
        <source>Fail to export picture!</source>
        <translation>Failed to export the picture!</translation>
    </message>
    <message>
        <source>Download failed this time!</source>
        <translation>Download failed this time!</translation>
    </message>
    <message>
        <source>Fail to export Excel!</source>
        <translation>Failed to export the Excel file!</translation>
    </message>
    <message>
        <source>Fail to export File!</source>
        <translation>Failed to export the file!</translation>
    </message>
    <message>
        <source>you have new file download task,please check for it!</source>
        <translation>You have a new file download task, please check it!</translation>
    </message>
    <message>
        <source>滞留记录</source>
        <translation>Overstay Records</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>%1 already exists. Do you want to replace it?</source>
        <translation>%1 exists already. Replace it?</translation>
    </message>
</context>
<context>
    <name>FaceManager</name>
    <message>
        <source>Face information</source>
        <translation>Face Information</translation>
    </message>
</context>
<context>
    <name>ItemWidget</name>
    <message>
        <source>Stop Video Circle Display</source>
        <translation>Stop Tour</translation>
    </message>
    <message>
        <source>Suspend Video Circle Display</source>
        <translation>Pause Tour</translation>
    </message>
    <message>
        <source>Start Video Circle Display</source>
        <translation>Start Tour</translation>
    </message>
</context>
<context>
    <name>LocalFilePageCalls</name>
    <message>
        <source>default picName</source>
        <translation>picture</translation>
    </message>
    <message>
        <source>save picture</source>
        <translation>Save Picture</translation>
    </message>
    <message>
        <source>Image (*.png)</source>
        <translation>Pictures (*.png)</translation>
    </message>
    <message>
        <source>save picture success</source>
        <translation>Picture saved</translation>
    </message>
    <message>
        <source>save picture failed</source>
        <translation>Failed to save the picture</translation>
    </message>
    <message>
        <source>Please select the path</source>
        <translation>Please select the path</translation>
    </message>
    <message>
        <source>Open Image</source>
        <translation>Open Picture</translation>
    </message>
    <message>
        <source>Image Files(*.jpg *.png *.bmp)</source>
        <translation>Pictures (*.jpg *.png *.bmp)</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>You didn&apos;t select any files.</source>
        <translation>You didn&apos;t select any files.</translation>
    </message>
    <message>
        <source>File open fail.</source>
        <translation>Failed to open the file.</translation>
    </message>
</context>
<context>
    <name>LogisticsInfoTracingManager</name>
    <message>
        <source>No Video Record</source>
        <translation>No recording</translation>
    </message>
</context>
<context>
    <name>ManulAddDevice</name>
    <message>
        <source>Device Name:</source>
        <translation>Device Name:</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>User Name:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>StoreName</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>New Add</source>
        <translation>Add Device</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Device name is empty!</source>
        <translation>The device name is empty!</translation>
    </message>
    <message>
        <source>IP can not be empty!</source>
        <translation>The IP address must not be empty!</translation>
    </message>
    <message>
        <source>Invalid IP name!</source>
        <translation>Invalid IP address!</translation>
    </message>
    <message>
        <source>Device&apos;s port can not be empty!</source>
        <translation>The device port must not be empty!</translation>
    </message>
    <message>
        <source>Port can not be more than</source>
        <translation>The port cannot be more than</translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>User name can not be empty!</source>
        <translation>The user name must not be empty!</translation>
    </message>
    <message>
        <source>Device Title has in list!</source>
        <translation>The device name is already in the list!</translation>
    </message>
    <message>
        <source>IP and port has in list!</source>
        <translation>The IP address and port are already in the list!</translation>
    </message>
    <message>
        <source>Device count is more than 10!</source>
        <translation>No more than 10 devices!</translation>
    </message>
</context>
<context>
    <name>NonePlanTipsDlg</name>
    <message>
        <source>您现在没有计划或任务：</source>
        <translation>You have no plan or task yet:</translation>
    </message>
    <message>
        <source>点击添加</source>
        <translation>Add one</translation>
    </message>
</context>
<context>
    <name>NotificationDialog</name>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
<context>
    <name>OpenWidgetDialog</name>
    <message>
        <source>Row No.</source>
        <translation>Row No.</translation>
    </message>
    <message>
        <source>Column No.</source>
        <translation>Column No.</translation>
    </message>
    <message>
        <source>The row number must be between 1 and 36.</source>
        <translation>The row number must be between 1 and 36.</translation>
    </message>
    <message>
        <source>The column number must be between 1 and 36.</source>
        <translation>The column number must be between 1 and 36.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Set Window Number</source>
        <translation>Set Window Number</translation>
    </message>
    <message>
        <source>The row number must be between 1 and 35.</source>
        <translation>The row number must be between 1 and 35.</translation>
    </message>
    <message>
        <source>The column number must be between 1 and 35.</source>
        <translation>The column number must be between 1 and 35.</translation>
    </message>
</context>
<context>
    <name>PlayWnd</name>
    <message>
        <source>Close Video</source>
        <translation>Close Video</translation>
    </message>
    <message>
        <source>Close All</source>
        <translation>Close All</translation>
    </message>
    <message>
        <source>VideoAdjust</source>
        <translation>Adjust Video</translation>
    </message>
    <message>
        <source>PlaySynchronization</source>
        <translation>Play in Sync</translation>
    </message>
    <message>
        <source>Replay</source>
        <translation>Replay</translation>
    </message>
</context>
<context>
    <name>PrepointWidget</name>
    <message>
        <source>Modify</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Locate</source>
        <translation>Locate</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Is currently cruising,please stop cruising first!</source>
        <translation>A cruise is running, please stop it first!</translation>
    </message>
    <message>
        <source> Are you sure to delete prepoint?</source>
        <translation>Are you sure you want to delete the preset?</translation>
    </message>
</context>
<context>
    <name>PtzNameRules</name>
    <message>
        <source>A name takes only letters, digits and _ - @ # ( )</source>
        <translation>A name can hold only letters, digits and _ - @ # ( ): anything else is left out</translation>
    </message>
</context>
<context>
    <name>QAboutGuide</name>
    <message>
        <source>It supports viewing user manuals, video tutorials, and FAQs, n allowing you to quickly 								familiarize yourself with the platform business and easily use the functions</source>
        <translation>It offers user manuals, video tutorials and FAQs, so that you quickly get to know the platform and easily use its functions.</translation>
    </message>
    <message>
        <source>continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Click to enter the &quot;Fenmoor Seravo&quot; Help Center</source>
        <translation>Click to open the &quot;Fenmoor Seravo&quot; Help Centre</translation>
    </message>
    <message>
        <source>Click to enter the &quot;Fenmoor Community&quot; Help Center</source>
        <translation>Click to open the &quot;Fenmoor Community&quot; Help Centre</translation>
    </message>
    <message>
        <source>Click to enter the &quot;Tarvex Fenmoor &quot; Help Center</source>
        <translation>Click to open the &quot;Tarvex Fenmoor&quot; Help Centre</translation>
    </message>
    <message>
        <source>I know</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>QAddFileDownload</name>
    <message>
        <source>录像下载-文件选择</source>
        <translation>Download recordings - choose files</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Select Size:</source>
        <translation>Selected size:</translation>
    </message>
    <message>
        <source>Free Space:</source>
        <translation>Free space:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Sorry, no records found</source>
        <translation>Sorry, no records found</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Begin time</source>
        <translation>Begin Time</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Get</translation>
    </message>
    <message>
        <source>download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>ProductName</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>no record selected!</source>
        <translation>No recording selected!</translation>
    </message>
</context>
<context>
    <name>QAddTimeDownload</name>
    <message>
        <source>录像下载-时间选择</source>
        <translation>Download recordings - choose a time span</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>Device:</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>Begin time:</source>
        <translation>Begin time:</translation>
    </message>
    <message>
        <source>End time:</source>
        <translation>End time:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Please select the date of the highlighteh part of the Timeline</source>
        <translation>Please choose a time within the highlighted part of the time bar</translation>
    </message>
    <message>
        <source>Start time should be less than End time</source>
        <translation>The begin time must be before the end time</translation>
    </message>
</context>
<context>
    <name>QAlarmLinkDlg</name>
    <message>
        <source>Linkage Video</source>
        <translation>Linked Video</translation>
    </message>
    <message>
        <source>Linkage Record</source>
        <translation>Linked Recording</translation>
    </message>
    <message>
        <source>Linkage Picture</source>
        <translation>Linked Pictures</translation>
    </message>
    <message>
        <source>Alarm of events</source>
        <translation>Event Alarm</translation>
    </message>
</context>
<context>
    <name>QCarDetailInfoWidget</name>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detail</translation>
    </message>
    <message>
        <source>CarNumber:</source>
        <translation>Plate number:</translation>
    </message>
    <message>
        <source>status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>storeType:</source>
        <translation>Shop type:</translation>
    </message>
    <message>
        <source>channelName:</source>
        <translation>Channel name:</translation>
    </message>
    <message>
        <source>stationNumber:</source>
        <translation>Station number:</translation>
    </message>
    <message>
        <source>InputTime:</source>
        <translation>Entry time:</translation>
    </message>
    <message>
        <source>OutputTime:</source>
        <translation>Exit time:</translation>
    </message>
</context>
<context>
    <name>QComVideoPlayBar</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Sound off</source>
        <translation>Sound off</translation>
    </message>
    <message>
        <source>Sound on</source>
        <translation>Sound on</translation>
    </message>
</context>
<context>
    <name>QComVideoPlayDlg</name>
    <message>
        <source>Video Play</source>
        <translation>Video Play</translation>
    </message>
</context>
<context>
    <name>QComVideoPlayWnd</name>
    <message>
        <source>file not exists</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>net error</source>
        <translation>Network error</translation>
    </message>
    <message>
        <source>file open fail</source>
        <translation>Failed to open the file</translation>
    </message>
    <message>
        <source>video play fail</source>
        <translation>Failed to play the video</translation>
    </message>
    <message>
        <source>video url is none</source>
        <translation>No video address</translation>
    </message>
    <message>
        <source>no pre video</source>
        <translation>No previous video</translation>
    </message>
    <message>
        <source>no next video</source>
        <translation>No next video</translation>
    </message>
</context>
<context>
    <name>QCruiseSetWidget</name>
    <message>
        <source>Number</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>All Prepoint</source>
        <translation>All Presets</translation>
    </message>
    <message>
        <source>add prepoint</source>
        <translation>Add preset</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Delete All</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source> Is currently cruising,please stop cruising fisrt! </source>
        <translation>A cruise is running, please stop it first!</translation>
    </message>
    <message>
        <source> please input Err_PtzCtrl_Err_UncompleteNumAndName! </source>
        <translation>Please enter both the number and the name!</translation>
    </message>
    <message>
        <source>the preset point must be equal or greater than 2 ! </source>
        <translation>A cruise needs at least 2 presets!</translation>
    </message>
    <message>
        <source> the cruise no support of %&amp;\&lt;&gt;&apos;^</source>
        <translation>A cruise name must not contain any of %&amp;\&lt;&gt;&apos;^</translation>
    </message>
    <message>
        <source> CruiseName should be with in 20! </source>
        <translation>The cruise name must not be longer than 20 characters!</translation>
    </message>
    <message>
        <source> CruiseName can&apos;t be repeat! </source>
        <translation>This cruise name exists already!</translation>
    </message>
    <message>
        <source> Cruise information exception!</source>
        <translation>Cruise information error!</translation>
    </message>
    <message>
        <source>Service add cruise exception!</source>
        <translation>The service failed to add the cruise!</translation>
    </message>
    <message>
        <source>Service update cruise exception!</source>
        <translation>The service failed to update the cruise!</translation>
    </message>
    <message>
        <source>unknow error</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>QCustomSplitDlg</name>
    <message>
        <source>Custom Layout</source>
        <translation>Custom Layout</translation>
    </message>
    <message>
        <source>Row:</source>
        <translation>Rows:</translation>
    </message>
    <message>
        <source>Col:</source>
        <translation>Columns:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Fail to save the custom layouts!</source>
        <translation>Failed to save the custom layouts!</translation>
    </message>
</context>
<context>
    <name>QDownloadCenter</name>
    <message>
        <source>QDownloadCenter</source>
        <translation>Download Centre</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>QDownloadDoneWidget</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Begin time</source>
        <translation>Begin Time</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>Done time</source>
        <translation>Time taken</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation> h </translation>
    </message>
    <message>
        <source>Minute</source>
        <translation> min </translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation> s</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>are you sure to delete selected file?</source>
        <translation>Are you sure you want to delete the selected file?</translation>
    </message>
    <message>
        <source>no record selected!</source>
        <translation>No recording selected!</translation>
    </message>
    <message>
        <source>are you sure to delete selected files?</source>
        <translation>Are you sure you want to delete the selected files?</translation>
    </message>
    <message>
        <source>ProductName</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Nothing downloaded yet.
Finished recordings and files are listed here; Open folder shows where they are saved.</source>
        <translation>Nothing downloaded yet.
Finished recordings and files are listed here; Open Folder shows where they are saved.</translation>
    </message>
</context>
<context>
    <name>QDownloadingWidget</name>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>record</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Begin time</source>
        <translation>Begin Time</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>End Time</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>File Size</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>ProductName</source>
        <translation>Shop</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Re-download</source>
        <translation>Re-download</translation>
    </message>
    <message>
        <source>the disk free space is not enough,please cheak for it</source>
        <translation>Not enough free disk space, please check!</translation>
    </message>
    <message>
        <source>you have new record download task,please check for it!</source>
        <translation>You have a new recording download task, please check it!</translation>
    </message>
    <message>
        <source>This file being downloading, are you sure to delete?</source>
        <translation>This file is being downloaded. Are you sure you want to delete it?</translation>
    </message>
    <message>
        <source>no file selected!</source>
        <translation>No file selected!</translation>
    </message>
    <message>
        <source>no record selected!</source>
        <translation>No recording selected!</translation>
    </message>
    <message>
        <source>you have new picture download task,please check for it!</source>
        <translation>You have a new picture download task, please check it!</translation>
    </message>
    <message>
        <source>No recordings are downloading.
Recordings you download from the video views appear here.</source>
        <translation>No recordings are downloading.
Recordings you download from the video views appear here.</translation>
    </message>
    <message>
        <source>No files are downloading.
Pictures, reports and other files you export appear here.</source>
        <translation>No files are downloading.
Pictures, reports and other files you export appear here.</translation>
    </message>
</context>
<context>
    <name>QEventInfoWidget</name>
    <message>
        <source>Waiting Process</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>redeploy</source>
        <translation>Reassign</translation>
    </message>
    <message>
        <source>Handled</source>
        <translation>Handled</translation>
    </message>
    <message>
        <source>Misdescription</source>
        <translation>False</translation>
    </message>
    <message>
        <source>ingore</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Processing State:</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>Processing specification:</source>
        <translation>Handling notes:</translation>
    </message>
    <message>
        <source>ClearUp Alarm:</source>
        <translation>Clear the alarm:</translation>
    </message>
    <message>
        <source>ProductName</source>
        <translation>Shop:</translation>
    </message>
    <message>
        <source>Alarm Type:</source>
        <translation>Alarm Type:</translation>
    </message>
    <message>
        <source>DevRemark:</source>
        <translation>Device remark:</translation>
    </message>
    <message>
        <source>Alarm Person:</source>
        <translation>Reported by:</translation>
    </message>
    <message>
        <source>Alarm Person Phone:</source>
        <translation>Reporter&apos;s phone:</translation>
    </message>
    <message>
        <source>Alarm Content:</source>
        <translation>Alarm Content:</translation>
    </message>
    <message>
        <source>Alarm Time:</source>
        <translation>Alarm Time:</translation>
    </message>
    <message>
        <source>Handing Person:</source>
        <translation>Handled by:</translation>
    </message>
    <message>
        <source>Alarm Detail:</source>
        <translation>Alarm details:</translation>
    </message>
    <message>
        <source>Alarm Address:</source>
        <translation>Alarm Address:</translation>
    </message>
    <message>
        <source>Dev Name:</source>
        <translation>Device name:</translation>
    </message>
    <message>
        <source>Channel Name:</source>
        <translation>Channel Name:</translation>
    </message>
    <message>
        <source>Alarm Ftemperature:</source>
        <translation>Alarm temperature:</translation>
    </message>
    <message>
        <source>exfiledInfo:</source>
        <translation>Further information:</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>no such could redeploy user?</source>
        <translation>No user to reassign the alarm to.</translation>
    </message>
    <message>
        <source>The alarm was just redeployed, please try again later!</source>
        <translation>The alarm was just reassigned, please try again later!</translation>
    </message>
</context>
<context>
    <name>QExportPicDlg</name>
    <message>
        <source>Exporting,Please wait...</source>
        <translation>Exporting, please wait...</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Export complete!</source>
        <translation>Export complete!</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Complete</translation>
    </message>
</context>
<context>
    <name>QFishWnd</name>
    <message>
        <source>Fish sye</source>
        <translation>Fisheye</translation>
    </message>
    <message>
        <source>QFishWnd</source>
        <translation>Fisheye</translation>
    </message>
    <message>
        <source>MountMode</source>
        <translation>Mount mode</translation>
    </message>
    <message>
        <source>ShowMode</source>
        <translation>Display mode</translation>
    </message>
</context>
<context>
    <name>QInstantReplayControl</name>
    <message>
        <source>S</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Application had runned!</source>
        <translation>The application is already running!</translation>
    </message>
    <message>
        <source>Unauthorized!</source>
        <translation>Unauthorised!</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>PC Tour</source>
        <translation>PC Tour</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>M x N</source>
        <translation>M x N</translation>
    </message>
    <message>
        <source>Screens</source>
        <translation>Screens</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Multi</source>
        <translation>Multiple</translation>
    </message>
    <message>
        <source>Numbers</source>
        <translation>Numbers</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>1 Window</source>
        <translation>1 Window</translation>
    </message>
    <message>
        <source>4 Windows</source>
        <translation>4 Windows</translation>
    </message>
    <message>
        <source>6 Windows</source>
        <translation>6 Windows</translation>
    </message>
    <message>
        <source>8 Windows</source>
        <translation>8 Windows</translation>
    </message>
    <message>
        <source>9 Windows</source>
        <translation>9 Windows</translation>
    </message>
    <message>
        <source>16 Windows</source>
        <translation>16 Windows</translation>
    </message>
    <message>
        <source>Custom Windows</source>
        <translation>Custom Windows</translation>
    </message>
    <message>
        <source>Screen Switch</source>
        <translation>Screen Switch</translation>
    </message>
    <message>
        <source>Reload Video Wall</source>
        <translation>Reload Video Wall</translation>
    </message>
    <message>
        <source>Delete Window</source>
        <translation>Delete Window</translation>
    </message>
    <message>
        <source>Clear Video Wall</source>
        <translation>Clear Video Wall</translation>
    </message>
    <message>
        <source>Multi Selected</source>
        <translation>Multiple Selection</translation>
    </message>
    <message>
        <source>Show Window and Screen Num</source>
        <translation>Show Window and Screen Num</translation>
    </message>
    <message>
        <source>Free Window</source>
        <translation>Free Window</translation>
    </message>
</context>
<context>
    <name>QPlaybar</name>
    <message>
        <source>分屏</source>
        <translation> panes</translation>
    </message>
    <message>
        <source>1X</source>
        <translation>1X</translation>
    </message>
    <message>
        <source>Open Record Video</source>
        <translation>Open recordings</translation>
    </message>
    <message>
        <source>Pre Page Channnel</source>
        <translation>Previous page of channels</translation>
    </message>
    <message>
        <source>Next Page Channel</source>
        <translation>Next page of channels</translation>
    </message>
    <message>
        <source>Details of Circle Display plan</source>
        <translation>Switch between the tour view and live video and playback</translation>
    </message>
    <message>
        <source>本地录像</source>
        <translation>Record locally</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>后退15秒</source>
        <translation>Back 15 s</translation>
    </message>
    <message>
        <source>前进15秒</source>
        <translation>Forward 15 s</translation>
    </message>
    <message>
        <source>回放</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>打开声音</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>开启对讲</source>
        <translation>Start talk</translation>
    </message>
    <message>
        <source>切换高清</source>
        <translation>Switch to HD</translation>
    </message>
    <message>
        <source>截图</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>关闭所有</source>
        <translation>Close all</translation>
    </message>
    <message>
        <source>录像下载</source>
        <translation>Download recordings</translation>
    </message>
    <message>
        <source>倍速</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>改变分辨率</source>
        <translation>Change aspect</translation>
    </message>
    <message>
        <source>画面翻转</source>
        <translation>Flip picture</translation>
    </message>
    <message>
        <source>自定义分屏</source>
        <translation>Custom layout</translation>
    </message>
    <message>
        <source>标清</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>满屏</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>云</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>切换设备录像</source>
        <translation>Switch to device recordings</translation>
    </message>
    <message>
        <source>切换云录像</source>
        <translation>Switch to cloud recordings</translation>
    </message>
    <message>
        <source>Open Real Video</source>
        <translation>Open live video</translation>
    </message>
    <message>
        <source>关闭声音</source>
        <translation>Sound off</translation>
    </message>
    <message>
        <source>停止录像</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>停止对讲</source>
        <translation>Stop talk</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>高清</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>切换标清</source>
        <translation>Switch to SD</translation>
    </message>
</context>
<context>
    <name>QPreSetPosDlg</name>
    <message>
        <source>PrePoint Set</source>
        <translation>Set Preset</translation>
    </message>
    <message>
        <source>num</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>please input complate num!</source>
        <translation>Please enter the number!</translation>
    </message>
    <message>
        <source>please input complate name!</source>
        <translation>Please enter the name!</translation>
    </message>
    <message>
        <source>the range of prepoint is 1-255!</source>
        <translation>The preset number must be between 1 and 255!</translation>
    </message>
    <message>
        <source>prepoint name no support of %&amp;\&lt;&gt;&apos;^</source>
        <translation>A preset name must not contain any of %&amp;\&lt;&gt;&apos;^</translation>
    </message>
    <message>
        <source>PrepointName should be with in 20!</source>
        <translation>The preset name must not be longer than 20 characters!</translation>
    </message>
    <message>
        <source>Number exists,cover or not!</source>
        <translation>This number exists already. Overwrite it?</translation>
    </message>
</context>
<context>
    <name>QPtzControlEx2</name>
    <message>
        <source>Is currently cruising, please stop cruising first! </source>
        <translation>A cruise is running, please stop it first!</translation>
    </message>
    <message>
        <source>immediately add</source>
        <translation>Add now</translation>
    </message>
    <message>
        <source>Focus+</source>
        <translation>Focus+</translation>
    </message>
    <message>
        <source>Focus-</source>
        <translation>Focus-</translation>
    </message>
    <message>
        <source>Scale+</source>
        <translation>Zoom+</translation>
    </message>
    <message>
        <source>Scale-</source>
        <translation>Zoom-</translation>
    </message>
    <message>
        <source>Aperture+</source>
        <translation>Iris+</translation>
    </message>
    <message>
        <source>Aperture-</source>
        <translation>Iris-</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Prepoint</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>Cruise</source>
        <translation>Cruise</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Preset point is empty,</source>
        <translation>No presets yet,</translation>
    </message>
    <message>
        <source>Preset point is empty!</source>
        <translation>No presets yet!</translation>
    </message>
    <message>
        <source>Cruise is empty,</source>
        <translation>No cruises yet,</translation>
    </message>
    <message>
        <source>Cruise is empty</source>
        <translation>No cruises yet</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Failed to find preset point,please switch window to try aagin</source>
        <translation>Failed to find the preset, please switch panes and try again</translation>
    </message>
    <message>
        <source>this Device do not support modify Prepoint,you can try delete prepoint and then reAdd</source>
        <translation>This device cannot modify presets: delete the preset and add it again</translation>
    </message>
    <message>
        <source> PrePoint information exception!</source>
        <translation>Preset information error!</translation>
    </message>
    <message>
        <source> Cruise information exception!</source>
        <translation>Cruise information error!</translation>
    </message>
    <message>
        <source>the cruise num no more than 8!</source>
        <translation>No more than 8 cruises!</translation>
    </message>
    <message>
        <source> the range of cruise num is 0-7 !</source>
        <translation>The cruise number must be between 0 and 7!</translation>
    </message>
    <message>
        <source>New Cruise</source>
        <translation>New Cruise</translation>
    </message>
    <message>
        <source>No preset point!</source>
        <translation>No presets!</translation>
    </message>
    <message>
        <source>No Cruise!</source>
        <translation>No cruises!</translation>
    </message>
    <message>
        <source>Failure to start or stop !</source>
        <translation>Failed to start or stop!</translation>
    </message>
    <message>
        <source>New Prepoint</source>
        <translation>New preset</translation>
    </message>
</context>
<context>
    <name>QPtzCtrlManager</name>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Is currently cruising, please stop cruising first! </source>
        <translation>A cruise is running, please stop it first!</translation>
    </message>
</context>
<context>
    <name>QPtzWnd</name>
    <message>
        <source>Cloud head operation</source>
        <translation>PTZ Control</translation>
    </message>
    <message>
        <source>step</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Playing Record, Cannot operate cloud head</source>
        <translation>A recording is playing: PTZ control is not available</translation>
    </message>
</context>
<context>
    <name>QPublicMsgDlg</name>
    <message>
        <source>I know</source>
        <translation>Got it</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>QRedeployBoxWgt</name>
    <message>
        <source>no such item</source>
        <translation>No such item</translation>
    </message>
</context>
<context>
    <name>QRedeploySearchBox</name>
    <message>
        <source>search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>QRemoteDoorPlayBar</name>
    <message>
        <source>截图</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>标清</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>切换高清</source>
        <translation>Switch to HD</translation>
    </message>
    <message>
        <source>满屏</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>改变分辨率</source>
        <translation>Change aspect</translation>
    </message>
    <message>
        <source>开启对讲</source>
        <translation>Start talk</translation>
    </message>
    <message>
        <source>关闭声音</source>
        <translation>Sound off</translation>
    </message>
    <message>
        <source>打开声音</source>
        <translation>Sound on</translation>
    </message>
</context>
<context>
    <name>QUserDefinedDlg</name>
    <message>
        <source>Row Number </source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>Colu Number</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>User Define</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>The row number must be between 1 and 20!</source>
        <translation>The row number must be between 1 and 20!</translation>
    </message>
    <message>
        <source>The column number must be between 1 and 20!</source>
        <translation>The column number must be between 1 and 20!</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
<context>
    <name>QVideoColorAdjustCtrl</name>
    <message>
        <source>Video Adjust</source>
        <translation>Video Adjust</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Tonality</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>QWebDlg</name>
    <message>
        <source>close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>QWidgetNormalWnd</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Fuse</source>
        <translation>Combine</translation>
    </message>
    <message>
        <source>Unfuse</source>
        <translation>Separate</translation>
    </message>
    <message>
        <source>Cancel Bind</source>
        <translation>Unbind</translation>
    </message>
</context>
<context>
    <name>QtMatrixCompositionBaseInfo</name>
    <message>
        <source>TVWall Name:</source>
        <translation>TV wall name:</translation>
    </message>
    <message>
        <source>TVWall Type:</source>
        <translation>TV wall type:</translation>
    </message>
    <message>
        <source>Single Wall</source>
        <translation>Single Wall</translation>
    </message>
    <message>
        <source>Multi</source>
        <translation>Multiple</translation>
    </message>
    <message>
        <source>Screen ID:</source>
        <translation>Screen ID:</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>The length of TVWall name is 0!</source>
        <translation>The TV wall name is empty!</translation>
    </message>
    <message>
        <source>The length of TVWall name is more than 64!</source>
        <translation>The TV wall name is longer than 64 characters!</translation>
    </message>
    <message>
        <source>The TVWall name is existed!</source>
        <translation>This TV wall name exists already!</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
</context>
<context>
    <name>QtMatrixWidgetCompostition</name>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>The  screen name cannot be null!please rename this screen!</source>
        <translation>The screen name must not be empty! Please rename this screen!</translation>
    </message>
    <message>
        <source>The length of screen name is more than 64!</source>
        <translation>The screen name is longer than 64 characters!</translation>
    </message>
    <message>
        <source>One decode device can only binded to one screen!</source>
        <translation>A decoder can be bound to one screen only!</translation>
    </message>
    <message>
        <source>The maximum VideoWall number of NVD is 1!</source>
        <translation>An NVD can have only one video wall!</translation>
    </message>
    <message>
        <source>One video wall layout can only bind one decode device!</source>
        <translation>A video wall layout can be bound to one decoder only!</translation>
    </message>
    <message>
        <source>The ordinary screen cannot bind BigScreen!</source>
        <translation>An ordinary screen cannot be bound to a big screen!</translation>
    </message>
    <message>
        <source>One combined screen can only bind one decode device!</source>
        <translation>A combined screen can be bound to one decoder only!</translation>
    </message>
    <message>
        <source>This bigscreen has been binded to other TV wall&apos;s combined screen!</source>
        <translation>This big screen is bound to a combined screen of another TV wall!</translation>
    </message>
    <message>
        <source>First please bind decode device correctly!</source>
        <translation>Please bind the decoders correctly first!</translation>
    </message>
    <message>
        <source>Ravik1000/TorvaneS do not support showing/hiding screen ID!</source>
        <translation>Ravik1000/TorvaneS cannot show or hide screen IDs!</translation>
    </message>
    <message>
        <source>The maxinum VideoWall number of NVD is 1!</source>
        <translation>An NVD can have only one video wall!</translation>
    </message>
    <message>
        <source>This name is already existed</source>
        <translation>This name exists already</translation>
    </message>
    <message>
        <source>Ravik1000/TorvaneS do not support disable Video Wall,please choose &apos;Using Right Now&apos;!</source>
        <translation>Ravik1000/TorvaneS cannot disable a video wall, please choose &apos;Enable Now&apos;!</translation>
    </message>
    <message>
        <source>Are you sure to modify the video wall?</source>
        <translation>Are you sure you want to modify the video wall?</translation>
    </message>
    <message>
        <source>The shape of selected combine screens is not regular, cannot combine!</source>
        <translation>The selected screens do not form a rectangle and cannot be combined!</translation>
    </message>
    <message>
        <source>Please select screens!</source>
        <translation>Please select screens!</translation>
    </message>
    <message>
        <source>The single screen cannot combine!</source>
        <translation>A single screen cannot be combined!</translation>
    </message>
    <message>
        <source>The max number of connected screen is 400!</source>
        <translation>At most 400 screens can be combined!</translation>
    </message>
    <message>
        <source>The area of selected screens has unselected screen, cannot combine!</source>
        <translation>The area of the selected screens holds unselected screens and cannot be combined!</translation>
    </message>
    <message>
        <source>The selected screens is overlapped, cannot combine!</source>
        <translation>The selected screens overlap and cannot be combined!</translation>
    </message>
    <message>
        <source>The area of selected combin screens has interspace, cannot combine!</source>
        <translation>The selected screens have gaps between them and cannot be combined!</translation>
    </message>
    <message>
        <source>Please select one combined screen!</source>
        <translation>Please select one combined screen!</translation>
    </message>
</context>
<context>
    <name>QtMatrixWndComposition</name>
    <message>
        <source>1 Screen</source>
        <translation>1 Screen</translation>
    </message>
    <message>
        <source>4 Screens</source>
        <translation>4 Screens</translation>
    </message>
    <message>
        <source>9 Screens</source>
        <translation>9 Screens</translation>
    </message>
    <message>
        <source>16 Screens</source>
        <translation>16 Screens</translation>
    </message>
    <message>
        <source>User Define</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Unfuse</source>
        <translation>Separate</translation>
    </message>
    <message>
        <source>Fuse</source>
        <translation>Combine</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Are you sure to clear all screens?</source>
        <translation>Are you sure you want to clear all screens?</translation>
    </message>
    <message>
        <source>Overlapped!</source>
        <translation>Screens overlap!</translation>
    </message>
    <message>
        <source>The max num of screen is 80!</source>
        <translation>At most 80 screens!</translation>
    </message>
    <message>
        <source>Please draw the TVWall layout!</source>
        <translation>Please draw the TV wall layout!</translation>
    </message>
    <message>
        <source>Some widgets of the fused screen haven&apos;t bind device!</source>
        <translation>Some screens of the combined screen have no decoder bound!</translation>
    </message>
</context>
<context>
    <name>QtMatrxiCompositionConfigDlg</name>
    <message>
        <source>TV-Matrix Composition Config</source>
        <translation>TV Wall Configuration</translation>
    </message>
    <message>
        <source>Basic Config</source>
        <translation>Basic Settings</translation>
    </message>
    <message>
        <source>Bind Config</source>
        <translation>Bindings</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>NextStep</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>PreStep</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>ScreenIDShow</source>
        <translation>Show Screen IDs</translation>
    </message>
    <message>
        <source>HideScreenID</source>
        <translation>Hide Screen IDs</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Using Right Now</source>
        <translation>Enable Now</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Are you sure to discard the current configuration?</source>
        <translation>Are you sure you want to discard the current configuration?</translation>
    </message>
</context>
<context>
    <name>QtMatrxiConfigMainDlg</name>
    <message>
        <source>AddMatrix</source>
        <translation>Add TV Wall</translation>
    </message>
    <message>
        <source>DeleteMatrix</source>
        <translation>Delete TV Wall</translation>
    </message>
    <message>
        <source>Check Count/All Count:</source>
        <translation>Selected/Total:</translation>
    </message>
</context>
<context>
    <name>RealVideoManager</name>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>go to record view will close this Round robin,would you like to continue </source>
        <translation>Back to live video and playback? Any tour that runs goes on.</translation>
    </message>
</context>
<context>
    <name>RecordManager</name>
    <message>
        <source>No Video Record</source>
        <translation>No recording</translation>
    </message>
    <message>
        <source>Download by time</source>
        <translation>Download by time</translation>
    </message>
    <message>
        <source>Download by file</source>
        <translation>Download by file</translation>
    </message>
    <message>
        <source>no video In the time!</source>
        <translation>No recording at this time!</translation>
    </message>
    <message>
        <source>Client Memory Exhaustion!</source>
        <translation>The client is out of memory!</translation>
    </message>
    <message>
        <source>Sorry, no records found</source>
        <translation>Sorry, no records found</translation>
    </message>
    <message>
        <source>Failed to Speed!</source>
        <translation>Failed to change the speed!</translation>
    </message>
    <message>
        <source>Failed to Resume!</source>
        <translation>Failed to resume!</translation>
    </message>
    <message>
        <source>Failed to Pause!</source>
        <translation>Failed to pause!</translation>
    </message>
    <message>
        <source>1/4X</source>
        <translation>1/4X</translation>
    </message>
    <message>
        <source>1/2X</source>
        <translation>1/2X</translation>
    </message>
    <message>
        <source>1X</source>
        <translation>1X</translation>
    </message>
    <message>
        <source>2X</source>
        <translation>2X</translation>
    </message>
    <message>
        <source>4X</source>
        <translation>4X</translation>
    </message>
    <message>
        <source>6X</source>
        <translation>6X</translation>
    </message>
    <message>
        <source>8X</source>
        <translation>8X</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>this will go to Round robin view,would you like to continue</source>
        <translation>This opens the tour view. Continue?</translation>
    </message>
    <message>
        <source>Drag along row %1 of the time bar to choose the stretch to download.</source>
        <translation>Drag along row %1 of the time bar to choose the stretch to download.</translation>
    </message>
    <message>
        <source>The chosen pane shows no camera: open one in it, then pick the day again.</source>
        <translation>The chosen pane shows no camera: open one in it, then pick the day again.</translation>
    </message>
</context>
<context>
    <name>SchemeSaveDlg</name>
    <message>
        <source>SchemeName</source>
        <translation>Scheme name</translation>
    </message>
    <message>
        <source>please enter schemename</source>
        <translation>Please enter a scheme name</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Save Scheme</source>
        <translation>Save Scheme</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Scheme name cannot be empty!</source>
        <translation>The scheme name must not be empty!</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>StyledCopyTableView</name>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>TVThumbNail</name>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Are you sure to delete the video wall?</source>
        <translation>Are you sure you want to delete the video wall?</translation>
    </message>
</context>
<context>
    <name>TVWallTreeCtr</name>
    <message>
        <source>TV Wall</source>
        <translation>TV Wall</translation>
    </message>
</context>
<context>
    <name>UICommonMdl::VogTVWallDisplayScreen</name>
    <message>
        <source>Window</source>
        <translation>Window</translation>
    </message>
</context>
<context>
    <name>UICommonMdl::VogTVWallDisplayWindow</name>
    <message>
        <source>Open Volume</source>
        <translation>Open Volume</translation>
    </message>
    <message>
        <source>SelfAdaption</source>
        <translation>Auto Fit</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Close Volume</source>
        <translation>Close Volume</translation>
    </message>
</context>
<context>
    <name>UICommonMdl::VogTVWallNormalScreen</name>
    <message>
        <source>Window</source>
        <translation>Window</translation>
    </message>
</context>
<context>
    <name>UICommonMdl::VogTVWallNormalWindow</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Open Volume</source>
        <translation>Open Volume</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Close Volume</source>
        <translation>Close Volume</translation>
    </message>
</context>
<context>
    <name>UICommonMdl::VogTVWallNormalWnd</name>
    <message>
        <source>Screen</source>
        <translation>Screen</translation>
    </message>
</context>
<context>
    <name>UserGuideFlow</name>
    <message>
        <source>Your cloud servive has expired. In order not to affect your use,please contact the businss interface person in time to renew it!</source>
        <translation>Your cloud service has expired. To keep using it, please contact your business contact to renew it!</translation>
    </message>
    <message>
        <source>Your cloud still has %1 days left to expire. In order not to affect your use,please contact the businss interface person in time to renew it!</source>
        <translation>Your cloud service expires in %1 days. To keep using it, please contact your business contact in time to renew it!</translation>
    </message>
    <message>
        <source>Hello:</source>
        <translation>Hello,</translation>
    </message>
</context>
<context>
    <name>VersionWidget</name>
    <message>
        <source>OpenSource</source>
        <translation>Open Source</translation>
    </message>
</context>
<context>
    <name>VideoManager</name>
    <message>
        <source>full</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>Client Memory Exhaustion!</source>
        <translation>The client is out of memory!</translation>
    </message>
    <message>
        <source>Device disconnected,playback failed!</source>
        <translation>The device disconnected, playback failed!</translation>
    </message>
    <message>
        <source>open talk fialed</source>
        <translation>Failed to start talking</translation>
    </message>
    <message>
        <source>Failed to open talk,please check your micophone!</source>
        <translation>Failed to start talking, please check your microphone!</translation>
    </message>
    <message>
        <source>talk open sound failed</source>
        <translation>Failed to turn on the sound for talking</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>Request timed out!</translation>
    </message>
    <message>
        <source>User information exception!</source>
        <translation>User information error!</translation>
    </message>
    <message>
        <source>playback timeout!</source>
        <translation>Playback timed out!</translation>
    </message>
    <message>
        <source>Can&apos;t operator audio during talking</source>
        <translation>The sound cannot be changed while talking</translation>
    </message>
    <message>
        <source>Failed to open audio!</source>
        <translation>Failed to turn on the sound!</translation>
    </message>
    <message>
        <source>Other device is talking!</source>
        <translation>Another device is talking!</translation>
    </message>
    <message>
        <source>Save Record Succeed</source>
        <translation>Recording saved</translation>
    </message>
    <message>
        <source>Failed to open record!</source>
        <translation>Failed to start recording!</translation>
    </message>
    <message>
        <source>Success to open record!</source>
        <translation>Recording started!</translation>
    </message>
    <message>
        <source>Failed to turn on instant playback!</source>
        <translation>Failed to start instant playback!</translation>
    </message>
    <message>
        <source>Failed to snap pictrue!</source>
        <translation>Failed to take a snapshot!</translation>
    </message>
    <message>
        <source> Failed to Snap </source>
        <translation>: snapshot failed</translation>
    </message>
    <message>
        <source> Success to Snap </source>
        <translation>: snapshot taken</translation>
    </message>
</context>
<context>
    <name>VideoWallOperateWidget</name>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Please take self-adaption action first!</source>
        <translation>Please use Auto Fit first!</translation>
    </message>
    <message>
        <source>Failed to open window!</source>
        <translation>Failed to open the window!</translation>
    </message>
    <message>
        <source>maxNum 4</source>
        <translation> At most 4 are allowed.</translation>
    </message>
    <message>
        <source>Failed to close window!</source>
        <translation>Failed to close the window!</translation>
    </message>
    <message>
        <source>Failed to move window!</source>
        <translation>Failed to move the window!</translation>
    </message>
    <message>
        <source>Failed to clear windows!</source>
        <translation>Failed to clear the windows!</translation>
    </message>
    <message>
        <source>Failed to set window on top!</source>
        <translation>Failed to bring the window to the front!</translation>
    </message>
    <message>
        <source>Clear Source</source>
        <translation>Clear Source</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Send to Back</translation>
    </message>
    <message>
        <source>Wall Mode</source>
        <translation>Wall Mode</translation>
    </message>
    <message>
        <source>Real Time</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Play Back</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>Change StreamType</source>
        <translation>Change Stream Type</translation>
    </message>
    <message>
        <source>Preview Stream</source>
        <translation>Preview Stream</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>Assist Stream1</source>
        <translation>Sub Stream 1</translation>
    </message>
    <message>
        <source>Assist Stream2</source>
        <translation>Sub Stream 2</translation>
    </message>
    <message>
        <source>Failed to open audio!</source>
        <translation>Failed to turn on the sound!</translation>
    </message>
    <message>
        <source>Failed to close audio!</source>
        <translation>Failed to turn off the sound!</translation>
    </message>
    <message>
        <source>Failed to get window audio status!</source>
        <translation>Failed to get the window&apos;s sound state!</translation>
    </message>
    <message>
        <source>Channel </source>
        <translation>Channel </translation>
    </message>
</context>
<context>
    <name>VideoWallScreenSwitch</name>
    <message>
        <source>Over Control</source>
        <translation>Not Controllable</translation>
    </message>
    <message>
        <source>Checked</source>
        <translation>Checked</translation>
    </message>
    <message>
        <source>Unchecked</source>
        <translation>Unchecked</translation>
    </message>
    <message>
        <source>Device Offline</source>
        <translation>Device Offline</translation>
    </message>
</context>
<context>
    <name>VideoWallScreenSwitchDlg</name>
    <message>
        <source>Screen Switch</source>
        <translation>Screen Switch</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>VideoWallWidget</name>
    <message>
        <source>Start PC Circle Display</source>
        <translation>Start PC Tour</translation>
    </message>
    <message>
        <source>Save Scheme</source>
        <translation>Save Scheme</translation>
    </message>
    <message>
        <source>Main Stream</source>
        <translation>Main Stream</translation>
    </message>
    <message>
        <source>Assist Stream</source>
        <translation>Sub Stream</translation>
    </message>
    <message>
        <source>UnKnow Stream</source>
        <translation>Unknown Stream</translation>
    </message>
    <message>
        <source>Channel </source>
        <translation>Channel </translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Please Select One Window!</source>
        <translation>Please select one window!</translation>
    </message>
    <message>
        <source>Please select the wall plan first!</source>
        <translation>Please select the wall plan first!</translation>
    </message>
    <message>
        <source>Please config the Circle plan or task first!</source>
        <translation>Please set up a tour plan or task first!</translation>
    </message>
    <message>
        <source>Stop PC Circle Display</source>
        <translation>Stop PC Tour</translation>
    </message>
    <message>
        <source>Multi Selected</source>
        <translation>Multiple Selection</translation>
    </message>
    <message>
        <source>Show Window and Screen Num</source>
        <translation>Show Window and Screen Num</translation>
    </message>
    <message>
        <source>Failed to open window!</source>
        <translation>Failed to open the window!</translation>
    </message>
    <message>
        <source>maxNum 4</source>
        <translation> At most 4 are allowed.</translation>
    </message>
    <message>
        <source>Single Selected</source>
        <translation>Single Selection</translation>
    </message>
    <message>
        <source>Hide Window and Screen Num</source>
        <translation>Hide Window and Screen Num</translation>
    </message>
    <message>
        <source>Failed to bind source!</source>
        <translation>Failed to bind the source!</translation>
    </message>
    <message>
        <source>Failed to bind  tour source!</source>
        <translation>Failed to bind the tour source!</translation>
    </message>
    <message>
        <source>Failed to add video wall!</source>
        <translation>Failed to add the video wall!</translation>
    </message>
    <message>
        <source>Failed to delete video wall!</source>
        <translation>Failed to delete the video wall!</translation>
    </message>
    <message>
        <source>Failed to modify video wall!</source>
        <translation>Failed to modify the video wall!</translation>
    </message>
    <message>
        <source>Failed to delete plans!</source>
        <translation>Failed to delete the plans!</translation>
    </message>
    <message>
        <source>Failed to enable video wall!</source>
        <translation>Failed to enable the video wall!</translation>
    </message>
    <message>
        <source>Failed to disable video wall!</source>
        <translation>Failed to disable the video wall!</translation>
    </message>
    <message>
        <source>Failed to set window work mode!</source>
        <translation>Failed to set the window&apos;s work mode!</translation>
    </message>
    <message>
        <source>Failed to get current scheme name!</source>
        <translation>Failed to get the current scheme name!</translation>
    </message>
    <message>
        <source>Failed to get scheme name!</source>
        <translation>Failed to get the scheme name!</translation>
    </message>
    <message>
        <source>Failed to load plan!</source>
        <translation>Failed to load the plan!</translation>
    </message>
    <message>
        <source>Failed to save scheme!</source>
        <translation>Failed to save the scheme!</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Are you sure override schemename that is already exist?</source>
        <translation>This scheme name exists already. Overwrite it?</translation>
    </message>
    <message>
        <source>Success to save scheme!</source>
        <translation>Scheme saved!</translation>
    </message>
    <message>
        <source>Failed to load scene!</source>
        <translation>Failed to load the scene!</translation>
    </message>
</context>
<context>
    <name>mCarDetailInfoDlg</name>
    <message>
        <source>carDetail</source>
        <translation>Car Details</translation>
    </message>
</context>
</TS>
