/*
 * Takes the home folder from HOME when it is an absolute name, and otherwise, like the account
 * name, from the password database entry for the real user id.
 */
#include "account.h"

#include "environment.h"

#include <pwd.h>
#include <unistd.h>

#include <optional>

namespace kestrane::system {

FileName homeFolder()
{
    if (const std::optional<std::string> home = environmentVariable("HOME");
        home && FileName(*home).isAbsolute())
        return FileName(*home);
    const passwd *const user = ::getpwuid(::getuid());
    if (!user || !user->pw_dir)
        return {};
    return FileName(user->pw_dir);
}

std::string accountName()
{
    const passwd *const user = ::getpwuid(::getuid());
    // A missing entry or name gives an empty string, never a null pointer.
    return user && user->pw_name ? user->pw_name : "";
}

}  // namespace kestrane::system
