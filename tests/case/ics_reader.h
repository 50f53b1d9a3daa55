// Test helper: reads an iCalendar text back with Debian's python3-icalendar
// (a calendar parser independent of our writer) and gives its events as
// JSON: [{uid, summary, description, dtstart}] with dtstart as YYYY-MM-DD.
// None when that interpreter or module is not installed.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "kestravane/core/json.h"

namespace kestravane::testing {

inline std::optional<core::Json> read_ics_with_python(const std::string& ics) {
  const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kv-ics-" + std::to_string(::getpid()) + ".ics");
  std::ofstream(file, std::ios::binary) << ics;
  const std::string script =
      "import json, sys\n"
      "try:\n"
      "    from icalendar import Calendar\n"
      "except ImportError:\n"
      "    print('NO-MODULE'); sys.exit(0)\n"
      "cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
      "out = []\n"
      "for ev in cal.walk('VEVENT'):\n"
      "    out.append({'uid': str(ev['UID']), 'summary': str(ev['SUMMARY']),\n"
      "                'description': str(ev['DESCRIPTION']), 'dtstart': ev['DTSTART'].dt.isoformat(),\n"
      "                'stamp': ev['DTSTAMP'].dt.isoformat()})\n"
      "print(json.dumps({'prodid': str(cal['PRODID']), 'version': str(cal['VERSION']), 'events': out}))\n";
  const std::filesystem::path py = file.string() + ".py";
  std::ofstream(py) << script;
  const std::string command = std::string(python) + " " + py.string() + " " + file.string() + " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output.append(buf, n);
    ::pclose(pipe);
  }
  std::filesystem::remove(file);
  std::filesystem::remove(py);
  if (output.rfind("NO-MODULE", 0) == 0 || output.empty()) return std::nullopt;
  try {
    return core::json_loads(output);
  } catch (const std::exception&) {
    return core::Json{{"error", output}};
  }
}

}  // namespace kestravane::testing
