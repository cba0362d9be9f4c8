#include "ui/qt/font_aliases.h"

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QVariant>

#include "ui/qt/font_aliases_conf.h"

namespace halv::ui::qt {

void LoadFontAliases() {
  // Qt's font database destroys fontconfig's configuration together with the application
  // object, so each application object has the rules loaded anew.
  constexpr const char* kLoaded = "halvFontAliasesLoaded";
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || app->property(kLoaded).toBool())
    return;
  app->setProperty(kLoaded, true);
  // Without the rules the windows still work, only with wider fonts; nothing to report.
  if (FcInit() == FcTrue) {
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kFontAliasesConf),
                                   FcTrue);
  }
}

}  // namespace halv::ui::qt
