#include "kestravane/profiles/group_tables.h"

#include <mutex>

#include "kestravane/core/errors.h"

namespace kestravane::profiles {

namespace {

std::mutex& tables_mutex() {
  static std::mutex mu;
  return mu;
}

std::shared_ptr<const GroupTables>& tables_slot() {
  static std::shared_ptr<const GroupTables> slot;
  return slot;
}

}  // namespace

void install_group_tables(GroupTables tables) {
  auto fresh = std::make_shared<const GroupTables>(std::move(tables));
  std::lock_guard lock(tables_mutex());
  tables_slot() = std::move(fresh);
}

std::shared_ptr<const GroupTables> group_tables() {
  std::lock_guard lock(tables_mutex());
  if (!tables_slot())
    throw core::InternalError("profile group tables used before the engine installed them");
  return tables_slot();
}

bool group_tables_installed() {
  std::lock_guard lock(tables_mutex());
  return static_cast<bool>(tables_slot());
}

}  // namespace kestravane::profiles
