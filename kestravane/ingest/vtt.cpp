/*
 * Reads WebVTT text into cues and joins cues into a readable transcript. parse_vtt unifies the
 * line breaks, checks the header, cuts the text into blocks at blank lines and hands the payload
 * of each timed block to add_cues, which splits it by speaker. Each piece passes through clean(),
 * which drops tags and tidies whitespace. vtt_transcript then works on the finished cues alone.
 * The patterns are compiled once, on first use, and shared by later calls.
 */
#include "kestravane/ingest/vtt.h"

#include "kestravane/core/regex.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/ingest/html_text.h"
#include "kestravane/ingest/ingest_error.h"

namespace kestravane::ingest {
namespace {

using core::Regex;

// Hours are optional and the fraction may follow a dot or a comma, so 00:01.000 and 1:02:03,500
// both match. Nothing is required after the end time, which leaves room for cue settings.
const std::shared_ptr<const Regex>& timing_re() {
  static const auto re = Regex::compile(std::string_view(
      R"(\s*((?:\d+:)?\d{1,2}:\d{2}[.,]\d{3})\s*-->\s*((?:\d+:)?\d{1,2}:\d{2}[.,]\d{3}))"));
  return re;
}

// Classes after the v are skipped and the rest is the name: a tag with v.loud Anna gives Anna in
// group 1. A tag without a name leaves group 1 unmatched.
const std::shared_ptr<const Regex>& voice_re() {
  static const auto re = Regex::compile(std::string_view(R"(<v(?:\.[^\s.>]+)*(?:[ \t]+([^>]*))?>)"));
  return re;
}

// Matches tags that start with a letter, and inline timestamps. A bracket followed by a space or a
// lone digit, as in "a < b" or "<3", stays in the text.
const std::shared_ptr<const Regex>& tag_re() {
  static const auto re =
      Regex::compile(std::string_view(R"(</?[A-Za-z][^>]*>|<\d{1,2}:\d{2}[:.][^>]*>)"));
  return re;
}

// The keyword must be the whole first line or be followed by a space or tab, so a line reading
// NOTES is not taken for a comment block.
const std::shared_ptr<const Regex>& skip_block_re() {
  static const auto re = Regex::compile(std::string_view(R"((?:NOTE|STYLE|REGION)(?:[ \t].*)?)"),
                                        core::RE_DOTALL);
  return re;
}

const std::shared_ptr<const Regex>& block_split_re() {
  static const auto re = Regex::compile(std::string_view(R"(\n{2,})"));
  return re;
}

std::string clean(std::u32string_view part) {
  // Tags go before the references are decoded; the other way round, escaped angle brackets in the
  // spoken text would turn into tags and be deleted.
  std::u32string s = tag_re()->sub(U"", part);
  std::string text = decode_html_references(core::to_utf8(s));
  std::u32string t = core::to_u32(text);
  std::u32string kept;
  kept.reserve(t.size());
  for (char32_t c : t) {
    // The invisible direction marks are dropped and no-break spaces become plain ones, so that
    // equal names and texts also compare equal.
    if (c == U'\u200E' || c == U'\u200F') continue;
    kept += c == U'\u00A0' ? U' ' : c;
  }
  return core::to_utf8(core::collapse_whitespace(kept));
}

// A CR LF pair gives one line break, not two; otherwise each line of a Windows file would look
// like a block of its own.
std::u32string normalise_newlines(std::u32string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == U'\r') {
      out += U'\n';
      if (i + 1 < s.size() && s[i + 1] == U'\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::u32string strip_newlines(std::u32string_view s) {
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && s[a] == U'\n') ++a;
  while (b > a && s[b - 1] == U'\n') --b;
  return std::u32string(s.substr(a, b - a));
}

// One payload can give several cues with the same times. "Hallo", a voice tag for Anna and "Guten
// Tag" give a cue without a speaker and one for Anna. A voice holds until the next voice tag; the
// closing tag is removed by clean() and does not end it.
void add_cues(const std::u32string& payload, const std::string& start, const std::string& end,
              std::vector<VttCue>& cues) {
  std::size_t pos = 0;
  std::string speaker;
  bool voiced = false;
  auto emit = [&](std::u32string_view part) {
    std::string text = clean(part);
    // Drops pieces without text, such as the empty one before a voice tag at the start of the
    // payload.
    if (text.empty()) return;
    cues.push_back(VttCue{start, end, voiced ? speaker : std::string(), std::move(text)});
  };
  for (const core::Match& m : voice_re()->finditer(payload)) {
    emit(std::u32string_view(payload).substr(pos, m.start() - pos));
    voiced = true;
    // A voice tag without a name resets the speaker, so the text after it is not credited to the
    // previous one.
    speaker = m.matched(1) ? clean(m.group(1)) : std::string();
    pos = m.end();
  }
  // The text after the last voice tag, or the whole payload when there is none.
  emit(std::u32string_view(payload).substr(pos));
}

}  // namespace

std::vector<VttCue> parse_vtt(std::string_view input) {
  std::u32string text = core::to_u32_lenient(input);
  // Leading byte order marks would otherwise hide the header from the check below.
  std::size_t lead = 0;
  while (lead < text.size() && text[lead] == U'\uFEFF') ++lead;
  text = normalise_newlines(std::u32string_view(text).substr(lead));

  // The character after the six letters must be a space, tab or line break, so WEBVTTX is refused.
  const bool header_ok =
      core::startswith(text, U"WEBVTT") &&
      (text.size() == 6 || text[6] == U' ' || text[6] == U'\t' || text[6] == U'\n');
  if (!header_ok) {
    throw IngestError("Das ist keine gueltige WebVTT-Datei (Kopfzeile 'WEBVTT' fehlt) und wurde nicht gelesen.");
  }

  std::vector<VttCue> cues;
  const auto blocks = block_split_re()->split(text);
  // Starts at 1 because block 0 is the header with all lines up to the first blank one.
  for (std::size_t b = 1; b < blocks.size(); ++b) {
    if (!blocks[b]) continue;
    const std::u32string block = strip_newlines(*blocks[b]);
    const std::vector<std::u32string> lines = core::split(block, U"\n");
    // Tested before the search for a timing line, so an arrow inside a comment block does not make
    // it a cue.
    if (lines.empty() || skip_block_re()->fullmatch(lines[0])) continue;
    // The value lines.size() means no timing line was found. Lines before the timing line, such as
    // a cue identifier, are ignored.
    std::size_t timing = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(U"-->") != std::u32string::npos) {
        timing = i;
        break;
      }
    }
    if (timing == lines.size()) continue;
    const auto m = timing_re()->match(lines[timing]);
    // An arrow without valid times on both sides drops this block only; parsing goes on with the
    // next.
    if (!m) continue;
    if (cues.size() >= MAX_VTT_CUES) {
      throw FileTooLargeError("Das Protokoll hat zu viele Eintraege (Limit 100000).");
    }
    std::u32string payload;
    for (std::size_t i = timing + 1; i < lines.size(); ++i) {
      if (i > timing + 1) payload += U'\n';
      payload += lines[i];
    }
    add_cues(payload, core::to_utf8(m->group(1)), core::to_utf8(m->group(2)), cues);
  }
  return cues;
}

// Consecutive cues of one named speaker share a line: "Guten Tag." and "Wie geht es?" from Anna
// give "Anna: Guten Tag. Wie geht es?". Cues without a speaker each keep their own line.
std::string vtt_transcript(const std::vector<VttCue>& cues) {
  std::vector<std::string> lines;
  std::string previous;
  for (const VttCue& cue : cues) {
    if (!cue.speaker.empty() && cue.speaker == previous && !lines.empty()) {
      lines.back() += ' ' + cue.text;
      continue;
    }
    lines.push_back(cue.speaker.empty() ? cue.text : cue.speaker + ": " + cue.text);
    // A cue without a speaker sets this to empty, so a speaker who returns after it starts a new
    // line with the name.
    previous = cue.speaker;
  }
  return core::join("\n", lines);
}

}  // namespace kestravane::ingest
