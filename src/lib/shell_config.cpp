/*
 * Builds the page's content security policy, computes the script hashes that policy lists, and
 * picks the About box icon. inline_script_hashes() scans the HTML by hand: it finds a script
 * element, leaves it out if has_src_attribute() sees a src, and otherwise hashes its body. The
 * result goes into content_security_policy() as it is. Browsers hash the same bytes themselves, so
 * changing a script after this step, even its whitespace, gets it refused.
 */
#include "src/lib/shell_config.h"

#include <cctype>

#include "kestravane/core/crypto.h"
#include "kestravane/core/data_files.h"

namespace kestravane::desktop {
namespace {

// tolower() is undefined for negative values, so bytes above 127 must pass through unsigned char
// first.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::size_t find_ignoring_case(std::string_view text, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < needle.size() && same; ++j) same = lower(text[i + j]) == lower(needle[j]);
    if (same) return i;
  }
  return std::string_view::npos;
}

// True when the start tag's attributes (the text between "<script" and ">")
// name a src attribute.
bool has_src_attribute(std::string_view attributes) {
  std::size_t i = 0;
  while (i < attributes.size()) {
    while (i < attributes.size() && (std::isspace(static_cast<unsigned char>(attributes[i])) || attributes[i] == '/')) ++i;
    // One round reads one attribute and skips its value, so data-src="a" and type="src" do not
    // count as src.
    std::size_t name_start = i;
    while (i < attributes.size() && !std::isspace(static_cast<unsigned char>(attributes[i])) && attributes[i] != '=' &&
           attributes[i] != '/')
      ++i;
    std::string name;
    for (char c : attributes.substr(name_start, i - name_start)) name += lower(c);
    if (name == "src") return true;
    while (i < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[i]))) ++i;
    if (i < attributes.size() && attributes[i] == '=') {
      ++i;
      while (i < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[i]))) ++i;
      if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) {
        char quote = attributes[i++];
        while (i < attributes.size() && attributes[i] != quote) ++i;
        // Steps over the closing quote. For an unclosed value this leaves i one past the end,
        // which the loop condition catches.
        ++i;
      } else {
        while (i < attributes.size() && !std::isspace(static_cast<unsigned char>(attributes[i]))) ++i;
      }
    }
    if (i == name_start) ++i;
  }
  return false;
}

}  // namespace

std::filesystem::path about_icon_file(int scale) {
  const bool large = scale >= 2;
  return core::shipped_path(large ? "icons/128x128@2x.png" : "icons/128x128.png",
                            large ? "src/icons/128x128@2x.png" : "src/icons/128x128.png");
}

std::string content_security_policy(const std::vector<std::string>& inline_script_hashes) {
  // The single quotes belong to the policy syntax; a hash abc= is appended as 'sha256-abc='.
  std::string script_src = "'self' 'wasm-unsafe-eval'";
  for (const auto& hash : inline_script_hashes) script_src += " 'sha256-" + hash + "'";
  return "default-src 'self'; "
         "connect-src 'self' http://127.0.0.1:* ws://127.0.0.1:*; "
         "style-src 'self' 'unsafe-inline'; "
         "script-src " +
         script_src +
         "; "
         "img-src 'self' data:";
}

std::vector<std::string> inline_script_hashes(std::string_view html) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while ((pos = find_ignoring_case(html, "<script", pos)) != std::string_view::npos) {
    std::size_t after_name = pos + 7;
    if (after_name < html.size() && !std::isspace(static_cast<unsigned char>(html[after_name])) &&
        html[after_name] != '>' && html[after_name] != '/') {
      pos = after_name;  // <scripts...> or the like
      continue;
    }
    // The start tag ends at the first ">" outside a quoted attribute value.
    std::size_t i = after_name;
    char quote = 0;
    for (; i < html.size(); ++i) {
      if (quote) {
        if (html[i] == quote) quote = 0;
      } else if (html[i] == '"' || html[i] == '\'') {
        quote = html[i];
      } else if (html[i] == '>') {
        break;
      }
    }
    // A start tag that never closes ends the scan, and the hashes found so far are returned.
    if (i >= html.size()) break;
    std::string_view attributes = html.substr(after_name, i - after_name);
    std::size_t body_start = i + 1;
    std::size_t body_end = find_ignoring_case(html, "</script", body_start);
    if (body_end == std::string_view::npos) break;
    if (!has_src_attribute(attributes)) {
      out.push_back(core::b64encode(core::sha256(html.substr(body_start, body_end - body_start))));
    }
    // 8 is the length of "</script", as 7 above is that of "<script".
    pos = body_end + 8;
  }
  return out;
}

}  // namespace kestravane::desktop
