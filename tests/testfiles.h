// Save files made on the spot for the tests: their bytes, a folder of the
// test's own to make them in, a private data folder for the whole run, and
// files that fail on purpose.
#pragma once

#include "gamefile/savefile.h"
#include "savesize.h"
#include "system/rawfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

namespace kestrane::testing {

using Bytes = std::vector<std::uint8_t>;

// The time zone (TZ) for as long as it is in scope: the one the copies'
// names are written in, and the user's local time. "UTC0" is UTC; "XYZ-3" is three hours ahead of it.
class TimeZone {
public:
    explicit TimeZone(const char *zone)
    {
        if (const char *before = std::getenv("TZ"))
            m_before = before;
        set(zone);
    }
    ~TimeZone() { set(m_before ? m_before->c_str() : nullptr); }
    TimeZone(const TimeZone &) = delete;
    TimeZone &operator=(const TimeZone &) = delete;

private:
    static void set(const char *zone)
    {
#ifdef _WIN32
        ::_putenv_s("TZ", zone ? zone : "");
#else
        if (zone)
            ::setenv("TZ", zone, 1);
        else
            ::unsetenv("TZ");
#endif
    }

    std::optional<std::string> m_before;
};

// A file's worth of bytes in which every byte differs from its neighbours,
// so that a byte written in the wrong place shows up.
inline Bytes patternBytes(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 151 + 89) % 251);
    return bytes;
}

// The editor's own names, as the fixtures take them, and back.
inline std::filesystem::path toPath(const system::FileName &name) { return name.native(); }
inline system::FileName fileName(std::string_view utf8) { return system::FileName::fromUtf8(utf8); }

inline void writeBytes(const std::filesystem::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write fixture " << path;
}

// Makes a fixture longer or shorter. Not std::filesystem::resize_file:
// MinGW's runtime grows a file through a walk of every volume that crashes
// when Wine has not yet listed its volumes, as early in a fresh prefix.
inline void resizeFile(const std::filesystem::path &path, std::uint64_t size)
{
#ifdef _WIN32
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot open fixture " << path;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool resized = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    ASSERT_TRUE(resized) << "cannot resize fixture " << path;
#else
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    ASSERT_FALSE(error) << "cannot resize fixture " << path << ": " << error.message();
#endif
}

inline Bytes readBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first `count` bytes of a file, or all of a shorter one: enough of a
// large file to see every byte a save may touch.
inline Bytes readHead(const std::filesystem::path &path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(count);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// 1-based position, as the save file's map gives it.
inline std::uint8_t &at(Bytes &bytes, std::uint32_t position) { return bytes[position - 1]; }
inline std::uint8_t at(const Bytes &bytes, std::uint32_t position) { return bytes[position - 1]; }

// The bytes with the four values in place: health left and right, items
// left, armor hits left.
inline Bytes withFields(Bytes bytes, std::uint8_t hpl, std::uint8_t hpr, std::uint8_t item,
                        std::uint8_t armor)
{
    at(bytes, 7113) = hpl;
    at(bytes, 7114) = hpr;
    at(bytes, 7106) = item;
    at(bytes, 7117) = armor;
    return bytes;
}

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

// A test with a folder of its own, to make save files in.
class SaveFileTest : public ::testing::Test {
protected:
    std::filesystem::path makeSave(const Bytes &bytes, const std::string &name = "slot 1.sav")
    {
        const auto path = dir / name;
        writeBytes(path, bytes);
        return path;
    }

    TempDir dir;
};

// Makes `folder` the current folder, and puts back the one before when it
// goes out of scope, however the test ends.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path &folder)
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_before, ignored);
    }
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    std::filesystem::path m_before = std::filesystem::current_path();
};

