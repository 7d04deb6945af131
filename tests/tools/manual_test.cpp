// SPDX-License-Identifier: GPL-2.0-or-later
// The manual and the manual page say what --help says: both are made from
// the program's own lists, and docs/manual.md is checked against them.
#include "tools/manual.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/usage.h"

namespace {

// Compares texts as plain strings: tables cut out of the manual with those made from the program's
// lists, and the built page with the entries it must name. A file that can't be opened reads as
// "", so the tests assert that a text is not empty before they search it.
std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The rows of the first table after the heading, or "" when there is none.
std::string table_under(const std::string& doc, const std::string& heading) {
  // The newlines on both sides make the heading match a whole line, not the start of a longer one.
  const std::size_t section = doc.find("\n## " + heading + "\n");
  if (section == std::string::npos) return "";
  // Searching from section itself would find this same heading again and leave nothing between the
  // two.
  const std::size_t end = doc.find("\n## ", section + 1);
  std::istringstream lines(doc.substr(section, end == std::string::npos ? std::string::npos : end - section));
  std::string line, rows;
  bool in_table = false;
  while (std::getline(lines, line)) {
    const bool row = !line.empty() && line[0] == '|';
    // Text before the table is passed over because in_table is still false; the first other line
    // after a row ends it, so a second table in the section is not read.
    if (in_table && !row) break;
    in_table = row;
    if (row) rows += line + "\n";
  }
  return rows;
}

TEST(Manual, EachTableOfTheManualIsTheProgramsOwnList) {
  const std::string doc = read(std::string(VORTELIX_SOURCE_DIR) + "/docs/manual.md");
  ASSERT_FALSE(doc.empty());
  for (const manual::Table& t : manual::markdown_tables()) {
    EXPECT_EQ(table_under(doc, t.heading), t.markdown)
        << "docs/manual.md's \"" << t.heading << "\" differs; `build/mkmanual --markdown` prints it";
  }
}

TEST(Manual, TheTableFinderSeesAChangedRow) {
  // This table must hold a cell with `on` (default): without it, find below gives npos and replace
  // throws.
  const manual::Table t = manual::markdown_tables()[1];
  const std::string doc = "# x\n\n## " + t.heading + "\n\nText.\n\n" + t.markdown + "\nMore.\n";
  EXPECT_EQ(table_under(doc, t.heading), t.markdown);
  std::string changed = doc;
  changed.replace(changed.find("`on` (default)"), 4, "`yes`");
  EXPECT_NE(table_under(changed, t.heading), t.markdown);
  EXPECT_EQ(table_under("## Other\n\n" + t.markdown, t.heading), "");
}

TEST(Manual, ThePageListsEveryEntryAndNoMarkerIsLeft) {
  const std::string page = read(std::string(VORTELIX_BINARY_DIR) + "/vortelix.6");
  ASSERT_FALSE(page.empty());
  for (const char* marker : {"switches", "settings", "window keys", "exit statuses"}) {
    // A marker left in the page is a roff comment, which does not show when the page is displayed,
    // so the source text is searched.
    EXPECT_EQ(page.find(std::string(".\\\" ") + marker + "\n"), std::string::npos) << marker;
  }
  for (const auto* list : {&host::switches(), &host::settings(), &host::window_keys(), &host::exit_statuses()}) {
    for (const host::Entry& e : *list) {
      std::string term;
      // The page writes each hyphen as \-, so a term a-b is looked up as a\-b.
      for (const char c : std::string(e.term)) term += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(page.find(".B \"" + term + "\"\n"), std::string::npos) << e.term;
    }
  }
}

TEST(Manual, APageWithoutAMarkerIsRefusedNamingIt) {
  std::string out, missing;
  // Leaves out only the window keys marker, which must come back as its whole line, newline
  // included.
  EXPECT_FALSE(manual::fill_page(".\\\" switches\n.\\\" settings\n.\\\" exit statuses\n", &out, &missing));
  EXPECT_EQ(missing, ".\\\" window keys\n");
  EXPECT_TRUE(manual::fill_page(".\\\" switches\n.\\\" settings\n.\\\" window keys\n.\\\" exit statuses\n", &out,
                                &missing));
  EXPECT_NE(out.find(".B \"VORTELIX_RECORD\"\n"), std::string::npos);
}

}  // namespace
