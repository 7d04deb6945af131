// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/hiscores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/strlib.h"
#include "core/strng.h"
#include "kit/plain_text.h"
#include "menu/items.h"
#include "menu/menu.h"
#include "scores/table_file.h"
#include "scores/table_reads.h"

HiScores Highs;
int16_t newEntry = 0;

namespace {

TableReads table_reads;

bool kept_in_memory() { return static_cast<bool>(table_reads.answer); }

void heard(TableFound found, const std::string& bytes) {
  if (table_reads.heard) table_reads.heard(found, bytes);
}

TableFound read_file(const std::string& path, std::string* bytes) {
  TableFound found;
  if (kept_in_memory()) {
    found = table_reads.answer(bytes);
  } else {
    switch (table_file::read(path.c_str(), bytes)) {
      case table_file::Found::contents: found = TableFound::contents; break;
      case table_file::Found::missing: found = TableFound::missing; break;
      default: found = TableFound::unreadable; break;
    }
  }
  heard(found, *bytes);
  return found;
}

constexpr int kScoreDigits = 5;

// One line of the file without its line feed: up to 79 characters, the rest
// of a longer line dropped so that it never spills into the next entry.
struct Line {
  std::array<char, 80> text{};
  int length = 0;
};

class Lines {
 public:
  explicit Lines(const std::string& bytes) : bytes_(bytes) {}
  bool next(Line& line) {
    if (at_ >= bytes_.size()) return false;
    for (; at_ < bytes_.size() && bytes_[at_] != '\n'; ++at_) {
      if (line.length < static_cast<int>(line.text.size()) - 1) line.text[line.length++] = bytes_[at_];
    }
    if (at_ < bytes_.size()) ++at_;
    return true;
  }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
};

bool ends_name(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

// A name is at most 20 characters and ends at the first control character,
// so a carriage return or a stray NUL never becomes part of it and every
// stored name survives a save and a load unchanged.
void store_name(std::array<char, HiScores::kNameLength + 1>& to, const char* from, int available) {
  int n = 0;
  while (n < available && n < HiScores::kNameLength && !ends_name(from[n])) {
    to[n] = from[n];
    ++n;
  }
  to[n] = '\0';
}

// The score is the first five characters as atol reads them.
int32_t score_of(const Line& line) {
  char digits[kScoreDigits + 1] = {};
  std::memcpy(digits, line.text.data(), std::min(line.length, kScoreDigits));
  return val(string(digits));
}

// Entry i is line i. Entries past the end of a short file repeat the last
// score read, with an empty name.
void read_table(const std::string& bytes, HiScores& h) {
  Lines lines(bytes);
  int32_t last = 0;
  for (int i = 0; i < HiScores::kEntries; ++i) {
    Line line;
    if (lines.next(line)) {
      last = score_of(line);
      int rest = std::max(line.length - kScoreDigits, 0);
      store_name(h.names[i], line.text.data() + std::min(line.length, kScoreDigits), rest);
    } else {
      h.names[i][0] = '\0';
    }
    h.scores[i] = last;
  }
}

std::string table_text(const HiScores& h) {
  std::string text;
  for (int i = 0; i < HiScores::kEntries; ++i) {
    string line = str(static_cast<long>(h.scores[i]), kScoreDigits, '0') + h.names[i].data();
    text += line.text;
    text += "\r\n";
  }
  return text;
}

// Entries 1-6 credit the game's authors and 8-10 carry the rights notice,
// one word an entry, each indented to make a staircase.
const char* const kDefaultNames[HiScores::kEntries] = {
    "VORTELIX", " was", "  written", "   by", "    its", "     authors",
    "----------", "Free", " to", "  play"};

void fill_defaults(HiScores& h) {
  for (int i = 0; i < HiScores::kEntries; ++i) {
    h.scores[i] = 0;
    store_name(h.names[i], kDefaultNames[i], HiScores::kNameLength);
  }
}

// The place the entry took, or -1 when it has none.
int insert(HiScores& h, long score, const char* name) {
  for (int i = 0; i < HiScores::kEntries; ++i) {
    if (h.scores[i] < score) {
      for (int j = HiScores::kEntries - 1; j > i; --j) {
        h.scores[j] = h.scores[j - 1];
        h.names[j] = h.names[j - 1];
      }
      h.scores[i] = static_cast<int32_t>(score);
      store_name(h.names[i], name, static_cast<int>(std::strlen(name)));
      return i;
    }
  }
  return -1;
}

void enter(HiScores& h, long score, const char* name) {
  const int place = insert(h, score, name);
  if (place >= 0) newEntry = static_cast<int16_t>(place);
}

// A save that finds the table made or replaced by another copy reads it
// again; only copies saving without end could keep that up.
constexpr int kSaveTries = 20;

const char kNotRead[] = "it could not be read, so it is kept as it is";

// The picture stays as it is; the player is told on standard error, in one
// line, that the score lasts only until the game ends. Answers 0, Save's
// answer for a table not written.
int said_unsaved(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "vortelix: the high scores were not saved to %s: %s\n", kit::plain_text(file).c_str(),
               kit::plain_text(why).c_str());
  return 0;
}

// The texts of the table's window, which its items show.
std::array<string, HiScores::kEntries> displayLines;

}  // namespace

