#include "messages.h"

#include "menutexts.h"
#include "gamefile/backup.h"
#include "system/rawfile.h"
#include "translation.h"
#include "valuetext.h"

#include <cstdint>
#include <string_view>

namespace kestrane::ui {

using gamefile::Failure;
using gamefile::Operation;

namespace {

// Where a reason ends in a full stop already, in its script's own: Latin,
// Cyrillic, Greek and Arabic text use ".", Chinese and Japanese "。" (or
// its full-width and half-width forms), Devanagari "।" and "॥", Urdu "۔",
// Armenian "։", Ethiopic "።", Myanmar "။", Khmer "។", Tibetan "།".
bool endsInFullStop(std::string_view text)
{
    static constexpr std::string_view kFullStops[] = {
        ".", "\u3002", "\uFF0E", "\uFF61", "\u0964", "\u0965", "\u06D4", "\u0589",
        "\u1362", "\u104B", "\u17D4", "\u0F0D",
    };
    for (const std::string_view stop : kFullStops) {
        if (text.ends_with(stop))
            return true;
    }
    return false;
}

}  // namespace

// Windows ends its own texts in a full stop and a line break, POSIX ends
// them in nothing.
std::string sentence(std::string_view reason)
{
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'
                               || reason.back() == ' ' || reason.back() == '\t'))
        reason.remove_suffix(1);
    std::string out(reason);
    if (out.empty() || !endsInFullStop(out)) {
        // TRANSLATORS: The full stop put at the end of the system's own
        // reason (such as "Access is denied") where it has none: "。" in
        // Chinese and Japanese.
        out += translate("sentence end", ".");
    }
    return out;
}

