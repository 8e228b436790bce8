#pragma once
// Registers component types once, before the first test of a program runs:
// the entry points of the libraries under test and the test's own types.
// At namespace scope in a test file:
//
//   const bool registered = zv::test::RegisterBeforeTests({RegisterEngineTypes, RegisterProbeTypes});

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace zv::test {

class TypesEnvironment : public ::testing::Environment {
public:
    explicit TypesEnvironment(std::initializer_list<void (*)()> entries) : entries(entries) {}

    // Runs again on a repeated run (--gtest_repeat); the types stay registered.
    void SetUp() override {
        if (done) return;
        done = true;
        for (auto* entry : entries) entry();
    }

private:
    std::vector<void (*)()> entries;
    bool done = false;
};

inline bool RegisterBeforeTests(std::initializer_list<void (*)()> entries) {
    ::testing::AddGlobalTestEnvironment(new TypesEnvironment(entries));
    return true;
}

}  // namespace zv::test
