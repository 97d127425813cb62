#pragma once
// The file steps the stores share: creating the data folder, swapping a whole file in through a
// named temporary file, and clearing away such files that a write cut short left behind.

#include "Support/Files.h"
#include "Support/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::storefiles {

// Creates the folder and every missing parent with mode 0700; an existing folder is left as it is.
Status<files::FileError> createFolders(const std::filesystem::path& folder);

struct ReplaceFailure {
    enum class Stage { write, replace };
    Stage stage = Stage::write;
    files::FileError error;
    bool operator==(const ReplaceFailure&) const = default;
};

// Writes `bytes` to `temporaryName` in the target's folder (mode 0600, flushed to disk), then renames
// it over `target`. The flush comes first so that a crash or power loss after the rename can never
// leave an empty or partial store file. On any failure the temporary file is removed, the target
// keeps its old content and the error names the target.
Status<ReplaceFailure> replaceThroughTemporary(const std::filesystem::path& target,
                                               const std::string& temporaryName, std::string_view bytes);

// A new name for a store's temporary file, "." + stem + "." + a random upper-case UUID + ".tmp", hidden
// and unique, so two writes never share one.
std::string temporaryName(std::string_view stem);
// Whether `name` is exactly what temporaryName(stem) gives for some UUID.
bool isTemporaryName(std::string_view name, std::string_view stem);
// Removes the regular files directly in `folder` that are the temporary files of one of `stems`: left
// behind by a write that was killed before its rename. Anything else, symbolic links and folders
// included, stays; a folder that cannot be read is left alone.
void removeTemporaryFiles(const std::filesystem::path& folder, const std::vector<std::string>& stems);

// Writes every byte, resuming after interruptions and short writes.
bool writeAll(int fd, std::string_view bytes);

// errno with the operation and the path, e.g. "open /x/y: Permission denied".
files::FileError fileError(int code, std::string_view operation, const std::filesystem::path& path);

} // namespace ravlen::storefiles
