#pragma once
// Whole-file replacement that a crash cannot tear: the one way the engine and the template write a
// file they must not lose (the preferences store, the save store).

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Replaces the file at `path` with `data`: the bytes go into a new temporary file in the same
/// folder (a name unique per process and call), which is flushed to disk (fsync) and renamed over
/// `path`; the folder entry is then flushed too. A crash leaves the old or the new file, never a
/// mix. A leftover file or link of the temporary name (from a killed process that had the same id)
/// is removed first, never followed. When `keepOldAs` is not empty and `path` exists, the old file
/// is renamed to `keepOldAs` just before the replacement. The folder must exist. On failure returns
/// false with `error` set to what failed and why (e.g. "cannot create the temporary file: No such
/// file or directory"); the old file is untouched and no temporary file is left. Safe to call from
/// several threads for different paths.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error,
                         const std::string& keepOldAs = {});

/// Runs after every successful WriteFileAtomically, with the path, on the writing thread. The
/// browser build's files live in memory and reach the browser's storage only when copied there:
/// its platform sets this to schedule that copy. Set it once at start-up, before any write; an
/// empty function (the default) does nothing.
void SetAfterAtomicWriteHook(std::function<void(const std::string& path)> hook);

}  // namespace engine
