// The Outlook .msg reader: the MAPI property streams of the compound file,
// read with libgsf.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "kestravane/core/csv_dialect.h"
#include "kestravane/core/unicode.h"
#include "kestravane/core/utf.h"
#include "kestravane/ingest/html_text.h"
#include "kestravane/ingest/ingest_error.h"
#include "kestravane/ingest/mail_nesting.h"
#include "kestravane/ingest/mail_parts.h"
#include "kestravane/ingest/mail_reader.h"

namespace kestravane::ingest {
namespace {

using mail::MailText;

// No stream of a message larger than the largest file the reader accepts.
constexpr gsf_off_t kMaxStream = 64 << 20;

// Gives back one reference; GObject destroys the object when the last reference is gone. A GPtr
// must therefore be given a reference that it may own.
struct GObjectDeleter {
  void operator()(void* p) const {
    if (p != nullptr) g_object_unref(p);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

// Must run before any other libgsf call, which is why open_msg calls it first. call_once makes
// concurrent first readers wait until the setup is complete.
void init_gsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    // Damaged compound files make libgsf log warnings and failed checks;
    // the reader reports the damage itself, so they are not printed.
    const GLogLevelFlags all = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
    for (const char* domain : {"libgsf:msole", "libgsf"}) {
      // Handlers belong to the log domain, not to one file, so this silences both domains for the
      // whole process.
      g_log_set_handler(domain, all, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    }
  });
}

// Decodes UTF-16LE without ever failing. The bytes 3D D8 00 DE form the pair D83D DE00, which
// gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. An unpaired surrogate and an odd last byte each
// become U+FFFD.
std::string utf16le_to_utf8(std::string_view b) {
  std::u32string out;
  out.reserve(b.size() / 2);
  const std::size_t n = b.size() / 2;
  auto unit = [&](std::size_t i) {
    // The casts to unsigned char keep bytes from 0x80 upwards from being sign-extended, which
    // would set the upper bits of the unit.
    return static_cast<char16_t>(static_cast<unsigned char>(b[2 * i]) |
                                 (static_cast<unsigned char>(b[2 * i + 1]) << 8));
  };
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = unit(i);
    // i + 1 < n is tested before the next unit is read, so a high surrogate at the very end falls
    // through to the replacement branch.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      out += U'\uFFFD';
    } else {
      out += static_cast<char32_t>(u);
    }
  }
  if (b.size() % 2 != 0) out += U'\uFFFD';
  return core::to_utf8(out);
}

// Maps a Windows code page number to a converter name: 28591 gives "ISO-8859-1" and 1252 gives
// "CP1252". Numbers without an entry give none, and each caller then chooses its own fallback.
std::optional<std::string> iconv_name_for(unsigned codepage) {
  if (codepage == 65001) return "UTF-8";
  if (codepage == 20127) return "ASCII";
  if (codepage >= 28591 && codepage <= 28599) return "ISO-8859-" + std::to_string(codepage - 28590);
  if (codepage == 28603) return "ISO-8859-13";
  if (codepage == 28605) return "ISO-8859-15";
  if (codepage == 874 || codepage == 932 || codepage == 936 || codepage == 949 || codepage == 950 ||
      (codepage >= 1250 && codepage <= 1258)) {
    return "CP" + std::to_string(codepage);
  }
  return std::nullopt;
}

// Strict decoding; none when the bytes do not fit or the set is unknown.
std::optional<std::string> try_decode(std::string_view bytes, const std::string& charset) {
  // UTF-8 is only checked and then returned unchanged, so no conversion is needed.
  if (charset == "UTF-8") {
    if (core::is_valid_utf8(bytes)) return std::string(bytes);
    return std::nullopt;
  }
  gsize written = 0;
  GError* error = nullptr;
  // With null for the count of bytes read, GLib also reports a character cut off at the end as an
  // error, so truncated input is refused like invalid input.
  gchar* out = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", charset.c_str(), nullptr,
                         &written, &error);
  if (error != nullptr) g_error_free(error);
  if (out == nullptr) return std::nullopt;
  // The written length is used because the converted text may contain NUL characters.
  std::string text(out, written);
  g_free(out);
  if (error != nullptr) return std::nullopt;
  return text;
}

