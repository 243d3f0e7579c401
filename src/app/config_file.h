// The embedded configuration: one JSON object that names the product, its
// program folder, shortcuts, services, protocol and associations, read once at
// start-up into typed fields. Creating it also attributes the installation
// (see source_attribution.h): in install mode the source is taken from the
// configuration or the file name and recorded, in uninstall mode it is read
// back from that record.
//
// Members are looked up by exact name; unknown members are ignored. Text
// members: a JSON string gives its text, any other value its JSON text
// ("true", "null", "12"), a missing member empty text. Boolean members: missing
// or null is false, a number is true unless zero, a string true unless empty
// (so "false" is true), an object or array true.
#ifndef APP_CONFIG_FILE_H_
#define APP_CONFIG_FILE_H_

#include <string>
#include <vector>

namespace installer {

// What reading the configuration needs from the running system.
class ConfigEnvironment {
 public:
  virtual ~ConfigEnvironment() = default;
  // The running executable's file name, without its folder.
  virtual std::u16string ExeFileName() = 0;
  // The user's roaming and local application-data folders, no trailing "\".
  virtual std::u16string AppDataDir() = 0;
  virtual std::u16string LocalAppDataDir() = 0;
  // The attribution record of the product key.
  virtual void SaveSource(const std::u16string& soft_id,
                          const std::u16string& source,
                          const std::u16string& keyword_id) = 0;
  virtual std::u16string ReadSource(const std::u16string& soft_id) = 0;
};

#ifdef _WIN32
// The running program, the shell's folders and the registry.
ConfigEnvironment& SystemConfigEnvironment();
#endif

class TConfigFile {
 public:
  // An unusable text (see IsUsableConfigText) gives an empty configuration:
  // every member empty or false, and nothing recorded in the registry.
  TConfigFile(const std::u16string& configFileData, bool bInstallMode, ConfigEnvironment& env);
#ifdef _WIN32
  TConfigFile(const std::u16string& configFileData, bool bInstallMode);
#endif
  TConfigFile(const TConfigFile&) = delete;
  TConfigFile& operator=(const TConfigFile&) = delete;

  // A JSON object with a non-empty "SoftId". Anything else counts as an empty
  // configuration: without a product identifier the product key would be
  // HKCU\SOFTWARE itself.
  static bool IsUsableConfigText(const std::u16string& configFileData);

  bool IsEmpty() const {
    return SoftId.empty();
  }
  bool InstallMode() const {
    return FbInstallMode;
  }

  // FromSource is not exactly "none"; an empty source counts as found.
  bool isValidSourceFound() const;
  // DynamicNameFromExeName for the running executable's file name.
  std::u16string getDynamicNameFromAPPName(const std::u16string& keyword) const;

 protected:
  bool FbInstallMode = false;

 public:
  std::u16string Title;
  std::u16string SoftId;
  std::u16string Version;  // replaced by the server's version after a download
  std::u16string FromSource;
  std::u16string FromKeywordID;
  std::u16string BigTitle;
  std::u16string Description;
  std::u16string ProgramDirName;
  std::u16string MainProgPath;
  std::u16string MainProg;
  std::u16string ShortcutName;  // replaced by a name from the file name, if any
  std::u16string OpenWebsiteAfterInstall;
  std::u16string OpenWebsiteAfterUninstall;
  bool XPSupported = false;
  std::u16string ConfigPathForUinstall;  // placeholders expanded
  std::u16string AfterInstBat1;
  std::u16string AfterInstBat2;
  std::u16string ConfigFileDeletedBeforeInstall;  // placeholders expanded
  bool DotNetCheck = false;                       // kept, not acted on
  std::u16string DotNetVerRequired;               // kept, not acted on
  bool RunAtStartup = false;
  bool StartupByService = false;
  std::u16string ServiceExeFileName;
  std::u16string ServiceName;
  std::u16string ServiceDisplayName;
  bool RunAsAdmin = false;
  std::u16string ProductURL;  // kept, not acted on
  std::u16string RegDllName;
  std::u16string RegDllName2;
  std::u16string RegDllName3;
  std::u16string ProtocalRootKeyName;
  std::u16string Protocalname;
  std::vector<std::u16string> AssociatedExts;
  bool AutoStartInstall = false;  // kept, not acted on
  // Publisher settings with build defaults, so that a publisher changes them
  // without a new build. The statistics server's base address: "http://" or
  // "https://" and a host, stored without a trailing "/"; any other text
  // leaves the default.
  std::u16string ServerBaseURL;
  // Password of the ZIP package.
  std::u16string PackagePassword;

 private:
  std::u16string exe_file_name_;
};

// The build defaults of the two publisher settings.
std::u16string DefaultServerBaseURL();
std::u16string DefaultPackagePassword();

// The base address a configured text stands for: trailing "/" removed; empty
// when the text is not an http or https address with a host.
std::u16string NormalizeServerBaseURL(const std::u16string& url);

}  // namespace installer

#endif  // APP_CONFIG_FILE_H_
