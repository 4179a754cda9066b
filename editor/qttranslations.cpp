#include "qttranslations.h"

#include "language.h"
#include "translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <clocale>
#include <cstring>
#include <memory>

namespace kestrane::editor {

namespace {

// Qt's catalog in use; none for English, the pseudo-language, or a
// language Qt has none of (then Qt words its own texts in English).
QTranslator *&qtCatalog()
{
    static QTranslator *inUse = nullptr;
    return inUse;
}

void useQtCatalog(std::string_view language)
{
    QTranslator *&inUse = qtCatalog();
    if (inUse) {
        QCoreApplication::removeTranslator(inUse);
        delete inUse;
        inUse = nullptr;
    }
    if (language.empty() || language == ui::kPseudoLanguage)
        return;
    // qtbase_pt_BR.qm, qtbase_de.qm ...: the built-in catalogs are named as
    // Qt names its own.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    const QString name = QStringLiteral("qtbase_")
        + QString::fromLatin1(language.data(), static_cast<qsizetype>(language.size()));
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator.get()))
        inUse = translator.release();
}

// The system's reasons (the C library's strerror) come in the language
// LANGUAGE names only where the locale for messages is not "C"; where no
// locale is set at all, they would be English beside the program's texts in
// that language. Called after the application object, which sets the
// locale from the environment.
void wordSystemReasonsIn(std::string_view language)
{
#ifdef __GLIBC__
    if (language.empty() || language == ui::kPseudoLanguage)
        return;
    const char *messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages && (std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0))
        std::setlocale(LC_MESSAGES, "C.UTF-8");
#else
    (void)language;
#endif
}

}  // namespace

std::string_view useUsersLanguage()
{
    const std::string_view language = ui::useUsersLanguage();
    useQtCatalog(language);
    wordSystemReasonsIn(language);
    return language;
}

bool useLanguage(std::string_view language)
{
    const bool used = ui::useLanguage(language);
    useQtCatalog(ui::languageInUse());
    return used;
}

}  // namespace kestrane::editor
