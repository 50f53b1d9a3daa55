// The .eml reader: MIME messages parsed with GMime.
#include <gmime/gmime.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>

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

// Nesting of multipart containers that the walks below descend into; the
// parser has built the tree already, this only bounds our own recursion.
constexpr int kMaxPartNesting = 200;

// Drops one GObject reference. Taking void* lets the one deleter serve the stream, parser and
// message types alike.
struct GObjectDeleter {
  void operator()(void* p) const {
    if (p != nullptr) g_object_unref(p);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

// Runs the global GMime initialisation once per process, even when several threads read their
// first mail together. parse_message calls it, so each entry point is covered.
void init_gmime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// The returned message owns the whole part tree. The GMimeObject pointers passed around below are
// borrowed from it and are valid only while it lives. The result may be null, which both callers
// check.
GPtr<GMimeMessage> parse_message(std::string_view bytes) {
  init_gmime();
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  // Reads the bytes as one single message, not as an mbox with several.
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
  return GPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

// Changes only A to Z, independent of the locale, so the bytes of UTF-8 names stay intact.
std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The type in lower case as "type/subtype", so that callers can compare it exactly. A missing type
// counts as text/plain, the MIME default.
std::string content_type(GMimeObject* obj) {
  GMimeContentType* ct = g_mime_object_get_content_type(obj);
  if (ct == nullptr) return "text/plain";
  const char* type = g_mime_content_type_get_media_type(ct);
  const char* sub = g_mime_content_type_get_media_subtype(ct);
  return lower_ascii(std::string(type ? type : "text") + "/" + (sub ? sub : "plain"));
}

// A part without a Content-Disposition, or with an inline one, is not an attachment and may
// therefore become the body.
bool is_attachment(GMimeObject* obj) {
  GMimeContentDisposition* d = g_mime_object_get_content_disposition(obj);
  return d != nullptr && g_mime_content_disposition_is_attachment(d);
}

// Leaf parts use GMime's own lookup. For message parts and multiparts the two places are tried by
// hand: the filename of the disposition first, then the name of the content type. Empty when
// neither is set.
std::string file_name(GMimeObject* obj) {
  if (GMIME_IS_PART(obj)) {
    const char* n = g_mime_part_get_filename(GMIME_PART(obj));
    return n ? n : "";
  }
  const char* n = g_mime_object_get_content_disposition_parameter(obj, "filename");
  if (n == nullptr) n = g_mime_object_get_content_type_parameter(obj, "name");
  return n ? n : "";
}

// The transfer-decoded bytes of a leaf part; none when it has no content.
std::optional<std::string> payload(GMimeObject* obj) {
  if (!GMIME_IS_PART(obj)) return std::nullopt;
  GMimeDataWrapper* w = g_mime_part_get_content(GMIME_PART(obj));
  if (w == nullptr) return std::nullopt;
  GPtr<GMimeStream> mem(g_mime_stream_mem_new());
  g_mime_data_wrapper_write_to_stream(w, mem.get());
  GByteArray* arr = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem.get()));
  // Copied out here because the byte array belongs to the stream, which is released on return.
  return std::string(reinterpret_cast<const char*>(arr->data), arr->len);
}

// Decodes with the declared character set (US-ASCII when none is
// declared); a set without decoder or bytes that do not fit it fall back
// to UTF-8 with replacement and a note.
std::string decode_text(GMimeObject* obj) {
  const std::optional<std::string> bytes = payload(obj);
  const char* declared = g_mime_object_get_content_type_parameter(obj, "charset");
  const std::string charset = declared != nullptr ? declared : "us-ascii";
  if (bytes) {
    const char* iconv_name = g_mime_charset_iconv_name(charset.c_str());
    gsize written = 0;
    GError* error = nullptr;
    gchar* out = g_convert(bytes->data(), static_cast<gssize>(bytes->size()), "UTF-8",
                           iconv_name ? iconv_name : charset.c_str(), nullptr, &written, &error);
    if (out != nullptr && error == nullptr) {
      // Built with the written length, so a zero byte inside the text does not cut it short.
      std::string text(out, written);
      g_free(out);
      return mail::unix_newlines(text);
    }
    if (out != nullptr) g_free(out);
    if (error != nullptr) g_error_free(error);
    return mail::unix_newlines(core::to_utf8(core::to_u32_lenient(*bytes))) +
           "\n[Hinweis: Zeichensatz unbekannt, Umlaute koennen falsch sein.]";
  }
  // Reached only when the part has no content at all; bytes that cannot be converted have returned
  // above. Nothing in this reader catches the error, so it ends the reading of the whole mail.
  throw IngestError("Ein Textteil der Mail konnte nicht dekodiert werden.");
}

// Direct sub-parts in message order, as borrowed pointers. Empty for anything that is not a
// multipart, so callers can loop without checking the type first.
std::vector<GMimeObject*> children(GMimeObject* obj) {
  std::vector<GMimeObject*> out;
  if (!GMIME_IS_MULTIPART(obj)) return out;
  GMimeMultipart* mp = GMIME_MULTIPART(obj);
  const int n = g_mime_multipart_get_count(mp);
  for (int i = 0; i < n; ++i) out.push_back(g_mime_multipart_get_part(mp, i));
  return out;
}

// The root of a multipart/related: the part named by its start parameter,
// else its first part.
GMimeObject* related_root(GMimeObject* obj) {
  const std::vector<GMimeObject*> parts = children(obj);
  if (parts.empty()) return nullptr;
  const char* start = g_mime_object_get_content_type_parameter(obj, "start");
  if (start != nullptr) {
    std::string want = start;
    // The start parameter carries angle brackets while the content id is compared without them:
    // "<a@b>" becomes "a@b".
    if (want.size() >= 2 && want.front() == '<' && want.back() == '>') want = want.substr(1, want.size() - 2);
    for (GMimeObject* p : parts) {
      const char* id = g_mime_object_get_content_id(p);
      if (id != nullptr && want == id) return p;
    }
  }
  return parts.front();
}

// Depth-first search for the first text part of the given subtype. A container marked as an
// attachment is skipped with everything in it, and forwarded messages are not entered because they
// are not multiparts, so their text cannot pass for the body of this mail.
GMimeObject* find_body_part(GMimeObject* obj, std::string_view subtype, int nesting) {
  if (obj == nullptr || nesting > kMaxPartNesting || is_attachment(obj)) return nullptr;
  const std::string type = content_type(obj);
  if (type == "text/" + std::string(subtype)) return obj;
  if (!GMIME_IS_MULTIPART(obj)) return nullptr;
  // Only the root can hold the body; the other related parts belong to it, such as embedded
  // images, and attachments() lists them when this container is the message root.
  if (type == "multipart/related") return find_body_part(related_root(obj), subtype, nesting + 1);
  for (GMimeObject* c : children(obj)) {
    if (GMimeObject* found = find_body_part(c, subtype, nesting + 1)) return found;
  }
  return nullptr;
}

// The attachments as a mail program lists them: the direct sub-parts that
// are not the first body candidate of their kind; within multipart/related
// every part but the root; none for a single part or multipart/alternative.
std::vector<GMimeObject*> attachments(GMimeMessage* msg) {
  GMimeObject* root = g_mime_message_get_mime_part(msg);
  std::vector<GMimeObject*> out;
  if (root == nullptr || !GMIME_IS_MULTIPART(root)) return out;
  const std::string type = content_type(root);
  if (type == "multipart/alternative") return out;
  std::vector<GMimeObject*> parts = children(root);
  if (type == "multipart/related") {
    GMimeObject* main = related_root(root);
    for (GMimeObject* p : parts) {
      if (p != main) out.push_back(p);
    }
    return out;
  }
  // Subtypes already taken as a body candidate. For text/plain, text/html, text/plain and
  // application/pdf the first two are skipped, and the second text/plain and the PDF are listed.
  std::vector<std::string> seen;
  for (GMimeObject* p : parts) {
    const std::string t = content_type(p);
    const bool body_type = t == "text/plain" || t == "text/html" || t == "multipart/related" ||
                           t == "multipart/alternative";
    const std::string sub = t.substr(t.find('/') + 1);
    if (body_type && !is_attachment(p) && std::find(seen.begin(), seen.end(), sub) == seen.end()) {
      seen.push_back(sub);
      continue;
    }
    out.push_back(p);
  }
  return out;
}

// Also goes by the file name, as such a part may be sent under a generic type. The type must
// already be in lower case, as content_type returns it.
bool is_tnef(const std::string& type, const std::string& name) {
  return type == "application/ms-tnef" || type == "application/vnd.ms-tnef" ||
         lower_ascii(name) == "winmail.dat";
}

// The reason why a message without body text has none, from the first
// part (depth first, the message itself included) that explains it.
std::string body_problem(GMimeObject* obj, int nesting) {
  // An empty result means that no explanation was found; render then writes a neutral placeholder
  // instead of an error.
  if (obj == nullptr || nesting > kMaxPartNesting) return {};
  const std::string type = content_type(obj);
  if (type == "text/rtf" || type == "text/richtext" || type == "application/rtf") {
    return "der Nachrichtentext liegt nur als RTF vor";
  }
  if (type == "application/pkcs7-mime" || type == "application/x-pkcs7-mime") {
    return "die Mail ist mit S/MIME verschluesselt oder eingepackt und wird nicht entschluesselt";
  }
  if (is_tnef(type, file_name(obj))) {
    return "der Nachrichtentext steckt in einem winmail.dat (TNEF) und kann nicht gelesen werden";
  }
  // Looks into a forwarded message as well, so a mail that only wraps an encrypted one reports
  // that reason.
  if (GMIME_IS_MESSAGE_PART(obj)) {
    GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(obj));
    return inner ? body_problem(g_mime_message_get_mime_part(inner), nesting + 1) : std::string();
  }
  for (GMimeObject* c : children(obj)) {
    std::string p = body_problem(c, nesting + 1);
    if (!p.empty()) return p;
  }
  return {};
}

