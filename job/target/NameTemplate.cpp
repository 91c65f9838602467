#include "job/target/NameTemplate.h"

#include "framework/Text.h"
#include "job/target/TargetName.h"

#include <algorithm>
#include <cstdio>

namespace {

// Bad: a token with a problem, kept so that a level holding one is never
// taken for a plain "." or "..".
enum class Kind { Literal, Bad, Field, Date, Time, DateTime, Counter, Env };
enum class Argument { None, Required, Optional };

struct TokenSpec {
    const char* name;
    Kind kind;
    Argument argument;
    std::string NameValues::*field;  // for Kind::Field
};

const TokenSpec kTokens[] = {
    {"Title", Kind::Field, Argument::None, &NameValues::title},
    {"Author", Kind::Field, Argument::None, &NameValues::author},
    {"Subject", Kind::Field, Argument::None, &NameValues::subject},
    {"Keywords", Kind::Field, Argument::None, &NameValues::keywords},
    {"DocumentName", Kind::Field, Argument::None, &NameValues::documentName},
    {"User", Kind::Field, Argument::None, &NameValues::user},
    {"Computer", Kind::Field, Argument::None, &NameValues::computer},
    {"Printer", Kind::Field, Argument::None, &NameValues::printer},
    {"Profile", Kind::Field, Argument::None, &NameValues::profile},
    {"Date", Kind::Date, Argument::None, nullptr},
    {"Time", Kind::Time, Argument::None, nullptr},
    {"DateTime", Kind::DateTime, Argument::Required, nullptr},
    {"Counter", Kind::Counter, Argument::Optional, nullptr},
    {"Env", Kind::Env, Argument::Required, nullptr},
};

constexpr size_t kMaxCounterDigits = 20;  // the digits of the largest 64-bit number

// A run of literal text, or one token with its argument.
struct Piece {
    Kind kind = Kind::Literal;
    std::string text;  // the literal text, or the token's argument
    const TokenSpec* spec = nullptr;
    size_t offset = 0;  // where it starts in the whole template
};

struct Parsed {
    std::vector<Piece> pieces;
    std::vector<TemplateProblem> problems;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The width of <Counter:N>, 0 when N is not a number from 1 to 20.
size_t CounterWidth(const std::string& argument) {
    if (!IsDigits(argument) || argument.size() > 2) return 0;
    size_t width = 0;
    for (char digit : argument) width = width * 10 + static_cast<size_t>(digit - '0');
    return width <= kMaxCounterDigits ? width : 0;
}

bool ArgumentFits(const TokenSpec& spec, bool hasArgument, const std::string& argument) {
    switch (spec.argument) {
    case Argument::None:
        return !hasArgument;
    case Argument::Required:
        return !argument.empty();
    case Argument::Optional:
        break;
    }
    // Only <Counter> takes an optional argument.
    return !hasArgument || CounterWidth(argument) > 0;
}

// `body` is the text between '<' and '>'.
void AddToken(const std::string& body, size_t offset, size_t length, Parsed& parsed) {
    const size_t colon = body.find(':');
    const std::string name = body.substr(0, colon);
    const bool hasArgument = colon != std::string::npos;
    const std::string argument = hasArgument ? body.substr(colon + 1) : std::string();
    for (const TokenSpec& spec : kTokens) {
        if (!fw::EqualsIgnoringAsciiCase(name, spec.name)) continue;
        if (ArgumentFits(spec, hasArgument, argument)) {
            parsed.pieces.push_back({spec.kind, argument, &spec, offset});
        } else {
            parsed.pieces.push_back({Kind::Bad, std::string(), nullptr, offset});
            parsed.problems.push_back({TemplateProblemKind::BadArgument, offset, length});
        }
        return;
    }
    parsed.pieces.push_back({Kind::Bad, std::string(), nullptr, offset});
    parsed.problems.push_back({TemplateProblemKind::UnknownToken, offset, length});
}

// Splits `text` (which stands at `base` in the whole template) into
// literal runs and tokens. A token runs from '<' to the next '>'; a '<'
// met first leaves the earlier one unclosed.
Parsed Parse(const std::string& text, size_t base) {
    Parsed parsed;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('<', at);
        if (open != at) {
            const size_t end = open == std::string::npos ? text.size() : open;
            parsed.pieces.push_back({Kind::Literal, text.substr(at, end - at), nullptr, base + at});
            at = end;
            continue;
        }
        const size_t close = text.find_first_of("<>", open + 1);
        if (close == std::string::npos || text[close] == '<') {
            const size_t end = close == std::string::npos ? text.size() : close;
            parsed.pieces.push_back({Kind::Bad, std::string(), nullptr, base + open});
            parsed.problems.push_back({TemplateProblemKind::Unclosed, base + open, end - open});
            at = end;
            continue;
        }
        AddToken(text.substr(open + 1, close - open - 1), base + open, close - open + 1, parsed);
        at = close + 1;
    }
    return parsed;
}

// The length of the root a folder template starts with ("X:\",
// "\\server\share\" or "\\server\share" at the end), 0 when it starts with
// none. The root is written out: a token in it does not count, nor the
// device forms "\\.\" and "\\?\".
size_t RootLength(const std::string& folderTemplate) {
    const std::string& t = folderTemplate;
    if (t.size() >= 3 && IsAsciiLetter(t[0]) && t[1] == ':' && IsSeparator(t[2])) return 3;
    if (t.size() < 2 || !IsSeparator(t[0]) || !IsSeparator(t[1])) return 0;
    size_t at = 2;
    for (int part = 0; part < 2; ++part) {
        const size_t begin = at;
        while (at < t.size() && !IsSeparator(t[at])) ++at;
        const std::string name = t.substr(begin, at - begin);
        if (name.empty() || name.find_first_of("<>") != std::string::npos) return 0;
        if (part == 0 && (name == "." || name == "?")) return 0;
        if (at < t.size()) ++at;  // the separator after the part
    }
    return at;
}

// The root as the result shows it: separators as '\', ending with one.
std::string NormalizedRoot(const std::string& root) {
    std::string normalized = root;
    for (char& c : normalized) {
        if (c == '/') c = '\\';
    }
    if (normalized.back() != '\\') normalized += '\\';
    return normalized;
}

// A folder template's level after the root: the pieces between two
// separators written in the template. A separator inside a token (in
// <DateTime:yyyy\MM>) is part of the token's value, not a level.
struct Level {
    std::vector<Piece> pieces;
    size_t offset = 0;  // in the whole template
    size_t length = 0;
};

// `pieces` stand from `begin` to `end` of the whole template.
std::vector<Level> SplitLevels(const std::vector<Piece>& pieces, size_t begin, size_t end) {
    std::vector<Level> levels(1);
    levels.back().offset = begin;
    for (const Piece& piece : pieces) {
        if (piece.kind != Kind::Literal) {
            levels.back().pieces.push_back(piece);
            continue;
        }
        size_t at = 0;
        while (true) {
            const size_t separator = piece.text.find_first_of("\\/", at);
            const size_t runEnd = separator == std::string::npos ? piece.text.size() : separator;
            if (runEnd > at) {
                levels.back().pieces.push_back(
                    {Kind::Literal, piece.text.substr(at, runEnd - at), nullptr, piece.offset + at});
            }
            if (separator == std::string::npos) break;
            levels.back().length = piece.offset + separator - levels.back().offset;
            levels.emplace_back();
            levels.back().offset = piece.offset + separator + 1;
            at = separator + 1;
        }
    }
    levels.back().length = end - levels.back().offset;
    return levels;
}

// A level written as "." or ".." (blanks around it too), all literal text.
bool IsDotStep(const Level& level) {
    std::string text;
    for (const Piece& piece : level.pieces) {
        if (piece.kind != Kind::Literal) return false;
        text += piece.text;
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const std::string trimmed = text.substr(first, text.find_last_not_of(' ') + 1 - first);
    return trimmed == "." || trimmed == "..";
}

std::string Padded(std::uint64_t number, size_t width) {
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Gives the pieces' values for one expansion; takes the counter at most once.
class Expander {
public:
    explicit Expander(const NameValues& values) : m_values(values) {}

    std::string Text(const std::vector<Piece>& pieces) {
        std::string text;
        for (const Piece& piece : pieces) text += Value(piece);
        return text;
    }
    bool CounterFailed() const { return m_counterFailed; }

private:
    std::string Value(const Piece& piece) {
        switch (piece.kind) {
        case Kind::Literal:
            return piece.text;
        case Kind::Bad:
            break;
        case Kind::Field:
            return m_values.*(piece.spec->field);
        case Kind::Date:
            return FormatLocalTime("yyyy-MM-dd", m_values.time);
        case Kind::Time:
            return FormatLocalTime("HH-mm-ss", m_values.time);
        case Kind::DateTime:
            return FormatLocalTime(piece.text, m_values.time);
        case Kind::Counter:
            return Counter(piece.text.empty() ? 1 : CounterWidth(piece.text));
        case Kind::Env:
            return m_values.environment ? m_values.environment(piece.text) : std::string();
        }
        return std::string();
    }

    std::string Counter(size_t width) {
        if (!m_counterAsked) {
            m_counterAsked = true;
            if (m_values.nextCounter) m_counter = m_values.nextCounter();
            m_counterFailed = !m_counter;
        }
        return m_counter ? Padded(*m_counter, width) : std::string();
    }

    const NameValues& m_values;
    bool m_counterAsked = false;
    bool m_counterFailed = false;
    std::optional<std::uint64_t> m_counter;
};

Expansion Failed(ExpandStatus status) { return {status, std::string()}; }

}  // namespace

std::string FormatLocalTime(const std::string& format, const LocalTime& time) {
    const struct {
        const char* field;
        int value;
    } fields[] = {{"yyyy", time.year}, {"MM", time.month}, {"dd", time.day},
                  {"HH", time.hour},   {"mm", time.minute}, {"ss", time.second}};
    std::string text;
    size_t at = 0;
    while (at < format.size()) {
        bool matched = false;
        for (const auto& f : fields) {
            const size_t length = std::char_traits<char>::length(f.field);
            if (format.compare(at, length, f.field) != 0) continue;
            char digits[16];  // an int has at most 11 characters
            std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(length), f.value);
            text += digits;
            at += length;
            matched = true;
            break;
        }
        // Bytes of other characters, UTF-8 ones too, are copied as they are:
        // no byte of a multi-byte character equals an ASCII letter.
        if (!matched) text += format[at++];
    }
    return text;
}

std::vector<TemplateProblem> FindNameTemplateProblems(const std::string& nameTemplate) {
    return Parse(nameTemplate, 0).problems;
}

std::vector<TemplateProblem> FindFolderTemplateProblems(const std::string& folderTemplate) {
    const size_t root = RootLength(folderTemplate);
    std::vector<TemplateProblem> problems;
    if (root == 0) problems.push_back({TemplateProblemKind::NotFullPath, 0, folderTemplate.size()});
    const Parsed parsed = Parse(folderTemplate.substr(root), root);
    // Levels count from the root; without one the whole template is wrong.
    for (const Level& level : SplitLevels(parsed.pieces, root, folderTemplate.size())) {
        if (root > 0 && IsDotStep(level)) {
            problems.push_back({TemplateProblemKind::DotLevel, level.offset, level.length});
        }
    }
    problems.insert(problems.end(), parsed.problems.begin(), parsed.problems.end());
    std::stable_sort(problems.begin(), problems.end(), [](const TemplateProblem& a, const TemplateProblem& b) {
        return a.offset < b.offset;
    });
    return problems;
}

Expansion ExpandNameTemplate(const std::string& nameTemplate, const NameValues& values) {
    const Parsed parsed = Parse(nameTemplate, 0);
    if (!parsed.problems.empty()) return Failed(ExpandStatus::TemplateProblem);
    Expander expander(values);
    const std::string text = expander.Text(parsed.pieces);
    if (expander.CounterFailed()) return Failed(ExpandStatus::CounterUnavailable);
    std::string name = FileNameFromTitle(text, kMaxTitleNameCharacters);
    return {ExpandStatus::Ok, name.empty() ? std::string("document") : name};
}

Expansion ExpandFolderTemplate(const std::string& folderTemplate, const NameValues& values) {
    if (!FindFolderTemplateProblems(folderTemplate).empty()) {
        return Failed(ExpandStatus::TemplateProblem);
    }
    const size_t root = RootLength(folderTemplate);
    std::string folder = NormalizedRoot(folderTemplate.substr(0, root));
    Expander expander(values);
    bool first = true;
    const Parsed parsed = Parse(folderTemplate.substr(root), root);
    for (const Level& level : SplitLevels(parsed.pieces, root, folderTemplate.size())) {
        const std::string name = FileNameFromTitle(expander.Text(level.pieces), kMaxTitleNameCharacters);
        if (name.empty()) continue;
        if (!first) folder += '\\';
        folder += name;
        first = false;
    }
    if (expander.CounterFailed()) return Failed(ExpandStatus::CounterUnavailable);
    return {ExpandStatus::Ok, folder};
}
