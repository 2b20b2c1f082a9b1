// Starting real programs: the error numbers of failed starts, the path and argv the program
// gets, and the signal state on both sides of the start.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/model/screen.h"
#include "console/term/host/terminal_host.h"
#include "shell/host/program_start.h"
#include "support/pseudo_terminal.h"

namespace {

class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pst.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    [[maybe_unused]] int rc = std::system(command.c_str());
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::string writeFile(const std::string& name, const std::string& text, mode_t mode) {
    const std::string p = path(name);
    std::ofstream(p, std::ios::binary) << text;
    chmod(p.c_str(), mode);
    return p;
  }

  // A script that writes each argument it got, $0 first, one per line, into `out`.
  std::string argvScript(const std::string& out) {
    return writeFile(
        "args.sh",
        "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done > " + out + "\n",
        0755);
  }

  static std::string readAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Waits for the program as the terminal host would, without a terminal.
  struct Reaper : JobWatch {
    std::vector<pid_t> watched;
    ProgramEnd waitForJob(pid_t pid) override {
      watched.push_back(pid);
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return programEndFrom(status);
    }
  };

  std::string dir_;
  Reaper reaper_;
  PosixProgramStarter starter_{reaper_};
};

TEST_F(ProgramStartTest, FailedStartsGiveTheirErrorNumbers) {
  writeFile("plain", "data\n", 0644);
  writeFile("noformat", "just some words, no interpreter line\n", 0755);
  mkdir(path("sub").c_str(), 0755);
  struct Case {
    std::string program;
    int error;
  } cases[] = {
      {path("missing"), 2},
      {"missing-in-the-current-directory", 2},
      {path("nodir/prog"), 3},
      {path("nodir/deeper/prog"), 3},
      {path("plain/prog"), 3},  // a file where a directory should be: ENOTDIR
      {path("plain"), 5},       // no execute bit
      {path("sub"), 5},         // a directory
      {path("noformat"), 11},   // no #! line and no ELF header; no retry through /bin/sh
      {"", 2},
      {"  ", 2},  // what the reader puts into entries the MENU block leaves out
  };
  for (const auto& c : cases) {
    EXPECT_EQ(starter_.runProgram(c.program, ""), c.error) << "[" << c.program << "]";
  }
}

TEST_F(ProgramStartTest, TheExitStatusIsNotReported) {
  const std::string cases[] = {"exit 0", "exit 3", "exit 255", "kill -KILL $$"};
  for (const auto& body : cases) {
    const std::string p = writeFile("ends.sh", "#!/bin/sh\n" + body + "\n", 0755);
    EXPECT_EQ(starter_.runProgram(p, ""), 0) << body;
  }
}

TEST_F(ProgramStartTest, ThePathLosesItsTrailingBlanksAndIsTheFirstArgument) {
  const std::string out = path("out");
  const std::string script = argvScript(out);
  // The program field is 40 columns wide and filled out with blanks.
  std::string field = script;
  field.resize(40, ' ');
  ASSERT_EQ(starter_.runProgram(field, "one"), 0);
  EXPECT_EQ(readAll(out), "[" + script + "]\n[one]\n");
}

TEST_F(ProgramStartTest, OnlyTheFirst63CharactersNameTheFile) {
  // A directory name that fills the path to 63 characters exactly.
  std::string longDir = dir_ + "/";
  longDir.append(61 - longDir.size(), 'd');
  ASSERT_EQ(mkdir(longDir.c_str(), 0755), 0);
  const std::string out = path("out");
  writeFile(longDir.substr(dir_.size() + 1) + "/x", "#!/bin/sh\nprintf ran > " + out + "\n", 0755);
  const std::string program = longDir + "/x";
  ASSERT_EQ(program.size(), 63u);
  EXPECT_EQ(starter_.runProgram(program + "tail-beyond-the-limit", ""), 0);
  EXPECT_EQ(readAll(out), "ran");
}

