// The first screen on a console that has no terminal behind it.
#include "shell/first_screen.h"

#include <memory>

#include "console/model/console.h"
#include "shell/launch_error.h"
#include "shell/shell.h"

namespace {

// A console host with no keyboard and no display: the model is all there is.
class DetachedHost : public ConsoleHost {
 public:
  bool keyWaiting() override { return false; }
  int takeKey() override { return -1; }
  void waitForInput(int) override {}
  bool interruptPending() override { return false; }
  void discardKeys() override {}
  void show(const Screen&) override {}
  void ringBell() override {}
  void suspend(const Screen&) override {}
  void resume() override {}
  void requestEnd(int status) override {
    if (!ended_) end_ = {status, 0};
    ended_ = true;
  }
  bool endPending() override { return ended_; }
  ProgramEnd pendingEnd() override { return end_; }

 private:
  bool ended_ = false;
  ProgramEnd end_;
};

// Painting starts nothing; a start asked for anyway finds no program.
class NoPrograms : public ProgramStarter {
 public:
  std::int16_t runProgram(std::string_view, std::string_view) override {
    return errorNumber(LaunchError::kFileNotFound);
  }
  ProgramEnd programEnd() const override { return {}; }
};

}  // namespace

void paintFirstScreen(Screen& screen, MenuProfile& profile, Clock& clock) {
  DetachedHost host;
  Console console(screen, host);
  NoPrograms programs;
  // The shell's screen records are on the heap, off the stack.
  const auto shell = std::make_unique<MenuShell>(console, profile, clock, programs);
  shell->start();
}
