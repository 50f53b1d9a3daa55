/*
 * Carries out the reset: run_reset checks the confirmations, builds the plan, deletes target by
 * target and then writes the deletion log. Failures of single targets become outcomes in the
 * report rather than ending the run. The log target can be probed before the first deletion,
 * because a log that must be kept has to stop the run while everything is still there. What was
 * kept and what remains is read from the disk at the end, so the report shows the real state and
 * not the intended one.
 */
#include "kestravane/reset/reset_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <set>
#include <system_error>
#include <typeinfo>

#include "kestravane/core/files.h"
#include "kestravane/core/random.h"
#include "kestravane/export/export_ledger.h"
#include "kestravane/export/export_paths.h"
#include "kestravane/reset/reset_plan.h"

namespace kestravane::reset {
namespace {

constexpr std::string_view NOTE_UNCONFIRMED =
    "Abgebrochen: Stufe 1 (App-Daten) wurde nicht bestätigt. Es wurde nichts gelöscht.";
constexpr std::string_view DETAIL_UNCONFIRMED = "Nicht bestätigt";
constexpr std::string_view DETAIL_NOT_RUN = "Nicht ausgeführt: Löschprotokoll nicht sicherbar";
// Key of an outcome that has no target in the plan; run_reset adds it when the log cannot be
// secured.
constexpr std::string_view LOG_KEY = "deletion_log_export";
constexpr std::string_view LOG_LABEL = "Export des Löschprotokolls";
constexpr std::string_view NOTE_TR_NOT_SAVED =
    "Das Löschprotokoll konnte nicht gesichert werden (der Export ist fehlgeschlagen, Einzelheiten stehen in den "
    "Ausgängen): es geht mit dem Vault verloren, obwohl die Aufbewahrungspflicht von drei Jahren "
    "(Silme-Yönetmeliği Art. 7/3) besteht. Bitte sichern Sie die Löschnachweise selbst.";
// Begins with a space because it is appended to the sentence that names the written file.
constexpr std::string_view NOTE_TR_DESPITE_STAGE3 =
    " Es wurde TROTZ gesetztem Haken bei Stufe 3 angelegt: die Aufbewahrungspflicht von drei Jahren "
    "(Silme-Yönetmeliği Art. 7/3) geht vor; die Datei liegt im Klartext dort und gehört zu den Nachweisen, die Sie "
    "selbst aufbewahren.";
constexpr std::string_view DETAIL_NO_FILE = "Datei war nach dem Lauf nicht vorhanden";
constexpr std::string_view NOTE_TR_STAGE3_LOST =
    "Stufe 3 bestätigt, aber das Löschprotokoll konnte nicht gesichert werden (kein geöffneter Vault, kein Eintrag "
    "oder kein Zielpfad): es geht mit dem Vault verloren, obwohl die Aufbewahrungspflicht von drei Jahren "
    "(Silme-Yönetmeliği Art. 7/3) besteht.";
constexpr std::string_view NOTE_LOG_LOST =
    "Das Löschprotokoll liegt im Vault und geht mit ihm verloren — es konnte nicht exportiert werden (kein "
    "geöffneter Vault oder kein Zielpfad).";
constexpr std::string_view NOTE_STAGE3 = "Stufe 3 bestätigt: das Löschprotokoll (Art.-17-Nachweis) wird mit dem Vault gelöscht.";
constexpr std::string_view NOTE_EXPORTS_UNTOUCHED =
    "Der Ausgabeordner mit fertigen Exporten (Berichte, Löschzertifikate, PDF/DOCX) wurde NICHT angetastet.";
constexpr std::string_view DETAIL_SYMLINK = "Symlink — nicht gelöscht";
constexpr std::string_view DETAIL_CANNOT_DELETE = "Löschen nicht möglich";
constexpr std::string_view DETAIL_FOREIGN_FILES_KEPT = "Nicht von Kestravane erzeugte Dateien bleiben erhalten.";

// Its text says that nothing was deleted, so it may only be used before the first delete_target
// call.
std::string tr_abort_note(const std::string& why, const std::string& target) {
  return "Abgebrochen: Das Löschprotokoll kann nicht gesichert werden (" + why + "; Ziel: " + target +
         "). Wegen der Aufbewahrungspflicht von drei Jahren (Silme-Yönetmeliği Art. 7/3) wurde nichts gelöscht, alle "
         "Daten sind unverändert da. Bitte einen beschreibbaren Ausgabeordner wählen und den Vorgang wiederholen.";
}

// Does not follow links: a dangling link is still an entry that has to be dealt with.
bool exists_or_link(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool is_link(const fs::path& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec));
}

// Fills ResetOutcome by position, so the order here must follow the order of its fields.
ResetOutcome outcome_for(const ResetTarget& t, std::string_view status, std::string detail = {}) {
  return {t.key, t.label, t.path.string(), t.stage, std::string(status), std::move(detail)};
}

// fs::remove can return false without setting an error, when the file is already gone; the fixed
// text then keeps the detail from being empty.
std::string error_text(const std::error_code& ec) {
  const std::string text = ec ? ec.message() : std::string();
  return text.empty() ? std::string(DETAIL_CANNOT_DELETE) : text;
}

// Removes the folders between `from` and `root` (exclusive) that are empty.
void remove_empty_folders(fs::path from, const fs::path& root) {
  std::error_code ec;
  // Climbs one parent at a time. With root /out and from /out/a/b it removes b, then a if that is
  // now empty, and stops at /out. The is_within test ends the climb if a path is not below root at
  // all.
  while (!from.empty() && from != root && exports::is_within(from, {root})) {
    // The folder is judged without following links, and the final test of ec catches an is_empty
    // that failed. Any doubt ends the climb and leaves the remaining parents alone.
    if (!fs::is_directory(fs::symlink_status(from, ec)) || !fs::is_empty(from, ec) || ec) return;
    if (!fs::remove(from, ec) || ec) return;
    from = from.parent_path();
  }
}

// Stage 2: the product's files in the output folder, the folders that
// became empty through it, and the folder's record of them.
ResetOutcome delete_product_files(const ResetTarget& t) {
  // The resolved root is used for joining the relative names and as the stop for
  // remove_empty_folders, which compares paths literally.
  const fs::path root = exports::real_path(t.path);
  const std::vector<std::string> files = exports::product_files(t.path);
  ResetOutcome o = outcome_for(t, STATUS_MISSING);
  o.path = root.string();
  // The ledger is pruned even when there is nothing to delete.
  if (files.empty()) {
    exports::prune_ledger(t.path);
    return o;
  }
  std::vector<std::string> failures;
  for (const auto& rel : files) {
    const fs::path file = root / fs::path(rel);
    fs::path checked;
    try {
      // Every file is checked on its own against the target's roots. A refusal is recorded and the
      // loop goes on, so one bad entry does not keep the others from being deleted.
      checked = exports::safe_delete_path(file.string(), t.roots);
    } catch (const std::exception& e) {
      failures.push_back(rel + ": " + (is_link(file) ? std::string(DETAIL_SYMLINK) : std::string(e.what())));
      continue;
    }
    std::error_code ec;
    // A file that vanished since the listing also counts as a failure here, because remove returns
    // false for it.
    if (!fs::remove(checked, ec) || ec) {
      failures.push_back(rel + ": " + error_text(ec));
      continue;
    }
    remove_empty_folders(checked.parent_path(), root);
  }
  exports::prune_ledger(t.path);
  if (!failures.empty()) {
    o.status = STATUS_FAILED;
    // Only the first failure is spelled out: three failures give its text followed by " (und 2
    // weitere)".
    o.detail = failures.front();
    if (failures.size() > 1) o.detail += " (und " + std::to_string(failures.size() - 1) + " weitere)";
    return o;
  }
  o.status = STATUS_DELETED;
  std::error_code ec;
  // All listed files are gone at this point, so whatever still fills the folder is not on the
  // product's list.
  if (fs::is_directory(root, ec) && !fs::is_empty(root, ec)) o.detail = DETAIL_FOREIGN_FILES_KEPT;
  return o;
}

ResetOutcome delete_target(const ResetTarget& t) {
  // The order of these tests matters. An absent target is missing even if it was to be kept, and a
  // kept one returns before any deleting code is reached.
  if (!exists_or_link(t.path)) return outcome_for(t, STATUS_MISSING);
  if (!t.keep_reason.empty()) return outcome_for(t, STATUS_SKIPPED, t.keep_reason);
  // Must branch off before the general path below, which would remove the whole output folder with
  // remove_all, foreign files included.
  if (t.key == "exports") return delete_product_files(t);
  fs::path resolved;
  // The check throws when it refuses a path. For a link the report gives the plain reason instead
  // of the exception's text.
  try {
    resolved = exports::safe_delete_path(t.path.string(), t.roots);
  } catch (const std::exception& e) {
    return outcome_for(t, STATUS_FAILED, is_link(t.path) ? std::string(DETAIL_SYMLINK) : std::string(e.what()));
  }
  ResetOutcome o = outcome_for(t, STATUS_DELETED);
  o.path = resolved.string();
  std::error_code ec;
  // Only a real folder is removed recursively. Unlike in delete_product_files, an entry that
  // disappears in the meantime is no failure: only ec decides.
  if (fs::is_directory(fs::symlink_status(resolved, ec)))
    fs::remove_all(resolved, ec);
  else
    fs::remove(resolved, ec);
  if (ec) {
    o.status = STATUS_FAILED;
    o.detail = error_text(ec);
  }
  return o;
}

// Writes {"deletion_log": entries} (indent 2, non-ASCII as itself) at the
// checked path, creating missing folders; 0600 like every file with case
// ids in it. Returns the written path.
fs::path export_deletion_log(const core::Json& entries, const fs::path& path) {
  // Throws on a refused path, a folder that cannot be created or a failed write; run_reset turns
  // that into a failed outcome.
  const fs::path target = exports::safe_export_path(path.string());
  std::error_code ec;
  if (!target.parent_path().empty()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw std::system_error(ec);
  }
  core::JsonDumpOptions layout;
  layout.indent = 2;
  layout.ensure_ascii = false;
  core::Json doc = core::Json::object();
  doc["deletion_log"] = entries;
  core::atomic_write(target, core::json_dumps(doc, layout), core::MODE_SECRET);
  return target;
}

void put_first(std::vector<std::string>& notes, std::string note) { notes.insert(notes.begin(), std::move(note)); }

std::vector<std::string> kept_paths(const std::vector<ResetTarget>& plan) {
  // The set drops duplicate paths and returns them sorted.
  std::set<std::string> kept;
  for (const auto& t : plan)
    if (!t.keep_reason.empty() && exists_or_link(t.path)) kept.insert(t.path.string());
  return {kept.begin(), kept.end()};
}

std::vector<std::string> remaining_paths(const std::vector<std::string>& kept) {
  const fs::path data = config_dir();
  std::error_code ec;
  // A data directory that no longer exists means that nothing remains.
  if (!fs::exists(data, ec)) return {};
  std::set<fs::path> kept_real;
  // Kept paths are resolved like the entries below, so that different spellings of one path still
  // match.
  for (const auto& k : kept) kept_real.insert(exports::real_path(k));
  std::vector<std::string> out;
  fs::directory_iterator it(data, ec);
  // An unreadable folder is reported as an entry of its own. An empty list would make
  // ResetReport::ok() claim that nothing remains.
  if (ec) return {data.string() + ": nicht lesbar (" + ec.message() + ")"};
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    if (!kept_real.count(exports::real_path(it->path()))) out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// Uses the local date and drops the fraction of a second. In a UTC zone, 0 gives
// "Loeschprotokoll_1970-01-01.json".
std::string deletion_log_file_name(double unix_seconds) {
  const std::time_t t = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return "Loeschprotokoll_" + std::string(buf) + ".json";
}

// Tries the target out by creating its missing folders and writing a small probe file beside it,
// then removes both again. The result is empty when that worked, else the reason. The log file
// itself is neither created nor changed.
std::string deletion_log_target_error(const fs::path& export_path) {
  std::vector<fs::path> created;
  fs::path probe;
  // The probe goes first and the folders follow from the deepest up, since fs::remove takes only
  // empty folders. A folder that something else has filled meanwhile therefore stays.
  auto clean_up = [&] {
    std::error_code ec;
    if (!probe.empty()) fs::remove(probe, ec);
    for (auto it = created.rbegin(); it != created.rend(); ++it) fs::remove(*it, ec);
  };
  try {
    const fs::path target = exports::safe_export_path(export_path.string());
    std::error_code ec;
    if (fs::is_directory(target, ec)) return "Zielpfad ist ein Ordner";
    std::vector<fs::path> missing;
    // Collects missing parents from the deepest up. If only /out exists, /out/a/b/log.json gives
    // /out/a/b and then /out/a; the loop below walks this backwards, because mkdir needs the
    // parent first.
    for (fs::path p = target.parent_path(); !p.empty() && !exists_or_link(p); p = p.parent_path()) {
      missing.push_back(p);
      // The root is its own parent, so without this the climb would never end.
      if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      // mkdir also fails when the folder has appeared in the meantime, so created holds only
      // folders made here and clean_up removes no others.
      if (::mkdir(it->c_str(), 0700) != 0) throw std::system_error(errno, std::generic_category());
      created.push_back(*it);
    }
    probe = target.parent_path() /
            (".kq_probe_" + std::to_string(::getpid()) + "_" + core::random().token_hex(4) + ".tmp");
    // O_EXCL makes the open fail if the name is taken, so an existing file is never overwritten.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      const int err = errno;
      probe.clear();  // not ours: never remove a file we did not create
      throw std::system_error(err, std::generic_category());
    }
    const bool written = ::write(fd, "probe", 5) == 5;
    // Saved before close, which may change errno.
    const int write_err = errno;
    ::close(fd);
    if (!written) throw std::system_error(write_err, std::generic_category());
    clean_up();
    return {};
  } catch (const std::system_error& e) {
    clean_up();
    return e.code().message();
  } catch (const std::exception& e) {
    clean_up();
    const std::string message = e.what();
    // An empty string would mean success to the caller, so an exception without text reports its
    // type name.
    return message.empty() ? typeid(e).name() : message;
  }
}

// Has three ways out: unconfirmed, stopped because the log cannot be written, and a full run. The
// first two delete nothing and list every planned target as skipped, so each report still covers
// the whole plan.
ResetReport run_reset(const RunOptions& options) {
  ResetReport report;
  const bool app = options.confirm_app_data;
  report.stages[std::string(STAGE_APP)] = app;
  // The later stages count only together with stage 1.
  report.stages[std::string(STAGE_EXPORTS)] = app && options.confirm_exports;
  report.stages[std::string(STAGE_RECORDS)] = app && options.confirm_records;
  report.notes = static_notes();
  // Takes the raw confirmation and not the stage flag, so the output folder also shows up as
  // skipped when stage 1 was not confirmed.
  const PlanOptions plan_options{options.output_dir, options.vault_file, options.confirm_exports};

  if (!app) {
    put_first(report.notes, std::string(NOTE_UNCONFIRMED));
    for (const auto& t : plan_reset(plan_options))
      report.outcomes.push_back(outcome_for(t, STATUS_SKIPPED, std::string(DETAIL_UNCONFIRMED)));
    return report;
  }

  const bool tr = options.country == "TR";
  const bool has_entries =
      options.deletion_log_entries && options.deletion_log_entries->is_array() && !options.deletion_log_entries->empty();
  const bool has_path = options.deletion_log_export_path && !options.deletion_log_export_path->empty();
  const std::string log_path = has_path ? options.deletion_log_export_path->string() : std::string();

  // Deletion records that must be kept for three years: a log that cannot
  // be written stops the reset before anything is deleted.
  if (tr && options.keep_deletion_log && options.confirm_records && has_entries && has_path) {
    // A result supplied by the caller replaces the probe; a value that is set but empty means the
    // target was found writable.
    const std::string why = options.log_target_error ? *options.log_target_error
                                                     : deletion_log_target_error(*options.deletion_log_export_path);
    if (!why.empty()) {
      // No stage has run, so all flags go back to false and ok() cannot be true.
      for (auto& [_, ran] : report.stages) ran = false;
      put_first(report.notes, tr_abort_note(why, log_path));
      report.outcomes.push_back({std::string(LOG_KEY), std::string(LOG_LABEL), log_path, std::string(STAGE_RECORDS),
                                 std::string(STATUS_FAILED), why});
      for (const auto& t : plan_reset(plan_options))
        report.outcomes.push_back(outcome_for(t, STATUS_SKIPPED, std::string(DETAIL_NOT_RUN)));
      return report;
    }
  }

  // Built after the probe has been cleaned up. The same list serves kept_paths below, which needs
  // the rows as they were before the deletion.
  const std::vector<ResetTarget> plan = plan_reset(plan_options);
  for (const auto& t : plan) report.outcomes.push_back(delete_target(t));

  // The log is written unless stage 3 is confirmed and keep_deletion_log is off. It comes after
  // the deletions, so the sweep cannot take the new file away again; the entries come from the
  // options, because the vault is already gone.
  if (!options.confirm_records || options.keep_deletion_log) {
    if (has_entries && has_path) {
      try {
        const fs::path dest = export_deletion_log(*options.deletion_log_entries, *options.deletion_log_export_path);
        // The log counts as saved only if the file is really there after the write.
        if (exists_or_link(dest)) {
          report.deletion_log_export = dest.string();
          if (tr)
            put_first(report.notes, "Das Löschprotokoll wurde nach " + dest.string() + " gesichert." +
                                        (options.confirm_records ? std::string(NOTE_TR_DESPITE_STAGE3) : std::string()));
          else
            put_first(report.notes, "Das Löschprotokoll (Art.-17-Nachweis) wurde nach " + dest.string() + " gesichert.");
        } else {
          report.outcomes.push_back({std::string(LOG_KEY), std::string(LOG_LABEL), dest.string(),
                                     std::string(STAGE_RECORDS), std::string(STATUS_FAILED),
                                     std::string(DETAIL_NO_FILE)});
          if (tr) put_first(report.notes, std::string(NOTE_TR_NOT_SAVED));
        }
      } catch (const std::exception& e) {
        report.outcomes.push_back({std::string(LOG_KEY), std::string(LOG_LABEL), log_path, std::string(STAGE_RECORDS),
                                   std::string(STATUS_FAILED), e.what()});
        if (tr) put_first(report.notes, std::string(NOTE_TR_NOT_SAVED));
      }
    } else if (tr && options.confirm_records) {
      put_first(report.notes, std::string(NOTE_TR_STAGE3_LOST));
    } else {
      put_first(report.notes, std::string(NOTE_LOG_LOST));
    }
  }
  // put_first places each note ahead of earlier ones, so the note added last is read first; the
  // remark on untouched exports goes to the end instead.
  if (options.confirm_records && !options.keep_deletion_log) put_first(report.notes, std::string(NOTE_STAGE3));
  if (!options.confirm_exports) report.notes.push_back(std::string(NOTE_EXPORTS_UNTOUCHED));

  report.kept = kept_paths(plan);
  // Needs report.kept filled first, else the entries kept on purpose would count as remaining and
  // ok() would be false.
  report.remaining = remaining_paths(report.kept);
  return report;
}

}  // namespace kestravane::reset
