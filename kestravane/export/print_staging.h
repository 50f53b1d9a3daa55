// Printing: the document is rendered as a PDF into a private staging
// folder ("kestravane-print-" plus a random suffix in the temporary folder,
// mode 0700) and handed to the desktop's viewer, from which the user prints.
//
// The staged PDF holds real data, so it does not stay: each staging folder
// is removed once the hand-over time (PRINT_HANDOVER_SECONDS) has passed,
// at the latest when the next backend starts (folders whose owning backend
// is gone), and with the deletion of the case it belongs to. Each folder
// holds an owner file with the backend's process id.
//
// Thread-safety: PrintStaging guards its state with a mutex; its worker
// thread removes expired folders and is stopped by the destructor.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kestravane/export/render/pdf_renderer.h"

namespace kestravane::exports {

inline constexpr std::string_view PRINT_DIR_PREFIX = "kestravane-print-";
inline constexpr double PRINT_HANDOVER_SECONDS = 600;

// The file stem of a printout: letters, digits, blanks, "-" and "_" of the
// title (else the case id), trimmed; "dokument" when nothing is left.
std::string print_stem(std::string_view title, std::string_view case_id);

class PrintStaging {
 public:
  // `temp_root`: where staging folders are made (the system's temporary folder by default).
  explicit PrintStaging(std::filesystem::path temp_root = {}, bool background = true);
  ~PrintStaging();
  PrintStaging(const PrintStaging&) = delete;
  PrintStaging& operator=(const PrintStaging&) = delete;

  // Renders, stages and opens the document; returns the PDF's path. The
  // staging folder belongs to `owner_case` (by default the options' case id).
  std::filesystem::path print_document(std::string_view text, const PdfOptions& options,
                                       std::optional<std::string> owner_case = std::nullopt);

  // Removes the staging folders whose hand-over time has passed by `now`
  // (monotonic seconds); returns how many were removed.
  int sweep(double now);
  // Removes the staging folders of one case; returns how many.
  int discard_case(std::string_view case_id);
  // Removes staging folders left by backends that no longer run.
  int sweep_orphans();
  std::size_t pending() const;

 private:
  struct Staged {
    std::filesystem::path dir;
    std::string case_id;
    double expires = 0;
  };
  void remove_folder(const std::filesystem::path& dir);
  void worker();

  std::filesystem::path temp_root_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Staged> staged_;
  bool stop_ = false;
  bool background_ = true;
  std::thread thread_;
};

}  // namespace kestravane::exports
