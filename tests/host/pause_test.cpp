// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pause.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

using E = PauseEvent;

// Checks the rules that freeze and resume the game, mostly as a table of event lists. Each case is
// run through next_pause_state one event at a time, and only the last frozen flag is compared.
// Losing focus, minimising or letting the mouse go in play freezes, and go_on resumes only when
// the window has focus and is not minimised.
struct Case {
  const char* what;
  bool enabled;
  std::vector<PauseEvent> events;
  bool frozen;  // after the last event
};

// Each event works on the state the one before it returned. An empty list gives back the starting
// state, which is what the first case looks at.
PauseState after(const Case& c) {
  PauseState state;
  state.enabled = c.enabled;
  for (PauseEvent e : c.events) state = next_pause_state(state, e);
  return state;
}

class Pause : public ::testing::TestWithParam<Case> {};

TEST_P(Pause, FreezesWhileAwayAndGoesOnOnlyAtTheWord) {
  EXPECT_EQ(after(GetParam()).frozen, GetParam().frozen) << GetParam().what;
}

// The rows work in pairs. Minimised then go_on stays frozen, while minimised, focus_gained, go_on
// runs, so gaining focus must clear the minimised flag too. Two losses need one gain, because
// focus is a flag and not a count.
INSTANTIATE_TEST_SUITE_P(
    Events, Pause,
    ::testing::Values(Case{"a fresh window runs", true, {}, false},
                      Case{"focus lost", true, {E::focus_lost}, true},
                      Case{"focus back is not enough", true, {E::focus_lost, E::focus_gained}, true},
                      Case{"focus back, then a click or key", true, {E::focus_lost, E::focus_gained, E::go_on}, false},
                      Case{"a key cannot come while away", true, {E::focus_lost, E::go_on}, true},
                      Case{"minimised", true, {E::minimised}, true},
                      Case{"restored but not yet told to go on", true, {E::minimised, E::restored}, true},
                      Case{"restored, then go on", true, {E::minimised, E::restored, E::go_on}, false},
                      Case{"minimised windows get no input", true, {E::minimised, E::go_on}, true},
                      Case{"focus back means shown again", true, {E::minimised, E::focus_gained, E::go_on}, false},
                      Case{"the mouse let go in play", true, {E::mouse_released_in_play}, true},
                      Case{"and the word to go on", true, {E::mouse_released_in_play, E::go_on}, false},
                      Case{"go on while running changes nothing", true, {E::go_on}, false},
                      Case{"lost twice, back once", true, {E::focus_lost, E::focus_lost, E::focus_gained, E::go_on},
                           false},
                      Case{"off: focus lost", false, {E::focus_lost}, false},
                      Case{"off: minimised", false, {E::minimised, E::restored}, false},
                      Case{"off: the mouse let go", false, {E::mouse_released_in_play}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

TEST(PauseInput, OnlyTheGoOnThatEndsAFreezeIsTheHosts) {
  PauseState running;
  EXPECT_FALSE(takes_go_on(running));
  PauseState frozen = next_pause_state(running, E::focus_lost);
  // takes_go_on is asked about the state before the event is applied: false while focus is away,
  // true once it is back and the freeze remains.
  EXPECT_FALSE(takes_go_on(frozen));
  frozen = next_pause_state(frozen, E::focus_gained);
  EXPECT_TRUE(takes_go_on(frozen));
  EXPECT_FALSE(takes_go_on(next_pause_state(frozen, E::go_on)));
}

TEST(PauseInput, FocusAndMinimisingAreFollowedWhenOff) {
  PauseState state;
  state.enabled = false;
  state = next_pause_state(state, E::focus_lost);
  state = next_pause_state(state, E::minimised);
  EXPECT_FALSE(state.focused);
  EXPECT_TRUE(state.minimised);
  // Turning the pause off stops only the freezing; the focused and minimised flags still follow
  // the events.
  EXPECT_FALSE(state.frozen);
}

}  // namespace
}  // namespace host
