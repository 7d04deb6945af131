// SPDX-License-Identifier: GPL-2.0-or-later
#include "manual.h"

#include "host/usage.h"

namespace manual {

namespace {

// Markdown shows backquoted text as code by itself; only a bar would end a cell.
std::string markdown_text(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

std::string markdown_table(const std::vector<host::Entry>& list, const std::vector<std::string>& headers,
                           bool literal_terms) {
  // Two headers give a rule line of |---|---|, which Markdown needs under the header row.
  std::string out = "|";
  std::string rule = "|";
  for (const std::string& h : headers) {
    out += " " + h + " |";
    rule += "---|";
  }
  out += "\n" + rule + "\n";
  for (const host::Entry& e : list) {
    const std::string term = literal_terms ? "`" + std::string(e.term) + "`" : markdown_text(e.term);
    out += "| " + term + " | ";
    // The number of headers decides whether the values are shown; a table with two headers leaves
    // them out.
    if (headers.size() == 3) out += markdown_text(e.values) + " | ";
    out += markdown_text(e.effect) + " |\n";
  }
  return out;
}

// Backquoted text is bold, and its hyphens are minus signs so that a
// switch can be copied from the page.
std::string roff_text(const std::string& text) {
  std::string out;
  // Flips at each backquote, so `-x` comes out as \fB\-x\fR.
  bool literal = false;
  for (const char c : text) {
    if (c == '`') {
      out += literal ? "\\fR" : "\\fB";
      literal = !literal;
    } else if (c == '\\') {
      // A bare backslash would start a roff escape; \e prints one.
      out += "\\e";
    } else if (c == '-' && literal) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // roff reads a line that begins with a dot or an apostrophe as a request. The zero-width \& in
  // front keeps it text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string roff_entries(const std::vector<host::Entry>& list) {
  std::string out;
  for (const host::Entry& e : list) {
    std::string term;
    for (const char c : std::string(e.term)) term += c == '-' ? std::string("\\-") : std::string(1, c);
    // An empty values string drops the prefix and its colon. The pointer is read here, so it must
    // not be null.
    const std::string text = *e.values ? std::string(e.values) + ": " + e.effect : std::string(e.effect);
    // .TP takes the next line as the tag and what follows as its indented text. The quotes hold a
    // term with spaces together as one argument.
    out += ".TP\n.B \"" + term + "\"\n" + roff_text(text) + "\n";
  }
  return out;
}

}  // namespace

std::vector<Table> markdown_tables() {
  return {
      {"Command line", markdown_table(host::switches(), {"switch", "effect"}, true)},
      {"Settings", markdown_table(host::settings(), {"variable", "values", "effect"}, true)},
      {"Window keys", markdown_table(host::window_keys(), {"key", "effect"}, false)},
      {"Exit status", markdown_table(host::exit_statuses(), {"status", "meaning"}, false)},
  };
}

// Works on a copy, so out is left untouched on failure, and missing names the first marker not
// found.
bool fill_page(const std::string& page, std::string* out, std::string* missing) {
  const struct {
    const char* marker;
    const std::vector<host::Entry>& list;
  } lists[] = {
      {".\\\" switches\n", host::switches()},
      {".\\\" settings\n", host::settings()},
      {".\\\" window keys\n", host::window_keys()},
      {".\\\" exit statuses\n", host::exit_statuses()},
  };
  std::string text = page;
  for (const auto& l : lists) {
    const std::size_t at = text.find(l.marker);
    if (at == std::string::npos) {
      *missing = l.marker;
      return false;
    }
    // The marker's own newline goes too, since each entry from roff_entries ends with one.
    text.replace(at, std::string(l.marker).size(), roff_entries(l.list));
  }
  *out = text;
  return true;
}

}  // namespace manual
