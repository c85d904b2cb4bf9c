// Short, readable names for the cases of parameterised tests, as ctest
// lists them (Suite/Test.Name/case).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace morva {

// Letters and digits of text; every run of other characters becomes one
// '_' (none at either end).  Empty text gives "empty".
inline std::string caseName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char ch : text) {
    if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
      if (gap && !name.empty()) name += '_';
      name += ch;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? std::string("empty") : name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P: the case named by one of
// its text members, e.g. NamedBy<&AsmCase::what>().
template <auto Member>
struct NamedBy {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return caseName(info.param.*Member);
  }
};

}  // namespace morva