// Prefers the plain text. The HTML part is used when there is no plain part or its text is blank.
// Only the first part of each kind is tried, and an empty result sends render to body_problem.
std::string body_text(GMimeMessage* msg) {
  GMimeObject* root = g_mime_message_get_mime_part(msg);
  if (GMimeObject* plain = find_body_part(root, "plain", 0)) {
    std::string text = mail::strip_line_feeds(decode_text(plain));
    if (!core::strip(text).empty()) return text;
  }
  if (GMimeObject* html = find_body_part(root, "html", 0)) {
    std::string text = mail::strip_line_feeds(html_to_text(decode_text(html)));
    if (!core::strip(text).empty()) return text;
  }
  return {};
}

// Joins the values of a repeated header: two To lines with "a" and "b" give "a, b". Names are
// compared without regard to case, and blank values are dropped so that no stray comma appears.
std::string header_values(GMimeMessage* msg, std::string_view name) {
  GMimeHeaderList* list = g_mime_object_get_header_list(GMIME_OBJECT(msg));
  std::vector<std::string> values;
  const int n = g_mime_header_list_get_count(list);
  for (int i = 0; i < n; ++i) {
    GMimeHeader* h = g_mime_header_list_get_header_at(list, i);
    const char* hn = g_mime_header_get_name(h);
    if (hn == nullptr || lower_ascii(hn) != lower_ascii(std::string(name))) continue;
    const char* v = g_mime_header_get_value(h);
    std::string one = mail::one_line(v ? v : "");
    if (!one.empty()) values.push_back(std::move(one));
  }
  return core::join(", ", values);
}

