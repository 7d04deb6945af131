// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/web/page_settings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Feeds made-up page parameters to parse_page_settings and checks the settings, or the error, that
// come out. The map holds the parameters, and lookup() wraps it in the callback the parser asks by
// name. Each parse starts from a fresh PageSettings and error string, so no case sees what another
// left. The later tests cover record and play, two switches that share one recording and so
// exclude each other.
struct Address {
  std::map<std::string, std::string> parameters;
  host::ParameterLookup lookup() const {
    // The callback keeps a pointer to this object and returns pointers into the map's strings, so
    // the Address must outlive it and stay unchanged while they are in use.
    return [this](const char* name) -> const char* {
      auto it = parameters.find(name);
      // Null tells a parameter that is absent from one given with an empty value, such as the
      // empty hold below.
      return it == parameters.end() ? nullptr : it->second.c_str();
    };
  }
};

TEST(PageSettings, ParametersTakeTheVariablesValues) {
  Address address{{{"seed", "7"}, {"clock", "0"}, {"adapter", "ega"}, {"mouse", "off"}, {"audio", "off"},
                   {"scale", "integer"}, {"present", "copy"}}};
  host::PageSettings page;
  std::string error;
  ASSERT_TRUE(host::parse_page_settings(address.lookup(), &page, &error)) << error;
  EXPECT_EQ(page.settings.seed, 7u);
  EXPECT_EQ(page.settings.clock, 0);
  EXPECT_EQ(page.settings.adapter, kit::Adapter::ega);
  EXPECT_FALSE(page.settings.mouse);
  EXPECT_FALSE(page.settings.audio);
  EXPECT_EQ(page.settings.scale, host::Scale::integer);
  EXPECT_EQ(page.settings.present, host::Present::copy);
  EXPECT_TRUE(page.holds.empty());
}

TEST(PageSettings, APageIsAWindowWithoutFiles) {
  // None of these is an error, but none takes effect either: the display stays a window and the
  // file names stay empty. The variable's full name is not a parameter, so seed has no value.
  Address address{{{"display", "headless"}, {"script", "run.txt"}, {"frames", "f"}, {"wav", "w"}, {"trace", "t"},
                   {"VORTELIX_SEED", "3"}}};
  host::PageSettings page;
  std::string error;
  ASSERT_TRUE(host::parse_page_settings(address.lookup(), &page, &error)) << error;
  EXPECT_EQ(page.settings.display, host::Display::window);
  EXPECT_TRUE(page.settings.script.empty());
  EXPECT_TRUE(page.settings.frames.empty());
  EXPECT_TRUE(page.settings.wav.empty());
  EXPECT_TRUE(page.settings.trace.empty());
  EXPECT_FALSE(page.settings.seed.has_value());
  EXPECT_FALSE(page.settings.clock.has_value());
}

TEST(PageSettings, HoldsAreRisingRefreshes) {
  struct Case {
    const char* hold;
    std::vector<int64_t> holds;
  };
  // An empty value is a valid list of no holds, while "0" is one hold at refresh 0.
  const Case cases[] = {{"", {}}, {"0", {0}}, {"120,600,601", {120, 600, 601}}};
  for (const Case& c : cases) {
    Address address{{{"hold", c.hold}}};
    host::PageSettings page;
    std::string error;
    ASSERT_TRUE(host::parse_page_settings(address.lookup(), &page, &error)) << c.hold << ": " << error;
    EXPECT_EQ(page.holds, c.holds) << c.hold;
  }
  // Equal or falling numbers fail, as do empty items at either end or in the middle, signs,
  // letters and spaces. The last would fit an int64_t, so the parser's limit is tighter than the
  // type's.
  for (const char* bad : {"5,5", "9,3", "1,", ",1", "1,,2", "-1", "x", "1 2", "1234567890123456"}) {
    Address address{{{"hold", bad}}};
    host::PageSettings page;
    std::string error;
    EXPECT_FALSE(host::parse_page_settings(address.lookup(), &page, &error)) << bad;
    EXPECT_NE(error.find("parameter hold"), std::string::npos) << error;
  }
}

TEST(PageSettings, BadValuesNameTheParameter) {
  Address address{{{"seed", "seven"}}};
  host::PageSettings page;
  std::string error;
  EXPECT_FALSE(host::parse_page_settings(address.lookup(), &page, &error));
  EXPECT_EQ(error, "the page's parameter seed must be an unsigned whole number, not \"seven\"");
}

}  // namespace

namespace {

TEST(PageSettings, RecordAndPlayUseThePagesOneRecording) {
  struct Case {
    const char* record;
    const char* play;
    std::string made, played;
  };
  // Recording puts the name in settings.record, playing puts it in settings.script, and off leaves
  // both empty.
  const Case cases[] = {{"on", nullptr, host::kPageRecording, ""},
                        {nullptr, "on", "", host::kPageRecording},
                        {"off", "off", "", ""}};
  for (const Case& c : cases) {
    Address address;
    // A null leaves the parameter out of the map; assigning it to a std::string would be undefined
    // behaviour.
    if (c.record) address.parameters["record"] = c.record;
    if (c.play) address.parameters["play"] = c.play;
    host::PageSettings page;
    std::string error;
    ASSERT_TRUE(host::parse_page_settings(address.lookup(), &page, &error)) << error;
    EXPECT_EQ(page.settings.record, c.made);
    EXPECT_EQ(page.settings.script, c.played);
    // The page's own recording is watched as any recording given to it is.
    EXPECT_EQ(page.settings.watch, !c.played.empty());
  }
}

TEST(PageSettings, RecordAndPlayTakeOnOrOffAndNotBoth) {
  const std::pair<std::map<std::string, std::string>, const char*> cases[] = {
      {{{"record", "yes"}}, "the page's parameter record must be on or off, not \"yes\""},
      {{{"play", "1"}}, "the page's parameter play must be on or off, not \"1\""},
      {{{"record", "on"}, {"play", "on"}}, "the page's parameters record and play cannot both be on"},
  };
  for (const auto& [parameters, message] : cases) {
    Address address{parameters};
    host::PageSettings page;
    std::string error;
    EXPECT_FALSE(host::parse_page_settings(address.lookup(), &page, &error));
    // rfind from position 0 can match only at the start, so the error must begin with the message
    // but may go on after it.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

}  // namespace
