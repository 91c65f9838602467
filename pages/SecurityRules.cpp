#include "pages/SecurityRules.h"

#include <cstdio>

std::uint32_t PermissionSum(const PermissionBoxes& checked) {
    std::uint32_t bits = 0;
    for (int i = 0; i < PermissionBitCount; ++i) {
        if (checked[i]) bits |= 1u << PermissionBits[i].shift;
    }
    return bits;
}

std::string PermissionText(std::uint32_t sum) {
    char text[65] = {};  // a sum of the table's bits has at most 4 digits
    std::snprintf(text, sizeof text, "%d", static_cast<int>(sum));
    return text;
}

PermissionBoxes PermissionBoxesFor(std::uint32_t bits) {
    PermissionBoxes boxes{};
    for (int i = 0; i < PermissionBitCount; ++i) {
        boxes[i] = (bits >> PermissionBits[i].shift) & 1u;
    }
    return boxes;
}

PasswordCheck CheckUserPassword(const std::string& user, const std::string& owner) {
    PasswordCheck check;
    check.showNote = !user.empty() && owner.empty();
    check.emptyUserField = check.showNote;
    check.touchUser = true;
    check.storeUser = !user.empty() && !check.showNote;
    return check;
}

PasswordCheck CheckOwnerPassword(const std::string& user, const std::string& owner) {
    PasswordCheck check;
    check.showNote = !user.empty() && owner.empty();
    check.touchOwner = true;
    check.storeOwner = !owner.empty();
    check.touchUser = owner.empty();
    check.emptyUserField = owner.empty() && !user.empty();
    return check;
}

bool ShowsPasswordProtection(const std::string& setPassword, const std::string& userPassword,
                             const std::string& ownerPassword) {
    if (setPassword == "true") return true;
    return setPassword != "false" && (!userPassword.empty() || !ownerPassword.empty());
}