// Bytes in a code page; undecodable text is replaced, never refused.
std::string decode_codepage(std::string_view bytes, unsigned codepage) {
  const std::optional<std::string> charset = iconv_name_for(codepage);
  // UTF-8 returns here in any case, so damaged UTF-8 is repaired as UTF-8 and never reinterpreted
  // as code page 1252.
  if (charset && *charset == "UTF-8") return core::to_utf8(core::to_u32_lenient(bytes));
  // 1252 skips the strict attempt because the lenient decoder below handles that code page anyway.
  // Unknown code pages and failed strict conversions end there as well.
  if (charset && codepage != 1252) {
    if (auto text = try_decode(bytes, *charset)) return *text;
  }
  return core::decode_cp1252_lenient(bytes);
}

// Removes terminators stored with a string; NULs inside the text stay.
std::string strip_trailing_nuls(std::string s) {
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// Stream names are looked up case-sensitively, so the digits must be upper case and padded: 0x37
// gives "0037". The mask keeps the result at four digits.
std::string hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

// Turns 100-nanosecond ticks since 1601-01-01 UTC into a date with minutes; seconds are cut off,
// not rounded. Zero and years after 9999 give "", which callers treat as no date. Example:
// 116444736000000000 ticks are 134774 days, so z = 719468 and the result is "1970-01-01 00:00
// UTC".
std::string format_filetime(std::uint64_t ticks) {
  if (ticks == 0) return {};
  const std::uint64_t seconds = ticks / 10'000'000ULL;
  const std::int64_t days1601 = static_cast<std::int64_t>(seconds / 86400);
  const std::uint64_t sod = seconds % 86400;
  const std::int64_t z = days1601 - 134774 + 719468;  // days since 1970, shifted to 0000-03-01
  // An era is 400 years, or 146097 days. For z = 719468, era is 4 and doe, the day within the era,
  // is 135080.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days so that the division by 365 gives whole years: doe = 135080
  // gives 134991 / 365 = 369, hence y = 1969.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Years are counted from 1 March here, which puts the leap day last. In the example doy = 306
  // gives mp = 10, d = 1 and m = 1.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next calendar year:
  // 1969 becomes 1970.
  if (m <= 2) ++y;
  if (y > 9999) return {};
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02llu:%02llu UTC", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d),
                static_cast<unsigned long long>(sod / 3600), static_cast<unsigned long long>((sod / 60) % 60));
  return buf;
}

// An address without '@' is ignored and the name stands alone. If name and address are equal, the
// address appears once; the result is empty when neither is usable.
std::string msg_address(const std::string& name, const std::string& address) {
  if (address.find('@') != std::string::npos) {
    if (!name.empty() && name != address) return name + " <" + address + ">";
    return address;
  }
  return name;
}

// One storage of the compound file (a message, recipient or attachment)
// with its fixed-size properties.
class MapiObject {
 public:
  // Borrows `storage`, which the caller must keep alive as long as this object. header_size is the
  // number of bytes before the first property record; the calls in this reader pass 32 for a
  // message file, 24 for an embedded message and 8 for recipients and attachments. The default
  // code page applies when the storage names none.
  MapiObject(GsfInfile* storage, std::size_t header_size, unsigned default_codepage)
      : storage_(storage) {
    // The order matters: stream() needs the name index, and int_prop() needs the parsed fixed
    // properties.
    const int n = gsf_infile_num_children(storage_);
    for (int i = 0; i < n; ++i) {
      const char* name = gsf_infile_name_by_index(storage_, i);
      if (name != nullptr) index_[name] = i;
    }
    if (auto props = stream("__properties_version1.0")) parse_fixed(*props, header_size);
    codepage_ = int_prop(0x3FFD).value_or(default_codepage);
  }

  unsigned codepage() const { return codepage_; }

  bool has(const std::string& name) const { return index_.count(name) > 0; }

  // Gives none when the name is missing or belongs to a storage, and an empty string for an empty
  // stream. Streams that are too large or unreadable throw std::runtime_error, not IngestError.
  std::optional<std::string> stream(const std::string& name) const {
    const auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    GPtr<GsfInput> in(gsf_infile_child_by_index(storage_, it->second));
    // The object type alone does not tell a storage from a stream: a GsfInfile with a negative
    // child count is read as a stream.
    if (!in || (GSF_IS_INFILE(in.get()) && gsf_infile_num_children(GSF_INFILE(in.get())) >= 0)) {
      return std::nullopt;
    }
    const gsf_off_t size = gsf_input_size(in.get());
    // The declared size is checked before memory is reserved for it, so a damaged size field
    // cannot cause a huge allocation.
    if (size < 0 || size > kMaxStream) throw std::runtime_error("stream too large");
    std::string out(static_cast<std::size_t>(size), '\0');
    if (size > 0 && gsf_input_read(in.get(), static_cast<size_t>(size),
                                   reinterpret_cast<guint8*>(out.data())) == nullptr) {
      throw std::runtime_error("damaged stream");
    }
    return out;
  }

