#include "fileerror.h"
#include "systemtext.h"

#include <cstddef>
#include <iterator>

namespace kestrane::system {

namespace {

// Marks a text for the template of the translations (po/); it is
// translated where the user reads it.
constexpr const char *marked(const char *text)
{
    return text;
}

// Each reason once, in the order of FileError.
constexpr const char *kFileErrorTexts[] = {
    // TRANSLATORS: A reason this program gives why a file could not be
    // used, where the system gives none; a full stop follows. Here the
    // file is a folder, a device or a pipe.
    marked("Not a regular file"),
    // TRANSLATORS: A reason (see "Not a regular file"): the file became
    // shorter while it was being read.
    marked("Unexpected end of file"),
    // TRANSLATORS: A reason (see "Not a regular file").
    marked("Not all bytes could be written"),
    // TRANSLATORS: A reason (see "Not a regular file"). NUL is the
    // character's name: keep it.
    marked("The file name contains a NUL character"),
    // TRANSLATORS: A reason (see "Not a regular file"): there is no home
    // folder of the user's own where the backup copies are kept: neither
    // HOME nor the user's account names one, or the one named belongs to
    // another user (a program run as administrator with that user's
    // settings).
    marked("There is no home folder to keep backup copies in"),
    // TRANSLATORS: A reason (see "Not a regular file"), why no backup
    // copy was made in a folder: it, or the folder that holds it, is a
    // symbolic link, is owned by another user, or may be changed by
    // other users.
    marked("The folder, or the one that holds it, is a link, belongs to another user, "
           "or others can change it"),
    // TRANSLATORS: A reason (see "Not a regular file"): on the way to the
    // file, its name goes through a symbolic link (a shortcut to another
    // file or folder) that another user account made; it is not followed,
    // since that user could point it at a file of someone else's.
    marked("The file's name leads through a link that belongs to another user"),
    // TRANSLATORS: A reason (see "Not a regular file"): putting an earlier
    // copy of the file back writes a new file beside it first, and the
    // folder's permissions do not let the user make files in it.
    marked("The folder that holds the file does not let you make new files in it, "
           "which putting a copy back needs"),
    // TRANSLATORS: A reason (see "Not a regular file"): the file is owned
    // by another user account; putting a copy back writes a new file,
    // which would be the user's own, and the system does not let it be
    // given to that other account.
    marked("The file belongs to another user: a copy put in its place could not keep that "
           "owner"),
};
static_assert(std::size(kFileErrorTexts) == static_cast<std::size_t>(kLastFileError),
              "one text for each FileError");

class FileErrorCategory final : public std::error_category {
public:
    const char *name() const noexcept override { return "kestrane-file"; }

    std::string message(int condition) const override
    {
        const char *text = fileErrorText(static_cast<FileError>(condition));
        return text ? text : "Unknown error";
    }
};

std::string withoutLineBreak(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

const char *fileErrorText(FileError error)
{
    const auto index = static_cast<int>(error) - 1;
    if (index < 0 || index >= static_cast<int>(std::size(kFileErrorTexts)))
        return nullptr;
    return kFileErrorTexts[index];
}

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
