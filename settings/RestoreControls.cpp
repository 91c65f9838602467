/*
 * Puts stored choices back into dialog controls: a radio group through a table that maps stored
 * texts to control ids, and a check box through a true or false text. Both read the selected
 * profile's file through CSingleton's reader.
 */
#include "settings/RestoreControls.h"

#include "settings/Singleton.h"

#include <cstring>

int FindChoiceId(const std::string& stored, const OptionChoice* table, int count, int defaultId) {
    // An unset key checks defaultId, and so does a stored text that no row matches; the first
    // matching row wins.
    if (stored.empty()) return defaultId;
    for (int i = 0; i < count; ++i) {
        // Byte equality of UTF-8 is exact equality of the characters.
        if (std::strcmp(table[i].value, stored.c_str()) == 0) return table[i].controlId;
    }
    return defaultId;
}

void RestoreRadioGroup(HWND dialog, const char* section, const char* key,
                       const OptionChoice* table, int count, int firstId, int lastId,
                       int defaultId) {
    std::string stored = CSingleton::GetInstance().Ini().GetString(section, key);
    ::CheckRadioButton(dialog, firstId, lastId, FindChoiceId(stored, table, count, defaultId));
}

void RestoreCheckBox(int controlId, HWND dialog, const char* section, const char* key) {
    // Only the exact text "true" checks the box; "TRUE", "1" or an empty value leaves it
    // unchecked.
    std::string stored = CSingleton::GetInstance().Ini().GetString(section, key);
    ::SendDlgItemMessageW(dialog, controlId, BM_SETCHECK,
                          stored == "true" ? BST_CHECKED : BST_UNCHECKED, 0);
}
