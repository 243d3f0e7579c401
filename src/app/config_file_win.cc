#include <windows.h>

#include "app/config_file.h"
#include "app/source_attribution.h"
#include "winsys/known_folders.h"

namespace installer {

namespace {

class SystemEnvironment : public ConfigEnvironment {
 public:
  std::u16string ExeFileName() override { return GetExeFileName(); }
  std::u16string AppDataDir() override { return GetSysAppDataDir(); }
  std::u16string LocalAppDataDir() override { return GetSysLocalAppDataDir(); }
  void SaveSource(const std::u16string& soft_id,
                  const std::u16string& source,
                  const std::u16string& keyword_id) override {
    SaveSourceToReg(soft_id, source, keyword_id);
  }
  std::u16string ReadSource(const std::u16string& soft_id) override {
    return ReadSourceFromReg(soft_id);
  }
};

}  // namespace

ConfigEnvironment& SystemConfigEnvironment() {
  static SystemEnvironment environment;
  return environment;
}

TConfigFile::TConfigFile(const std::u16string& configFileData, bool bInstallMode)
    : TConfigFile(configFileData, bInstallMode, SystemConfigEnvironment()) {}

}  // namespace installer
