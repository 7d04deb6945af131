// SPDX-License-Identifier: GPL-2.0-or-later
// The manual page and the tables of docs/manual.md, made from the
// program's own reference (host/usage.h).
#pragma once

#include <string>
#include <vector>

namespace manual {

// A table of docs/manual.md and the heading of the section that holds it.
struct Table {
  std::string heading;
  std::string markdown;
};

// The switches, settings, window keys and exit statuses, each as the rows
// of a Markdown table.
std::vector<Table> markdown_tables();

// The page with each line `.\" switches`, `.\" settings`, `.\" window keys`
// and `.\" exit statuses` replaced by that list as roff paragraphs. False,
// naming it in `missing`, when a line is not there.
bool fill_page(const std::string& page, std::string* out, std::string* missing);

}  // namespace manual