  // A child storage; null when there is none of that name.
  GPtr<GsfInfile> storage(const std::string& name) const {
    const auto it = index_.find(name);
    if (it == index_.end()) return nullptr;
    GsfInput* in = gsf_infile_child_by_index(storage_, it->second);
    if (in == nullptr) return nullptr;
    if (!GSF_IS_INFILE(in) || gsf_infile_num_children(GSF_INFILE(in)) < 0) {
      // No GPtr owns the child yet, so its reference must be dropped by hand on this path.
      g_object_unref(in);
      return nullptr;
    }
    return GPtr<GsfInfile>(GSF_INFILE(in));
  }

  // Child storages whose names begin with `prefix`, in name order.
  std::vector<std::string> storages_with_prefix(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& [name, i] : index_) {
      if (name.starts_with(prefix)) out.push_back(name);
    }
    return out;  // std::map keeps names in ascending order
  }

  // Tries the UTF-16 stream first and then the one in the object's code page; id 0x0037 looks for
  // "__substg1.0_0037001F", then "__substg1.0_0037001E". An existing but empty first stream ends
  // the search. A missing property also gives "", so callers cannot tell the two apart.
  std::string string_prop(unsigned id) const {
    const std::string base = "__substg1.0_" + hex4(id);
    if (auto w = stream(base + "001F")) return strip_trailing_nuls(utf16le_to_utf8(*w));
    if (auto a = stream(base + "001E")) return strip_trailing_nuls(decode_codepage(*a, codepage_));
    return {};
  }

  // Unlike string_prop, this keeps a missing property (none) apart from an empty one.
  std::optional<std::string> binary_prop(unsigned id) const {
    return stream("__substg1.0_" + hex4(id) + "0102");
  }

  // A property stored under another type counts as missing, so its bytes are never misread as a
  // number.
  std::optional<unsigned> int_prop(unsigned id) const {
    const auto it = fixed_.find(id);
    if (it == fixed_.end() || it->second.type != 0x0003) return std::nullopt;
    const auto& v = it->second.value;
    // The value is little-endian. The top byte is made unsigned before the shift because a value
    // from 0x80 upwards would reach the sign bit of an int.
    return static_cast<unsigned>(v[0] | (v[1] << 8) | (v[2] << 16) | (unsigned(v[3]) << 24));
  }

  std::string time_prop(unsigned id) const {
    const auto it = fixed_.find(id);
    if (it == fixed_.end() || it->second.type != 0x0040) return {};
    std::uint64_t ticks = 0;
    // Starts at the last byte, the most significant one, since the value is little-endian.
    for (int i = 7; i >= 0; --i) ticks = (ticks << 8) | it->second.value[i];
    return format_filetime(ticks);
  }

 private:
  // Keeps the raw value bytes; the type decides which reader may interpret them.
  struct Fixed {
    unsigned type = 0;
    std::array<unsigned char, 8> value{};
  };

  // Each record has 16 bytes: a 4-byte tag, 4 bytes that are skipped and 8 value bytes. A tag
  // stored as 03 00 FD 3F reads as 0x3FFD0003, so the id is 0x3FFD and the type 0x0003. An
  // incomplete record at the end is ignored, as is data shorter than the header.
  void parse_fixed(const std::string& data, std::size_t header) {
    for (std::size_t pos = header; pos + 16 <= data.size(); pos += 16) {
      const auto* p = reinterpret_cast<const unsigned char*>(data.data() + pos);
      const unsigned tag = p[0] | (p[1] << 8) | (p[2] << 16) | (unsigned(p[3]) << 24);
      Fixed f;
      f.type = tag & 0xFFFF;
      std::copy(p + 8, p + 16, f.value.begin());
      // The id alone is the key, so a later record with the same id replaces the earlier one.
      fixed_[tag >> 16] = f;
    }
  }

  GsfInfile* storage_;
  std::map<std::string, int> index_;
  std::map<unsigned, Fixed> fixed_;
  unsigned codepage_ = 1252;
};

