// The page's origin and link scope, its content security policy with the
// inline-script hashes, the asset table and the paths of dropped files.
#include <gtest/gtest.h>

#include <array>

#include "kestravane/core/files.h"
#include "kestravane/server/origins.h"
#include "src/lib/app_origin.h"
#include "src/lib/asset_table.h"
#include "src/lib/shell_config.h"
#include "src/lib/uri_list.h"

namespace kestravane::desktop {
namespace {

// Checks the rules that tie the page to the shell: which addresses count as the app's own page,
// which may be opened outside, and which scripts the content security policy lets run.
// inline_script_hashes() reads the hashes from the HTML and content_security_policy() takes such a
// list, so the two share the hash constants here. The rest covers the files that go with the page:
// the About icon, the compressed asset table with its media types, and the paths taken from
// dropped URI lists.
const std::string HASH_OF_TITLE_SCRIPT = "UQuRa2D4DQ8gfo0a+6uAOZdyioz58pe6rMxfUjUW1jw=";  // "document.title='inline-hashed';"
// The value expected for a script element with nothing between its tags; such an element is still
// hashed.
const std::string HASH_OF_EMPTY = "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";

TEST(ShellConfig, TheBackendAllowsExactlyTheOriginOfThePage) {
  ASSERT_EQ(server::PRODUCTION_ORIGINS.size(), 1u);
  // The two constants belong to different programs. If they drifted apart, the backend would no
  // longer list the page's origin as allowed.
  EXPECT_EQ(server::PRODUCTION_ORIGINS[0], APP_ORIGIN);
  EXPECT_EQ(APP_INDEX_URL.substr(0, APP_ORIGIN.size()), APP_ORIGIN);
}

TEST(ShellConfig, AppPages) {
  // A match on the beginning of the text is not enough: "localhost.evil.example" and port 14200
  // both begin like an allowed address. The development address counts only when the second
  // argument is true, and then only as localhost, not as 127.0.0.1.
  struct Case {
    const char* uri;
    bool app;
    bool app_in_dev_build;
  } cases[] = {
      {"kestravane://localhost/index.html", true, true},
      {"kestravane://localhost/", true, true},
      {"kestravane://localhost", true, true},
      {"kestravane://localhost.evil.example/", false, false},
      {"kestravane://localhost:8080/", false, false},
      {"kestravane://evil/index.html", false, false},
      {"KESTRAVANE://localhost/", false, false},
      {"http://localhost:1420/", false, true},
      {"http://localhost:1420/index.html", false, true},
      {"http://localhost:14200/", false, false},
      {"http://127.0.0.1:1420/", false, false},
      {"https://example.org/", false, false},
      {"about:blank", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_app_page(c.uri, false), c.app) << c.uri;
    EXPECT_EQ(is_app_page(c.uri, true), c.app_in_dev_build) << c.uri;
  }
}

TEST(ShellConfig, OpenScope) {
  for (const char* url : {"https://www.example.org", "http://intranet/x", "mailto:info@example.org", "tel:030123",
                          "https://éxample.org", "https://_x"}) {
    EXPECT_TRUE(in_open_scope(url)) << url;
  }
  for (const char* url : {"file:///home/user/a.pdf", "/home/user/a.pdf", "ftp://example.org", "https://", "https:///x",
                          "mailto:", "mailto: a@b", "tel:+4930", "javascript:alert(1)", "data:text/html,x",
                          "kestravane://localhost/", "Https://example.org"}) {
    EXPECT_FALSE(in_open_scope(url)) << url;
  }
}

TEST(ShellConfig, ContentSecurityPolicy) {
  // The hash goes into script-src in single quotes with the prefix sha256-, the form in which a
  // browser compares it with an inline script.
  EXPECT_EQ(content_security_policy({HASH_OF_TITLE_SCRIPT}),
            "default-src 'self'; connect-src 'self' http://127.0.0.1:* ws://127.0.0.1:*; "
            "style-src 'self' 'unsafe-inline'; script-src 'self' 'wasm-unsafe-eval' 'sha256-" +
                HASH_OF_TITLE_SCRIPT + "'; img-src 'self' data:");
  // Without inline scripts no hash source may remain, not even an empty one.
  EXPECT_EQ(content_security_policy({}).find("sha256"), std::string::npos);
}

TEST(ShellConfig, InlineScriptHashes) {
  // The hash covers the exact text between the tags, so three differently written opening tags
  // around the same script give the same value. The end of a tag is found with regard to quotes,
  // and only an attribute named exactly src exempts a script. One that is never closed gives no
  // hash.
  struct Case {
    const char* what;
    std::string html;
    std::vector<std::string> hashes;
  } cases[] = {
      {"one inline script", "<head><script>document.title='inline-hashed';</script></head>", {HASH_OF_TITLE_SCRIPT}},
      {"upper-case tags and attributes",
       "<SCRIPT type=\"text/javascript\">document.title='inline-hashed';</SCRIPT>", {HASH_OF_TITLE_SCRIPT}},
      {"scripts with src are not hashed",
       "<script type=\"module\" crossorigin src=\"/assets/index-1a.js\"></script><script src=x></script>", {}},
      {"a > inside a quoted attribute",
       "<script data-x=\"a>b\">document.title='inline-hashed';</script>", {HASH_OF_TITLE_SCRIPT}},
      {"an attribute that merely contains src",
       "<script data-src=\"x\">document.title='inline-hashed';</script>", {HASH_OF_TITLE_SCRIPT}},
      {"an empty inline script", "<script></script>", {HASH_OF_EMPTY}},
      {"other tags that start alike", "<scripts>x</scripts><noscript>y</noscript>", {}},
      {"no script", "<p>Kestravane</p>", {}},
      {"unterminated", "<script>document.title", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(inline_script_hashes(c.html), c.hashes) << c.what;
}

// The About box's icon: a PNG of 128 (256 at double scale) pixels square,
// found as the other shipped files are (here: a program of the build tree).
TEST(ShellConfig, TheAboutIconIsShippedWithTheProgram) {
  struct Case {
    int scale;
    std::uint32_t side;
    const char* name;
  } cases[] = {{1, 128, "128x128.png"}, {2, 256, "128x128@2x.png"}, {3, 256, "128x128@2x.png"}};
  // There is no third size: scale 3 takes the 256-pixel file as well.
  for (const auto& c : cases) {
    const auto path = about_icon_file(c.scale);
    EXPECT_EQ(path.filename(), c.name);
    const std::string png = core::read_file(path);
    // The reads below reach up to byte 23, so a shorter file has to end the test first.
    ASSERT_GT(png.size(), 24u) << path;
    // A PNG file starts with a byte that is not text; the three letters follow at index 1.
    EXPECT_EQ(png.substr(1, 3), "PNG") << path;
    auto be32 = [&](std::size_t at) {
      // PNG stores numbers with the highest byte first. The cast to uint8_t comes first because
      // char may be signed: the last byte of 128 is 0x80, which would otherwise widen to
      // 0xFFFFFF80 and spoil the sum.
      return (std::uint32_t(std::uint8_t(png[at])) << 24) | (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
             (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), c.side) << path;  // IHDR width
    EXPECT_EQ(be32(20), c.side) << path;  // IHDR height
  }
}

TEST(AssetTable, CompressedRoundTripAndLookup) {
  // The long run of one letter makes sure that the packed form is smaller than the page.
  const std::string page = "<!doctype html><title>Kestravane</title>" + std::string(2000, 'x');
  const std::string packed = brotli_compress(page);
  ASSERT_FALSE(packed.empty());
  EXPECT_LT(packed.size(), page.size());
  const std::array<EmbeddedAsset, 2> assets = {{
      {"/index.html", "text/html", packed, page.size()},
      {"/assets/app.js", "text/javascript", packed, page.size() + 1},  // recorded size does not match
  }};
  AssetTable table(assets);
  // The root and the empty path both lead to the index page, while "index.html" without its
  // leading slash, further below, is not found.
  for (const char* path : {"/index.html", "/", ""}) {
    const EmbeddedAsset* index = table.find(path);
    ASSERT_TRUE(index) << path;
    EXPECT_EQ(decompress_asset(*index), page);
  }
  EXPECT_FALSE(table.find("/missing.js"));
  EXPECT_FALSE(table.find("index.html"));
  // The data unpacks well, but to one byte less than recorded, and a result of the wrong length is
  // withheld.
  EXPECT_FALSE(decompress_asset(*table.find("/assets/app.js")));
  EXPECT_FALSE(decompress_asset({"/x", "text/plain", "not brotli", 10}));
}

TEST(AssetTable, MediaTypes) {
  EXPECT_EQ(mime_type_for("/index.html"), "text/html");
  EXPECT_EQ(mime_type_for("/assets/index-CAWUb2Qy.js"), "text/javascript");
  // The ending is compared without regard to case.
  EXPECT_EQ(mime_type_for("/assets/index-CkTtHGYy.CSS"), "text/css");
  EXPECT_EQ(mime_type_for("/provider-logos/claude.svg"), "image/svg+xml");
  EXPECT_EQ(mime_type_for("/gate/gate-splash-bg.jpg"), "image/jpeg");
  EXPECT_EQ(mime_type_for("/brand-mark.png"), "image/png");
  EXPECT_EQ(mime_type_for("/LICENSE"), "application/octet-stream");
  // The dot belongs to a folder; only one in the last part of the path starts an ending.
  EXPECT_EQ(mime_type_for("/dir.v2/file"), "application/octet-stream");
}

TEST(DroppedFiles, PathsFromAUriList) {
  // Eight lines go in and three paths come out, in their order. Percent escapes are decoded as
  // UTF-8 bytes, so %C3%BC becomes ü. Comments, other schemes, foreign hosts and broken escapes
  // are dropped without affecting their neighbours, as is %00, which would end the path early in a
  // system call. The last line needs no line break.
  EXPECT_EQ(paths_from_uri_list("file:///home/anna/Akte%20M%C3%BCller.pdf\r\n"
                                "# a comment\r\n"
                                "file://localhost/tmp/x.txt\r\n"
                                "https://example.org/a.pdf\r\n"
                                "file://otherhost/share/y.pdf\r\n"
                                "file:///bad%zz\r\n"
                                "file:///nul%00byte\r\n"
                                "file:///tmp/last"),
            (std::vector<std::string>{"/home/anna/Akte Müller.pdf", "/tmp/x.txt", "/tmp/last"}));
  EXPECT_TRUE(paths_from_uri_list("").empty());
}

}  // namespace
}  // namespace kestravane::desktop
