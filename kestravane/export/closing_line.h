// The closing-formula test the renderers use to leave room for a
// handwritten signature after "Mit freundlichen Grüßen" and its kin.
//
// The test itself belongs to the letter post-processing, which sits above
// this area; it installs its test here at start-up. Until then no line
// counts as a closing line (the documents are then set without the extra
// room).
//
// Thread-safety: install at start-up; is_closing_line may be called from
// any thread.
#pragma once

#include <functional>
#include <string_view>

namespace kestravane::exports {

using ClosingLineTest = std::function<bool(std::string_view line, std::string_view lang)>;

void install_closing_line_test(ClosingLineTest test);
bool is_closing_line(std::string_view line, std::string_view lang = "de");

}  // namespace kestravane::exports
