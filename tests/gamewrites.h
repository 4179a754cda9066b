// What the game does to its save while the editor is saving it: the ways a
// game (or a cloud sync) writes a file, done by the test at a chosen
// moment of the editor's save, through the file wrapper the save takes.
#pragma once

#include "system/rawfile.h"
#include "testfiles.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kestrane::testing {

enum class GameWrite {
    RenameOver,    // writes a new file and renames it over the save
    WriteInPlace,  // writes kGamesByte at kGamesPosition, between the fields
    CutShort,      // cuts the save to kCutShortSize bytes, to write it anew
    Rewrite,       // writes gamesNewSave() over the whole save in place, as
                   // fopen(..., "wb") does: the same file, the same length
    Append,        // adds kAppendedSize bytes of kGamesByte at the end
};

inline constexpr std::uint32_t kGamesPosition = 7108;
inline constexpr std::uint8_t kGamesByte = 0xEE;
inline constexpr std::uint64_t kCutShortSize = 3;
inline constexpr std::size_t kAppendedSize = 100;

// The new save that the game renames over the old one, and where it writes
// it first.
inline Bytes gamesNewSave()
{
    Bytes bytes = withFields(patternBytes(kSaveSize), 91, 92, 93, 94);
    at(bytes, kGamesPosition) = kGamesByte;
    return bytes;
}
inline std::filesystem::path gamesNewFile(const std::filesystem::path &save)
{
    std::filesystem::path file = save;
    file += ".new";
    return file;
}

// Renames the game's new file over the save; Windows refuses while the
// save is open without delete sharing.
inline std::error_code renameOver(const std::filesystem::path &save)
{
#ifdef _WIN32
    if (!::MoveFileExW(gamesNewFile(save).c_str(), save.c_str(), MOVEFILE_REPLACE_EXISTING))
        return system::lastSystemError();
#else
    if (std::rename(gamesNewFile(save).c_str(), save.c_str()) != 0)
        return system::lastSystemError();
#endif
    return {};
}

// Does to the save what the game does, with the system's own calls, next to
// whatever handle the editor holds; gives the system's error where it
// refused.
inline std::error_code gameWrites(GameWrite write, const std::filesystem::path &save)
{
    switch (write) {
    case GameWrite::RenameOver:
        writeBytes(gamesNewFile(save), gamesNewSave());
        return renameOver(save);
    case GameWrite::WriteInPlace: {
        std::error_code error;
        const auto file = system::openFile(save, system::OpenMode::ReadWrite, {}, error);
        if (!file)
            return error;
        const std::uint8_t byte = kGamesByte;
        return file->writeAt(kGamesPosition - 1, std::span(&byte, 1));
    }
    case GameWrite::CutShort: {
#ifdef _WIN32
        HANDLE file = ::CreateFileW(save.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return system::lastSystemError();
        LARGE_INTEGER size{};
        size.QuadPart = static_cast<LONGLONG>(kCutShortSize);
        const bool cut = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
        const std::error_code error = cut ? std::error_code() : system::lastSystemError();
        ::CloseHandle(file);
        return error;
#else
        if (::truncate(save.c_str(), static_cast<off_t>(kCutShortSize)) != 0)
            return system::lastSystemError();
        return {};
#endif
    }
    case GameWrite::Rewrite:
    case GameWrite::Append: {
        const bool rewrite = write == GameWrite::Rewrite;
        const Bytes bytes = rewrite ? gamesNewSave() : Bytes(kAppendedSize, kGamesByte);
#ifdef _WIN32
        HANDLE file = ::CreateFileW(save.c_str(), rewrite ? GENERIC_WRITE : FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, rewrite ? TRUNCATE_EXISTING : OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return system::lastSystemError();
        DWORD written = 0;
        const bool whole = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                                       &written, nullptr)
            && written == bytes.size();
        const std::error_code error = whole ? std::error_code() : system::lastSystemError();
        ::CloseHandle(file);
        return error;
#else
        const int file = ::open(save.c_str(), O_WRONLY | (rewrite ? O_TRUNC : O_APPEND));
        if (file < 0)
            return system::lastSystemError();
        const bool whole = ::write(file, bytes.data(), bytes.size())
            == static_cast<ssize_t>(bytes.size());
        const std::error_code error = whole ? std::error_code() : system::lastSystemError();
        ::close(file);
        return error;
#endif
    }
    }
    return {};
}

// When, during the editor's save, the game writes.
enum class Moment {
    CopysFlush,  // as the backup copy is flushed, after the copy was read
    WholeRead,   // as the whole save is read for the copy
    SaveWrite,   // as the save's first write starts, after every check
    SaveFlush,   // as the save is flushed, after its writes
};

// The game's write, its moment, and what came of it.
struct GamePlan {
    GameWrite write;
    Moment moment;
    std::filesystem::path save;
    std::filesystem::path backups;  // the folder the save's copies go to
    bool done = false;              // the game wrote (or tried to), once
    std::error_code error{};        // the system's refusal, if it refused
};

// Stands in front of the save or its copy, and lets the game write once,
// at the plan's moment.
class GameAt final : public ForwardingFile {
public:
    GameAt(std::unique_ptr<system::OpenFile> file, GamePlan &plan, bool isSave)
        : ForwardingFile(std::move(file)), m_plan(plan), m_isSave(isSave)
    {
    }

    std::error_code readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override
    {
        if (m_isSave && offset == 0 && buffer.size() == size())
            gameAt(Moment::WholeRead);
        return ForwardingFile::readAt(offset, buffer);
    }
    std::error_code writeAt(std::uint64_t offset, std::span<const std::uint8_t> buffer) override
    {
        if (m_isSave)
            gameAt(Moment::SaveWrite);
        return ForwardingFile::writeAt(offset, buffer);
    }
    std::error_code sync() override
    {
        gameAt(m_isSave ? Moment::SaveFlush : Moment::CopysFlush);
        return ForwardingFile::sync();
    }

private:
    void gameAt(Moment moment)
    {
        if (m_plan.done || m_plan.moment != moment)
            return;
        m_plan.done = true;
        m_plan.error = gameWrites(m_plan.write, m_plan.save);
    }

    GamePlan &m_plan;
    bool m_isSave;
};

// The file wrapper for a save's FileAccess: the save and every file in the
// backup folder go through GameAt.
inline system::FileWrapper gameDuring(GamePlan &plan)
{
    return [&plan](const system::FileName &fileName,
                   std::unique_ptr<system::OpenFile> file) -> std::unique_ptr<system::OpenFile> {
        const bool isSave = fileName == plan.save;
        if (!isSave && !fileName.native().starts_with(plan.backups.native()))
            return file;
        return std::make_unique<GameAt>(std::move(file), plan, isSave);
    };
}

}  // namespace kestrane::testing
