// Start-up of dovemark against a minimal Qt Widgets program, each timed from
// launch until its window is shown and its event loop idles. The two run in
// turn within one iteration, so the ratio holds while the machine's speed
// drifts. Both run offscreen, in a temporary HOME, inside a network
// namespace of their own: dovemark's start-up search broadcasts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Seconds from the start until the probe's "idle" line; -1 on failure.
double TimeToIdle(const char* program) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = -1;
  auto start = std::chrono::steady_clock::now();
  int rc = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  double seconds = -1;
  if (rc == 0) {
    char c;
    while (read(out[0], &c, 1) == 1) {
      if (c == '\n') {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
      }
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return seconds;
}

void BM_StartupUntilIdle(benchmark::State& state) {
  double dovemark = 0, minimal = 0;
  for (auto _ : state) {
    double a = TimeToIdle(DOVEMARK_PROBE);
    double b = TimeToIdle(MINIMAL_PROBE);
    if (a < 0 || b < 0) {
      state.SkipWithError("a probe did not reach its idle line");
      return;
    }
    state.SetIterationTime(a);
    dovemark += a;
    minimal += b;
  }
  const double n = double(state.iterations());
  state.counters["dovemark_ms"] = 1000 * dovemark / n;
  state.counters["minimal_qt_ms"] = 1000 * minimal / n;
  state.counters["ratio"] = dovemark / minimal;
}
BENCHMARK(BM_StartupUntilIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

bool PrepareEnvironment() {
  // A network namespace of our own (and a user namespace when not root).
  if (unshare(geteuid() == 0 ? CLONE_NEWNET : (CLONE_NEWUSER | CLONE_NEWNET)) != 0) {
    std::perror("unshare");
    return false;
  }
  char home[] = "/tmp/dovemark-bench-XXXXXX";
  if (!mkdtemp(home)) return false;
  setenv("HOME", home, 1);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                           "XDG_RUNTIME_DIR"}) {
    std::string dir = std::string(home) + "/" + name;
    mkdir(dir.c_str(), 0700);
    setenv(name, dir.c_str(), 1);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!PrepareEnvironment()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
