// Every shell block of README.md and docs/*.md that is marked runnable
// (its fence reads ```sh runnable) runs on this build, and must succeed. A
// block whose lines start with "$ " is a transcript: its commands run in one
// shell and together must print exactly the other lines of the block, blanks
// at line ends included; only the carriage return of a "\r\n" line end,
// which a terminal shows as nothing, is dropped.
// Other blocks run as one script under sh -e. The working folder looks like
// the repository root (its entries linked, build/native this build), and
// HOME is an empty folder of its own, so what the commands write stays in a
// temporary folder; they must leave nothing new in the root itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct block {
  std::string file;  // relative to the repository root
  int line = 0;      // of the opening fence
  std::vector<std::string> lines;
};

void PrintTo(const block& b, std::ostream* os) { *os << b.file << ":" << b.line; }

bool runnable_fence(const std::string& line) {
  if (line.rfind("```", 0) != 0) return false;
  std::istringstream words(line.substr(3));
  std::string word;
  words >> word;  // the language
  while (words >> word)
    if (word == "runnable") return true;
  return false;
}

std::vector<block> blocks_of(const std::string& file) {
  std::vector<block> found;
  std::ifstream in(fs::path(REPO_ROOT) / file);
  std::string line;
  bool inside = false, taken = false;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.rfind("```", 0) == 0) {
      if (!inside && runnable_fence(line)) found.push_back({file, n, {}});
      taken = !inside && runnable_fence(line);
      inside = !inside;
    } else if (inside && taken) {
      found.back().lines.push_back(line);
    }
  }
  return found;
}

std::vector<block> all_blocks() {
  std::vector<std::string> files = {"README.md"};
  for (const auto& entry : fs::directory_iterator(fs::path(REPO_ROOT) / "docs"))
    if (entry.path().extension() == ".md")
      files.push_back("docs/" + entry.path().filename().string());
  std::sort(files.begin(), files.end());
  std::vector<block> all;
  for (const auto& f : files)
    for (auto& b : blocks_of(f)) all.push_back(std::move(b));
  return all;
}

bool transcript(const block& b) {
  return std::any_of(b.lines.begin(), b.lines.end(),
                     [](const std::string& l) { return l.rfind("$ ", 0) == 0; });
}

// A folder that looks like the repository root: every entry of the root
// linked, except build, where only build/native is there: this build.
void make_root(const rt_test::temp_folder& folder) {
  for (const auto& entry : fs::directory_iterator(REPO_ROOT)) {
    const std::string name = entry.path().filename().string();
    if (name == "build" || name[0] == '.') continue;
    fs::create_directory_symlink(entry.path(), folder.path(name));
  }
  fs::create_directory(folder.path("build"));
  fs::create_directory_symlink(BUILD_DIR, folder.path("build/native"));
}

std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The output with each "\r\n" line end as "\n": every other byte counts,
// so a blank the program prints before its line end must be in the block.
std::string as_shown(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) shown += text[i];
  return shown;
}

struct result {
  bool ended = false;  // by itself, before the deadline
  int status = -1;
  std::string output;  // standard output and error together
};

// sh with the script, in the folder, standard input /dev/null.
result run_shell(const std::vector<std::string>& sh, const std::string& script,
                 const std::string& folder) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("HOME", (folder + "/.home").c_str(), 1);
    signal(SIGCHLD, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    std::vector<const char*> argv;
    for (const auto& a : sh) argv.push_back(a.c_str());
    argv.push_back(script.c_str());
    argv.push_back(nullptr);
    execv("/bin/sh", const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(out[1]);
  result r;
  // Generous: the slowest marked command takes a few seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;  // every writer has gone
      r.output.append(buffer, static_cast<size_t>(n));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      break;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.ended = WIFEXITED(status);
  r.status = r.ended ? WEXITSTATUS(status) : -1;
  return r;
}

class Commands : public ::testing::TestWithParam<block> {};

TEST_P(Commands, RunAsTheDocumentSays) {
  const block& b = GetParam();
  rt_test::temp_folder folder;
  make_root(folder);
  std::string script, expected;
  const bool is_transcript = transcript(b);
  for (const auto& line : b.lines) {
    if (!is_transcript)
      script += line + "\n";
    else if (line.rfind("$ ", 0) == 0)
      script += line.substr(2) + "\n";
    else
      expected += line + "\n";
  }
  folder.write(".commands.sh", script);
  fs::create_directory(folder.path(".home"));
  const std::set<std::string> before = entries(folder.path(""));
  const result r = run_shell(
      is_transcript ? std::vector<std::string>{"sh"} : std::vector<std::string>{"sh", "-e"},
      folder.path(".commands.sh"), folder.path(""));
  ASSERT_TRUE(r.ended) << "did not end:\n" << script << "printed:\n" << r.output;
  EXPECT_EQ(r.status, 0) << script << "printed:\n" << r.output;
  if (is_transcript) {
    EXPECT_EQ(as_shown(r.output), expected) << script;
  }
  for (const std::string& name : entries(folder.path("")))
    EXPECT_TRUE(before.count(name)) << name << " left in the repository root by\n" << script;
}

std::string block_name(const ::testing::TestParamInfo<block>& info) {
  std::string name = info.param.file + "_" + std::to_string(info.param.line);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Docs, Commands, ::testing::ValuesIn(all_blocks()), block_name);

TEST(Docs, TheReadmeShowsRunnableCommands) {
  // The marking is what keeps the documents' commands true: losing it
  // from the README in an edit would turn the check off unseen.
  EXPECT_FALSE(blocks_of("README.md").empty());
}

}  // namespace
