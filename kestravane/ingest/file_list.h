// The list of files that one ingest reads, from the files and folders the
// user chose: a leading "~" is the home folder; a folder gives every
// regular file below it whose extension the document reader supports
// (".DS_Store" and other kinds are passed over silently), in ascending path
// order compared folder by folder; anything else (a file, a path that does
// not exist) is taken as it is, so the reader reports it.
//
// Symbolic links inside a chosen folder are followed only where they stay
// in it: a link to a file of the folder is read under its own name; a link
// whose target lies outside the folder (a file or a folder: "passwd.txt ->
// /etc/passwd") or that leads nowhere is not read and is listed in
// `skipped` with the reason, so the user learns why. Links to folders are
// never walked into (a folder inside is walked anyway, and a walk cannot
// run in circles). A file or link that the user names directly is the
// user's own choice and is taken as it is.
//
// Thread-safety: reentrant.
#pragma once

#include <string>
#include <vector>

namespace kestravane::ingest {

struct FileList {
  std::vector<std::string> files;
  // One entry per path passed over: the path, ": " and the reason.
  std::vector<std::string> skipped;
};

FileList list_files(const std::vector<std::string>& paths);

// The files of list_files.
std::vector<std::string> expand_paths(const std::vector<std::string>& paths);

// The reasons of `skipped`.
inline constexpr const char* SKIP_LINK_OUTSIDE =
    "Verknuepfung zeigt ausserhalb des gewaehlten Ordners und wurde nicht gelesen.";
inline constexpr const char* SKIP_FOLDER_LINK_OUTSIDE =
    "Ordner-Verknuepfung zeigt ausserhalb des gewaehlten Ordners; ihr Inhalt wurde nicht gelesen.";
inline constexpr const char* SKIP_LINK_BROKEN = "Verknuepfung ohne gueltiges Ziel wurde nicht gelesen.";

}  // namespace kestravane::ingest
