// Writes the man page (roff, man macros) from the usage texts that
// `veltrane --help` and `veltrane --batch --help` print: a synopsis line per
// "usage:" line, a paragraph per block of plain text, a tagged paragraph per
// option with the lines that continue it. Usage: make_man_page OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchCommandLine.h"
#include "core/Version.h"

namespace {

// Roff-safe text: a backslash is printed as one, a dash that starts an option
// is a minus (man pages keep hyphens inside words), and a line may not start
// with a control character.
std::string Escaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char before = i == 0 ? ' ' : text[i - 1];
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (before == ' ' || before == '-' || before == '[' || before == '(' ||
                            before == '\'' || before == '|')) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// Options in bold, the program's name too, their arguments in italics:
// "--up NAME[:N]" becomes \fB\-\-up\fR \fINAME[:N]\fR.
std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string word, out;
  while (in >> word) {
    if (!out.empty()) out += ' ';
    size_t from = 0, to = word.size();
    while (from < to && word[from] == '[') ++from;
    while (to > from && (word[to - 1] == ']' || word[to - 1] == ',')) --to;
    const std::string core = word.substr(from, to - from);
    const std::string font = core.empty() || core == "|"            ? ""
                             : core[0] == '-' || core == "veltrane" ? "\\fB"
                                                                    : "\\fI";
    out += Escaped(word.substr(0, from));
    std::string shown = Escaped(core);
    if (font == "\\fB") {
      // Every dash of an option, so that it can be searched for and copied.
      shown.clear();
      for (char c : core) shown += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    out += font.empty() ? shown : font + shown + "\\fR";
    out += Escaped(word.substr(to));
  }
  return out;
}

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

struct TUsage {
  std::vector<std::string> Synopsis;  // each "usage:" line and the ones aligned under it
  std::string Body;                   // the rest, in roff
};

TUsage Converted(const std::string& usage) {
  TUsage u;
  std::istringstream in(usage);
  std::string line;
  bool inSynopsis = false, inOption = false, inText = false;
  while (std::getline(in, line)) {
    const std::string text = Trimmed(line);
    if (line.rfind("usage: ", 0) == 0) {
      u.Synopsis.push_back(Trimmed(line.substr(7)));
      inSynopsis = true;
      continue;
    }
    if (inSynopsis && line.rfind("  ", 0) == 0 && text.rfind("veltrane", 0) == 0) {
      u.Synopsis.push_back(text);
      continue;
    }
    inSynopsis = false;
    if (text.empty()) {
      inOption = inText = false;
    } else if (line[0] == ' ' && text[0] == '-') {
      // The option and its arguments, then two blanks or more, then what it does.
      const size_t gap = text.find("  ");
      u.Body += ".TP\n" + Words(text.substr(0, gap)) + "\n";
      if (gap != std::string::npos) u.Body += Escaped(Trimmed(text.substr(gap))) + "\n";
      inOption = true;
      inText = false;
    } else if (inOption && line[0] == ' ') {
      u.Body += Escaped(text) + "\n";
    } else {
      if (!inText) u.Body += ".PP\n";
      u.Body += Escaped(text) + "\n";
      inText = true;
      inOption = false;
    }
  }
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_man_page OUTPUT\n");
    return 2;
  }
  const TUsage program = Converted(ProgramUsageText());
  const TUsage batch = Converted(BatchUsageText());
  std::ostringstream page;
  page << ".TH VELTRANE 1 \"" << VELTRANE_RELEASE_DATE_ISO << "\" \"Veltrane " << VELTRANE_VERSION
       << "\" \"User Commands\"\n"
       << ".SH NAME\n"
       << "veltrane \\- design active analog filters built from op amps\n"
       << ".SH SYNOPSIS\n";
  for (size_t i = 0; i < program.Synopsis.size(); ++i) {
    page << (i ? ".br\n" : "") << Words(program.Synopsis[i]) << "\n";
  }
  page << ".SH DESCRIPTION\n" << program.Body << ".SH BATCH MODE\n";
  for (const std::string& line : batch.Synopsis) page << ".PP\n" << Words(line) << "\n";
  page << batch.Body;
  std::ofstream out(argv[1], std::ios::binary);
  out << page.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_man_page: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
