// Branding: what every renderer needs from the user's letterhead data
// (config::CompanyProfile) and the product itself: letterhead lines, the
// removal of a letterhead the AI answer repeats, footer text and product
// note, tone and accent colours, the report's running title, the product
// logo, and the labels of the document layouts by language.
//
// A profile counts as active when it has a company name or a logo path.
//
// Thread-safety: pure functions over their inputs.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestravane/config/company_profile.h"

namespace kestravane::exports {

using config::CompanyProfile;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr std::string_view DEFAULT_ACCENT = "#1a3a5c";

struct ToneColors {
  std::string_view foreground, background, border;
};

// tone -> (foreground, background, border); "green", "yellow", "red", "".
struct ReportTone {
  std::string_view tone;
  ToneColors colors;
};
inline constexpr std::array<ReportTone, 4> REPORT_TONES = {{
    {"green", {"#1E7F4F", "#EAF6EF", "#BFE3CD"}},
    {"yellow", {"#9A6700", "#FFF8E5", "#F2DE9B"}},
    {"red", {"#B42318", "#FDECEC", "#F4B3AD"}},
    {"", {"#1F2937", "#F7F8FA", "#E5E7EB"}},
}};

// The colours of a tone; any unknown tone gets the neutral ones.
ToneColors tone_colors(std::string_view tone);

// "#abc", "1a3a5c", ...; anything unreadable gives (26, 58, 92).
Rgb hex_to_rgb(std::string_view colour);

// Labels of the PDF and DOCX layouts by language code.
struct DocLabels {
  std::string_view case_label, created, report_id, status, page;
};
DocLabels doc_labels(std::string_view lang);

std::string_view product_note(std::string_view lang);
std::string_view report_running_title(std::string_view lang = "de");

// The product logo "logo.png" among the shipped data files, or none.
std::optional<std::string> product_logo_path();

std::vector<std::string> letterhead_lines(const CompanyProfile* profile);
std::string strip_repeated_letterhead(std::string_view text, const CompanyProfile* profile);
std::string render_footer_text(const CompanyProfile* profile, std::string_view lang = "de", bool with_product_note = false);
inline std::string docx_footer_text(const CompanyProfile* profile, std::string_view lang = "de",
                                    bool with_product_note = false) {
  return render_footer_text(profile, lang, with_product_note);
}
std::string report_accent(const CompanyProfile* profile);

// "%d.%m.%Y %H:%M" of the local time of a Unix time.
std::string local_datetime(double unix_seconds);
// "%d.%m.%Y" of the local date of a Unix time.
std::string local_date(double unix_seconds);

}  // namespace kestravane::exports
