// Save files made on the spot for the tests, and a stand-in for the window.
#pragma once

#include "editorform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kestrane::testing {

using Bytes = std::vector<std::uint8_t>;

// A file's worth of bytes in which every byte differs from its neighbours,
// so that a byte written in the wrong place shows up.
inline Bytes patternBytes(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 151 + 89) % 251);
    return bytes;
}

inline void writeBytes(const std::filesystem::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write fixture " << path;
}

inline Bytes readBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 1-based position, as the save file's map gives it.
inline std::uint8_t &at(Bytes &bytes, std::uint32_t position) { return bytes[position - 1]; }
inline std::uint8_t at(const Bytes &bytes, std::uint32_t position) { return bytes[position - 1]; }

// A fresh directory for one test, removed with it.
class TempDir {
public:
    TempDir()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path()
            / ("kestrane-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Records what the procedures do to the window.
class FakeForm : public gamefile::EditorForm {
public:
    std::array<std::string, 4> texts{};
    gamefile::CheckValue items = gamefile::CheckValue::Clear;
    int busyDepth = 0;
    int busyCalls = 0;
    std::vector<gamefile::Failure> failures;

    std::string fieldText(gamefile::Field field) const override { return texts[index(field)]; }
    void setFieldText(gamefile::Field field, const std::string &text) override
    {
        texts[index(field)] = text;
    }
    gamefile::CheckValue itemsValue() const override { return items; }
    void setBusy(bool busy) override
    {
        busyDepth += busy ? 1 : -1;
        ++busyCalls;
        EXPECT_GE(busyDepth, 0) << "wait cursor restored more often than set";
    }
    void reportFailure(const gamefile::Failure &failure) override
    {
        EXPECT_EQ(busyDepth, 0) << "a message is shown while the wait cursor is up";
        failures.push_back(failure);
    }

private:
    static std::size_t index(gamefile::Field field) { return static_cast<std::size_t>(field); }
};

}  // namespace kestrane::testing
