#pragma once
// The window class lock that lets one program at a time hold a window class: an
// exclusive lock on a file named after the class. The kit's and its tests' only.

#include <string>

// False when another program holds the class.
bool acquireWindowClassLock(const std::string& className);
void releaseWindowClassLock();
// The lock file's path for a class.
std::string windowClassLockPath(const std::string& className);
