// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the manual page from its template and the program's reference:
//   mkmanual TEMPLATE PAGE
// and, for docs/manual.md, prints the manual's tables under their headings:
//   mkmanual --markdown
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "manual.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--markdown") == 0) {
    for (const manual::Table& t : manual::markdown_tables()) {
      std::printf("## %s\n\n%s\n", t.heading.c_str(), t.markdown.c_str());
    }
    return 0;
  }
  if (argc != 3) {
    std::fputs("usage: mkmanual TEMPLATE PAGE | mkmanual --markdown\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream page;
  page << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "mkmanual: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string filled, missing;
  if (!manual::fill_page(page.str(), &filled, &missing)) {
    std::fprintf(stderr, "mkmanual: %s lacks the line %s", argv[1], missing.c_str());
    return 1;
  }
  std::ofstream out(argv[2]);
  out << filled;
  out.close();
  if (!out) {
    std::fprintf(stderr, "mkmanual: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
