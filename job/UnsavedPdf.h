// What the user is told when a finished PDF could not take its name, and
// the engine's descriptors of our files, closed when the session ends under
// a running engine.
#pragma once

#include <string>
#include <vector>

// "The PDF was created, but it could not be saved as ..." with the reason
// and the place where the finished PDF is kept.
std::string DescribeUnsavedPdf(const std::string& target, const std::string& reason,
                               const std::string& keptPath);

// Closes the C runtime descriptors (shared with the engine) that have one of
// `paths` open, so that the files can be deleted while the engine is still
// on the stack. Returns how many it closed.
int CloseEngineDescriptorsOf(const std::vector<std::string>& paths);

// Closes the C runtime descriptors of files in `folder` (the engine's own
// scratch files in the temporary folder) and deletes those files. Returns
// how many it deleted.
int DeleteEngineFilesIn(const std::string& folder);
