#include "keyconfig/KeyConfigReports.h"

#include "kit/KitLog.h"

void startKeyConfigReports() {
    setReportName(keyConfigProgramName);
    setLogFileEnabled(0);
}
