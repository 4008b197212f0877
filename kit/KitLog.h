#pragma once
// The kit's own log file "Log.txt" in the working directory, written only while
// the log is on (setLogFileEnabled before initKit), and the lines it says to the user.

int setLogFileEnabled(int enabled);
// Appends text as it stands (the caller supplies line ends).
void kitLog(const char* text);
// The program's name, which begins every line said to the user ("<name>: ..."): the kit
// serves more than one program. Without one, the lines stand as they are.
void setReportName(const char* name);
// Writes each line of the text to standard error after the program's name (the caller supplies
// line ends).
void reportOnStandardError(const char* text);
// For what the user must learn of, such as an asset that did not load: writes each line of the
// text after the program's name to standard error, and to the log file while the log is on.
void kitReport(const char* text);
