#pragma once
// Runs a table of cases (`struct Case {...}` and an array or vector of them), each under a trace that
// names its position and, when the case has one, its `name` or `input`, so a failure says which case.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace ravlen::test {

template <class Case> std::string describeCase(const Case& testCase, std::size_t index) {
    std::string text = "case " + std::to_string(index);
    if constexpr (requires { testCase.name; }) {
        text += ": " + ::testing::PrintToString(testCase.name);
    } else if constexpr (requires { testCase.input; }) {
        text += ": " + ::testing::PrintToString(testCase.input);
    }
    return text;
}

template <class Cases, class Check> void forEachCase(const Cases& cases, Check check) {
    std::size_t index = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(describeCase(testCase, index++));
        check(testCase);
    }
}

} // namespace ravlen::test
