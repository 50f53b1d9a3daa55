// Document fonts: which font sets a PDF, chosen by the scripts in the text.
//
// Plain Latin-1 text is set in Liberation Sans, the metric-compatible
// stand-in for the PDF standard font Helvetica (embedded, so the PDF looks
// the same everywhere). Text that needs more is set in one Noto Sans family
// chosen for its dominant script: Noto Sans for Latin beyond Latin-1 and
// for Cyrillic/Greek, Noto Sans Arabic (shaped right to left), Noto Sans
// Thai, Noto Sans CJK SC. A letter of a script without a shipped font
// (Hebrew, Devanagari, full-width Latin, ...) refuses the PDF with a hint
// to the DOCX export. Inside a document, characters the chosen font lacks
// fall back per run to another shipped font that has them.
//
// All fonts come from a private fontconfig configuration that holds only
// the shipped files, so the result does not depend on the machine's fonts.
//
// Thread-safety: the configuration and the character maps are built once
// per process (guarded) and only read afterwards.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kestravane/core/errors.h"

typedef struct _FcConfig FcConfig;

namespace kestravane::exports {

inline constexpr std::string_view NO_PDF_FONT_MESSAGE =
    "Für diese Schrift ist kein PDF-Font eingebettet — bitte als DOCX exportieren.";

// A text in a script no shipped font covers.
class UnsupportedScriptError : public core::UserError {
 public:
  UnsupportedScriptError() : core::UserError(std::string(NO_PDF_FONT_MESSAGE)) {}
};

// Result of the script detection.
enum class Script { none, latin_ext, cyrillic_greek, arabic, thai, cjk, unsupported };

std::string_view script_key(Script s);

// Counts letters above U+00FF by their Unicode name; see the header comment.
Script detect_script(std::string_view text, bool latin_ext_wish = false);

// True when the text has characters above U+00FF (white space aside) and
// the Latin Noto font (regular and bold) covers every one of them.
bool latin_extras_covered(std::string_view text);

// The typographic replacements applied to every string before it is set
// (dashes, quotes, ellipsis, bullets).
std::string typographic(std::string_view text);

// The font family used for one script (Script::none: the Helvetica stand-in).
struct FontChoice {
  std::string family;
  bool has_bold = false;
  bool has_italic = false;
  bool active = false;  // an embedded Unicode font is in use
};
FontChoice font_for(Script s);

// The script for a text as the renderers choose it: detection, then the
// Latin extras; throws UnsupportedScriptError.
Script choose_script(std::string_view text, bool latin_ext_wish);

// Normalisation of a string for the page: typographic replacements, then,
// while no Unicode font is active, every character the Helvetica stand-in
// lacks becomes "?".
std::string normalize_for_page(std::string_view text, bool unicode_active);

// The private fontconfig configuration of the shipped fonts.
FcConfig* document_font_config();

}  // namespace kestravane::exports
