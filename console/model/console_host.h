// What the console needs from the machine it runs on: a keyboard that delivers readKey results,
// a display that shows the screen model, a bell, the interrupt key, and a way to end the program.
// The real terminal implements it; tests hand in a fake.
#pragma once

class Screen;

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  // True when a readKey result, or the interrupt key, is waiting. Never blocks.
  virtual bool keyWaiting() = 0;
  // The next readKey result (0 to 255) if one is ready, else -1. Never blocks.
  virtual int takeKey() = 0;
  // Sleeps until input may be waiting, a signal arrives, or timeoutMs pass (-1: no timeout).
  virtual void waitForInput(int timeoutMs) = 0;
  // The interrupt key was pressed and not yet acted on.
  virtual bool interruptPending() = 0;
  // Throws away every key waiting, the interrupt included.
  virtual void discardKeys() = 0;

  // Brings the display up to date with the model; cheap when nothing changed.
  virtual void show(const Screen& screen) = 0;
  virtual void ringBell() = 0;

  // Hands the terminal to another program (modes as found, cursor shown) and takes it back.
  virtual void suspend(const Screen& screen) = 0;
  virtual void resume() = 0;

  // Shows the screen, gives the terminal back as it was found and ends the program.
  [[noreturn]] virtual void endProgram(const Screen& screen, int status) = 0;
};