namespace {

// The system's reason. The reasons this program gives itself, where the
// system has none (system::FileError, worded in system/fileerror.cpp), are
// shown here in the user's language; the system's own come in its language
// already.
std::string_view reasonOf(const Failure &failure)
{
    if (failure.error.category() != system::fileErrorCategory())
        return failure.reason;
    const char *english = system::fileErrorText(static_cast<system::FileError>(failure.error.value()));
    if (english)
        return translate(english);
    return failure.reason;
}

std::string tooShort(std::uint64_t fileSize)
{
    // TRANSLATORS: %1 is the file's length in bytes, any number from 0
    // up, and %2 the shortest a save file can be (7117). Word it so that
    // it reads right for every number, e.g. "Length in bytes: %1".
    return format(translate("It is %1 bytes long, but a save file has at least %2 bytes."),
                  {numberToText(fileSize), numberToText(gamefile::kMinimumFileSize)});
}

// Whether the game or another program wrote to the file as the editor
// wrote it (or put a copy in its place).
bool changedMeanwhile(Failure::Kind kind)
{
    return kind == Failure::Kind::ReplacedDuringSave || kind == Failure::Kind::ChangedDuringSave
        || kind == Failure::Kind::SavedAmongChanges;
}

std::string problem(const Failure &failure)
{
    if (failure.operation == Operation::Restore && changedMeanwhile(failure.kind)) {
        // TRANSLATORS: The game wrote to the save, cut it short or renamed
        // another file over it while the editor put an earlier copy in its
        // place.
        return std::string(translate("The game or another program changed the file while the "
                                     "copy was being put back."));
    }
    switch (failure.kind) {
    case Failure::Kind::FileUnusable:
        if (failure.protectedFolder) {
            const std::string_view advice = translate(
                // TRANSLATORS: After the system's reason why a save was
                // refused. Use Windows' own words in your language for
                // "Program Files" (as Explorer shows the folder) and for the
                // command "Run as administrator" in a program's context menu.
                "Windows protects the game's folder: only programs run as administrator "
                "may change files in it. To edit this save, do one of these:\n"
                "\u2022 save once in the game: Windows then keeps the game's saves in a "
                "folder of your own, and the editor opens that copy;\n"
                "\u2022 move the game to a folder outside Program Files;\n"
                "\u2022 right-click the editor and choose Run as administrator.");
            return sentence(reasonOf(failure)) + "\n" + std::string(advice);
        }
        return sentence(reasonOf(failure));
    case Failure::Kind::PartlyWritten:
    case Failure::Kind::LeftAside:
        return sentence(reasonOf(failure));
    case Failure::Kind::CopyUnusable:
        // The copy's own reason, or its length when it ends before the
        // last value.
        if (!failure.reason.empty() || failure.error)
            return sentence(reasonOf(failure));
        return tooShort(failure.fileSize);
    case Failure::Kind::InUse:
        // TRANSLATORS: Windows would not let the editor change the save,
        // because the game (or another program) has it open.
        return std::string(translate("The game or another program has the file open, so it "
                                     "cannot be changed. Close the game, then try again."));
    case Failure::Kind::ReplacedDuringSave:
        // TRANSLATORS: Games save by writing a new file and renaming it over
        // the old one; "it" is the file that now has the save's name.
        return std::string(translate("The game or another program replaced the file while it was "
                                     "being saved, so the values did not reach it."));
    case Failure::Kind::ChangedDuringSave:
        // TRANSLATORS: The game wrote the file anew, or cut it short, as
        // the editor wrote to it. %1 is the file's length now in bytes, any
        // number from 0 up: word it so that it reads right for every number.
        return format(translate("The game or another program wrote to the file while it was "
                                "being saved. The file does not hold all of the values saved "
                                "here, and its length is now %1 bytes."),
                      {numberToText(failure.fileSize)});
    case Failure::Kind::SavedAmongChanges:
        // TRANSLATORS: The game wrote to the file, cut it short or made it
        // longer, as the editor wrote to it; the values are in it all the
        // same. %1 is the file's length now in bytes (see the one before).
        return format(translate("The game or another program wrote to the file while it was "
                                "being saved. The file holds the values saved here, but it may "
                                "no longer be a whole save: its length is now %1 bytes."),
                      {numberToText(failure.fileSize)});
    case Failure::Kind::TooShort:
        return tooShort(failure.fileSize);
    case Failure::Kind::BackupFailed:
        if (failure.backupPath.empty()) {  // no folder to make it in
            // TRANSLATORS: The system's reason follows on the next line.
            return std::string(translate("No backup copy of it could be made:")) + "\n"
                + sentence(reasonOf(failure));
        }
        // TRANSLATORS: %1 is a folder's name; the system's reason follows
        // on the next line.
        return format(translate("No backup copy of it could be made in the folder %1:"),
                      {displayName(failure.backupPath)})
            + "\n" + sentence(reasonOf(failure));
    }
    return {};
}

std::string problem(const RefusedValue &refused)
{
    // TRANSLATORS: %1 is a value's name ("Health, left", "Item Left",
    // ...), %2 the text typed into its box.
    return format(translate("%1 takes a whole number from 0 to 255, and \u201c%2\u201d is "
                            "not one."),
                  {translate(fieldName(refused.field)), refused.text});
}

// Larger files are saved without a backup copy, and the warning says so in
// whole mebibytes.
constexpr std::uint64_t kMebibyte = 1024 * 1024;
static_assert(gamefile::kBackupSizeLimit % kMebibyte == 0);

// TRANSLATORS: A warning's last line: the save did not happen.
std::string notChanged() { return std::string(translate("The file was not changed.")); }

std::string consequence(const Failure &failure)
{
    if (failure.operation == Operation::Load) {
        // TRANSLATORS: A warning's last line: the load did not happen.
        return std::string(translate("Nothing was loaded."));
    }
    if (failure.kind == Failure::Kind::CopyUnusable) {
        // TRANSLATORS: A warning's last line: an earlier copy of a save
        // could not be read, so it was not put in the save's place.
        return std::string(translate("The save was not changed."));
    }
    if (failure.operation == Operation::Restore
        && (changedMeanwhile(failure.kind) || failure.kind == Failure::Kind::PartlyWritten)) {
        // TRANSLATORS: A warning's last line, after the game wrote to the
        // save while an earlier copy was put in its place.
        std::string text(translate("Open the file again to see what it holds now."));
        if (!failure.backupPath.empty()) {
            text += '\n';
            // TRANSLATORS: On the line after "Open the file again ...": %1,
            // on a line of its own, is the name of the copy the editor made
            // of the save just before it put an earlier copy in its place.
            text += format(translate("The copy made just before holds what it held before:\n%1"),
                           {displayName(failure.backupPath)});
        }
        return text;
    }
    if (changedMeanwhile(failure.kind)) {
        if (failure.backupPath.empty()) {
            // TRANSLATORS: A warning's last lines, after the game wrote to
            // the file during a save: what the player can do. %1 is a
            // number of mebibytes (16); MiB is their unit.
            return format(translate("Open the file again to see what it holds now. No backup "
                                    "copy was made, because files over %1 MiB are saved "
                                    "without one."),
                          {numberToText(gamefile::kBackupSizeLimit / kMebibyte)});
        }
        // TRANSLATORS: A warning's last lines, after the game wrote to the
        // file during a save: what the player can do. %1, on a line of its
        // own, is the backup copy's file name.
        return format(translate("Open the file again to see what it holds now. The copy made "
                                "just before this save holds it as it was:\n%1"),
                      {displayName(failure.backupPath)});
    }
    if (failure.kind == Failure::Kind::LeftAside) {
        // TRANSLATORS: A warning's last lines, when Windows moved the save
        // aside to put a copy in its place and then could neither put the
        // copy nor the save back under the save's name. %1, on a line of
        // its own, is the name the save's contents are under now.
        std::string text = format(translate("No file has the save's name now. What it held is "
                                            "in this file, in the same folder:\n%1"),
                                  {displayName(failure.leftAt)});
        if (!failure.backupPath.empty()) {
            text += '\n';
            text += format(translate("The copy made just before holds what it held before:\n%1"),
                           {displayName(failure.backupPath)});
        }
        return text;
    }
    if (failure.kind != Failure::Kind::PartlyWritten)
        return notChanged();
    if (failure.backupPath.empty()) {
        // TRANSLATORS: %1 is a number of mebibytes (16); MiB is their unit.
        return format(translate("The file may be partly written. No backup copy was made, "
                                "because files over %1 MiB are saved without one."),
                      {numberToText(gamefile::kBackupSizeLimit / kMebibyte)});
    }
    // TRANSLATORS: %1, on a line of its own, is the backup copy's file name.
    return format(translate("The file may be partly written. Restore it from the copy made "
                            "just before this save:\n%1"),
                  {displayName(failure.backupPath)});
}

std::string heading(Operation operation, const system::FileName &fileName)
{
    std::string_view text;
    switch (operation) {
    case Operation::Load:
        // TRANSLATORS: The first line of a warning after a load; %1 is the
        // file's name. What went wrong follows on the next line.
        text = translate("Cannot read file %1:");
        break;
    case Operation::Save:
        // TRANSLATORS: The first line of a warning after a save; %1 is the
        // file's name. What went wrong follows on the next line.
        text = translate("Cannot write file %1:");
        break;
    case Operation::Restore:
        // TRANSLATORS: The first line of a warning after an earlier copy
        // of a save was to be put in the save's place; %1 is the save's
        // name. What went wrong follows on the next line.
        text = translate("Cannot put the copy back in file %1:");
        break;
    }
    return format(text, {displayName(fileName)});
}

std::string heading(const Failure &failure)
{
    if (failure.kind == Failure::Kind::CopyUnusable) {
        // TRANSLATORS: The first line of a warning: an earlier copy of a
        // save, kept by the editor, could not be read. %1 is the copy's
        // name. What went wrong follows on the next line.
        return format(translate("Cannot read the copy %1:"), {displayName(failure.fileName)});
    }
    return heading(failure.operation, failure.fileName);
}

}  // namespace

