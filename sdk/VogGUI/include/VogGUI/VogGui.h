#pragma once

#include "VogGUI/VogDialog.h"
#include "VogGUI/VogFile.h"
#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogMessageNotify.h"
#include "VogGUI/VogSingleton.h"
