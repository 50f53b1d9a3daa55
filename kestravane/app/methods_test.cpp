// Methods that exist only for the integration tests of the bridge (added
// when KESTRAVANE_TEST_METHODS=1): a request that blocks until released,
// and requests that fail in each way the envelope distinguishes.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "kestravane/app/envelope.h"
#include "kestravane/app/facade.h"
#include "kestravane/core/errors.h"

namespace kestravane::app {
namespace {

std::mutex g_block_mu;
std::condition_variable g_block_cv;
std::uint64_t g_release_generation = 0;

// Blocks until test_release is called or `seconds` have passed.
Json test_block(KestraVaneAPI&, const Args& args) {
  const double seconds = args.number("seconds");
  std::unique_lock<std::mutex> lock(g_block_mu);
  const std::uint64_t start = g_release_generation;
  bool released = g_block_cv.wait_for(lock, std::chrono::duration<double>(seconds),
                                       [&] { return g_release_generation != start; });
  Json data = Json::object();
  data["released"] = released;
  return ok(data);
}

Json test_release(KestraVaneAPI&, const Args&) {
  {
    std::lock_guard<std::mutex> lock(g_block_mu);
    ++g_release_generation;
  }
  g_block_cv.notify_all();
  return ok();
}

// Fails with the kind of error named by `kind`; `message` is the error's text.
Json test_raise(KestraVaneAPI&, const Args& args) {
  const std::string kind = args.text("kind");
  const std::string message = args.text("message");
  if (kind == "user") throw core::UserError(message);
  if (kind == "external") throw core::ServiceError(message);
  if (kind == "disk_full")
    throw std::filesystem::filesystem_error(message, std::error_code(ENOSPC, std::generic_category()));
  if (kind == "key") {
    std::map<std::string, int> empty;
    return ok(empty.at(message));  // std::out_of_range: a missing key
  }
  if (kind == "general") throw std::runtime_error(message);
  throw core::InternalError(message);
}

}  // namespace

void register_test_methods(MethodRegistry& registry) {
  registry.add({"test_block", {{"seconds", 10}}, &test_block});
  registry.add({"test_release", {}, &test_release});
  registry.add({"test_raise", {"kind", {"message", ""}}, &test_raise});
}

}  // namespace kestravane::app