std::string failureMessage(const Failure &failure)
{
    return heading(failure) + "\n" + problem(failure) + "\n\n"
        + consequence(failure);
}

std::string refusedValueMessage(const RefusedValue &refused)
{
    return heading(Operation::Save, refused.fileName) + "\n" + problem(refused) + "\n\n"
        + notChanged();
}

std::string changedOnDiskQuestion(const system::FileName &fileName)
{
    // TRANSLATORS: %1 is the file's name. The box has the buttons Yes and
    // No, with the system's own words for them: "No" here must be the same
    // word as on the button (Nein, Non, いいえ, 否 ...).
    return format(translate("The file %1 changed on disk since it was opened or last saved: "
                            "the game or another program wrote to it.\n\n"
                            "Save the values shown here over it?\n"
                            "No leaves the file as it is now."),
                  {displayName(fileName)});
}

std::string changedBeforeRestoreQuestion(const system::FileName &fileName)
{
    // TRANSLATORS: Asked before an earlier copy is put in a save's place,
    // when the save changed since the list of copies was shown. %1 is the
    // save's name. "No" is the word on the system's own No button, as in
    // the question before a save.
    return format(translate("The file %1 changed on disk since the copies were listed: the game "
                            "or another program wrote to it.\n\n"
                            "Put the copy in its place all the same? What the file holds now "
                            "is kept as a copy first.\n"
                            "No leaves the file as it is now."),
                  {displayName(fileName)});
}

