// skymerion in a web page: the main flow on the page's console. The page's script puts
// skymr1.slb and skdata in the current directory before main starts and keeps skdata in
// the browser's storage after every save; when the run has ended it offers to start
// again.
#include <emscripten.h>

#include <exception>
#include <string>

#include "console/web_console.h"
#include "mainflow/main_loop.h"

// clang-format off
EM_JS(void, sky_web_ended, (int status, const char* reason), {
  Module.skyWeb.ended(status, UTF8ToString(reason));
});
// clang-format on

int main() {
  const auto host = sky::console::BrowserHost();
  sky::console::WebConsole console(*host);
  sky::mainflow::ProgramEnd end;
  int status = sky::mainflow::kExitTrapped;
  try {
    status = sky::mainflow::RunProgram(console, ".", &end);
  } catch (const std::exception& e) {
    end.reason = e.what();
  }
  console.Present();
  sky_web_ended(status, end.reason.c_str());
  return status;
}
