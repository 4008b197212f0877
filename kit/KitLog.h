#pragma once
// The kit's own log file "Log.txt" in the working directory, written only while
// the log is on (setLogFileEnabled before initKit).

int setLogFileEnabled(int enabled);
// Appends text as it stands (the caller supplies line ends).
void kitLog(const char* text);
