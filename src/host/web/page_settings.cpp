// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/page_settings.h"

#include <array>
#include <cstring>
#include <limits>

namespace host {
namespace {

// Builds a run's settings from page parameters by letting parse_settings() ask for its variables
// and answering with the parameters of the matching names. The parameters only a page has, record,
// play and hold, are read after that, and errors are reworded to name what the page's address
// uses.
struct Name {
  const char* variable;
  const char* parameter;
};

// A variable without a row here reads as unset, so a new row opens that setting to the address.
// The count must equal the rows, as a spare one would hand null names to strcmp().
constexpr std::array<Name, 7> kParameters = {{{"VORTELIX_SEED", "seed"},
                                              {"VORTELIX_CLOCK", "clock"},
                                              {"VORTELIX_ADAPTER", "adapter"},
                                              {"VORTELIX_MOUSE", "mouse"},
                                              {"VORTELIX_AUDIO", "audio"},
                                              {"VORTELIX_SCALE", "scale"},
                                              {"VORTELIX_PRESENT", "present"}}};

// The settings' messages name the variable; a page's name the parameter.
std::string in_page_terms(const std::string& message) {
  for (const Name& n : kParameters) {
    const size_t length = std::strlen(n.variable);
    // Only a name at the very start is replaced; other messages pass unchanged.
    if (message.compare(0, length, n.variable) == 0) {
      return "the page's parameter " + std::string(n.parameter) + message.substr(length);
    }
  }
  return message;
}

// "60,120" gives 60 and 120, while "60,60" does not rise and is refused.
bool parse_holds(const std::string& text, std::vector<int64_t>* out) {
  std::vector<int64_t> holds;
  size_t at = 0;
  // `<=` lets the empty piece after a last comma be seen, so "60," is refused too.
  while (at <= text.size()) {
    const size_t end = std::min(text.find(',', at), text.size());
    // Fifteen digits at most keep the number far inside int64_t.
    if (end == at || end - at > 15) return false;
    int64_t refresh = 0;
    for (size_t i = at; i < end; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      refresh = refresh * 10 + (text[i] - '0');
    }
    if (!holds.empty() && refresh <= holds.back()) return false;
    holds.push_back(refresh);
    at = end + 1;
  }
  *out = holds;
  return true;
}

}  // namespace

bool parse_page_settings(const ParameterLookup& parameter, PageSettings* out, std::string* error) {
  // Filled apart and copied out at the end, so a failure leaves `out` untouched.
  PageSettings page;
  auto lookup = [&parameter](const char* variable) -> const char* {
    for (const Name& n : kParameters) {
      if (std::strcmp(variable, n.variable) == 0) return parameter(n.parameter);
    }
    return nullptr;
  };
  if (!parse_settings(lookup, &page.settings, error)) {
    *error = in_page_terms(*error);
    return false;
  }
  bool on[2] = {false, false};
  const char* const kRecordings[2] = {"record", "play"};
  for (int i = 0; i < 2; ++i) {
    const char* value = parameter(kRecordings[i]);
    const std::string v = value != nullptr ? value : "";
    if (!v.empty() && v != "on" && v != "off") {
      *error = std::string("the page's parameter ") + kRecordings[i] + " must be on or off, not \"" + v + "\"";
      return false;
    }
    // An absent or empty parameter counts as off.
    on[i] = v == "on";
  }
  if (on[0] && on[1]) {
    *error = "the page's parameters record and play cannot both be on: the recording would replace the one played";
    return false;
  }
  if (on[0]) page.settings.record = kPageRecording;
  if (on[1]) {
    page.settings.script = kPageRecording;
    page.settings.watch = true;
  }
  if (const char* hold = parameter("hold"); hold != nullptr && *hold != '\0' && !parse_holds(hold, &page.holds)) {
    *error = std::string("the page's parameter hold must be refresh numbers in rising order, separated by commas, not \"") +
             hold + "\"";
    return false;
  }
  *out = page;
  return true;
}

}  // namespace host