TEST_F(ProgramStartTest, ParametersArriveAsLiteralArguments) {
  const std::string out = path("out");
  const std::string script = argvScript(out);
  struct Case {
    std::string parameters, arguments;
  } cases[] = {
      {"; rm -rf ~", "[;]\n[rm]\n[-rf]\n[~]\n"},
      {"a|b $(touch x) `id`", "[a|b]\n[$(touch]\n[x)]\n[`id`]\n"},
      {"\"two words\"", "[\"two]\n[words\"]\n"},
      {" \t lead\ttab\x01"
       "ctl  trail \t",
       "[lead]\n[tab]\n[ctl]\n[trail]\n"},
      {"$HOME *", "[$HOME]\n[*]\n"},
      {"", ""},
      {"\xb0\xb1 caf\xe9", "[\xb0\xb1]\n[caf\xe9]\n"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(starter_.runProgram(script, c.parameters), 0) << c.parameters;
    EXPECT_EQ(readAll(out), "[" + script + "]\n" + c.arguments) << c.parameters;
  }
  EXPECT_NE(access(path("x").c_str(), F_OK), 0) << "a parameter was run by a shell";
}

TEST_F(ProgramStartTest, TheTailIsCutAt126CharactersAndMayHold63Parameters) {
  const std::string out = path("out");
  const std::string script = argvScript(out);
  std::string many, expected;
  for (int i = 0; i < 64; ++i) {
    many += "x ";
    if (i < 63) expected += "[x]\n";
  }
  ASSERT_EQ(starter_.runProgram(script, many), 0);
  EXPECT_EQ(readAll(out), "[" + script + "]\n" + expected);

  const std::string longWord(130, 'w');
  ASSERT_EQ(starter_.runProgram(script, longWord), 0);
  EXPECT_EQ(readAll(out), "[" + script + "]\n[" + std::string(126, 'w') + "]\n");
}

TEST_F(ProgramStartTest, ArgumentZeroIsThePath) {
  // An ELF program shows its own argv; a script would show the interpreter's.
  const std::string out = path("cmdline");
  const int saved = dup(STDOUT_FILENO);
  const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  std::fflush(stdout);
  dup2(file, STDOUT_FILENO);
  const int error = starter_.runProgram("/bin/cat   ", "/proc/self/cmdline");
  dup2(saved, STDOUT_FILENO);
  close(file);
  close(saved);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(readAll(out), std::string("/bin/cat\0/proc/self/cmdline\0", 28));
}

TEST_F(ProgramStartTest, TheProgramStartsWithDefaultSignalsAndNoneBlocked) {
  // The shell ignores and blocks signals of its own; none of that reaches the program.
  struct sigaction ignore {
  }, oldInterrupt{}, oldPipe{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInterrupt);
  sigaction(SIGPIPE, &ignore, &oldPipe);
  sigset_t block, oldMask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigaddset(&block, SIGWINCH);
  sigprocmask(SIG_BLOCK, &block, &oldMask);

  const std::string out = path("status");
  const std::string p = writeFile(
      "sigs.sh", "#!/bin/sh\nexec grep -E '^Sig(Ign|Blk)' /proc/self/status > " + out + "\n", 0755);
  const int error = starter_.runProgram(p, "");

  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  ASSERT_EQ(error, 0);
  unsigned long long blocked = 0, ignored = 0;
  ASSERT_EQ(std::sscanf(readAll(out).c_str(), "SigBlk: %llx SigIgn: %llx", &blocked, &ignored), 2);
  EXPECT_EQ(blocked, 0u);
  // Signals 1 to 31 only: glibc's posix_spawn leaves its own two internal real-time signals
  // ignored in every child it starts, and the public signal calls cannot reach them.
  EXPECT_EQ(ignored & 0x7fffffffu, 0u);
}

// The program leads a process group of its own, which the watch is handed.
TEST_F(ProgramStartTest, TheProgramLeadsAProcessGroupOfItsOwn) {
  const std::string out = path("group");
  const std::string p = writeFile(
      "group.sh", "#!/bin/sh\nexec awk '{print $1, $5}' /proc/self/stat > " + out + "\n", 0755);
  ASSERT_EQ(starter_.runProgram(p, ""), 0);
  ASSERT_EQ(reaper_.watched.size(), 1u);
  const std::string expected =
      std::to_string(reaper_.watched[0]) + " " + std::to_string(reaper_.watched[0]) + "\n";
  EXPECT_EQ(readAll(out), expected);
  EXPECT_NE(reaper_.watched[0], getpgrp());
}

// Descriptors the shell's caller left open (7 and a high one, without close-on-exec) do not
// reach the program: it has 0, 1 and 2 only.
TEST_F(ProgramStartTest, TheProgramGetsDescriptorsZeroToTwoOnly) {
  const int low = dup2(STDIN_FILENO, 7), high = dup2(STDIN_FILENO, 200);
  ASSERT_EQ(low, 7);
  ASSERT_EQ(high, 200);
  const std::string out = path("fds");
  const std::string p = writeFile("fds.sh",
                                  "#!/bin/sh\nfor fd in 0 1 2 7 200; do\n"
                                  "  [ -e /proc/$$/fd/$fd ] && printf '%s ' $fd\ndone > " +
                                      out + "\n",
                                  0755);
  const int error = starter_.runProgram(p, "");
  close(low);
  close(high);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(readAll(out), "0 1 2 ");
}

// A program that sets the terminal's modes as its first act (stty, in a process of its own)
// while the shell is slow to hand the terminal over, as on a loaded machine: the start gives the
// program's group the terminal before the program runs, so no SIGTTOU stops the stty for ever.
class StartHandOverTest : public PseudoTerminalTest {};

TEST_F(StartHandOverTest, AProgramThatSetsTheModesAtOnceIsNeverStoppedByTheHandOver) {
  char pattern[] = "/tmp/psh.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern, script = dir + "/modes.sh", out = dir + "/out";
  std::ofstream(script) << "#!/bin/sh\nstty -echo && stty echo && echo set >" << out << "\n";
  chmod(script.c_str(), 0755);
  const pid_t session = fork();
  ASSERT_GE(session, 0);
  if (session == 0) {
    // The pseudo-terminal as this process's controlling terminal, this process its foreground.
    // It is the program's standard input too, as in the shell.
    if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0 || dup2(slave_, STDIN_FILENO) < 0)
      std::_Exit(97);
    TerminalHost host;
    if (host.start(STDIN_FILENO, slave_)) std::_Exit(99);
    // The host's wait, a long moment after the start.
    struct LateWatch : JobWatch {
      explicit LateWatch(TerminalHost& h) : host(h) {}
      int readyToStart() override { return host.readyToStart(); }
      ProgramEnd waitForJob(pid_t pid) override {
        timespec left{0, 300000000};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
        return host.waitForJob(pid);
      }
      TerminalHost& host;
    } watch(host);
    PosixProgramStarter starter(watch, STDIN_FILENO);
    Screen screen;
    host.suspend(screen);
    const int error = starter.runProgram(script, "");
    host.resume();
    host.restoreTerminal();
    const ProgramEnd end = starter.programEnd();
    std::_Exit(error == 0 && end == ProgramEnd{} ? 42 : 41);
  }
  int status = 0;
  for (int waited = 0; waited < 10000 && waitpid(session, &status, WNOHANG) != session; waited += 5)
    usleep(5000);
  if (kill(session, 0) == 0) {
    // The shell's group; the program's group, orphaned then, is hung up by the kernel.
    kill(-session, SIGKILL);
    waitpid(session, &status, 0);
    ADD_FAILURE() << "the start never finished";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << status;
  std::ifstream in(out);
  std::string line;
  EXPECT_TRUE(std::getline(in, line) && line == "set") << "the program ran to its end";
  [[maybe_unused]] int rc = std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(LaunchErrorTest, ErrnoValuesMapToTheirNumbers) {
  struct Case {
    int error;
    const char* path;
    int number;
  } cases[] = {
      {ENOENT, "/missing", 2},  // in the root directory
      {ENOENT, "/bin/missing", 2},  {ENOENT, "/no/such/dir/prog", 3},
      {ENOENT, "prog", 2},          {ENOTDIR, "/etc/passwd/x", 3},
      {ENOMEM, "/bin/x", 8},        {E2BIG, "/bin/x", 8},
      {EACCES, "/bin/x", 5},        {EPERM, "/bin/x", 5},
      {ENOEXEC, "/bin/x", 11},      {ELOOP, "/bin/x", ELOOP},
      {ETXTBSY, "/bin/x", ETXTBSY}, {ENAMETOOLONG, "/bin/x", ENAMETOOLONG},
      {EAGAIN, "/bin/x", 1},  // its errno would read as a file of unknown format
      {EIO, "/bin/x", 1},     // ... and this one as access denied
      {ESRCH, "/bin/x", 1},   // ... and this one as a missing path
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launchErrorFor(c.error, c.path), c.number) << c.error << " " << c.path;
  }
}

}  // namespace
