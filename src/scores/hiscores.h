// SPDX-License-Identifier: GPL-2.0-or-later
// The ten best scores with their players' names, kept in a file the game
// names (where it finds "scores.dat").
#pragma once

#include <array>
#include <cstdint>
#include <string>

class HiScores {
 public:
  static constexpr int kEntries = 10;
  static constexpr int kNameLength = 20;

  // In the file's order, which the game keeps best first.
  std::array<int32_t, kEntries> scores;
  std::array<std::array<char, kNameLength + 1>, kEntries> names;
  // Set by Load when the file is there but cannot be read: this run then
  // never writes it, so whatever it holds stays as it is.
  bool unreadable = false;
  // The file that holds the table; set before the first Load.
  std::string file = "scores.dat";

  // Reads the file; answers 1. When there
  // is no file, writes the default table and answers 0; when it cannot be
  // read, plays with the default table and answers 0.
  int Load();
  // Writes the table; answers 1, or 0 when the file could not be written,
  // which is said in one line on standard error. A file another copy made
  // or replaced while this one saved is left as that copy wrote it.
  int Save();
  int ScoreDefaults();
  // 1 when the score would enter the table.
  int Check(long score);
  // Inserts the entry below any equal score, remembers its place in
  // newEntry, and saves. Another copy of the game may have saved since this
  // one read the file: the entry goes into the table the file holds now,
  // read under a lock that keeps other copies out until the save is done,
  // and that table becomes this one. A file that cannot be written is not
  // read again; the entry goes into the table as it is, and the failure is
  // said on standard error as for Save.
  int Update(long score, const char* name);
  // Shows the table in a window until it is closed. The one line that can
  // be chosen, and so closes it, is the entry newEntry names, which then
  // goes back to first place.
  void Display();
};

extern HiScores Highs;
// The place filled by the last Update, to be made selectable when the table
// is next shown; 0 otherwise.
extern int16_t newEntry;
