// A fresh temporary directory that is the current directory for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// Tests derived from this fixture can use bare relative names and leave nothing behind. The
// current directory belongs to the whole process, so such tests must not run at the same time in
// several threads of it.
class InTempDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be read before the change below, as TearDown returns to it.
        m_previous = std::filesystem::current_path();
        m_dir = MakeTempDir();
        // An empty path means no directory could be made; the assertion leaves SetUp before the
        // current directory is changed.
        ASSERT_FALSE(m_dir.empty());
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override
    {
        // Leave the directory first: Windows does not remove one that is a process's current
        // directory.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }

    static std::string ReadBytes(const std::filesystem::path &path)
    {
        // Binary mode keeps line ends as they are in the file; a file that cannot be opened reads
        // as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    static std::filesystem::path MakeTempDir()
    {
#if defined(_WIN32)
        // No mkdtemp: a new name until one is free; create_directory is atomic.
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path dir = std::filesystem::temp_directory_path()
                / ("calc-test-" + std::to_string(random()));
            // False means that the name is taken, so the next number is tried.
            if (std::filesystem::create_directory(dir)) {
                return dir;
            }
        }
        return {};
#else
        // mkdtemp writes the final name over the X's, so it needs a string of its own that it can
        // change.
        std::string pattern
            = (std::filesystem::temp_directory_path() / "calc-test-XXXXXX").string();
        return mkdtemp(pattern.data()) != nullptr ? std::filesystem::path(pattern)
                                                  : std::filesystem::path();
#endif
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};