// The per-user data folder of the whole test run: a temporary folder set
// before the first test, so that no test ever writes a backup copy into the
// folder of the user who runs them. Tests that change the variable put
// this one back.
class PrivateDataFolder {
public:
    PrivateDataFolder()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path()
            / ("kestrane-test-data-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
        set(m_path);
    }
    ~PrivateDataFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    PrivateDataFolder(const PrivateDataFolder &) = delete;
    PrivateDataFolder &operator=(const PrivateDataFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

    // Where the copies go while the data folder is `folder`.
    static std::filesystem::path backups(const std::filesystem::path &folder)
    {
        return folder / "kestrane4-editor" / "backups";
    }
    std::filesystem::path backups() const { return backups(m_path); }

    // Points the data folder variable (XDG_DATA_HOME, or LOCALAPPDATA on
    // Windows) at `folder`.
    static void set(const std::filesystem::path &folder)
    {
#ifdef _WIN32
        ::SetEnvironmentVariableW(kVariable, folder.c_str());
#else
        ::setenv(kVariable, folder.c_str(), 1);
#endif
    }

#ifdef _WIN32
    static constexpr const wchar_t *kVariable = L"LOCALAPPDATA";
#else
    static constexpr const char *kVariable = "XDG_DATA_HOME";
#endif

private:
    std::filesystem::path m_path;
};

inline const PrivateDataFolder kDataFolder;

// The files in a folder, by name; none if the folder does not exist. The
// record a backups folder keeps of each save's name ("<save> <tag>.save",
// see gamefile/backup.h) is no copy, and is left out: tests that count the
// copies count the files.
inline std::vector<std::filesystem::path> filesIn(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() != ".save")
            files.push_back(entry->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Stands in front of a real file and makes chosen calls fail, the way a
// full disk or a failing device does. Calls are counted from 1 over every
// file the plan is given to.
struct FaultPlan {
    // The writes that fail, each with how many of its bytes reach the file
    // before it does.
    std::map<int, std::size_t> failingWrites{};
    std::set<int> failingSyncs{};
    // The closes that fail, after the file itself closed.
    std::set<int> failingCloses{};
    // Whether a read fails, told the plan as it stands (how many writes
    // came before, say), the read's offset and its size.
    std::function<bool(const FaultPlan &plan, std::uint64_t offset, std::size_t size)> failsRead{};
    std::error_code error = std::make_error_code(std::errc::io_error);
    std::function<void()> beforeWrite{};  // called as each write starts
    int writes = 0;
    int syncs = 0;
    int reads = 0;
    int closes = 0;
    // Each write's offset and length, in the order they came.
    std::vector<std::pair<std::uint64_t, std::size_t>> written{};
};

// Stands in front of a real file and passes every call on to it: the
// tests' own files derive from it and change only the calls they mean to.
class ForwardingFile : public system::OpenFile {
public:
    explicit ForwardingFile(std::unique_ptr<system::OpenFile> file) : m_file(std::move(file)) {}

    std::uint64_t size() const override { return m_file->size(); }
    std::error_code currentSize(std::uint64_t &size) const override
    {
        return m_file->currentSize(size);
    }
    bool isNamed(const system::FileName &fileName) const override
    {
        return m_file->isNamed(fileName);
    }
    std::error_code readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        return m_file->readAt(offset, buffer);
    }
    std::error_code writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer) override
    {
        return m_file->writeAt(offset, buffer);
    }
    std::error_code sync() override { return m_file->sync(); }
    std::error_code close() override { return m_file->close(); }

private:
    std::unique_ptr<system::OpenFile> m_file;
};

class FaultyFile final : public ForwardingFile {
public:
    FaultyFile(std::unique_ptr<system::OpenFile> file, FaultPlan &plan)
        : ForwardingFile(std::move(file)), m_plan(plan)
    {
    }

    std::error_code readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        ++m_plan.reads;
        if (m_plan.failsRead && m_plan.failsRead(m_plan, offset, buffer.size()))
            return m_plan.error;
        return ForwardingFile::readAt(offset, buffer);
    }
    std::error_code writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer) override
    {
        if (m_plan.beforeWrite)
            m_plan.beforeWrite();
        m_plan.written.emplace_back(offset, buffer.size());
        const auto failing = m_plan.failingWrites.find(++m_plan.writes);
        if (failing == m_plan.failingWrites.end())
            return ForwardingFile::writeAt(offset, buffer);
        const std::size_t moved = std::min(failing->second, buffer.size());
        EXPECT_FALSE(ForwardingFile::writeAt(offset, buffer.first(moved)));
        return m_plan.error;
    }
    std::error_code sync() override
    {
        if (!m_plan.failingSyncs.contains(++m_plan.syncs))
            return ForwardingFile::sync();
        return m_plan.error;
    }
    std::error_code close() override
    {
        const std::error_code error = ForwardingFile::close();
        if (!m_plan.failingCloses.contains(++m_plan.closes))
            return error;
        return m_plan.error;
    }

private:
    FaultPlan &m_plan;
};

// Puts the plan in front of the files whose names start with `prefix` (the
// save itself, or the backup folder), and leaves every other file alone.
inline system::FileWrapper faultsFor(const std::filesystem::path &prefix, FaultPlan &plan)
{
    return [prefix, &plan](const system::FileName &fileName,
                           std::unique_ptr<system::OpenFile> file)
               -> std::unique_ptr<system::OpenFile> {
        if (!fileName.native().starts_with(prefix.native()))
            return file;
        return std::make_unique<FaultyFile>(std::move(file), plan);
    };
}

}  // namespace kestrane::testing
