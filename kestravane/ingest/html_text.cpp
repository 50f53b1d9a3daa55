#include "kestravane/ingest/html_text.h"

#include <gumbo.h>

#include <memory>

#include "kestravane/core/unicode.h"

namespace kestravane::ingest {
namespace {

struct GumboDeleter {
  void operator()(GumboOutput* out) const { gumbo_destroy_output(&kGumboDefaultOptions, out); }
};
using GumboDoc = std::unique_ptr<GumboOutput, GumboDeleter>;

GumboDoc parse_html(std::string_view html) {
  return GumboDoc(gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()));
}

void collect_text(const GumboNode* node, std::string& out) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
      node->type == GUMBO_NODE_CDATA) {
    out += node->v.text.text;
    return;
  }
  if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT &&
      node->type != GUMBO_NODE_TEMPLATE) {
    return;
  }
  const GumboVector& children =
      node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    collect_text(static_cast<const GumboNode*>(children.data[i]), out);
  }
}

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

bool is_block(std::string_view tag) {
  return one_of(tag, {"p", "br", "h1", "h2", "h3", "h4", "h5", "h6", "hr", "li", "ol", "tr", "ul", "div",
                      "table", "blockquote"});
}

bool is_hidden(std::string_view tag) { return one_of(tag, {"head", "style", "title", "script"}); }

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Finds `needle` case-insensitively (ASCII) from `pos`.
std::size_t find_ci(std::string_view hay, std::string_view needle, std::size_t pos) {
  for (std::size_t i = pos; i + needle.size() <= hay.size(); ++i) {
    bool ok = true;
    for (std::size_t j = 0; j < needle.size() && ok; ++j) {
      char c = hay[i + j];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      ok = c == needle[j];
    }
    if (ok) return i;
  }
  return std::string_view::npos;
}

// The events of an HTML text, in order: start tags, end tags and text, as
// a streaming tokenizer sees them. Nothing is nested or repaired, so the
// work is linear in the input whatever the markup does.
class HtmlEvents {
 public:
  explicit HtmlEvents(std::string& out) : out_(out) {}

  void run(std::string_view html) {
    std::size_t i = 0;
    while (i < html.size()) {
      const std::size_t lt = html.find('<', i);
      if (lt == std::string_view::npos) {
        data(html.substr(i));
        break;
      }
      data(html.substr(i, lt - i));
      i = tag(html, lt);
    }
  }

 private:
  // Handles the markup at `lt`; returns where the text goes on.
  std::size_t tag(std::string_view html, std::size_t lt) {
    const std::string_view rest = html.substr(lt);
    if (rest.starts_with("<!--")) {
      const std::size_t end = html.find("-->", lt + 4);
      return end == std::string_view::npos ? html.size() : end + 3;
    }
    if (rest.starts_with("<!") || rest.starts_with("<?")) {
      const std::size_t end = html.find('>', lt);
      return end == std::string_view::npos ? html.size() : end + 1;
    }
    const bool closing = rest.starts_with("</");
    const std::size_t name_at = lt + (closing ? 2 : 1);
    if (name_at >= html.size() || !is_alpha(html[name_at])) {
      if (closing) {  // "</>" or "</ x>": a bogus comment
        const std::size_t end = html.find('>', lt);
        return end == std::string_view::npos ? html.size() : end + 1;
      }
      data("<");
      return lt + 1;
    }
    std::size_t j = name_at;
    while (j < html.size() && html[j] != '>' && html[j] != '/' && html[j] != ' ' && html[j] != '\t' &&
           html[j] != '\n' && html[j] != '\r' && html[j] != '\f') {
      ++j;
    }
    const std::string name = lower_ascii(html.substr(name_at, j - name_at));
    // Attributes up to the closing '>', quotes respected.
    char quote = 0;
    std::size_t k = j;
    for (; k < html.size(); ++k) {
      const char c = html[k];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (k >= html.size()) {  // an unfinished tag is text
      data(html.substr(lt));
      return html.size();
    }
    if (closing) {
      end_tag(name);
      return k + 1;
    }
    start_tag(name);
    if (k > j && html[k - 1] == '/') {
      end_tag(name);
      return k + 1;
    }
    if (name == "script" || name == "style") {
      // Raw text up to the element's end tag.
      const std::size_t end = find_ci(html, "</" + name, k + 1);
      const std::size_t stop = end == std::string_view::npos ? html.size() : end;
      data(html.substr(k + 1, stop - k - 1));
      return stop;
    }
    return k + 1;
  }

  void start_tag(const std::string& name) {
    if (is_hidden(name)) {
      ++hidden_;
      return;
    }
    if (hidden_ > 0) return;
    if (is_block(name)) out_ += '\n';
    if (name == "td" || name == "th") out_ += ' ';
  }

  void end_tag(const std::string& name) {
    if (is_hidden(name)) {
      if (hidden_ > 0) --hidden_;
      return;
    }
    if (hidden_ == 0 && is_block(name)) out_ += '\n';
  }

  void data(std::string_view text) {
    if (hidden_ == 0) out_ += text;
  }

  std::string& out_;
  int hidden_ = 0;
};

std::string tidy_lines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
    std::string collapsed;
    collapsed.reserve(line.size());
    bool in_run = false;
    for (char c : line) {
      if (c == ' ' || c == '\t') {
        if (!in_run) collapsed += ' ';
        in_run = true;
      } else {
        collapsed += c;
        in_run = false;
      }
    }
    out += core::strip(collapsed);
    if (nl == std::string::npos) break;
    out += '\n';
    pos = nl + 1;
  }
  // Runs of three or more line feeds become two.
  std::string squeezed;
  squeezed.reserve(out.size());
  std::size_t run = 0;
  for (char c : out) {
    run = c == '\n' ? run + 1 : 0;
    if (run <= 2) squeezed += c;
  }
  return core::strip(squeezed);
}

}  // namespace

std::string decode_html_references(std::string_view text) {
  if (text.find('&') == std::string_view::npos) return std::string(text);
  // The text goes into an element whose content the parser reads as text
  // with references (RCDATA); '<' is escaped so that nothing in it can end
  // the element. A leading character protects a leading line break, which
  // the parser would drop.
  std::string doc = "<textarea>x";
  doc.reserve(text.size() + 32);
  for (char c : text) {
    if (c == '<') {
      doc += "&lt;";
    } else if (c == '\r') {
      doc += "&#13;";
    } else {
      doc += c;
    }
  }
  GumboDoc parsed = parse_html(doc);
  std::string out;
  collect_text(parsed->root, out);
  if (!out.empty() && out.front() == 'x') out.erase(0, 1);
  return out;
}

std::string html_to_text(std::string_view html) {
  std::string raw;
  HtmlEvents(raw).run(html);
  // References are decoded in the text and then once more, so a reference
  // whose own ampersand was written as a reference comes out plain.
  std::string text = decode_html_references(decode_html_references(raw));
  text = core::replace_all(text, "\xC2\xA0", " ");
  return tidy_lines(text);
}

}  // namespace kestravane::ingest
