// The contract of the module tests' own small module (fixture_module.cpp),
// which links nothing but the C++ runtime, so that it can be loaded anew
// from many files in one process.
#pragma once

#include "desktop/module.h"

#include <cstdint>

struct FixtureModule
{
    static constexpr char kFile[] = "tavrel-fixture" TAVREL_MODULE_SUFFIX;
    static constexpr char kEntry[] = "tavrel_fixture_module";
    static constexpr std::uint32_t kVersion = 3;
    // What the module's answer is.
    static constexpr int kAnswer = 42;

    desktop::ContractStamp stamp;
    int (*answer)();
};
