/*
 * Keeps one replaceable closing-line test behind a mutex and answers false while none is
 * installed.
 */
#include "kestravane/export/closing_line.h"

#include <memory>
#include <mutex>

namespace kestravane::exports {
namespace {

std::mutex mu;
std::shared_ptr<const ClosingLineTest> installed;

}  // namespace

void install_closing_line_test(ClosingLineTest test) {
  // An empty function uninstalls the current test.
  std::lock_guard<std::mutex> guard(mu);
  installed = test ? std::make_shared<const ClosingLineTest>(std::move(test)) : nullptr;
}

bool is_closing_line(std::string_view line, std::string_view lang) {
  std::shared_ptr<const ClosingLineTest> test;
  {
    // The copied pointer keeps the test alive if it is replaced meanwhile, and the test runs
    // without the lock held.
    std::lock_guard<std::mutex> guard(mu);
    test = installed;
  }
  return test && (*test)(line, lang);
}

}  // namespace kestravane::exports
