// Folder and file-name templates such as "D:\Archive\<User>\<DateTime:yyyy-MM>"
// and "<Title> <Counter:4>": tokens in angle brackets stand for facts about
// the job, and the expansion is always a safe path. Plain logic: the caller
// gathers the facts (NameValues) and hands in the counter and the
// environment as functions.
//
// Tokens (their names compare without letter case: <title> is <Title>):
//   <Title> <Author> <Subject> <Keywords> <DocumentName> <User> <Computer>
//   <Printer> <Profile>   the texts in NameValues, as they are
//   <Date> <Time>         the local time as yyyy-MM-dd and HH-mm-ss
//   <DateTime:FORMAT>     the local time in FORMAT, where yyyy, MM, dd, HH,
//                         mm and ss stand for its fields (these compare
//                         with letter case: MM is the month, mm the minute)
//                         and every other character stands for itself
//   <Counter> <Counter:N> the profile's next number, with at least N digits
//                         (N from 1 to 20), padded with zeros
//   <Env:NAME>            the environment variable NAME; empty when not set
// A '<' that does not start one of these is an error, never literal text (a
// file name cannot hold '<' anyway), and an expansion with an error gives no
// path at all.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A local time without any system type, so that tests give a fixed one.
struct LocalTime {
    int year = 0;
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;
    int second = 0;
};

// The facts a template may name, all in UTF-8.
struct NameValues {
    std::string title;         // the Description page's value, else the job's header comment
    std::string author;
    std::string subject;
    std::string keywords;
    std::string documentName;  // what the printing program called the job
    std::string user;
    std::string computer;
    std::string printer;
    std::string profile;
    LocalTime time;
    // Hands out the profile's next number; nullopt when it cannot. Called
    // only by an expansion whose template holds <Counter>, and then once:
    // every <Counter> of that one expansion shows the same number (padded
    // as each asks). A folder and a name expanded for the same PDF are two
    // expansions; a caller that wants one number in both gives a function
    // that returns the same number the second time.
    std::function<std::optional<std::uint64_t>()> nextCounter;
    // The value of an environment variable, empty when it is not set; no
    // function means every variable is empty.
    std::function<std::string(const std::string& name)> environment;
};

enum class TemplateProblemKind {
    UnknownToken,   // "<Foo>", "<>", "< Title>"
    BadArgument,    // "<DateTime:>", "<Counter:x>", "<Counter:0>", "<Env:>", and
                    // "<Title:x>" (a token that takes no argument)
    Unclosed,       // "<Title" with no '>' before the end or the next '<'
    NotFullPath,    // a folder template that does not start with "X:\" or "\\server\share"
    DotLevel,       // a folder level written as "." or ".."
};

// Where the template goes wrong: `offset` and `length` count bytes of the
// UTF-8 template (the dialog counts the UTF-16 units of the text before
// `offset` to select it in an edit control).
struct TemplateProblem {
    TemplateProblemKind kind;
    size_t offset;
    size_t length;
};

// Every problem of a name template, in the order they stand; none for a
// template that expands.
std::vector<TemplateProblem> FindNameTemplateProblems(const std::string& nameTemplate);

// The same for a folder template, which also must be a full path: it starts
// with a drive root "X:\" or a share "\\server\share" written out (no token
// in it), since a relative folder would depend on whatever folder is current
// when a job arrives. A level written "." or ".." is refused rather than
// dropped: a template never walks up, and the editor says why.
std::vector<TemplateProblem> FindFolderTemplateProblems(const std::string& folderTemplate);

enum class ExpandStatus {
    Ok,
    TemplateProblem,     // the Find...Problems function lists what
    CounterUnavailable,  // <Counter> used, and no number could be taken
};

struct Expansion {
    ExpandStatus status = ExpandStatus::Ok;
    std::string text;  // empty unless status is Ok
};

// The file name (without ".pdf") from a name template: the expanded text
// made safe as FileNameFromTitle makes a title (every character a name
// cannot hold, '\' and '/' among them, becomes '_'; no trailing dot or
// blank; a device name gets a leading '_'; at most kMaxTitleNameCharacters
// characters, never cut inside one); "document" when nothing usable is
// left. The counter is taken only when the template has no problem.
Expansion ExpandNameTemplate(const std::string& nameTemplate, const NameValues& values);

// The folder from a folder template. The root stays as written (a '/' in it
// becomes '\'); the '\' and '/' written in the template after it divide the
// levels, and each level, with its token values, is made safe as a name
// (the rules above; a '\' or '/' in a value becomes '_', so no value adds a
// level or a ".." step). A level left with no name, empty or nothing but
// dots, blanks and '_' (which FileNameFromTitle takes as no name), is
// dropped: "<Author>" with no author puts no level in. The result has no
// trailing '\' unless it is the root alone ("C:\", "\\server\share\"). Each
// level is bound on its own; whether the whole path fits is the caller's
// to check.
Expansion ExpandFolderTemplate(const std::string& folderTemplate, const NameValues& values);

// The time in FORMAT as <DateTime:FORMAT> gives it.
std::string FormatLocalTime(const std::string& format, const LocalTime& time);