std::string typedBeforeRestoreQuestion(const system::FileName &fileName)
{
    // TRANSLATORS: Asked before the list of earlier copies of a save, when
    // values were typed into the boxes but not saved. %1 is the save's
    // name. "No" is the word on the system's own No button.
    return format(translate("The values shown were typed but not saved to the file %1.\n\n"
                            "Choose an earlier copy to put back all the same? The copy's "
                            "values then take the place of the ones typed.\n"
                            "No keeps the values shown and the file as they are."),
                  {displayName(fileName)});
}

std::string tooLargeToCopyQuestion(const system::FileName &fileName, std::uint64_t size)
{
    // TRANSLATORS: Asked before an earlier copy is put in the place of a
    // save that has grown too large for the editor to keep a copy of (a
    // damaged save, most likely). %1 is the save's name, %2 its length in
    // bytes (any number), %3 a number of mebibytes (16); MiB is their unit.
    // "No" is the word on the system's own No button.
    return format(translate("The file %1 is %2 bytes long. The editor keeps no copy of files "
                            "over %3 MiB, so what the file holds now cannot be kept.\n\n"
                            "Put the copy in its place all the same? What the file holds now "
                            "is then lost.\n"
                            "No leaves the file as it is now."),
                  {displayName(fileName), numberToText(size),
                   numberToText(gamefile::kBackupSizeLimit / kMebibyte)});
}

std::string unreadableFolderMessage(const gamefile::FolderFailure &failure)
{
    // TRANSLATORS: The first line of a warning: the folder where the editor
    // keeps its earlier copies of saves could not be read. %1 is the
    // folder's name; the system's reason follows on the next line.
    return format(translate("Cannot read the folder of earlier copies %1:"),
                  {displayName(failure.folder)})
        + "\n" + sentence(failure.reason) + "\n\n"
        // TRANSLATORS: A warning's last line: no earlier copy could be
        // listed, so none was put back.
        + std::string(translate("No copy was put back, and no save was changed."));
}

std::string aboutText()
{
    std::string text;
    for (const Credit &credit : kAboutCredits) {
        if (!text.empty())
            text += '\n';
        text.append(translate(credit.role)).append(1, ' ').append(credit.name);
    }
    return text;
}

}  // namespace kestrane::ui
