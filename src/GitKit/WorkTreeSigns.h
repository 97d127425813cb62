#pragma once
// Whether git could find a work tree from a directory at all, told from the file system alone: git looks
// for a repository in the directory and each of its parents, and finds one only where a `.git` entry (a
// work tree's folder or link file) or a repository's own folder lies. Where none does, starting git would
// only print that the directory is outside every work tree. Runners here pass git no GIT_DIR, so the file
// system is all discovery sees.

#include <filesystem>

namespace ravlen::WorkTreeSigns {

// False only when neither `directory` nor any folder above it holds anything git could take for a
// repository; true when one does, or when a folder could not be looked into.
bool mayLieInWorkTree(const std::filesystem::path& directory);

} // namespace ravlen::WorkTreeSigns
