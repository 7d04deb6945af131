// SPDX-License-Identifier: GPL-2.0-or-later
// The program in the browser: the settings come from the page's address, the
// page is the host, and the game runs on it as in a window. The data files
// are packed into the page in /vortelix, its working directory, where
// "scores.dat" is kept in the browser's storage. A recording given to the
// page to watch comes first (host/web/web_share.js).
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/startup.h"
#include "host/web/page_settings.h"
#include "host/session.h"
#include "host/web/web_host.h"
#include "kit/clock.h"
#include "scores/hiscores.h"

extern "C" {
int web_page_parameter(const char* name, char* out, int size);
void web_page_ended(int status);
void web_store_load(const char* name);
void web_share_start();
void web_share_ended();
int web_share_fetching();
int web_share_take(const char* name);

// The page ends the game that runs when it is given a recording to watch.
EMSCRIPTEN_KEEPALIVE void web_quit() { kit::request_quit(); }
}

namespace {

int end(int status) {
  web_share_ended();
  web_page_ended(status);
  return status;
}

int fail(const std::string& message) {
  std::printf("vortelix: %s\n", message.c_str());
  return end(2);
}

}  // namespace

constexpr int kFetchWaitMs = 20;

int main() {
  web_share_start();
  if (chdir("/vortelix") != 0) return fail("the page holds no data files");
  std::string value;
  host::PageSettings page;
  std::string error;
  auto parameter = [&value](const char* name) -> const char* {
    const int length = web_page_parameter(name, nullptr, 0);
    if (length < 0) return nullptr;
    value.assign(static_cast<size_t>(length) + 1, '\0');
    web_page_parameter(name, value.data(), length + 1);
    return value.c_str();
  };
  if (!host::parse_page_settings(parameter, &page, &error)) return fail(error);
  while (web_share_fetching()) emscripten_sleep(kFetchWaitMs);
  const int watched = web_share_take(host::kWatchedRecording);
  if (watched < 0) return end(2);
  if (watched > 0) {
    page.settings.script = host::kWatchedRecording;
    page.settings.watch = true;
    page.settings.record.clear();
  }

  // The page's own recording comes from the storage.
  if (page.settings.script == host::kPageRecording) {
    web_store_load(page.settings.script.c_str());
    if (access(page.settings.script.c_str(), R_OK) != 0) return fail("the browser's storage holds no recording to play");
  }
  host::Session session;
  if (!session.start(page.settings, &error)) return fail(error);
  host::WebOptions options;
  options.scale = page.settings.scale;
  options.audio = page.settings.audio;
  options.mouse = page.settings.mouse;
  options.present = page.settings.present;
  options.holds = page.holds;
  options.stored_files = {"scores.dat"};
  if (!page.settings.record.empty()) options.saved_files = {page.settings.record};
  // A table another page saved is shown from then on. A recording hears
  // every read of the table at its step, and a playback reads none, so
  // neither takes it until its own save reads the file again.
  if (page.settings.script.empty() && page.settings.record.empty()) {
    options.stored_elsewhere = [] { Highs.Load(); };
  }
  host::WebHost web(options);
  web.start();

  // A page has no command line but a recorded one.
  std::vector<std::string> args = session.args();
  args.insert(args.begin(), "vortelix");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int status = 0;
  try {
    status = game_main(static_cast<int>(args.size()), argv.data(), session.seed());
  } catch (const kit::QuitRequested&) {
    status = 0;
  }
  // The recording's last lines reach the storage with the page's last save.
  session.finish(nullptr);
  web.finish();
  if (const std::string mismatch = session.mismatch(); !mismatch.empty()) {
    std::printf("vortelix: %s\n", mismatch.c_str());
    status = 2;
  }
  return end(status);
}