// The input reads from the caller's bytes without copying them, so those bytes must outlive this
// object. Members are destroyed in reverse order, so root goes before the input it reads from.
struct OpenedMsg {
  GPtr<GsfInput> input;
  GPtr<GsfInfile> root;
};

// Returns a message with a usable root or throws IngestError, so callers need not test for null.
// `name` serves only for the error texts.
OpenedMsg open_msg(std::string_view bytes, const std::string& name) {
  init_gsf();
  OpenedMsg m;
  m.input.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                     static_cast<gsf_off_t>(bytes.size()), FALSE));
  GError* error = nullptr;
  m.root.reset(m.input ? gsf_infile_msole_new(m.input.get(), &error) : nullptr);
  if (error != nullptr) g_error_free(error);
  if (!m.root) {
    throw IngestError(name + " ist beschädigt oder keine gültige Outlook-Datei und konnte nicht gelesen werden.");
  }
  // Other kinds of documents use the same container and open without an error; only the names of
  // property streams show that this is a message.
  bool mapi = false;
  const int n = gsf_infile_num_children(m.root.get());
  for (int i = 0; i < n && !mapi; ++i) {
    const char* child = gsf_infile_name_by_index(m.root.get(), i);
    if (child == nullptr) continue;
    const std::string_view c = child;
    mapi = c == "__properties_version1.0" || c.starts_with("__substg1.0_");
  }
  if (!mapi) {
    throw IngestError(name + " ist keine Outlook-Nachricht (keine MAPI-Datenströme gefunden) und wurde nicht "
                             "gelesen.");
  }
  return m;
}

// Takes the first source that gives visible text: plain text, then HTML. An empty result with an
// empty `problem` means that no body was found; `problem` is set only when a compressed RTF stream
// exists.
std::string msg_body(const MapiObject& msg, std::string& problem) {
  std::string plain = msg.string_prop(0x1000);
  // Stripping serves only the test; the returned text keeps its indentation and loses just the
  // line feeds at its ends.
  if (!core::strip(plain).empty()) return mail::strip_line_feeds(mail::unix_newlines(plain));

  std::string html;
  if (auto bytes = msg.binary_prop(0x1013)) {
    // Candidates are tried strictly and in order, and the first that fits all bytes wins. A
    // declared character set goes first if its number is known.
    std::vector<std::string> tries;
    if (auto internet = msg.int_prop(0x3FDE)) {
      if (auto cs = iconv_name_for(*internet)) tries.push_back(*cs);
    }
    // UTF-8 comes before the message's code page because text in other encodings rarely passes as
    // valid UTF-8, while single-byte sets accept nearly any bytes.
    tries.push_back("UTF-8");
    tries.push_back(iconv_name_for(msg.codepage()).value_or("CP1252"));
    bool done = false;
    for (const std::string& cs : tries) {
      if (auto text = try_decode(*bytes, cs)) {
        html = *text;
        done = true;
        break;
      }
    }
    // No candidate fitted, so the bytes are decoded with replacements rather than losing the body.
    if (!done) html = decode_codepage(*bytes, msg.codepage());
  } else {
    html = msg.string_prop(0x1013);
  }
  if (!core::strip(html).empty()) {
    std::string text = html_to_text(html);
    // HTML that holds only markup or hidden elements gives no text and falls through to the RTF
    // check.
    if (!core::strip(text).empty()) return text;
  }
  if (msg.has("__substg1.0_10090102")) {
    problem = "der Nachrichtentext liegt nur als komprimiertes RTF vor und kann nicht gelesen werden";
  }
  return {};
}

// Declared ahead because render_msg and attachment_block call each other for embedded messages.
std::string render_msg(const MapiObject& msg, int depth, bool top);

// What render_msg collects from one attachment storage before any attachment is rendered.
// `embedded` owns its own reference, because the storage it came from is released at the end of
// each loop pass.
struct Attachment {
  std::string name;
  unsigned method = 1;
  std::optional<std::string> bytes;
  GPtr<GsfInfile> embedded;
  std::string ext_prop;
};

