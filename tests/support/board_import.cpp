#include "support/board_import.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/processes.h"

namespace wm::testing {

namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         Lower(std::string(text.substr(0, prefix.size()))) == Lower(std::string(prefix));
}

// A header field of the block, blanks at its end cut.
std::string Field(std::string_view block, std::size_t at, std::size_t width) {
  return Trim(block.substr(at, width));
}

// The sections of an INI-like HEADERS.DAT: "[name]" lines, then "key: value" or
// "key = value" lines, the key ending at whichever of the two comes first.
std::map<std::string, std::map<std::string, std::string>> Sections(const std::string& bytes) {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::map<std::string, std::string>* current = nullptr;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      std::size_t close = t.find(']');
      current = close == std::string::npos ? nullptr : &out[Trim(t.substr(1, close - 1))];
      continue;
    }
    std::size_t split = t.find_first_of(":=");
    if (!current || split == std::string::npos) continue;
    (*current)[Lower(Trim(t.substr(0, split)))] = Trim(t.substr(split + 1));
  }
  return out;
}

}  // namespace

BoardImport ImportReplyPacket(const std::filesystem::path& rep,
                              const std::filesystem::path& scratch, const std::string& bbsid,
                              bool qwkeUser) {
  BoardImport import;
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  ProgramRun unzip = RunProgram({"unzip", "-o", "-qq", rep.string(), "-d", scratch.string()});
  if (unzip.exitCode != 0) {
    import.error = "unzip: " + unzip.output;
    return import;
  }
  std::filesystem::path msg, headers;
  for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
    const std::string name = entry.path().filename().string();
    import.entries.push_back(name);
    if (Lower(name) == Lower(bbsid + ".msg")) msg = entry.path();
    if (Lower(name) == "headers.dat") headers = entry.path();
  }
  std::sort(import.entries.begin(), import.entries.end());
  if (msg.empty()) {
    import.error = "no " + bbsid + ".MSG in the packet";
    return import;
  }
  const std::string bytes = Slurp(msg);
  import.msgBytes = bytes;
  if (bytes.size() < 128 || !StartsNoCase(bytes, bbsid)) {
    import.error = "block 0 does not name the board";
    return import;
  }
  std::map<std::string, std::map<std::string, std::string>> sections;
  if (!headers.empty()) {
    import.hadHeadersDat = true;
    import.headersBytes = Slurp(headers);
    sections = Sections(import.headersBytes);
  }
  std::size_t blocks = 1;
  for (std::size_t at = 128; at + 128 <= bytes.size(); at += blocks * 128) {
    const std::string_view block(bytes.data() + at, 128);
    blocks = static_cast<std::size_t>(std::atoi(std::string(block.substr(116, 6)).c_str()));
    if (blocks < 2) {
      import.refused.push_back("block count below 2 at " + std::to_string(at));
      blocks = 1;
      continue;
    }
    PostedMessage m;
    m.offset = at;
    m.conference = std::atol(std::string(block.substr(1, 7)).c_str());
    m.isPrivate = block[0] == '+' || block[0] == '*';
    m.to = Field(block, 21, 25);
    m.from = Field(block, 46, 25);
    m.subject = Field(block, 71, 25);
    char name[32];
    std::snprintf(name, sizeof name, "%zx", at);
    if (import.hadHeadersDat) {
      auto found = sections.find(name);
      if (found == sections.end()) {
        import.refused.push_back(std::string("missing header section ") + name);
        continue;
      }
      m.section = found->second;
      auto value = [&](const char* key) -> const std::string* {
        auto v = m.section.find(key);
        return v == m.section.end() ? nullptr : &v->second;
      };
      if (const std::string* conf = value("conference");
          conf && m.conference > 0 && std::atol(conf->c_str()) != m.conference) {
        import.refused.push_back(std::string("conference number differs in section ") + name);
        continue;
      }
      if (const std::string* u = value("utf8")) m.utf8 = Lower(*u) == "true";
      if (const std::string* to = value("to")) m.to = *to;
      if (const std::string* subject = value("subject")) m.subject = *subject;
      if (const std::string* reply = value("in-reply-to")) m.replyTo = *reply;
    }
    const char lineEnd = m.utf8.value_or(false) ? '\n' : '\xE3';
    std::string text = bytes.substr(at + 128, (blocks - 1) * 128);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find(lineEnd, start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    // The top: control lines, QWKE lines for a QWKE user, empty lines before the text.
    std::size_t k = 0;
    for (; k < lines.size(); ++k) {
      const std::string& line = lines[k];
      const bool qwke = StartsNoCase(line, "To:") || StartsNoCase(line, "From:") ||
                        StartsNoCase(line, "Subject:");
      if (line.empty()) continue;
      if (!(line[0] == '@' || (qwkeUser && qwke))) break;
      m.topLines.push_back(line);
      std::size_t colon = line.find(':');
      const std::string key = Lower(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
      if (key == "@reply" && m.replyTo.empty()) m.replyTo = value;
      if (key == "to") m.to = value;
      if (key == "subject") m.subject = value;
    }
    m.body.assign(lines.begin() + static_cast<std::ptrdiff_t>(k), lines.end());
    import.posted.push_back(std::move(m));
  }
  return import;
}

}  // namespace wm::testing
