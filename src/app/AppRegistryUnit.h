// String values under the program's registry key (the settings of organisation QXSOFTWARE):
// the desk colour, the input method. The integer variants store and read decimal text.
#pragma once

#include <QString>

namespace AppRegistry {

/// Writes the value; a store that cannot be written shows "注册表打开错误".
void WriteRegString(const QString &name, const QString &value);
inline void WriteRegInteger(const QString &name, const QString &value) { WriteRegString(name, value); }
/// The value's text, '' when absent.
QString ReadRegString(const QString &name);
/// The value's text only when it reads as an integer; '' otherwise.
QString ReadRegInteger(const QString &name);

} // namespace AppRegistry