// Returns one block for each attachment, whether it was read or not. `depth` is the level of the
// message that holds the attachment, so nested content is rendered at depth + 1.
std::string attachment_block(Attachment& a, const MapiObject& msg, int depth) {
  const std::string shown = a.name.empty() ? std::string(mail::NO_NAME) : a.name;
  // Method 5 without an embedded storage falls through and is treated like a file.
  if (a.method == 5 && a.embedded) {
    // The top message has depth 0. An attachment of a message at depth 4 is still opened, at depth
    // 5; one at depth 5 would need 6 and gives the note.
    if (depth + 1 > MAX_EML_DEPTH) return std::string(mail::DEPTH_NOTE);
    // The embedded message inherits the outer code page in case it names none itself.
    const MapiObject inner(a.embedded.get(), 24, msg.codepage());
    return std::string(mail::FORWARDED) + "\n" + render_msg(inner, depth + 1, false);
  }
  std::string ext = mail::extension_of(a.name);
  // The separate extension property counts only when the name has none; it is lowered here because
  // the comparisons below expect lower case.
  if (ext.empty()) {
    ext = a.ext_prop;
    for (char& c : ext) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  // Missing data becomes empty bytes, which read_blob reports as an empty or undecodable
  // attachment.
  const std::string bytes = a.bytes.value_or("");
  if (ext == ".eml") {
    if (depth + 1 > MAX_EML_DEPTH) return std::string(mail::DEPTH_NOTE_SHORT);
    return mail::forwarded_eml(bytes, depth + 1);
  }
  // No depth test is needed here because nested_msg makes its own.
  if (ext == ".msg") return mail::nested_msg(bytes, a.name, depth + 1);
  if (!mail::readable_extension(ext)) {
    // This list affects only the wording of the note; images are left unread like other
    // unsupported formats.
    static constexpr std::array<std::string_view, 7> kImages = {".png", ".jpg", ".jpeg", ".gif",
                                                                ".bmp", ".tif", ".tiff"};
    if (std::find(kImages.begin(), kImages.end(), ext) != kImages.end()) {
      return mail::not_read(shown, "Bild, wird nicht gelesen");
    }
    return mail::not_read(shown, "Format " + (ext.empty() ? std::string("unbekannt") : ext) + " wird nicht gelesen");
  }
  return mail::blob_block(mail::read_blob(bytes, ext, a.name), shown);
}

// Builds the text in the order headers, attachment list, body, blocks. `top` decides only what
// happens when the body is present but unreadable.
std::string render_msg(const MapiObject& msg, int depth, bool top) {
  MailText out;
  std::string sender_name = msg.string_prop(0x0C1A);
  if (sender_name.empty()) sender_name = msg.string_prop(0x0042);
  std::string sender_addr = msg.string_prop(0x5D01);
  if (sender_addr.empty()) sender_addr = msg.string_prop(0x5D02);
  if (sender_addr.empty()) {
    const std::string legacy = msg.string_prop(0x0C1F);
    // This property is used only if it contains '@', since it can hold an address of another kind.
    if (legacy.find('@') != std::string::npos) sender_addr = legacy;
  }
  const std::string sender = msg_address(sender_name, sender_addr);
  if (!sender.empty()) out.headers.push_back("Von: " + sender);

  std::map<unsigned, std::vector<std::string>> recipients;
  for (const std::string& name : msg.storages_with_prefix("__recip_version1.0_#")) {
    GPtr<GsfInfile> st = msg.storage(name);
    if (!st) continue;
    const MapiObject r(st.get(), 8, msg.codepage());
    std::string addr = r.string_prop(0x39FE);
    if (addr.find('@') == std::string::npos) addr = r.string_prop(0x3003);
    const std::string entry = msg_address(r.string_prop(0x3001), addr);
    // A recipient without a stored type counts as type 1 and appears under "An".
    if (!entry.empty()) recipients[r.int_prop(0x0C15).value_or(1)].push_back(entry);
  }
  static constexpr std::array<std::tuple<unsigned, std::string_view, unsigned>, 3> kKinds = {{
      {1, "An", 0x0E04}, {2, "CC", 0x0E03}, {3, "BCC", 0x0E02}}};
  for (const auto& [type, label, display] : kKinds) {
    std::string value = core::join(", ", recipients[type]);
    // The display string steps in only when no recipient of this kind was found. It is split at
    // semicolons and blank parts are dropped: "A; B;" gives "A, B".
    if (value.empty()) {
      std::vector<std::string> parts;
      for (const std::string& p : core::split(msg.string_prop(display), ";")) {
        std::string t = core::strip(p);
        if (!t.empty()) parts.push_back(std::move(t));
      }
      value = core::join(", ", parts);
    }
    if (!value.empty()) out.headers.push_back(std::string(label) + ": " + value);
  }
  const std::string subject = msg.string_prop(0x0037);
  if (!subject.empty()) out.headers.push_back("Betreff: " + mail::one_line(subject));
  std::string date = msg.time_prop(0x0039);
  // The second time property is used when the first is missing, zero or out of range.
  if (date.empty()) date = msg.time_prop(0x0E06);
  if (!date.empty()) out.headers.push_back("Datum: " + date);

  std::vector<Attachment> attachments;
  const std::vector<std::string> names = msg.storages_with_prefix("__attach_version1.0_#");
  const std::size_t listed = std::min(names.size(), MAX_EML_ATTACHMENTS);
  for (std::size_t i = 0; i < listed; ++i) {
    Attachment a;
    GPtr<GsfInfile> st = msg.storage(names[i]);
    // An attachment whose storage cannot be opened keeps the defaults and is listed as "(ohne
    // Name) (0 B)", so the list and the blocks stay equal in number.
    if (st) {
      const MapiObject obj(st.get(), 8, msg.codepage());
      a.name = obj.string_prop(0x3707);
      if (a.name.empty()) a.name = obj.string_prop(0x3704);
      if (a.name.empty()) a.name = obj.string_prop(0x3001);
      a.method = obj.int_prop(0x3705).value_or(1);
      a.bytes = obj.binary_prop(0x3701);
      a.embedded = obj.storage("__substg1.0_3701000D");
      a.ext_prop = obj.string_prop(0x3703);
    }
    std::string entry = a.name.empty() ? std::string(mail::NO_NAME) : a.name;
    entry += " (" + (a.method == 5 ? std::string("Mail") : human_size(a.bytes ? a.bytes->size() : 0)) + ")";
    out.listing.push_back(std::move(entry));
    attachments.push_back(std::move(a));
  }

  std::string problem;
  const std::string body = msg_body(msg, problem);
  if (!body.empty()) {
    out.body = body;
  } else if (!problem.empty()) {
    // For the file the user chose, an unreadable body is an error. In a forwarded message it
    // becomes a note, so the outer mail can still be read.
    if (top) {
      const std::string shown = subject.empty() ? std::string("ohne Betreff") : mail::one_line(subject);
      throw IngestError("Die Outlook-Nachricht \"" + shown + "\" enthaelt keinen lesbaren Nachrichtentext: " +
                        problem + ". Bitte die Mail als PDF drucken oder als .eml exportieren.");
    }
    out.body = "[Nachrichtentext nicht gelesen: " + problem + "]";
  } else {
    out.body = "(kein Nachrichtentext)";
  }
  for (Attachment& a : attachments) out.blocks.push_back(attachment_block(a, msg, depth));
  // With 53 attachments, 50 are listed and 3 are counted here, which render turns into a closing
  // note.
  out.unlisted = names.size() - listed;
  return out.render();
}

}  // namespace

