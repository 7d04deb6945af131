// SPDX-License-Identifier: GPL-2.0-or-later
// The seam through which a run's high-score table is recorded and played
// back. Every read of the table's file goes through it: a recording hears
// what each read found, and a playback answers each read from its recording
// in the file's place, so that the file is neither read nor written and
// every save stays in memory.
#pragma once

#include <functional>
#include <string>

// What a read found: the file's bytes, no file, a file that could not be
// read, or (the read under the lock before a save) nothing read.
enum class TableFound { contents, missing, unreadable, nothing };

struct TableReads {
  std::function<void(TableFound found, const std::string& bytes)> heard;
  // Set: a playback's answers, in the order of the reads.
  std::function<TableFound(std::string* bytes)> answer;
};

// Until replaced; the default hears nothing and reads the file.
void set_table_reads(TableReads reads);
