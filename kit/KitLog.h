#pragma once
// The kit's own log file "Log.txt" in the working directory, written only while
// the log is on (setLogFileEnabled before initKit), and the lines it says to the user.

#include <string>

int setLogFileEnabled(int enabled);
// Appends text as it stands (the caller supplies line ends).
void kitLog(const char* text);
// The program's name, which begins every line said to the user ("<name>: ..."): the kit
// serves more than one program, so the texts themselves never name it. Without one, the lines
// stand as they are.
void setReportName(const char* name);
// The one way a line is said to the user, such as an asset that did not load: writes each line
// of the text after the program's name to standard error, and to the log file while the log is
// on (the caller supplies line ends).
void kitReport(const char* text);
// kitReport of one line, which needs no line end.
void kitReportLine(const std::string& line);