namespace mail {

// `depth` is the level of the attached message itself, already raised by the caller. Only opening
// the file is guarded: a failure there becomes a note, while exceptions during rendering pass to
// the caller.
std::string nested_msg(std::string_view bytes, std::string_view name, int depth) {
  if (depth > MAX_EML_DEPTH) return std::string(DEPTH_NOTE);
  const std::string shown = name.empty() ? std::string("Anhang.msg") : std::string(name);
  // Declared outside the try block because the MapiObject below borrows its root.
  OpenedMsg opened;
  try {
    opened = open_msg(bytes, shown);
  } catch (const std::exception& e) {
    return not_read(shown, e.what());
  }
  // An attached .msg is a complete compound file of its own, so it uses the header size 32 of a
  // message file, not the 24 of an embedded storage.
  const MapiObject msg(opened.root.get(), 32, 1252);
  return std::string(FORWARDED) + "\n" + render_msg(msg, depth, false);
}

}  // namespace mail

// Starts at depth 0 as the top message, so an unreadable body throws here. `bytes` must stay valid
// until the call returns, because the opened file reads from it directly.
std::string msg_to_text(std::string_view bytes, std::string_view name) {
  const OpenedMsg opened = open_msg(bytes, std::string(name));
  const MapiObject msg(opened.root.get(), 32, 1252);
  return render_msg(msg, 0, true);
}

}  // namespace kestravane::ingest
