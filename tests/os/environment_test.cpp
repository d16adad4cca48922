/*
 * Checks os::environmentVariable against a table of cases. Each case sets its variables through
 * the Environment guard, asks for one name and compares the text that comes back. The guard's
 * destructor clears the variables before the next case runs. The cases cover lookup without regard
 * to case, preference for the exact spelling, unset and empty values, names that differ only in
 * length, conversion of the value to Windows-1252, and names that are empty or contain '='.
 */
#include "os/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Sets environment variables for one test and takes them away again.
class Environment {
 public:
  void set(const std::string& name, const std::string& value) {
    // The name is recorded so that the destructor unsets it; a name set twice is listed twice.
    names_.push_back(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  ~Environment() {
    for (const std::string& name : names_) ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::string> names_;
};

TEST(EnvironmentTest, NamesAreComparedAsWindowsDoes) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string asked;
    std::string expected;
  };
  const Case cases[] = {
      {"exact name", {{"MOVIRA_T1", "c:\\temp"}}, "MOVIRA_T1", "c:\\temp"},
      {"other case", {{"MOVIRA_T1", "c:\\temp"}}, "movira_t1", "c:\\temp"},
      {"mixed case in the environment", {{"Movira_T1", "x"}}, "MOVIRA_t1", "x"},
      {"exact name wins", {{"movira_t1", "small"}, {"MOVIRA_T1", "capital"}}, "MOVIRA_T1", "capital"},
      {"unset", {}, "MOVIRA_T1", ""},
      {"empty value", {{"MOVIRA_T1", ""}}, "movira_t1", ""},
      {"a longer name does not match", {{"MOVIRA_T12", "x"}}, "MOVIRA_T1", ""},
      {"a shorter name does not match", {{"MOVIRA_T", "x"}}, "MOVIRA_T1", ""},
      {"UTF-8 becomes Windows-1252", {{"MOVIRA_T1", "/tmp/a\xC3\xB1o"}}, "MOVIRA_T1", "/tmp/a\xF1o"},
      {"empty name", {{"MOVIRA_T1", "x"}}, "", ""},
      {"a name with = never matches", {{"MOVIRA_T1", "x=y"}}, "MOVIRA_T1=x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so each case starts with only its own variables and ends with them
    // removed.
    Environment environment;
    for (const auto& [name, value] : c.environment) environment.set(name, value);
    EXPECT_EQ(os::environmentVariable(c.asked), c.expected);
  }
}

}  // namespace