void set_table_reads(TableReads reads) { table_reads = std::move(reads); }

int HiScores::Load() {
  using Found = TableFound;
  std::string bytes;
  const Found found = read_file(file, &bytes);
  // A file that is there but cannot be read may still hold the players'
  // scores, so only a missing one gets the default table written.
  unreadable = found == Found::unreadable;
  if (found == Found::contents) {
    read_table(bytes, *this);
  } else if (found == Found::missing) {
    ScoreDefaults();
  } else {
    fill_defaults(*this);
  }
  return found == Found::contents ? 1 : 0;
}

// A playback writes nothing, and so has no failed save to tell of.
int HiScores::Save() {
  if (kept_in_memory()) return unreadable ? 0 : 1;
  if (unreadable) return said_unsaved(file, kNotRead);
  table_file::Writer writer(file.c_str());
  // A table another copy made or saved meanwhile is kept: it may hold a
  // score this one never saw.
  if (writer.replace(table_text(*this)) != table_file::Writer::Saved::failed) return 1;
  return said_unsaved(file, writer.why());
}

int HiScores::ScoreDefaults() {
  fill_defaults(*this);
  return Save();
}

int HiScores::Check(long score) { return score > scores[kEntries - 1] ? 1 : 0; }

int HiScores::Update(long score, const char* name) {
  if (unreadable) {
    enter(*this, score, name);
    return kept_in_memory() ? 0 : said_unsaved(file, kNotRead);
  }
  std::string bytes;
  if (kept_in_memory()) {
    if (read_file(file, &bytes) == TableFound::contents) read_table(bytes, *this);
    enter(*this, score, name);
    return 1;
  }
  // Each try starts from the table as last read, so that the entry goes in
  // once, into what the file holds when it is saved.
  HiScores base = *this;
  for (int tries = 1;; ++tries) {
    bytes.clear();
    table_file::Writer writer(file.c_str());
    const bool ready = writer.state() == table_file::Writer::State::ready;
    const bool reread = ready && writer.contents(&bytes) == table_file::Found::contents;
    if (reread) read_table(bytes, base);
    *this = base;
    enter(*this, score, name);
    // A file that cannot be read is never written over.
    const table_file::Writer::Saved saved =
        ready && !reread ? table_file::Writer::Saved::failed : writer.replace(table_text(*this));
    if (saved == table_file::Writer::Saved::preempted && tries < kSaveTries) continue;
    heard(reread ? TableFound::contents : TableFound::nothing, bytes);
    if (saved == table_file::Writer::Saved::done) return 1;
    if (ready && !reread) return said_unsaved(file, "it could not be read again");
    if (saved == table_file::Writer::Saved::failed) return said_unsaved(file, writer.why());
    return said_unsaved(file, "other copies of the game kept replacing it");
  }
}

void HiScores::Display() {
  Menu menu;
  Title title("*** VORTELIX's BEST ***", 30);
  Blank blank;
  menu.Add(&title);
  menu.Add(&blank);
  std::array<std::unique_ptr<MenuItem>, kEntries> lines;
  for (int j = 0; j < kEntries; ++j) {
    displayLines[j] = str(j + 1, 2, ' ') + ") " + str(static_cast<long>(scores[j]), kScoreDigits, '0') + " " +
                      names[j].data();
    const char* text = displayLines[j].text;
    if (j == newEntry) {
      lines[j] = std::make_unique<Exit>(text);
    } else {
      lines[j] = std::make_unique<Text>(text);
    }
    menu.Add(lines[j].get());
  }
  menu.Init(1);
  menu.Draw();
  while (menu.done == 0) menu.Event();
  menu.Erase();
  newEntry = 0;
}