// One of these headers is enough. The check is needed because a message object alone does not
// prove that the bytes were a mail.
bool has_mail_headers(GMimeMessage* msg) {
  static constexpr std::array<std::string_view, 6> kMarkers = {"from", "to", "subject", "date", "cc",
                                                              "message-id"};
  GMimeHeaderList* list = g_mime_object_get_header_list(GMIME_OBJECT(msg));
  const int n = g_mime_header_list_get_count(list);
  for (int i = 0; i < n; ++i) {
    const char* hn = g_mime_header_get_name(g_mime_header_list_get_header_at(list, i));
    if (hn == nullptr) continue;
    const std::string name = lower_ascii(hn);
    if (std::find(kMarkers.begin(), kMarkers.end(), name) != kMarkers.end()) return true;
  }
  return false;
}

// Declared early because render and attachment_block call each other for forwarded messages.
std::string render(GMimeMessage* msg, int depth, bool top);

// One line of the attachment list: name, type and decoded size. The size is left out for an empty
// part and for a forwarded message, which is not a leaf part.
std::string attachment_entry(GMimeObject* part) {
  const std::string name = file_name(part);
  std::string entry = name.empty() ? std::string(mail::NO_NAME) : name;
  const std::string type = content_type(part);
  entry += " (";
  entry += type == "message/rfc822" ? "Mail" : type;
  if (GMIME_IS_PART(part)) {
    const std::optional<std::string> bytes = payload(part);
    if (bytes && !bytes->empty()) entry += ", " + human_size(bytes->size());
  }
  return entry + ")";
}

