/*
 * Writes contents into a newly created file, trying names until one is free, then flushes and
 * closes it.
 */
#include "rawfile.h"

namespace kestrane::system {

std::error_code writeNewFile(const std::function<FileName()> &nextName,
                             std::span<const std::uint8_t> contents, const FileWrapper &wrap,
                             FileName &made)
{
    made.clear();
    std::unique_ptr<OpenFile> file;
    std::error_code error;
    while (!file) {
        const FileName name = nextName();
        if (name.empty())
            return std::make_error_code(std::errc::file_exists);
        file = openFile(name, OpenMode::CreateNew, wrap, error);
        // A taken name moves on to the next one; any other failure ends it.
        if (!file && error != std::errc::file_exists)
            return error;
        if (file)
            made = name;
    }
    error = file->writeAt(0, contents);
    if (!error)
        error = file->sync();
    // Close always runs; an earlier write or sync error wins over its own.
    if (const std::error_code closeError = file->close(); !error)
        error = closeError;
    return error;
}

}  // namespace kestrane::system
