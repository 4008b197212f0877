#pragma once
// Wildcards and path splitting on the names of archive entries, where a
// Shift-JIS lead byte takes the byte after it into the same character.

#include <cstddef>
#include <cstdint>
#include <string>

// 0 when `name` matches `pattern` ('*' any run, '?' one byte; the first
// occurrence of the character after a '*' is taken, without backtracking); else -1.
int matchWildcard(const char* pattern, const char* name);
// Splits at the last '/', '\\' or ':' into the folder before it and the name after
// it (no separator: all name, empty folder); either output may be null.
void splitPath(std::string* name, std::string* folder, const char* path);
// Copies the character that starts `text` into `out`, an ASCII letter upper-cased; a lead
// byte and the byte after it, unless that ends the text, are copied as they are. Answers the
// character's length, 1 or 2 bytes. `out` may be `text`.
size_t copyCharacterUpperCased(const uint8_t* text, uint8_t* out);
