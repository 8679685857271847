#pragma once

#include <QString>

namespace ms {

// The toolkit's own texts (file dialogs, the text boxes' context menus) in Simplified Chinese, as
// the rest of the interface, whatever the system's locale. Installed once for the run; false when
// the translation file is not on this system, and the texts then stay as the toolkit has them.
bool InstallToolkitTranslations();

// The toolkit's Simplified Chinese translation file on this system (qtbase_zh_CN.qm, from the
// distribution's translations package).
QString ToolkitTranslationsFile();

}  // namespace ms
