// What the engine may take from the environment during our runs. The engine
// shares the C runtime (msvcrt.dll) with us and reads these variables with
// its getenv; for one that is not set it reads a value of the same name from
// the registry, under its own product key. Left alone, GS_OPTIONS would add
// switches before ours (-dNOSAFER, --permit-file-all=...), and GS_LIB and
// GS_FONTPATH would add folders that every job may read, so that something
// outside our folder could widen -dSAFER. For the length of a run each of
// them is set, which also keeps the registry from being asked, to a value
// that adds nothing.
#pragma once

#include <array>
#include <string>

struct EngineVariable {
    const wchar_t* name;
    const wchar_t* value;
};

// GS_OPTIONS: one blank, which the engine reads as no switch at all (an
// empty value cannot be set: the runtime removes the variable instead).
// GS_LIB and GS_FONTPATH: the engine's own built-in resource folders, which
// it reads anyway.
inline constexpr std::array<EngineVariable, 3> kEngineVariables = {{
    {L"GS_OPTIONS", L" "},
    {L"GS_LIB", L"%rom%Resource/Init/"},
    {L"GS_FONTPATH", L"%rom%Resource/Font/"},
}};

// Sets the variables above for its lifetime, in the runtime's environment
// and the process's, and then gives back what the process had (a variable
// that was not set is removed again), so that the programs we start after a
// run, a viewer or a mail program, see the user's own environment.
class EngineEnvironmentScope {
public:
    EngineEnvironmentScope();
    ~EngineEnvironmentScope();
    EngineEnvironmentScope(const EngineEnvironmentScope&) = delete;
    EngineEnvironmentScope& operator=(const EngineEnvironmentScope&) = delete;

private:
    struct Saved {
        bool wasSet = false;
        std::wstring value;
    };
    std::array<Saved, kEngineVariables.size()> m_saved;
};
