#include "scores/hiscores.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/strlib.h"
#include "core/strng.h"
#include "game/files.h"
#include "game/objects.h"
#include "menu/items.h"
#include "menu/menu.h"

HiScores Highs;
int16_t newEntry = 0;

namespace {

const char* table_file() { return file_path("scores.dat"); }
// The new table is written beside the old one and renamed over it, so a
// failed or interrupted save never leaves a half-written table.
std::string temp_file() { return std::string(table_file()) + ".tmp"; }
constexpr int kScoreDigits = 5;

// One line of the file without its line feed: up to 79 characters, the rest
// of a longer line dropped so that it never spills into the next entry.
struct Line {
  std::array<char, 80> text{};
  int length = 0;
};

bool read_line(FILE* f, Line& line) {
  int c = std::getc(f);
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    if (line.length < static_cast<int>(line.text.size()) - 1) line.text[line.length++] = static_cast<char>(c);
    c = std::getc(f);
  }
  return true;
}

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

// A directory where the file should be counts as no file at all.
FILE* open_table() {
  FILE* f = std::fopen(table_file(), "rb");
  if (f == nullptr) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// A hand-edited file may hold the scores out of order; the table is kept
// best first, equal scores in file order.
void sort_best_first(HiScores& h) {
  std::array<std::pair<int32_t, std::array<char, HiScores::kNameLength + 1>>, HiScores::kEntries> entries;
  for (int i = 0; i < HiScores::kEntries; ++i) entries[i] = {h.scores[i], h.names[i]};
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (int i = 0; i < HiScores::kEntries; ++i) {
    h.scores[i] = entries[i].first;
    h.names[i] = entries[i].second;
  }
}

bool write_table(FILE* f, const HiScores& h) {
  for (int i = 0; i < HiScores::kEntries; ++i) {
    string line = str(static_cast<long>(h.scores[i]), kScoreDigits, '0') + h.names[i].data();
    if (std::fprintf(f, "%s\r\n", line.text) < 0) return false;
  }
  return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

// Entries 1-6 credit the game's authors and 8-10 carry the rights notice,
// each word indented to make a staircase.
const char* const kDefaultNames[HiScores::kEntries] = {
    "VORTELIX", " was", "  written", "   by", "    the", "     VORTELIX team",
    "----------", "Free", " to", "  play"};

// The texts of the table's window, which its items show.
std::array<string, HiScores::kEntries> displayLines;

}  // namespace

int HiScores::Load() {
  FILE* f = open_table();
  if (f == nullptr) {
    ScoreDefaults();
    high = scores[0];
    return 0;
  }
  // Entries past the end of a short file repeat the last score read, with
  // an empty name.
  int32_t last = 0;
  for (int i = 0; i < kEntries; ++i) {
    Line line;
    if (read_line(f, line)) {
      last = score_of(line);
      int rest = std::max(line.length - kScoreDigits, 0);
      store_name(names[i], line.text.data() + std::min(line.length, kScoreDigits), rest);
    } else {
      names[i][0] = '\0';
    }
    scores[i] = last;
  }
  std::fclose(f);
  sort_best_first(*this);
  high = scores[0];
  return 1;
}

int HiScores::Save() {
  const std::string temp = temp_file();
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return 0;
  bool written = write_table(f, *this);
  bool closed = std::fclose(f) == 0;
  if (written && closed && std::rename(temp.c_str(), table_file()) == 0) return 1;
  std::remove(temp.c_str());
  return 0;
}

int HiScores::ScoreDefaults() {
  for (int i = 0; i < kEntries; ++i) {
    scores[i] = 0;
    store_name(names[i], kDefaultNames[i], kNameLength);
  }
  return Save();
}

int HiScores::Check(long score) { return score > scores[kEntries - 1] ? 1 : 0; }

int HiScores::Update(long score, const char* name) {
  for (int i = 0; i < kEntries; ++i) {
    if (scores[i] < score) {
      for (int j = kEntries - 1; j > i; --j) {
        scores[j] = scores[j - 1];
        names[j] = names[j - 1];
      }
      scores[i] = static_cast<int32_t>(score);
      store_name(names[i], name, static_cast<int>(std::strlen(name)));
      newEntry = static_cast<int16_t>(i);
      break;
    }
  }
  return Save();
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
