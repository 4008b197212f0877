#pragma once
// The kit's own log file "Log.txt" in the working directory, written only while
// the log is on (setLogFileEnabled before initKit).

int setLogFileEnabled(int enabled);
// Appends text as it stands (the caller supplies line ends).
void kitLog(const char* text);
// For what the user must learn of, such as an asset that did not load: writes the text to
// standard error, and to the log file while the log is on.
void kitReport(const char* text);
