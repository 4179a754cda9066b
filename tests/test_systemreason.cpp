// The system's reasons as the user reads them: in UTF-8, whatever the
// character set of the user's locale, and the editor's own reasons in
// English.
#include "system/rawfile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

using kestrane::system::FileError;
using kestrane::system::systemReason;

TEST(SystemReason, EditorsOwnReasonsAreEnglish)
{
    EXPECT_EQ(systemReason(FileError::NotRegularFile), "Not a regular file");
    EXPECT_EQ(systemReason(FileError::NoBackupFolder),
              "There is no home folder to keep backup copies in");
}

#ifdef _WIN32
// A code Windows has no text for still gives a reason.
TEST(SystemReason, CodeWithoutTextIsNamedByNumber)
{
    EXPECT_EQ(systemReason({0x2FFFFFFF, std::system_category()}), "Windows error 805306367");
}
#else
// The C library translates its reasons into the user's language and writes
// them in the locale's character set: in a Latin-1 locale, "é" is one byte
// that is not UTF-8. The reason comes out in UTF-8 all the same.
class LocaleReason : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *previous = std::getenv("LOCPATH");
        if (previous)
            m_previousLocPath = previous;
        m_hadLocPath = previous != nullptr;
        m_previousLocale = std::setlocale(LC_ALL, nullptr);
        const std::string command = "localedef -i fr_FR -f ISO-8859-1 '"
            + (m_locales.path() / "fr_FR.ISO-8859-1").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0)
            << "cannot make the locale fr_FR.ISO-8859-1 (the locale sources come with "
               "Debian's locales package)";
        ::setenv("LOCPATH", m_locales.path().c_str(), 1);
        ::unsetenv("LANGUAGE");
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, m_previousLocale.c_str());
        if (m_hadLocPath)
            ::setenv("LOCPATH", m_previousLocPath.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }

private:
    kestrane::testing::TempDir m_locales;
    std::string m_previousLocale;
    std::string m_previousLocPath;
    bool m_hadLocPath = false;
};

TEST_F(LocaleReason, IsUtf8InTheUsersLanguage)
{
    const std::error_code denied(EACCES, std::generic_category());
    ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.ISO-8859-1"), nullptr);
    EXPECT_EQ(systemReason(denied), "Permission non accordée");
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    EXPECT_EQ(systemReason(denied), "Permission denied");
}
#endif

}  // namespace