// The bytes of an attachment: a text part's text as UTF-8, else the
// transfer-decoded payload.
std::string attachment_bytes(GMimeObject* part) {
  // Converting here spares the later reader the part's character set. The note that decode_text
  // adds on a failed conversion becomes part of these bytes.
  if (content_type(part).starts_with("text/")) return decode_text(part);
  return payload(part).value_or("");
}

// The full text of one attachment. The order of the checks matters: mails come first because they
// recurse, then the TNEF and .msg special cases, and only then the general readers chosen by
// extension. Formats that are not read give a note instead of an error, so the rest of the mail is
// still rendered.
std::string attachment_block(GMimeObject* part, int depth) {
  const std::string raw_name = file_name(part);
  const std::string name = raw_name.empty() ? std::string(mail::NO_NAME) : raw_name;
  const std::string type = content_type(part);
  const std::string ext = mail::extension_of(raw_name);

  if (GMIME_IS_MESSAGE_PART(part) || ext == ".eml") {
    // Bounds the recursion through nested mails. The top mail has depth 0; with a limit of 2,
    // mails at depths 1 and 2 are rendered and one at depth 3 becomes the note.
    if (depth + 1 > MAX_EML_DEPTH) return std::string(mail::DEPTH_NOTE);
    if (GMIME_IS_MESSAGE_PART(part)) {
      GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part));
      if (inner == nullptr) return mail::not_read(name, "Anhang ist leer oder nicht dekodierbar");
      return std::string(mail::FORWARDED) + "\n" + render(inner, depth + 1, false);
    }
    // An .eml sent as an ordinary file has not been parsed yet, so its bytes go through the parser
    // first. The depth passed on already counts the new level.
    return mail::forwarded_eml(attachment_bytes(part), depth + 1);
  }
  if (is_tnef(type, raw_name)) {
    return mail::not_read(raw_name.empty() ? "winmail.dat" : raw_name, "TNEF-Format");
  }
  if (ext == ".msg") return mail::nested_msg(attachment_bytes(part), raw_name, depth + 1);

  std::string use_ext = ext;
  // The declared type is consulted only when the name has no extension; otherwise the extension
  // decides, whatever the type says.
  if (use_ext.empty()) {
    static const std::array<std::pair<std::string_view, std::string_view>, 7> kTypeToExt = {{
        {"text/plain", ".txt"},
        {"text/csv", ".csv"},
        {"text/markdown", ".md"},
        {"text/vtt", ".vtt"},
        {"application/pdf", ".pdf"},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", ".docx"},
        {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", ".xlsx"},
    }};
    for (const auto& [t, e] : kTypeToExt) {
      if (t == type) use_ext = e;
    }
  }
  if (!mail::readable_extension(use_ext)) {
    if (type.starts_with("image/")) return mail::not_read(name, "Bild, wird nicht gelesen");
    // Names the extension if there is one, else the MIME type, so the reader of the text can tell
    // what was left out.
    return mail::not_read(name, "Format " + (use_ext.empty() ? type : use_ext) + " wird nicht gelesen");
  }
  return mail::blob_block(mail::read_blob(attachment_bytes(part), use_ext, raw_name), name);
}

