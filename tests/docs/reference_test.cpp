// docs/reference.md covers the interface exactly: every declaration of
// runtime/runtime.h (and the data area of core/dseg.h) has an entry, every
// name an entry gives is declared, and every function of runtime/named.h
// stands in the entry of the intrinsic it calls and in the instruction
// comparison of tests/named/forms.cpp. The manual page made from the
// reference renders without a warning.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& file) {
  std::ifstream in(std::string(REPO_ROOT) + "/" + file);
  EXPECT_TRUE(in.good()) << file;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string text_of(const std::string& file) {
  std::string all;
  for (const auto& line : lines_of(file)) all += line + "\n";
  return all;
}

bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The names a header declares at file level (indented lines belong to a
// declaration above them or to a class), those inside namespace rt with
// "rt::" in front.
std::set<std::string> declarations_of(const std::string& file) {
  static const std::regex function(R"(([A-Za-z_]\w*)\s*\()");
  static const std::regex variable(R"(([A-Za-z_]\w*)\s*(\[[^\]]*\])?\s*(=[^;]*)?;)");
  static const std::regex type(R"(^(struct|class) ([A-Za-z_]\w*))");
  std::set<std::string> names;
  std::string space;
  for (const std::string& line : lines_of(file)) {
    if (line.empty() || line[0] == ' ' || starts(line, "//") || starts(line, "#") ||
        starts(line, "}") || starts(line, "static_assert") || starts(line, "template") ||
        starts(line, "extern \"C\""))
      continue;
    if (starts(line, "namespace ")) {
      space = line.substr(10, line.find(' ', 10) - 10) + "::";
      continue;
    }
    std::smatch m;
    if (std::regex_search(line, m, type)) {
      names.insert(space + m[2].str());
    } else if (const std::string before = line.substr(0, line.find('(') + 1);
               line.find('(') != std::string::npos && std::regex_search(before, m, function)) {
      names.insert(space + m[1].str());
    } else if (std::regex_search(line, m, variable)) {
      names.insert(space + m[1].str());
    }
  }
  return names;
}

// The functions of named.h and the intrinsic (or sdivx) each one calls.
std::map<std::string, std::string> named_functions() {
  static const std::regex head(R"(^(?:\[\[noreturn\]\] )?inline [^(]*?\b(\w+)\()");
  static const std::regex call(R"(\b(intr\w+|sdivx)\()");
  std::map<std::string, std::string> calls;
  std::string current, body;
  for (const std::string& line : lines_of("runtime/named.h")) {
    std::smatch m;
    if (std::regex_search(line, m, head)) {
      current = "pirt::" + m[1].str();
      body.clear();
    }
    if (current.empty()) continue;
    body += line;
    const size_t open = body.find('{');
    const std::string code = open == std::string::npos ? std::string() : body.substr(open);
    if (std::regex_search(code, m, call)) {
      calls[current] = m[1].str();
      current.clear();
    }
  }
  return calls;
}

// The entries of the reference: the names in the backquotes of each
// "###" heading, by heading.
std::vector<std::vector<std::string>> entries() {
  static const std::regex quoted("`([^`]+)`");
  std::vector<std::vector<std::string>> all;
  for (const std::string& line : lines_of("docs/reference.md")) {
    if (!starts(line, "### ")) continue;
    std::vector<std::string> names;
    for (std::sregex_iterator i(line.begin(), line.end(), quoted), end; i != end; ++i)
      names.push_back((*i)[1].str());
    all.push_back(names);
  }
  return all;
}

std::set<std::string> interface_declarations() {
  std::set<std::string> names = declarations_of("runtime/runtime.h");
  // core/dseg.h holds the data area's record; of it the interface gives the
  // record itself, dseg (the fields are described in its entry).
  for (const std::string& name : declarations_of("runtime/core/dseg.h"))
    if (name == "dseg") names.insert(name);
  return names;
}

TEST(Reference, TheParsersFindTheInterface) {
  // A parser that found nothing would let every other check pass.
  const std::set<std::string> names = interface_declarations();
  for (const char* expected : {"intr0", "intr12a", "intr255", "intr109", "sdivx", "mkarrayv",
                               "heaplo", "heapptr", "dseg", "progrm", "rt_realref", "rt::mkarray",
                               "rt::activation", "rt::level", "rt::frame_guard_bytes"})
    EXPECT_TRUE(names.count(expected)) << expected;
  EXPECT_GT(names.size(), 110u);
  EXPECT_EQ(named_functions().at("pirt::set_mode"), "intr45");
  EXPECT_EQ(named_functions().at("pirt::divide"), "sdivx");
  EXPECT_GT(entries().size(), 100u);
}

TEST(Reference, EveryDeclarationHasAnEntryAndEveryEntryADeclaration) {
  const std::set<std::string> declared = interface_declarations();
  const std::map<std::string, std::string> named = named_functions();
  std::set<std::string> documented;
  for (const auto& entry : entries()) {
    for (const std::string& name : entry) {
      documented.insert(name);
      EXPECT_TRUE(declared.count(name) || named.count(name))
          << "the reference's entry " << name << " names nothing the headers declare";
    }
  }
  for (const std::string& name : declared)
    EXPECT_TRUE(documented.count(name)) << name << " of runtime.h has no entry in the reference";
}

TEST(Reference, EveryNameStandsBesideItsIntrinsic) {
  std::map<std::string, std::set<std::string>> beside;  // name: intrinsics of its entries
  for (const auto& entry : entries())
    for (const std::string& name : entry)
      if (starts(name, "pirt::"))
        for (const std::string& other : entry) beside[name].insert(other);
  const std::string forms = text_of("tests/named/forms.cpp");
  for (const auto& [name, intrinsic] : named_functions()) {
    EXPECT_TRUE(beside[name].count(intrinsic))
        << name << " calls " << intrinsic << " but is not in its entry of the reference";
    EXPECT_NE(forms.find(name + "("), std::string::npos)
        << name << " is missing from the instruction comparison, tests/named/forms.cpp";
  }
}

TEST(Reference, TheNamedHeadersNumbersAreDescribed) {
  // Enumerations and packers call no intrinsic; the reference names each.
  static const std::regex declared(R"(^(?:enum(?: class)? (\w+)|constexpr int32_t (\w+)))");
  const std::string reference = text_of("docs/reference.md");
  int found = 0;
  for (const std::string& line : lines_of("runtime/named.h")) {
    std::smatch m;
    if (!std::regex_search(line, m, declared)) continue;
    const std::string name = m[1].matched ? m[1].str() : m[2].str();
    ++found;
    EXPECT_NE(reference.find(name), std::string::npos) << "pirt::" << name << " is not described";
  }
  EXPECT_GT(found, 15);
}

TEST(Reference, TheManualPageRendersWithoutWarnings) {
  const std::string page = std::string(BUILD_DIR) + "/man/pirt.3";
  if (system("command -v man >/dev/null 2>&1") != 0) GTEST_SKIP() << "man is not installed";
  // As lintian reads a page: every groff warning is printed.
  const std::string command =
      "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l " + page +
      " 2>&1 >/dev/null";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string warnings;
  char buffer[512];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) warnings.append(buffer, n);
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << warnings;
  EXPECT_EQ(warnings, "");
  // Every entry became a subsection of the page.
  std::ifstream in(page);
  size_t subsections = 0;
  for (std::string line; std::getline(in, line);) subsections += starts(line, ".SS ");
  EXPECT_EQ(subsections, entries().size());
}

}  // namespace
