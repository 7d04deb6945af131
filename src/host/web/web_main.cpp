// The program in the browser: the settings come from the page's address, the
// page is the host, and the game runs on it as in a window. The data files
// are packed into the page in /vortelix, its working directory, where
// "scores.dat" is kept in the browser's storage.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "game/startup.h"
#include "host/web/page_settings.h"
#include "host/session.h"
#include "host/web/web_host.h"
#include "kit/clock.h"

extern "C" {
int web_page_parameter(const char* name, char* out, int size);
void web_page_ended(int status);
}

namespace {

int fail(const std::string& message) {
  std::printf("vortelix: %s\n", message.c_str());
  web_page_ended(2);
  return 2;
}

}  // namespace

int main() {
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

  host::Session session;
  if (!session.start(page.settings, &error)) return fail(error);
  host::WebOptions options;
  options.scale = page.settings.scale;
  options.audio = page.settings.audio;
  options.mouse = page.settings.mouse;
  options.holds = page.holds;
  options.stored_files = {"scores.dat"};
  host::WebHost web(options);
  web.start();

  std::optional<unsigned> seed;
  if (session.seed_given()) seed = page.settings.seed;
  std::array<char, 9> program_name = {"vortelix"};
  std::array<char*, 2> argv = {program_name.data(), nullptr};
  int status = 0;
  try {
    status = game_main(1, argv.data(), seed);
  } catch (const kit::QuitRequested&) {
    status = 0;
  }
  web.finish();
  web_page_ended(status);
  return status;
}
