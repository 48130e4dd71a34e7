#pragma once

#include <QString>

namespace Update {

// The confirming answer of a notice box.
constexpr int kConfirm = 0x400;

// Every box of the updater: the kit's information box without parent, titled "Notice", with
// confirm and cancel; returns the pressed button.
int ShowNotice(const QString &text);

} // namespace Update