// Builds the text of one message: headers, attachment list, body, then the attachment contents.
// `top` is true only for the mail the user handed in; it decides whether an unreadable body is an
// error or just a note. `depth` is passed on so that nested mails can be counted.
std::string render(GMimeMessage* msg, int depth, bool top) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kHeaders = {{
      {"Von", "From"},
      {"An", "To"},
      {"CC", "Cc"},
      {"BCC", "Bcc"},
      {"Antwort an", "Reply-To"},
      {"Betreff", "Subject"},
      {"Datum", "Date"},
  }};
  MailText out;
  for (const auto& [label, header] : kHeaders) {
    const std::string value = header_values(msg, header);
    if (!value.empty()) out.headers.push_back(std::string(label) + ": " + value);
  }
  const std::vector<GMimeObject*> parts = attachments(msg);
  // Caps both the list and the contents, so each listed attachment has its block. With a cap of 20
  // and 23 attachments, 20 are shown and unlisted becomes 3.
  const std::size_t listed = std::min(parts.size(), MAX_EML_ATTACHMENTS);
  for (std::size_t i = 0; i < listed; ++i) out.listing.push_back(attachment_entry(parts[i]));

  const std::string body = body_text(msg);
  if (!body.empty()) {
    out.body = body;
  } else {
    // Asked only when no body text was found, so an RTF part beside a readable text does no harm.
    const std::string problem = body_problem(g_mime_message_get_mime_part(msg), 0);
    if (problem.empty()) {
      out.body = "(kein Nachrichtentext)";
    } else if (top) {
      std::string subject = header_values(msg, "Subject");
      if (subject.empty()) subject = "ohne Betreff";
      // Thrown before any attachment block is built, so a top mail without a readable body yields
      // no partial text.
      throw IngestError("Die Mail \"" + subject + "\" enthaelt keinen lesbaren Nachrichtentext: " + problem +
                        ". Bitte die Mail als PDF drucken oder als .eml aus dem Mailprogramm exportieren.");
    } else {
      out.body = "[Nachrichtentext nicht gelesen: " + problem + "]";
    }
  }
  for (std::size_t i = 0; i < listed; ++i) out.blocks.push_back(attachment_block(parts[i], depth));
  out.unlisted = parts.size() - listed;
  return out.render();
}

}  // namespace

namespace mail {

// Renders a nested mail given as bytes. Unlike eml_to_text it does not ask for mail headers and
// answers unparsable input with a placeholder, so a bad attachment does not fail at this point.
// The caller has already raised and checked `depth`.
std::string forwarded_eml(std::string_view bytes, int depth) {
  GPtr<GMimeMessage> msg = parse_message(bytes);
  if (!msg) return std::string(FORWARDED) + "\n\n(kein Nachrichtentext)";
  return std::string(FORWARDED) + "\n" + render(msg.get(), depth, false);
}

}  // namespace mail

// Entry point for a whole .eml file. It starts at depth 0 as the top mail, the one case in which a
// missing body can raise an error. The message is kept here until render has returned its finished
// string.
std::string eml_to_text(std::string_view bytes) {
  GPtr<GMimeMessage> msg = parse_message(bytes);
  if (!msg || !has_mail_headers(msg.get())) {
    throw IngestError(
        "Das ist keine gueltige E-Mail-Datei (keine Kopfzeilen wie Von/An/Betreff gefunden) und wurde nicht "
        "gelesen.");
  }
  return render(msg.get(), 0, true);
}

}  // namespace kestravane::ingest
