#include "fileerror.h"
#include "systemtext.h"

namespace kestrane::system {

namespace {

class FileErrorCategory final : public std::error_category {
public:
    const char *name() const noexcept override { return "kestrane-file"; }

    std::string message(int condition) const override
    {
        switch (static_cast<FileError>(condition)) {
        case FileError::NotRegularFile:
            return "Not a regular file";
        case FileError::UnexpectedEnd:
            return "Unexpected end of file";
        case FileError::ShortWrite:
            return "Not all bytes could be written";
        case FileError::NulInName:
            return "The file name contains a NUL character";
        case FileError::NoBackupFolder:
            return "There is no home folder to keep backup copies in";
        case FileError::UnsafeFolder:
            return "The folder, or the one that holds it, is a link, belongs to another user, "
                   "or others can change it";
        }
        return "Unknown error";
    }
};

std::string withoutLineBreak(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

const std::error_category &fileErrorCategory()
{
    static const FileErrorCategory category;
    return category;
}

std::error_code make_error_code(FileError error)
{
    return {static_cast<int>(error), fileErrorCategory()};
}

std::string systemReason(std::error_code error)
{
    return withoutLineBreak(detail::systemText(error));
}

}  // namespace kestrane::system
