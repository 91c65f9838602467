/*
 * Reads a profile's saving options and expands its folder and name templates into one PDF path.
 * The folder comes first, or the fallback folder when no folder template is set; then the name,
 * with "<Title>" when none is set. Both expansions share one counter number. Any failure returns a
 * target with only its error set, and a template problem is told by its first entry.
 */
#include "job/target/ProfileTarget.h"

#include "framework/Text.h"
#include "job/target/TargetName.h"

#include <windows.h>

#include <optional>

const char kAutoSaveKey[] = "auto save";
const char kSaveFolderKey[] = "save folder";
const char kNameTemplateKey[] = "name template";
const char kDefaultNameTemplate[] = "<Title>";

SavingOptions ReadSavingOptions(const SettingReader& read) {
    SavingOptions options;
    // Only the exact text "true" turns auto save on; "True" or "1" leave it off.
    options.autoSave = read("option", kAutoSaveKey) == "true";
    options.folderTemplate = read("option", kSaveFolderKey);
    options.nameTemplate = read("option", kNameTemplateKey);
    return options;
}

std::string DescribeTemplateProblem(const std::string& templateText, bool isFolder) {
    const std::vector<TemplateProblem> problems =
        isFolder ? FindFolderTemplateProblems(templateText) : FindNameTemplateProblems(templateText);
    // An empty string means the template expands without problems.
    if (problems.empty()) return std::string();
    const TemplateProblem& first = problems.front();
    // The problem's own span, e.g. "<Foo>" from "a<Foo>b" at offset 1, length 5.
    const std::string text = templateText.substr(first.offset, first.length);
    const std::string where = isFolder ? " in the folder template." : " in the name template.";
    switch (first.kind) {
    case TemplateProblemKind::UnknownToken:
        return "Unknown token " + text + where;
    case TemplateProblemKind::BadArgument:
        return "The token " + text + " has a value it cannot take" + where;
    case TemplateProblemKind::Unclosed:
        return "The token " + text + " has no closing '>'" + where;
    case TemplateProblemKind::NotFullPath:
        return "The folder template must start with a drive (C:\\) or a share (\\\\server\\share).";
    case TemplateProblemKind::DotLevel:
        return "A folder level cannot be \".\" or \"..\"" + std::string(where);
    }
    // Reached only for a kind outside the listed enumerators.
    return "The template cannot be used" + where;
}

ProfileTarget ExpandProfileTarget(const SavingOptions& options, const std::string& fallbackFolder,
                                  NameValues values) {
    ProfileTarget target;
    // Folder and name are two expansions: the first <Counter> takes the
    // number, the second shows the same one.
    std::optional<std::uint64_t> taken;
    auto next = values.nextCounter;
    // A number once taken is returned to every later call. A nullopt from `next` leaves `taken`
    // empty, so the next call asks again. With no `next`, the result is nullopt, which gives
    // CounterUnavailable.
    values.nextCounter = [next, &taken]() -> std::optional<std::uint64_t> {
        if (!taken && next) taken = next();
        return taken;
    };
    std::string folder = fallbackFolder;
    if (!options.folderTemplate.empty()) {
        const Expansion expanded = ExpandFolderTemplate(options.folderTemplate, values);
        if (expanded.status == ExpandStatus::TemplateProblem) {
            target.error = DescribeTemplateProblem(options.folderTemplate, true);
            return target;
        }
        if (expanded.status == ExpandStatus::CounterUnavailable) {
            target.error = "No <Counter> number could be taken for the profile.";
            return target;
        }
        folder = expanded.text;
    }
    const std::string nameTemplate = options.nameTemplate.empty() ? kDefaultNameTemplate : options.nameTemplate;
    const Expansion name = ExpandNameTemplate(nameTemplate, values);
    if (name.status == ExpandStatus::TemplateProblem) {
        target.error = DescribeTemplateProblem(nameTemplate, false);
        return target;
    }
    if (name.status == ExpandStatus::CounterUnavailable) {
        target.error = "No <Counter> number could be taken for the profile.";
        return target;
    }
    // A root such as "C:\" already ends in '\'. An empty fallback folder gives a bare file name.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    const std::string path = folder + name.text + ".pdf";
    // The ".pdf" is replaced by room for the longest numbered suffix, so that a later "name
    // (N).pdf" made from this path still fits.
    if (fw::Utf16Length(path) - 4 + kNumberedSuffixUnits >= MAX_PATH) {
        target.error = "The path " + path + " is longer than a path may be.";
        return target;
    }
    target.path = path;
    return target;
}
