#pragma once
// How the tool speaks to the user on standard error.

// The name that begins every line the tool says.
inline constexpr const char* keyConfigProgramName = "TessavinKeyconfig";

// Every line the tool says from now on goes through the kit's one way of saying a line, after the
// tool's name. The tool has no debug mode: none of its lines goes to the kit's log file.
void startKeyConfigReports();
