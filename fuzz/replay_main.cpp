// Runs every file of the given folders (or the given files) through the
// fuzz entry point once: the corpus as a regression test.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Runs the whole file once; returns 1 only when it cannot be opened, since an abort in the entry
// point ends the process.
static int RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 0;
}

int main(int argc, char** argv) {
  int failures = 0, files = 0;
  for (int i = 1; i < argc; ++i) {
    struct stat st {};
    // A path that does not exist stops the run at once with status 1, before any later argument.
    if (stat(argv[i], &st) != 0) {
      std::fprintf(stderr, "no such path %s\n", argv[i]);
      return 1;
    }
    if (!S_ISDIR(st.st_mode)) {
      failures += RunFile(argv[i]);
      ++files;
      continue;
    }
    DIR* d = opendir(argv[i]);
    // An unopenable directory yields no files; names starting with a dot, including . and .., are
    // skipped.
    while (dirent* e = d ? readdir(d) : nullptr) {
      if (e->d_name[0] == '.') continue;
      failures += RunFile(std::string(argv[i]) + "/" + e->d_name);
      ++files;
    }
    if (d) closedir(d);
  }
  std::printf("%d inputs\n", files);
  // Status 1 when any file was unreadable or nothing ran.
  return failures != 0 || files == 0;
}
