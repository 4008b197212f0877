#pragma once
// The names of the temporary files through which the kit writes files safely (writeFileAtomically,
// copyToNewFile), and the clearing away of those that a cut write (a kill, a power cut) left:
// "<the file's own name>" followed by the marker and six letters or digits.

#include <functional>
#include <string>

// The temporary name for a new file that is to become `target`, as mkstemp takes it.
std::string temporaryNameTemplate(const std::string& target);
// The name of the file that a temporary file named `name` was written for; empty when `name` is
// no temporary name of the kit's.
std::string temporaryFileOwner(const std::string& name);
// Removes, in `folder`, the temporary files whose owner's name `wanted` accepts; folders stay.
void removeLeftoverFiles(const std::string& folder,
                         const std::function<bool(const std::string& owner)>& wanted);
// Removes the temporary files that cut writes of the file `path` left beside it. For a file reached
// through links, `path` is the end of its links (linkChainEnd), where its writes are made;
// nothing for an empty one.
void removeLeftoverFilesBeside(const std::string& path);
