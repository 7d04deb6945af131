// The ten best scores with their players' names, kept in "scores.dat" where
// game/files.h places it.
#pragma once

#include <array>
#include <cstdint>

class HiScores {
 public:
  static constexpr int kEntries = 10;
  static constexpr int kNameLength = 20;

  // Best first.
  std::array<int32_t, kEntries> scores;
  std::array<std::array<char, kNameLength + 1>, kEntries> names;

  // Reads the file and seeds high with the best score; answers 1. When the
  // file cannot be read, writes the default table instead and answers 0.
  int Load();
  // Answers 1, or 0 when the file could not be replaced; the old file then
  // stays as it was.
  int Save();
  int ScoreDefaults();
  // 1 when the score would enter the table.
  int Check(long score);
  // Inserts the entry below any equal score, remembers its place in
  // newEntry, and saves.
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
