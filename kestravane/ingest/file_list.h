// The list of files that one ingest reads, from the files and folders the
// user chose: a leading "~" is the home folder; a folder gives every
// regular file below it whose extension the document reader supports
// (".DS_Store" and other kinds are passed over silently), in ascending path
// order compared folder by folder; anything else (a file, a path that does
// not exist) is taken as it is, so the reader reports it.
//
// Symbolic links to folders are not followed, so a walk cannot leave the
// chosen folder or run in circles; a symbolic link to a file is read.
//
// Thread-safety: reentrant.
#pragma once

#include <string>
#include <vector>

namespace kestravane::ingest {

std::vector<std::string> expand_paths(const std::vector<std::string>& paths);

}  // namespace kestravane::ingest
