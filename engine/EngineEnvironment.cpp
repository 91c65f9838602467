#include "engine/EngineEnvironment.h"

#include <cstdlib>

namespace {

// Through the runtime, which keeps its own copy of the environment (the one
// the engine's getenv reads) and passes the change on to the process's.
// "NAME=" removes the variable. A failure (no memory for the copy) leaves
// the variable as it was.
void PutVariable(const wchar_t* name, const std::wstring& value) noexcept {
    try {
        const std::wstring assignment = std::wstring(name) + L"=" + value;
        _wputenv(assignment.c_str());
    } catch (...) {
        // No memory for the text: the variable stays as it was.
    }
}

}  // namespace

// The saved values are copied before the runtime's copy is changed: the
// pointer _wgetenv gives points into that copy.
EngineEnvironmentScope::EngineEnvironmentScope() {
    for (std::size_t i = 0; i < kEngineVariables.size(); ++i) {
        const EngineVariable& variable = kEngineVariables[i];
        if (const wchar_t* value = _wgetenv(variable.name)) {
            m_saved[i].wasSet = true;
            m_saved[i].value = value;
        }
        PutVariable(variable.name, variable.value);
    }
}

EngineEnvironmentScope::~EngineEnvironmentScope() {
    for (std::size_t i = 0; i < kEngineVariables.size(); ++i) {
        PutVariable(kEngineVariables[i].name, m_saved[i].wasSet ? m_saved[i].value : std::wstring());
    }
}
